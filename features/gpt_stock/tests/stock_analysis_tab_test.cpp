// The Analysis tab offscreen: the four target values and where the bar's two markers sit, the
// absent record and the placeholder, and the report rows reaching the in-app web page.
#include "features/gpt_stock/presentation/widgets/gpt_stock_analysis_tab.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace stock_analysis_tab_test {

using namespace tovik;
using namespace tovik::gpt_stock;

namespace {

struct Shown {
    std::unique_ptr<ui::AppTheme> root;
    QWidget* tab = nullptr;

    Shown(const std::optional<StockAnalysis>& analysis, double pagePrice, bool loading = false) {
        tab = gptStockAnalysisTabContent(analysis, pagePrice, loading, true);
        root = std::make_unique<ui::AppTheme>(tab);
        root->resize(520, 700);
        root->show();
        test::settle();
    }
    // "Low $1.00 | Current ..." in the order shown.
    QString values() const {
        QStringList out;
        for (QWidget* item : tab->findChildren<QWidget*>("stock-target-item"))
            out << item->findChild<ui::TovikText*>("stock-target-label")->text() + ' ' +
                       item->findChild<ui::TovikText*>("stock-target-value")->text();
        return out.join(" | ");
    }
    // The marker's position on the bar, -1 (left end) to 1 (right end).
    double position(const char* marker) const {
        auto* bar = tab->findChild<QWidget*>("stock-target-bar");
        auto* m = bar->findChild<QWidget*>(marker);
        return 2.0 * m->x() / (bar->width() - m->width()) - 1;
    }
    QColor averageColor() const {
        return tab->findChild<GptStockTargetMarker*>("stock-target-average-marker")->color();
    }
};

void tap(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
    QApplication::sendEvent(w, &release);
}

}  // namespace

TEST(StockAnalysisTab, TargetValuesAndMarkers) {
    const struct {
        StockNum low, average, high, recordPrice;
        double pagePrice;
        double pricePosition, averagePosition;
        QColor averageColor;
        const char* values;
    } cases[] = {
        // In the range; no consensus puts the average marker on the price, green.
        {100, std::nullopt, 200, std::nullopt, 150, 0, 0, core::tokens::color::trendUp,
         "Low $100.00 | Current $150.00 | Average $0.00 | High $200.00"},
        // Outside the range: clamped to the ends.
        {100, 0, 200, std::nullopt, 250, 1, 1, core::tokens::color::trendUp,
         "Low $100.00 | Current $250.00 | Average $0.00 | High $200.00"},
        {100, 0, 200, std::nullopt, 80, -1, -1, core::tokens::color::trendUp,
         "Low $100.00 | Current $80.00 | Average $0.00 | High $200.00"},
        // No targets: left end without a price, right end with one.
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, -1, -1, core::tokens::color::trendUp,
         "Low $0.00 | Current $0.00 | Average $0.00 | High $0.00"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 150, 1, 1, core::tokens::color::trendUp,
         "Low $0.00 | Current $150.00 | Average $0.00 | High $0.00"},
        // Low equal to high: measured against the high alone.
        {120, 130, 120, std::nullopt, 100, 2 * 100.0 / 120 - 1, 1, core::tokens::color::trendUp,
         "Low $120.00 | Current $100.00 | Average $130.00 | High $120.00"},
        // An average below the price is red, unless it reaches the high target.
        {100, 180, 200, std::nullopt, 190, 0.8, 0.6, core::tokens::color::trendDownLight,
         "Low $100.00 | Current $190.00 | Average $180.00 | High $200.00"},
        {100, 210, 200, std::nullopt, 220, 1, 1, core::tokens::color::trendUp,
         "Low $100.00 | Current $220.00 | Average $210.00 | High $200.00"},
        // Without the page's price the record's stands in.
        {100, 150, 200, 175, 0, 0.5, 0, core::tokens::color::trendDownLight,
         "Low $100.00 | Current $175.00 | Average $150.00 | High $200.00"},
    };
    for (const auto& c : cases) {
        const StockAnalysis a{.targetHigh = c.high,
                              .targetLow = c.low,
                              .targetConsensus = c.average,
                              .currentPrice = c.recordPrice};
        const Shown shown(a, c.pagePrice);
        const QString label = shown.values();
        EXPECT_EQ(label.toStdString(), c.values);
        // A pixel of rounding on a bar about 450 wide.
        EXPECT_NEAR(shown.position("stock-target-price-marker"), c.pricePosition, 0.01)
            << label.toStdString();
        EXPECT_NEAR(shown.position("stock-target-average-marker"), c.averagePosition, 0.01)
            << label.toStdString();
        EXPECT_EQ(shown.averageColor(), c.averageColor) << label.toStdString();
    }

    // The four share the row equally, however long their texts.
    const Shown wide(StockAnalysis{.targetHigh = 123456789, .targetLow = 1}, 5);
    const QList<QWidget*> items = wide.tab->findChildren<QWidget*>("stock-target-item");
    ASSERT_EQ(items.size(), 4);
    for (QWidget* item : items) EXPECT_NEAR(item->width(), items[0]->width(), 1);
}

