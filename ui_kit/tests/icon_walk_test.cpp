// Every icon the code names draws: the tree's sources are walked for the icon assets they refer to
// ("assets/svgs/<name>.svg", and the agent chat's file icons), and each must give a drawing, its
// own or the Material glyph that stands in for it. A name that draws nothing fails, by name.
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace tovik::ui {
namespace {

QSet<QString> iconNamesInSources(const QString& root) {
    QSet<QString> names;
    static const QRegularExpression asset(QStringLiteral(R"(assets/svgs/([A-Za-z0-9_.-]+)\.svg)"));
    // The agent chat's file icons are named by kind and put together at run time.
    static const QRegularExpression fileKind(QStringLiteral(R"re("(file-[a-z]+)")re"));
    for (const char* top :
         {"core", "features", "sidebar", "ui_kit", "rovivod_ai", "app_shimmer_kit", "kiv_webview"}) {
        QDirIterator it(root + u'/' + QLatin1String(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(u"/tests/")) continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = asset.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
            if (text.contains(u"assets/svgs/"))
                for (auto m = fileKind.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
        }
    }
    return names;
}

TEST(IconWalk, EveryIconTheCodeNamesDraws) {
    const QString root = qEnvironmentVariable("TOVIK_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty());
    const QSet<QString> names = iconNamesInSources(root);
    ASSERT_GT(names.size(), 40);  // the walk found the tree's icons
    QStringList blank;
    for (const QString& name : names)
        if (!iconAssetDraws(QStringLiteral("assets/svgs/") + name + QStringLiteral(".svg"))) blank << name;
    blank.sort();
    EXPECT_TRUE(blank.isEmpty()) << "icons that draw nothing: " << blank.join(u", ").toStdString();
    // A name nobody drew stays blank: the walk would catch a new one.
    EXPECT_FALSE(iconAssetDraws(QStringLiteral("assets/svgs/no_such_icon.svg")));
}

}  // namespace
}  // namespace tovik::ui

namespace tovik::ui {
namespace {

// A stand-in glyph for a missing asset whose own colours would be kept (the share targets' logos)
// takes the colour given: the dark theme's light ink, not black on the dark ground.
TEST(IconWalk, AStandInKeepingOwnColoursTakesTheGivenColour) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        TovikIcon::svg(QStringLiteral("assets/svgs/whatsapp.svg"), true)
            .paint(p, image.rect(), 28, Qt::white);
    }
    int white = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() < 200) continue;
            (c.lightness() > 200 ? white : dark)++;
        }
    EXPECT_GT(white, 20);
    EXPECT_EQ(dark, 0);
}

}  // namespace
}  // namespace tovik::ui
