// Every assistant as a person reaches it: each card of the explore page opens a page of its own and
// back returns to the cards, at the window's smallest size and wide, light, dark and Blue Haze.
// Pictures of each page go to <build>/screenshots/explore-walk.
#include "core/theme/app_themes.h"
#include "core/theme/theme_cubit.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>

namespace tovik::app {
namespace {

struct ExploreWalk : BootFixture {
    void SetUp() override {
        BootFixture::SetUp();
        // The stock assistant's market data from the stand-in too, as a run of the application has it.
        backend::pointStockAtStandIn(backend);
    }
    QList<QAbstractButton*> cards() {
        QList<QAbstractButton*> found;
        for (auto* c : window->findChildren<QAbstractButton*>(QStringLiteral("explore-gpt-card")))
            if (c->isVisible()) found.append(c);
        return found;
    }
};

}  // namespace

TEST_F(ExploreWalk, EveryCardOpensItsAssistant) {
    bootSignedIn(*this, QSize(800, 600));
    for (const auto& [theme, themeName] :
         {std::pair{core::AppThemeType::light, "light"}, std::pair{core::AppThemeType::dark, "dark"},
          std::pair{core::AppThemeType::blueHaze, "haze"}}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
            window->resize(size);
            core::AppRouter::router()->push(QStringLiteral("/explore-gpt"));
            ASSERT_TRUE(test::spinUntil([&] { return !cards().isEmpty(); }));
            const QString at = QStringLiteral("%1-%2").arg(QLatin1String(themeName)).arg(size.width());
            test::saveShot(window.get(), QStringLiteral("explore-walk"), at + QStringLiteral("-explore"));
            QStringList ids;
            QHash<QString, QString> opened;  // route -> the card that opened it
            for (auto* c : cards()) ids.append(c->property("toolId").toString());
            EXPECT_EQ(ids.size(), 10);
            for (const QString& id : ids) {
                SCOPED_TRACE(id.toStdString());
                QAbstractButton* card = nullptr;
                for (auto* c : cards())
                    if (c->property("toolId").toString() == id) card = c;
                ASSERT_NE(card, nullptr);
                const QString before = core::AppRouter::router()->location();
                card->click();
                if (id == QLatin1String("gpt_drive")) {
                    // The drive's card asks which section first.
                    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
                    test::saveShot(window.get(), QStringLiteral("explore-walk"),
                                   at + QStringLiteral("-drive-sections"));
                    QAbstractButton* mine = test::buttonOf(window.get(), QStringLiteral("My Drive"));
                    ASSERT_NE(mine, nullptr);
                    mine->click();
                }
                ASSERT_TRUE(test::spinUntil([&] { return core::AppRouter::router()->location() != before; }));
                const QString route = core::AppRouter::router()->location();
                EXPECT_FALSE(opened.contains(route) && opened.value(route) != id) << route.toStdString();
                opened.insert(route, id);
                test::spinUntil([] { return false; }, std::chrono::milliseconds(500));  // its pictures
                test::saveShot(window.get(), QStringLiteral("explore-walk"), at + u'-' + id);
                core::AppRouter::router()->pop();
                ASSERT_TRUE(
                    test::spinUntil([] { return core::AppRouter::router()->location() == "/explore-gpt"; }));
            }
            EXPECT_EQ(opened.size(), ids.size());
            core::AppRouter::router()->pop();
            test::settle();
        }
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// A theme chosen while an assistant is open (in the settings over it, or by the system) reaches its
// texts: each page is opened in the light theme, the dark one is chosen, and a heading of the page
// is drawn in the dark theme's text colour (the views kept the colours they were made under, dark
// on dark).
TEST_F(ExploreWalk, AnOpenAssistantTakesANewTheme) {
    bootSignedIn(*this, QSize(1000, 700));
    const struct {
        const char* route;
        const char* heading;
    } pages[] = {
        {"/style-gpt", "Who are we styling today?"},
        {"/music-gpt", "Live Studio Player"},
        {"/face-gpt", "Upload your selfie"},
        {"/astrology-gpt", "Insights & Result"},
        {"/doctor-gpt", "Diagnostic Insights"},
        {"/design-gpt", "AI Home Design"},
        {"/improve-image-gpt", "Background Cutout"},
        {"/stock", "Market Snapshot"},
        {"/imagine-gpt", "Showcase"},
        {"/imagine-gpt", "Your Creations"},
    };
    // The pixels of the window near `ink` where the heading `text` stands (-1: no such heading).
    const auto inkOf = [&](const QString& text, const QColor& ink) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            auto* label = qobject_cast<QLabel*>(w);
            auto* tovik = dynamic_cast<ui::TovikText*>(w);
            if ((label && label->text() == text) || (tovik && tovik->text() == text)) {
                const QImage shown =
                    window->grab(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size())).toImage();
                int n = 0;
                qint64 lightness = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x) {
                        const QColor c = shown.pixelColor(x, y);
                        n += qAbs(c.red() - ink.red()) <= 40 && qAbs(c.green() - ink.green()) <= 40 &&
                             qAbs(c.blue() - ink.blue()) <= 40;
                        lightness += c.lightness();
                    }
                // Ink on a ground of the other kind: a light ground under light ink reads as none.
                const bool inkIsLight = ink.lightness() > 127;
                const bool groundIsLight = lightness > qint64(127) * shown.width() * shown.height();
                return inkIsLight == groundIsLight ? 0 : n;
            }
        }
        return -1;
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.route);
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
        core::AppRouter::router()->push(QString::fromLatin1(p.route));
        ASSERT_TRUE(test::spinUntil([&] { return inkOf(QString::fromUtf8(p.heading), Qt::black) >= 0; }));
        test::spinUntil([] { return false; }, std::chrono::milliseconds(500));  // its loads come in
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::dark));
        const QColor ink = core::AppThemes::darkTheme()->scheme.onSurface;
        EXPECT_TRUE(test::spinUntil([&] { return inkOf(QString::fromUtf8(p.heading), ink) > 15; }))
            << inkOf(QString::fromUtf8(p.heading), ink);
        test::saveShot(window.get(), QStringLiteral("explore-walk"),
                       QStringLiteral("theme-to-dark-%1").arg(QLatin1String(p.route + 1)));
        core::AppRouter::router()->pop();
        test::settle();
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

}  // namespace tovik::app
