// The engine widgets' look filled from a theme: every role lands in its own field, the font
// families it names are registered, and the showcase answer rendered with it in light and dark
// (PNGs under build/screenshots/ for a person to look at).
#include "ui_kit/src/theme/render_config.h"
#include "core/theme/app_themes.h"
#include "kiv_markdown/widgets/gpt_markdown.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tovik::ui {
namespace {

TEST(RenderConfigFor, EachRoleLandsInItsOwnField) {
    // A distinct colour and size per role, so that a swapped pair shows.
    core::ThemeData theme = *core::AppThemes::darkTheme();
    int n = 1;
    auto next = [&n] { return QColor::fromRgb(0x10 * n++, 0x20, 0x30); };
    core::ColorScheme& s = theme.scheme;
    // The order sets the expected values: the first role gets red 0x10, the second 0x20, up to
    // 0xA0 for the tenth. The got array further down has to list the fields in this same order.
    for (QColor* role :
         {&s.primary, &s.surface, &s.onSurface, &s.surfaceContainer, &s.surfaceContainerHighest,
          &s.onSurfaceVariant, &s.outline, &s.outlineVariant, &s.onBackground, &s.onInverseSurface})
        *role = next();
    core::TextRoles& t = theme.text;
    // The sizes count down from 30 along the list, so headlineLarge has 30 and bodyMedium, the
    // seventh, has 24. The colour counter is not reset and goes on from 11.
    double size = 30;
    for (core::TextRole* role : {&t.headlineLarge, &t.headlineMedium, &t.headlineSmall, &t.titleLarge,
                                 &t.titleMedium, &t.titleSmall, &t.bodyMedium})
        *role = {size--, next()};
    theme.fontFamily = QStringLiteral("PublicSans");

    const markdown::RenderConfig c = renderConfigFor(theme);
    EXPECT_TRUE(c.dark);
    const QColor got[] = {
        c.primary,          c.surface, c.onSurface,      c.surfaceContainer, c.surfaceContainerHighest,
        c.onSurfaceVariant, c.outline, c.outlineVariant, c.onBackground,     c.onInverseSurface};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(got[i], QColor::fromRgb(0x10 * (i + 1), 0x20, 0x30)) << "colour " << i;
    // Headings 1 to 6 are the three headline roles followed by the three title roles. Heading 4,
    // for example, is titleLarge with size 27.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c.headings[std::size_t(i)].size, 30 - i) << "heading " << i + 1;
        EXPECT_EQ(c.headings[std::size_t(i)].color, QColor::fromRgb(0x10 * (11 + i), 0x20, 0x30))
            << "heading " << i + 1;
    }
    EXPECT_EQ(c.bodyMediumSize, 24);
    EXPECT_FALSE(renderConfigFor(*core::AppThemes::lightTheme()).dark);
}

TEST(RenderConfigFor, NamesFamiliesThisBuildHasRegistered) {
    const markdown::RenderConfig c = renderConfigFor(*core::AppThemes::lightTheme());
    EXPECT_EQ(c.fontFamily, u"PublicSans"_qs);
    // Qt answers an unknown family with a fallback font that is itself registered, so finding the
    // resolved name in the database proves little. It must also differ from what a made-up family
    // resolves to.
    for (const QString& family : {c.fontFamily, c.iconFamily}) {
        // The styles' name reaches the embedded face through a substitution.
        const QString resolved = QFontInfo(QFont(family)).family();
        EXPECT_TRUE(QFontDatabase::families().contains(resolved)) << family.toStdString();
        EXPECT_NE(resolved, QFontInfo(QFont(u"no such family"_qs)).family()) << family.toStdString();
    }
}

// Draws a gradient and returns it as a data URL, so the showcase has an image without reading a
// file or the network.
QString imageDataUrl() {
    QImage img(240, 90, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 240, 90);
    g.setColorAt(0, QColor(0x21, 0x96, 0xF3));
    g.setColorAt(1, QColor(0xF4, 0x43, 0x36));
    p.fillRect(img.rect(), g);
    // The painter has to let go of the image before it is encoded.
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return u"data:image/png;base64,"_qs + QString::fromLatin1(png.toBase64());
}

// Renders the showcase text with one theme's look and saves the picture. It returns void because
// the ASSERT macros leave the function with a bare return.
void shoot(const core::ThemeRef& theme, const QString& name) {
    QFile f(qEnvironmentVariable("TOVIK_SOURCE_DIR") + u"/ui_kit/tests/data/markdown_showcase.md"_qs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    text.replace(u"IMAGE_URL"_qs, imageDataUrl());
    markdown::GptMarkdownOptions o;
    o.render = renderConfigFor(*theme);
    o.style.fontSize = 15;
    QWidget page;
    // A palette colour for the window is painted as background because this is on; the theme's
    // surface then lies behind the text.
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, theme->scheme.surface);
    page.setPalette(pal);
    auto* md = new markdown::GptMarkdown(text, o, &page);
    const int width = 760;
    // Lays the text out with 24 units on each side, so 712 of the 760 are left for it, and makes
    // the page as tall as the text needs at that width.
    auto fit = [&] {
        md->setGeometry(24, 24, width - 48, md->heightForWidth(width - 48));
        page.resize(width, md->height() + 48);
    };
    page.show();
    fit();
    QElapsedTimer clock;
    clock.start();
    // Content that arrives after the first layout can change the height, so the page is fitted
    // again every 50 ms for 600 ms. qWait keeps events running meanwhile; a plain sleep would hold
    // them up.
    while (clock.elapsed() < 600) {
        QTest::qWait(50);
        fit();
    }
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR") + u"/screenshots"_qs;
    QDir().mkpath(dir);
    const QImage shot = page.grab().toImage();
    // A page that came out nearly empty would be much shorter than this.
    EXPECT_GT(shot.height(), 600);
    ASSERT_TRUE(shot.save(dir + u'/' + name));
}

TEST(MarkdownScreenshots, ShowcaseLight) {
    shoot(core::AppThemes::lightTheme(), u"markdown_light.png"_qs);
}

TEST(MarkdownScreenshots, ShowcaseDark) {
    shoot(core::AppThemes::darkTheme(), u"markdown_dark.png"_qs);
}

}  // namespace
}  // namespace tovik::ui
