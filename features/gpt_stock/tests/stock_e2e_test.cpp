// The stock assistant as a person uses it, in the whole application against the stand-in: Stock
// in the sidebar opens the market home; its five tabs, the heatmap dialog and the symbol page it
// opens, the date picker and a season day's second page of earnings, a sorted trades table, a
// sector switch; then the ticker search ("app"), AAPL's overview and its Financial, Historical
// and Holders tabs. Pictures of each step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/stock).
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>

namespace tovik::app {
namespace {

// The stand-in's next big earnings day (day 25 of its 91-day quarters) from `today`.
QDate seasonDay(const QDate& today) {
    const QDate base(2000, 1, 1);
    const qint64 k = (base.daysTo(today) - 25 + 90) / 91;
    return base.addDays(25 + 91 * k);
}

struct StockE2e : BootFixture {
    void SetUp() override {
        BootFixture::SetUp();
        backend::pointStockAtStandIn(backend);
    }
    bool waitFor(const QString& name) {
        return test::spinUntil([&] { return test::firstShown(window.get(), name) != nullptr; },
                               std::chrono::seconds(10));
    }
    void click(const QString& name) {
        test::settle();
        QWidget* w = test::firstShown(window.get(), name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
        } else {
            const QPoint c = w->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton,
                              {});
            QApplication::sendEvent(w, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, {}, {});
            QApplication::sendEvent(w, &release);
        }
        test::spinUntil([] { return false; }, std::chrono::milliseconds(200));  // the card's 90 ms press
        test::settle();
    }
    // The next answer of `path` waits (empty) until the gate "held" opens.
    void hold(const char* path) {
        backend.closeGate(QStringLiteral("held"));
        backend.enqueue("GET", QString::fromLatin1(path),
                        backend::BackendResponse::streamed(
                            backend::StreamScript().gate(QStringLiteral("held")).raw(R"({"data": []})"),
                            "application/json"));
    }
    void refreshHome() {
        if (auto* r = test::firstShown<ui::TovikPullToRefresh>(window.get(), "stock-home-refresh")) {
            r->triggerRefresh();
            test::spinUntil([&] { return !r->isRefreshing(); }, std::chrono::seconds(5));
        }
    }
    // Pull-to-refresh of the page: the current tab again.
    void refreshPage() {
        if (auto* r = test::firstShown<ui::TovikPullToRefresh>(window.get(), "stock-details-refresh")) {
            r->triggerRefresh();
            test::spinUntil([&] { return !r->isRefreshing(); }, std::chrono::seconds(5));
        }
    }
    // Booted against the stand-in into a 1320 x 880 window, the demo account signed in.
    void bootSignedInAt1320() {
        BootOptions options;
        options.firebaseLimit = std::chrono::milliseconds(100);
        boot(options);
        window->resize(1320, 880);
        window->show();
        signIn();
    }
    void idle() {
        test::spinUntil([&] { return !test::firstShown(window.get(), "stock-graph-loading"); },
                        std::chrono::seconds(5));
        test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
        test::settle();
    }
};

TEST_F(StockE2e, MarketHomeTabsDialogPickerTradesSectorsThenSearchAndSymbolTabs) {
    const test::Shots shot{.folder = QStringLiteral("stock")};
    ASSERT_NO_FATAL_FAILURE(bootSignedInAt1320());

    click("tile-stock");
    ASSERT_EQ(core::AppRouter::router()->location(), "/stock");
    ASSERT_TRUE(waitFor("stock-overview-card-selected"));
    ASSERT_TRUE(waitFor("stock-heatmap"));
    idle();
    shot(window.get(), "01-home-us-market");
    // Further down the same tab: the chart with its figures, then the heatmap and the lists.
    auto* refresh = test::firstShown<ui::TovikPullToRefresh>(window.get(), "stock-home-refresh");
    ASSERT_NE(refresh, nullptr);
    for (const char* part : {"stock-graph", "stock-heatmap", "stock-asset-list", "stock-prediction-card"}) {
        QWidget* w = test::firstShown(window.get(), part);
        ASSERT_NE(w, nullptr) << part;
        refresh->scrollArea()->verticalScrollBar()->setValue(
            w->mapTo(refresh->scrollArea()->widget(), QPoint()).y());
        test::settle();
        shot(window.get(), QStringLiteral("01-home-us-market-") + QString::fromLatin1(part).mid(6));
    }
    refresh->scrollArea()->verticalScrollBar()->setValue(0);

    // A heatmap tile's dialog, then the symbol page it opens.
    QWidget* tile = test::firstShown(window.get(), "stock-heatmap-tile");
    ASSERT_NE(tile, nullptr);
    const QString tileSymbol = tile->accessibleName();
    click("stock-heatmap-tile");
    ASSERT_TRUE(waitFor("stock-heatmap-dialog"));
    shot(window.get(), "02-heatmap-dialog");
    click("stock-heatmap-dialog");
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/stock-details"; }));
    ASSERT_TRUE(waitFor("stock-tab-card"));
    idle();
    shot(window.get(), "03-symbol-page-" + tileSymbol);
    core::AppRouter::router()->pop();
    ASSERT_TRUE(waitFor("stock-home-tabs"));

    // The other four tabs.
    click("stock-tab-1");
    ASSERT_TRUE(waitFor("stock-crypto-card"));
    idle();
    shot(window.get(), "04-home-crypto");
    click("stock-tab-2");
    ASSERT_TRUE(waitFor("stock-date-strip"));
    idle();
    shot(window.get(), "05-home-earnings-today");

    // The picker, a season day, its second page.
    click("stock-earnings-pick");
    ASSERT_TRUE(waitFor("stock-date-picker"));
    auto* calendar = test::firstShown<QCalendarWidget>(window.get(), "stock-date-picker");
    calendar->setSelectedDate(seasonDay(QDate::currentDate()));
    shot(window.get(), "06-date-picker");
    click("stock-date-picker-ok");
    ASSERT_TRUE(waitFor("stock-earnings-showing"));
    click("stock-earnings-next");
    idle();
    shot(window.get(), "07-earnings-page-2");

    click("stock-tab-3");
    ASSERT_TRUE(waitFor("stock-politicians-table"));
    click("stock-politicians-header-4");  // Amount, ascending
    click("stock-politicians-header-4");  // then descending
    ASSERT_NE(test::firstShown(window.get(), "stock-sort-down"), nullptr);
    shot(window.get(), "08-trades-by-amount-descending");

    click("stock-tab-4");
    ASSERT_TRUE(waitFor("stock-prediction-sectors"));
    idle();
    shot(window.get(), "09-predictions-finance");
    QWidget* sectors = test::firstShown(window.get(), "stock-prediction-sectors");
    auto* tech = qobject_cast<QAbstractButton*>(sectors->findChild<QWidget*>("stock-tab-4"));
    ASSERT_NE(tech, nullptr);
    tech->click();
    idle();
    shot(window.get(), "10-predictions-tech");

    // The narrow home.
    click("stock-tab-0");
    window->resize(760, 880);
    idle();
    shot(window.get(), "11-home-compact-760");
    window->resize(1320, 880);
    idle();

    // The search page: "app", then AAPL and its tabs.
    core::AppRouter::router()->push("/stock-search");
    ASSERT_TRUE(waitFor("stock-search-field"));
    auto* field = test::firstShown<ui::TovikInputField>(window.get(), "stock-search-field");
    auto* edit = qobject_cast<QLineEdit*>(field->editor());
    ASSERT_NE(edit, nullptr);
    for (const char* letter : {"a", "p", "p"}) edit->insert(letter);  // typed: each edit is seen
    ASSERT_TRUE(
        test::spinUntil([&] { return test::firstShown(window.get(), "stock-search-tile") != nullptr; },
                        std::chrono::seconds(5)));
    shot(window.get(), "12-search-app");
    for (QWidget* t : window->findChildren<QWidget*>("stock-search-tile"))
        if (t->isVisible() && t->accessibleName() == "AAPL") {
            const QPoint c = t->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, c, t->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton,
                              {});
            QApplication::sendEvent(t, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, c, t->mapToGlobal(c), Qt::LeftButton, {}, {});
            QApplication::sendEvent(t, &release);
            break;
        }
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/stock-details"; }));
    ASSERT_TRUE(waitFor("stock-tab-card"));
    idle();
    shot(window.get(), "13-aapl-overview");
    const std::pair<const char*, const char*> tabs[] = {{"stock-tab-1", "14-aapl-financial"},
                                                        {"stock-tab-5", "15-aapl-historical"},
                                                        {"stock-tab-3", "16-aapl-holders"}};
    for (const auto& [tab, name] : tabs) {
        click(tab);
        idle();
        shot(window.get(), name);
    }
}

}  // namespace
}  // namespace tovik::app

