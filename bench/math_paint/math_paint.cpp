// math_paint: 1,000 formulas (the 60 of the widget's sheet, each with a distinct index
// appended so that no parse or layout is shared) laid out and painted at 2x as the markdown view
// does. Reports per formula the median and the 99th percentile of the first paint (parse, layout,
// picture recording and replay) and of a cached repaint (the recorded picture replayed), beside a
// peer in the same run: the formula's source drawn as one line of plain text. Goal: a cached
// repaint under 0.2 ms median.
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/sample_figures.h"
#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"

using namespace tovik::latex_ui;

namespace {

using tovik::bench::Figures;

double since(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFile f(qEnvironmentVariable("TOVIK_SOURCE_DIR") +
            QStringLiteral("/kiv_latex_ui/tests/data/sheet_formulas.tex"));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "math_paint: set TOVIK_SOURCE_DIR to the source tree\n");
        return 2;
    }
    QStringList base;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) base.push_back(QString::fromUtf8(line));
    constexpr int kCount = 1000;
    QImage image(1600, 400, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    std::vector<double> first, cached, peer;
    std::vector<std::unique_ptr<Math>> keep;
    QFont font;
    font.setPixelSize(20);
    for (int i = 0; i < kCount; ++i) {
        const QString tex = base[i % base.size()] + QStringLiteral("+%1").arg(i);
        Math::Params p;
        p.tex = tex;
        p.style.fontSize = 20;
        p.parseOptions = Math::markdownParseOptions();
        QElapsedTimer t;
        t.start();
        auto m = std::make_unique<Math>(p);
        RenderMath* r = m->renderObject();
        if (!r) continue;
        r->resize(r->sizeHint());
        {
            QPainter q(&image);
            r->render(&q);
        }
        first.push_back(since(t));
        t.restart();
        {
            QPainter q(&image);
            r->render(&q);
        }
        cached.push_back(since(t));
        t.restart();
        {
            QPainter q(&image);
            q.setFont(font);
            q.drawText(QPointF(0, 30), tex);
        }
        peer.push_back(since(t));
        keep.push_back(std::move(m));
    }
    const Figures a = tovik::bench::figuresOf(first), b = tovik::bench::figuresOf(cached),
                  c = tovik::bench::figuresOf(peer);
    std::printf("math_paint: %zu formulas at 2x, 20 px\n", first.size());
    std::printf("first paint    median %.3f ms  p99 %.3f ms\n", a.median, a.p99);
    std::printf("cached repaint median %.3f ms  p99 %.3f ms (goal < 0.2 median)\n", b.median, b.p99);
    std::printf("peer: source as plain text median %.3f ms  p99 %.3f ms; cached repaint / peer = %.2f\n",
                c.median, c.p99, b.median / c.median);
    return b.median < 0.2 ? 0 : 1;
}
