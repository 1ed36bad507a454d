// Every assistant as a person reaches it: each card of the explore page opens a page of its own and
// back returns to the cards, at the window's smallest size and wide, in both themes. Pictures of
// each page go to <build>/screenshots/explore-walk.
#include "core/theme/theme_cubit.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/signed_in_walkthrough.h"

#include <QAbstractButton>
#include <QHash>

namespace tovik::app {
namespace {

struct ExploreWalk : BootFixture {
    void SetUp() override {
        BootFixture::SetUp();
        // The stock assistant's market data from the stand-in too, as a run of the application has it.
        qputenv("TOVIK_STOCK_API_URL", backend.url("/market-data").toString().toUtf8());
        qputenv("TOVIK_CRYPTO_LOGO_URL", backend.url("/crypto-logos").toString().toUtf8());
        qputenv("TOVIK_STOCK_API_KEY", backend::stockStandInKey().toUtf8());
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
    for (const auto& [theme, themeName] : {std::pair{core::AppThemeType::light, "light"},
                                           std::pair{core::AppThemeType::dark, "dark"}}) {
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
                    test::saveShot(window.get(), QStringLiteral("explore-walk"), at + QStringLiteral("-drive-sections"));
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
                ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/explore-gpt"; }));
            }
            EXPECT_EQ(opened.size(), ids.size());
            core::AppRouter::router()->pop();
            test::settle();
        }
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

}  // namespace tovik::app