TEST(StockAnalysisTab, AbsentRecordAndPlaceholder) {
    const Shown failed(std::nullopt, 150);
    EXPECT_EQ(failed.values().toStdString(), "Low $0.00 | Current $150.00 | Average $0.00 | High $0.00");
    EXPECT_EQ(failed.position("stock-target-price-marker"), 1);
    EXPECT_EQ(failed.averageColor(), core::tokens::color::trendUp);
    auto* none = failed.tab->findChild<ui::TovikText*>("stock-reports-empty");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), "No research reports available right now.");
    EXPECT_TRUE(failed.tab->findChildren<QWidget*>("stock-report-row").isEmpty());

    // Loading hides even a record already there.
    const Shown loading(StockAnalysis{.targetHigh = 200}, 150, true);
    EXPECT_NE(loading.tab->findChild<QWidget*>("stock-analysis-loading"), nullptr);
    EXPECT_EQ(loading.tab->findChild<QWidget*>("stock-targets-card"), nullptr);
    EXPECT_EQ(loading.tab->findChild<QWidget*>("stock-reports-card"), nullptr);
}

struct StockAnalysisReports : ::testing::Test {
    Router* router = nullptr;
    void SetUp() override {
        const auto page = [](const RouteState&) { return new QWidget; };
        router = core::AppRouter::initialize(
            {GoRoute{.path = "/home", .builder = page}, GoRoute{.path = "/web-view", .builder = page}});
    }
    void TearDown() override { core::AppRouter::reset(); }
    std::optional<ui::AppWebViewArgs> opened() const {
        if (router->location() != "/web-view") return std::nullopt;
        const auto* args = router->state().extraAs<ui::AppWebViewArgs>();
        return args ? std::optional(*args) : std::nullopt;
    }
};

TEST_F(StockAnalysisReports, ARowOpensItsReportInTheInAppPage) {
    const StockAnalysis a{.reports = {
                              {"Apple's quarter", "Morningstar Equity", " https://reports.example/q3 "},
                              {"", "Morningstar", "https://reports.example/untitled"},
                              {"Blank link", "M", "   "},
                              {"Script link", "M", "javascript:alert(1)"},
                          }};
    const Shown shown(a, 150);
    const QList<QWidget*> rows = shown.tab->findChildren<QWidget*>("stock-report-row");
    ASSERT_EQ(rows.size(), 4);
    const auto texts = rows[0]->findChildren<ui::TovikText*>();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->text(), "Apple's quarter");
    EXPECT_EQ(texts[1]->text(), "By Morningstar Equity");

    // The rows without a web address are tapped first: their actions are due before the good
    // row's, so once that one opened they have had their turn.
    tap(rows[2]);
    tap(rows[3]);
    tap(rows[0]);
    ASSERT_TRUE(test::spinUntil([&] { return opened().has_value(); }));
    EXPECT_EQ(router->stack().size(), 2u);
    EXPECT_EQ(opened()->url->toStdString(), "https://reports.example/q3");
    EXPECT_EQ(opened()->title.toStdString(), "Apple's quarter");
    router->pop();

    tap(rows[1]);
    ASSERT_TRUE(test::spinUntil([&] { return opened().has_value(); }));
    EXPECT_EQ(opened()->url->toStdString(), "https://reports.example/untitled");
    EXPECT_EQ(opened()->title.toStdString(), "Morningstar Report");
}

}  // namespace stock_analysis_tab_test
