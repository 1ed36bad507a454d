// Fixture answers rendered offscreen to PNG under build/screenshots/ in light and dark, for a
// person to look at.
#include "core/theme/theme_data.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/image_view.h"
#include "ui_kit/src/platform/app_fonts.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tovik::markdown {
namespace {

// Renders one Markdown fixture through GptMarkdown on a plain page widget and saves a PNG for each
// theme. Both tests go through shoot(), which swaps the fixture's IMAGE_URL for a gradient encoded
// here as a data URL, so that picture needs no file or network. The page is shown, refitted for a
// while, then grabbed. No pixels are compared.
QString imageDataUrl() {
    QImage img(240, 90, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 240, 90);
    g.setColorAt(0, QColor(0x21, 0x96, 0xF3));
    g.setColorAt(1, QColor(0xF4, 0x43, 0x36));
    p.fillRect(img.rect(), g);
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return u"data:image/png;base64,"_qs + QString::fromLatin1(png.toBase64());
}

void shoot(const core::ThemeRef& theme, const QString& name) {
    ui::AppFonts::ensureRegistered();
    QFile f(qEnvironmentVariable("TOVIK_SOURCE_DIR") + u"/kiv_markdown/widgets/tests/data/showcase.md"_qs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    text.replace(u"IMAGE_URL"_qs, imageDataUrl());
    GptMarkdownOptions o;
    o.theme = theme;
    o.style.fontSize = 15;
    QWidget page;
    page.setAutoFillBackground(true);
    // The page paints its own background, so it takes the theme's surface colour rather than the
    // default palette's.
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, theme->scheme.surface);
    page.setPalette(pal);
    auto* md = new GptMarkdown(text, o, &page);
    const int width = 760;
    // Height follows from width: 760 leaves 712 for the text between 24-pixel margins, and the
    // page is 48 taller than the text.
    auto fit = [&] {
        md->setGeometry(24, 24, width - 48, md->heightForWidth(width - 48));
        page.resize(width, md->height() + 48);
    };
    page.show();
    fit();
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop for about 600 ms, refitting each round so late height changes are not
    // cut off.
    while (clock.elapsed() < 600) {
        QTest::qWait(50);
        fit();
    }
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR") + u"/screenshots"_qs;
    QDir().mkpath(dir);
    const QImage shot = page.grab().toImage();
    // A short page fails the test but is still saved for inspection.
    EXPECT_GT(shot.height(), 600);
    ASSERT_TRUE(shot.save(dir + u'/' + name));
}

TEST(Screenshots, ShowcaseLight) {
    shoot(core::AppThemes::lightTheme(), u"markdown_light.png"_qs);
}

TEST(Screenshots, ShowcaseDark) {
    shoot(core::AppThemes::darkTheme(), u"markdown_dark.png"_qs);
}

}  // namespace
}  // namespace tovik::markdown