namespace tovik::app {
namespace {

// The symbol page's every tab in both themes at 1400 and 700 px, its loading states and its
// failure screens against the stand-in's scripts. The pictures are for a person to look at and go
// to $TOVIK_SHOTS_DIR; without it to a folder of the run's own, removed after it (a hundred
// pictures a run would pile up in the build folder).
TEST_F(StockE2e, SymbolPageTabsThemesWidthsLoadingAndFailures) {
    const test::Shots shot{.folder = QStringLiteral("stock")};
    const QTemporaryDir scratch;
    const bool ownFolder = qEnvironmentVariableIsEmpty("TOVIK_SHOTS_DIR");
    if (ownFolder) qputenv("TOVIK_SHOTS_DIR", scratch.path().toUtf8());
    const auto unset = qScopeGuard([ownFolder] {
        if (ownFolder) qunsetenv("TOVIK_SHOTS_DIR");
    });
    BootOptions options;
    options.firebaseLimit = std::chrono::milliseconds(100);
    boot(options);
    window->setMinimumSize(0, 0);
    window->resize(1400, 900);
    window->show();
    signIn();
    const auto setTheme = [&](core::AppThemeType type) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(type));
        test::settle();
    };
    const auto open = [&](const QString& symbol) {
        core::AppRouter::router()->push(QStringLiteral("/stock-details"), std::any(symbol));
        test::spinUntil([] { return core::AppRouter::router()->location() == "/stock-details"; });
    };
    const QStringList names{"overview",    "financial",  "earnings", "holders",
                            "predictions", "historical", "analysis"};
    for (auto theme : {core::AppThemeType::light, core::AppThemeType::dark}) {
        setTheme(theme);
        const QString t =
            theme == core::AppThemeType::dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (int w : {1400, 700}) {
            window->resize(w, 900);
            // The page's own placeholder while the profile is on its way.
            hold("/market-data/stock/about");
            open(QStringLiteral("AAPL"));
            ASSERT_TRUE(waitFor("stock-details-loading"));
            shot(window.get(), QStringLiteral("symbol-loading-%1-%2").arg(w).arg(t));
            backend.openGate(QStringLiteral("held"));
            core::AppRouter::router()->pop();
            test::settle();
            open(QStringLiteral("AAPL"));
            ASSERT_TRUE(waitFor("stock-tab-bar"));
            idle();
            for (int i = 0; i < names.size(); ++i) {
                // Each tab's placeholder first (its answer held back), then its content.
                const char* paths[] = {nullptr,
                                       nullptr,
                                       "/market-data/market/earnings-calendar",
                                       "/market-data/stock/holders/politicians",
                                       "/market-data/stock/predictions",
                                       "/market-data/stock/historical/table",
                                       "/market-data/stock/analysis/reports"};
                if (paths[i] && w == 1400) hold(paths[i]);
                QWidget* bar = test::firstShown(window.get(), "stock-tab-bar");
                ASSERT_NE(bar, nullptr);
                auto* pill = qobject_cast<QAbstractButton*>(
                    bar->findChild<QWidget*>(QStringLiteral("stock-tab-%1").arg(i)));
                ASSERT_NE(pill, nullptr);
                pill->click();
                if (paths[i] && w == 1400) {
                    test::spinUntil([] { return false; }, std::chrono::milliseconds(150));
                    test::settle();
                    shot(window.get(), QStringLiteral("symbol-%1-loading-%2-%3").arg(names[i]).arg(w).arg(t));
                    backend.openGate(QStringLiteral("held"));
                    // The held answer was empty: load the tab again for the real one.
                    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
                    refreshPage();
                }
                idle();
                shot(window.get(), QStringLiteral("symbol-%1-%2-%3").arg(names[i]).arg(w).arg(t));
                if (auto* refresh =
                        test::firstShown<ui::TovikPullToRefresh>(window.get(), "stock-details-refresh")) {
                    QScrollBar* v = refresh->scrollArea()->verticalScrollBar();
                    if (v->maximum() > 0) {
                        v->setValue(std::min(v->maximum(), 600));
                        test::settle();
                        shot(window.get(),
                             QStringLiteral("symbol-%1-%2-%3-lower").arg(names[i]).arg(w).arg(t));
                        v->setValue(0);
                    }
                }
            }
            core::AppRouter::router()->pop();
            test::settle();
        }
    }
    // The market home: its placeholder, then the US Market tab from the top to the news.
    for (auto theme : {core::AppThemeType::light, core::AppThemeType::dark}) {
        setTheme(theme);
        const QString t =
            theme == core::AppThemeType::dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (int w : {1400, 700}) {
            window->resize(w, 900);
            hold("/market-data/market/commongetquote");
            core::AppRouter::router()->push(QStringLiteral("/stock"));
            ASSERT_TRUE(waitFor("stock-us-loading"));
            test::spinUntil([] { return false; }, std::chrono::milliseconds(150));
            shot(window.get(), QStringLiteral("home-loading-%1-%2").arg(w).arg(t));
            backend.openGate(QStringLiteral("held"));
            refreshHome();
            ASSERT_TRUE(waitFor("stock-us-market"));
            idle();
            shot(window.get(), QStringLiteral("home-%1-%2").arg(w).arg(t));
            if (auto* refresh = test::firstShown<ui::TovikPullToRefresh>(window.get(), "stock-home-refresh"))
                for (const char* part : {"stock-heatmap", "stock-trending-news"})
                    if (QWidget* p = test::firstShown(window.get(), part)) {
                        refresh->scrollArea()->verticalScrollBar()->setValue(
                            p->mapTo(refresh->scrollArea()->widget(), QPoint()).y());
                        test::settle();
                        shot(window.get(), QStringLiteral("home-%1-%2-%3")
                                               .arg(QString::fromLatin1(part).mid(6))
                                               .arg(w)
                                               .arg(t));
                    }
            core::AppRouter::router()->pop();
            test::settle();
        }
    }
    setTheme(core::AppThemeType::light);
    window->resize(1400, 900);
    for (const char* symbol : {"ERROR", "GARBLED", "CUTOFF"}) {
        open(QString::fromLatin1(symbol));
        ASSERT_TRUE(waitFor("stock-details-error")) << symbol;
        shot(window.get(), QStringLiteral("symbol-failure-") + QString::fromLatin1(symbol).toLower());
        core::AppRouter::router()->pop();
        test::settle();
    }
}

}  // namespace
// The market home in the dark theme: the tracks of the day's range and the heat map's sector
// panels lie dark on the dark page (they glared near-white and pale), and a sector's tiles stand
// apart from their panel.
TEST_F(StockE2e, TheMarketHomeReadsInTheDarkTheme) {
    const test::Shots shot{.folder = QStringLiteral("stock")};
    ASSERT_NO_FATAL_FAILURE(bootSignedInAt1320());
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::dark));
    click("tile-stock");
    ASSERT_TRUE(waitFor("stock-overview-card-selected"));
    ASSERT_TRUE(waitFor("stock-heatmap"));
    idle();
    const auto lightness = [](QColor c) { return c.toHsl().lightness(); };
    QWidget* range = test::firstShown(window.get(), "stock-range-bar");
    ASSERT_NE(range, nullptr);
    const QColor track = range->grab().toImage().pixelColor(range->width() - 3, range->height() / 2);
    EXPECT_LT(lightness(track), 100) << track.name().toStdString();
    auto* refresh = test::firstShown<ui::TovikPullToRefresh>(window.get(), "stock-home-refresh");
    QWidget* heatmap = test::firstShown(window.get(), "stock-heatmap");
    ASSERT_TRUE(refresh && heatmap);
    refresh->scrollArea()->verticalScrollBar()->setValue(
        heatmap->mapTo(refresh->scrollArea()->widget(), QPoint()).y());
    test::settle();
    shot(window.get(), "dark-heatmap");
    QWidget* sector = test::firstShown(window.get(), "stock-heatmap-sector");
    QWidget* tile = sector ? test::firstShown(sector, "stock-heatmap-tile") : nullptr;
    ASSERT_TRUE(sector && tile);
    QWidget* panel = tile->parentWidget();
    while (panel && panel->parentWidget() != sector) panel = panel->parentWidget();
    ASSERT_NE(panel, nullptr);
    const QImage look = panel->grab().toImage();
    const QColor fill = look.pixelColor(look.width() / 2, 4);
    EXPECT_LT(lightness(fill), 100) << fill.name().toStdString();
    const QImage tileLook = tile->grab().toImage();
    const QColor tileFill = tileLook.pixelColor(tileLook.width() - 6, tileLook.height() - 6);
    EXPECT_GT(std::abs(lightness(tileFill) - lightness(fill)), 40)
        << tileFill.name().toStdString() << " on " << fill.name().toStdString();
}

}  // namespace tovik::app
