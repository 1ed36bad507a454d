// Failures as a person meets them, in the whole application against the stand-in: a page whose
// load the service refuses says so in the service's words, whole, with its way on.
#include "core/routes/app_router.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/states/tovik_error_widget.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tovik::app {
namespace {

struct FailuresApp : PersonFixture {};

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
            core::AppRouter::router()->go("/home");
            test::settle();
            backend.enqueue("*", QString::fromLatin1(c.path),
                            backend::BackendResponse::json({{"message", "The service is down for maintenance."}}, 500));
            core::AppRouter::router()->go(c.route);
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

}  // namespace
}  // namespace tovik::app
