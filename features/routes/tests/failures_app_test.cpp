// Failures, empty replies and outsized figures as a person meets them, in the whole application
// against the stand-in: a page whose load the service refuses says so in the service's words,
// whole, with its way on; a page with nothing to list says so, whole; a figure far larger than
// usual is shown whole.
#include "core/routes/app_router.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace tovik::app {
namespace {

struct FailuresApp : PersonFixture {
    // Opens `route` from home, the stand-in answering its next request to `path` with `reply`.
    void openAnswered(const char* route, const char* path, backend::BackendResponse reply) {
        core::AppRouter::router()->go("/home");
        test::settle();
        backend.enqueue("*", QString::fromLatin1(path), std::move(reply));
        core::AppRouter::router()->go(route);
    }
};

// The stand-in answers a page's first load with 500; the error shows whole (no scroll bar beside
// it, its buttons inside the window) and "Try Again" loads the page.
TEST_F(FailuresApp, AServerErrorShowsWholeAndTryAgainLoadsThePage) {
    struct Case {
        const char* route;
        const char* path;
        const char* error;
    };
    const Case cases[] = {{"/coins", "/app/get_coins_data", "coins-error"},
                          {"/deals", "/app/dealsData", "deals-error"}};
    ASSERT_NO_FATAL_FAILURE(bootShown({1280, 800}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        window->resize(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.route) + " at " + std::to_string(size.width()));
            openAnswered(c.route, c.path,
                         backend::BackendResponse::json({{"message", "The service is down for maintenance."}}, 500));
            ui::TovikErrorWidget* error = nullptr;
            ASSERT_TRUE(test::spinUntil([&] { return (error = shown<ui::TovikErrorWidget>(c.error)) != nullptr; }));
            test::settle();
            ASSERT_NE(error->messageText(), nullptr);
            EXPECT_EQ(error->messageText()->text(), QStringLiteral("The service is down for maintenance."));
            for (auto* bar : error->findChildren<QScrollBar*>())
                EXPECT_FALSE(bar->isVisible()) << "a scroll bar beside the error";
            auto* area = error->findChild<QScrollArea*>();
            ASSERT_NE(area, nullptr);
            for (QWidget* button : {error->retryButton(), error->secondaryButton()}) {
                if (!button) continue;
                const QRect inView(button->mapTo(area->viewport(), QPoint()), button->size());
                EXPECT_TRUE(area->viewport()->rect().contains(inView)) << "a button of the error is cut";
            }
            test::saveShot(window.get(), QStringLiteral("failures"),
                           QString::fromLatin1(c.error) + u'-' + QString::number(size.width()));

            static_cast<QAbstractButton*>(error->retryButton())->click();
            EXPECT_TRUE(test::spinUntil([&] { return shown<ui::TovikErrorWidget>(c.error) == nullptr; }))
                << "Try Again did not load the page";
        }
    }
}

// The stand-in answers each page's load with an empty list. Each empty view gets the height its
// lines need at the width it is given (one centred by its item's alignment got the height of its
// text at the column's whole width, one line short where the message wraps).
TEST_F(FailuresApp, AnEmptyListSaysSoWholeAtEitherWidth) {
    struct Case {
        const char* route;
        const char* path;
        Json reply;
        const char* empty;
    };
    const Case cases[] = {
        {"/coins", "/app/get_coins_data",
         Json{{"success", true},
              {"data",
               {{"available_coins", 0},
                {"redeemable", 0},
                {"approved", 0},
                {"redeemed", 0},
                {"joining_bonus", 0},
                {"coins_history", Json::array()}}}},
         "coins-empty"},
        {"/deals", "/app/dealsData",
         Json{{"status", true},
              {"response", {{"deals", Json::object()}, {"categories", Json::array({"All Categories"})}}}},
         "deals-empty"},
        {"/settings-main/billing", "/app/get-billing-information",
         Json{{"status", true}, {"response", Json::array()}}, "billing-empty"},
        {"/settings-main/history-payout", "/app/historyPayout",
         Json{{"status", true},
              {"response", {{"app_cashback_withdrawal", Json::array()}, {"all_cashback", Json::array()}}}},
         "history-empty"},
    };
    ASSERT_NO_FATAL_FAILURE(bootShown({1280, 800}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        window->resize(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.route) + " at " + std::to_string(size.width()));
            openAnswered(c.route, c.path, backend::BackendResponse::json(c.reply));
            // The empty view, or the one line a wide table shows in its place (billing).
            QWidget* empty = nullptr;
            ASSERT_TRUE(test::spinUntil(
                [&] { return (empty = test::shownNamed(window.get(), QString::fromLatin1(c.empty))) != nullptr; }));
            test::settle();
            empty = test::shownNamed(window.get(), QString::fromLatin1(c.empty));
            ASSERT_NE(empty, nullptr);
            test::saveShot(window.get(), QStringLiteral("empty-states"),
                           QString::fromLatin1(c.empty) + u'-' + QString::number(size.width()));
            const int needs = empty->layout() ? empty->layout()->totalHeightForWidth(empty->width())
                                              : empty->heightForWidth(empty->width());
            EXPECT_GE(empty->height(), needs) << "the view is shorter than its lines";
            if (auto* view = qobject_cast<ui::TovikEmptyWidget*>(empty))
                for (ui::TovikText* t : {view->titleText(), view->messageText()}) {
                    ASSERT_NE(t, nullptr);
                    EXPECT_GE(t->height(), t->heightForWidth(t->width())) << t->text().toStdString();
                }
        }
    }
}

// Coins of nine digits in a transaction: its earnings cell (140 px wide in the wide table) shows
// the coins and the dollars whole, on two lines (the dollars were cut off mid-figure).
TEST_F(FailuresApp, ALargeCoinCountShowsWholeInItsTransaction) {
    ASSERT_NO_FATAL_FAILURE(bootShown({1280, 800}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    const Json transaction{{"id", 7},
                           {"store", "Green Market"},
                           {"coins", 987654321},
                           {"status", "approved"},
                           {"date", "2024-03-05T10:00:00Z"}};
    openAnswered("/coins", "/app/get_coins_data",
                 backend::BackendResponse::json(Json{{"success", true},
                                                     {"data",
                                                      {{"available_coins", 987654321},
                                                       {"redeemable", 0},
                                                       {"approved", 987654321},
                                                       {"redeemed", 0},
                                                       {"joining_bonus", 0},
                                                       {"coins_history", Json::array({transaction})}}}}));
    QLabel* earnings = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (earnings = test::firstShown<QLabel>(window.get(), QStringLiteral("coins-earnings"))); }));
    test::settle();
    test::saveShot(window.get(), QStringLiteral("failures"), QStringLiteral("coins-large-count"));
    ASSERT_EQ(earnings->width(), 140);
    // Whole: on one line within its width, or wrapped with the height its lines need.
    if (earnings->wordWrap())
        EXPECT_GE(earnings->height(), earnings->heightForWidth(earnings->width()));
    else
        EXPECT_LE(earnings->sizeHint().width(), earnings->width()) << "the figure is cut";
}

}  // namespace
}  // namespace tovik::app
