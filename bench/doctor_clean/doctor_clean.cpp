// doctor_clean: "--write FILE" makes a 5 MB analysis result (paragraphs with line breaks, bold
// words, lists and entities, as the service writes them); "FILE ROUNDS" cleans it ROUNDS times the
// way the result card does and prints the median milliseconds of one clean. The run script
// compares it with html2text on the same file.
#include "features/gpt_doctor/presentation/doctor_format.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--write")) {
        QByteArray html = "<html><body>";
        for (int i = 0; html.size() < 5 * 1024 * 1024; ++i)
            html += "<h3>Finding " + QByteArray::number(i) +
                    "</h3><p>Haemoglobin <b>13.9 g/dL</b> &amp; ferritin 42 ng/mL are within range.<br/>LDL is "
                    "&lt;3.0&gt; mmol/L &quot;borderline&quot;.&nbsp;Repeat in 3 months.</p><ul><li>Hydrate</li>"
                    "<li>Sleep <i>7-9 h</i></li></ul>\n";
        html += "</body></html>\n";
        QFile f(args[2]);
        return f.open(QIODevice::WriteOnly) && f.write(html) == html.size() ? 0 : 1;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: doctor_clean --write FILE | FILE ROUNDS\n");
        return 2;
    }
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QString html = QString::fromUtf8(f.readAll());
    const int rounds = args[2].toInt();
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const QString text = tovik::gpt_doctor::cleanContent(html);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (text.isEmpty()) return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.3f\n", ms[ms.size() / 2]);
    return 0;
}
