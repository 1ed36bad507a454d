// The sheet of 60 formulas (data/sheet_formulas.tex) typeset here and by LuaLaTeX, as two PNGs
// under build/screenshots/ for a person to compare: math_sheet.png and math_sheet_lualatex.png.
// LuaLaTeX's side is skipped when it (or pdftoppm) is not installed.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {
namespace {

// Returns one formula for each line that is not blank. A file that cannot be opened gives an empty
// list, which the count of 60 in the test then reports as a failure.
QStringList sheetFormulas() {
    QFile f(qEnvironmentVariable("TOVIK_SOURCE_DIR") + u"/kiv_latex_ui/tests/data/sheet_formulas.tex"_qs);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out.push_back(QString::fromUtf8(line));
    return out;
}

QString screenshotDir() {
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR") + u"/screenshots"_qs;
    QDir().mkpath(dir);
    return dir;
}

// Works in two passes, because the image must be allocated before anything is painted: the first
// builds each widget and adds up its height, the second paints them with the same row step. Both
// sheets number the formulas from 1, so rows can be matched by eye.
TEST(Sheet, SixtyFormulasHereAndInLuaLatex) {
    const QStringList formulas = sheetFormulas();
    ASSERT_EQ(formulas.size(), 60);
    constexpr double kSize = 20, kScale = 2, kRowGap = 14, kLeft = 60;
    std::vector<std::unique_ptr<Math>> widgets;
    double height = 20;
    double width = 0;
    for (const QString& tex : formulas) {
        Math::Params p;
        p.tex = tex;
        p.style.fontSize = kSize;
        p.parseOptions = Math::markdownParseOptions();
        widgets.push_back(std::make_unique<Math>(p));
        EXPECT_TRUE(widgets.back()->renderObject()) << tex.toStdString();
        const QSize s = widgets.back()->sizeHint();
        // The widget is never shown, so it gets its size here, before it is painted.
        widgets.back()->resize(s);
        height += s.height() + kRowGap;
        width = std::max(width, double(s.width()));
    }
    QImage img(QSize(int((kLeft + width + 40) * kScale), int(height * kScale)),
               QImage::Format_ARGB32_Premultiplied);
    // The pixel size already includes the factor 2; setting the ratio lets the painter work in
    // unscaled units, so a formula at x = 60 lands on pixel 120.
    img.setDevicePixelRatio(kScale);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QFont label;
        label.setPixelSize(12);
        p.setFont(label);
        double y = 20;
        for (size_t i = 0; i < widgets.size(); ++i) {
            const Math& m = *widgets[i];
            p.setPen(Qt::gray);
            // The row number sits on the formula's baseline, not at the top of the row, so tall
            // formulas keep their number beside the main line.
            p.drawText(QPointF(10, y + m.baseline()), QString::number(i + 1) + u'.');
            // Only children are drawn, without the window background, so the white fill stays
            // visible behind the formula.
            m.content()->render(&p, QPoint(int(kLeft), int(y)), QRegion(), QWidget::DrawChildren);
            y += m.sizeHint().height() + kRowGap;
        }
    }
    EXPECT_TRUE(img.save(screenshotDir() + u"/math_sheet.png"_qs));

    const QString lualatex = QStandardPaths::findExecutable(QStringLiteral("lualatex"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The skip comes after our own sheet is saved, so that picture is produced even without a TeX
    // installation.
    if (lualatex.isEmpty() || pdftoppm.isEmpty()) GTEST_SKIP() << "lualatex or pdftoppm is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString doc = QStringLiteral(
        "\\documentclass[fleqn]{article}\n\\usepackage[paperwidth=16cm,paperheight=60cm,margin=1cm]{geometry}"
        "\n"
        "\\usepackage{mathtools,amssymb,xcolor,cancel}\n\\usepackage{unicode-math}\n\\setmathfont{Latin "
        "Modern "
        "Math}\n\\pagestyle{empty}\n\\setlength{\\mathindent}{3em}\n\\begin{document}\n");
    // The formula is substituted last. Were it put in first, a percent sign followed by a digit
    // inside it could be taken for a placeholder by the next arg() call.
    for (int i = 0; i < formulas.size(); ++i)
        doc += QStringLiteral("\\noindent\\llap{\\small %1.}\\vspace{-1.2em}\n\\[ %2 \\]\n")
                   .arg(i + 1)
                   .arg(formulas[i]);
    doc += QStringLiteral("\\end{document}\n");
    QFile tex(dir.filePath(QStringLiteral("sheet.tex")));
    ASSERT_TRUE(tex.open(QIODevice::WriteOnly));
    tex.write(doc.toUtf8());
    // Closing flushes the buffered text to disk before the other process reads it.
    tex.close();
    QProcess run;
    run.setWorkingDirectory(dir.path());
    // In nonstop mode a TeX error does not wait for input, which would otherwise hold the process
    // until the timeout. Success is judged by the PDF being there, not by the exit code.
    run.start(lualatex, {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("sheet.tex")});
    ASSERT_TRUE(run.waitForFinished(280000)) << "lualatex did not finish";
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sheet.pdf"))))
        << run.readAllStandardOutput().toStdString();
    QProcess png;
    // With -singlefile the output name gets no page number, so the result is exactly
    // math_sheet_lualatex.png. At 144 dots per inch a point of 1/72 inch takes 2 pixels.
    png.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"),
                         QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("sheet.pdf")),
                         screenshotDir() + u"/math_sheet_lualatex"_qs});
    ASSERT_TRUE(png.waitForFinished(60000));
    EXPECT_TRUE(QFile::exists(screenshotDir() + u"/math_sheet_lualatex.png"_qs));
}

}  // namespace
}  // namespace tovik::latex_ui
