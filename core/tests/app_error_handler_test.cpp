/*
 * Feeds prepared exceptions to AppErrorHandler and checks both the lines it logs and what reaches
 * the external reporter. The fixture installs a Qt message handler that appends to the list behind
 * logged(), so tests read the log back as data. That handler and the reporter outlive a single
 * test, which is why TearDown resets both.
 */
#include "core/errors/app_error_handler.h"
#include "core/errors/exceptions.h"
#include "core/network/http_engine.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace tovik::core {
namespace {

// A function-local static, because qInstallMessageHandler takes a plain function pointer and the
// lambda in SetUp therefore can't capture a fixture member.
QStringList& logged() {
    static QStringList lines;
    return lines;
}

// Collects what the handler logs, and leaves the reporter unset again afterwards.
class ErrorHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        logged().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { logged() << text; });
    }
    void TearDown() override {
        qInstallMessageHandler(_previous);
        // A reporter left in place would keep references to locals of a finished test, such as
        // seen and trace.
        AppErrorHandler::externalReporter() = nullptr;
    }
    QtMessageHandler _previous = nullptr;
};

std::exception_ptr httpFailure(std::optional<HttpResponse> response) {
    return std::make_exception_ptr(HttpFailure(HttpFailureKind::badResponse, {}, {}, std::move(response)));
}

TEST_F(ErrorHandlerTest, EngineFailuresLogTheirStatusOthersTheirTextAndTrace) {
    HttpResponse notFound;
    notFound.statusCode = 404;
    notFound.statusMessage = QStringLiteral("Not Found");
    const struct {
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {httpFailure(notFound), QStringLiteral("Got error : 404 -> Not Found")},
        {httpFailure(std::nullopt), QStringLiteral("Got error : null -> null")},
        {std::make_exception_ptr(ServerException(QStringLiteral("gone"), 410)),
         QStringLiteral("ServerException(statusCode: 410, message: gone)\n#0 here")},
        {std::make_exception_ptr(std::runtime_error("boom")), QStringLiteral("boom\n#0 here")},
        {std::make_exception_ptr(42), QStringLiteral("unknown error\n#0 here")},
    };
    for (const auto& c : cases) {
        logged().clear();
        // The same trace goes in with each case, yet the HttpFailure lines end without it. The
        // thrown int carries no text, so "unknown error" stands in.
        AppErrorHandler::handle(c.error, QStringLiteral("#0 here"));
        // Ends the test when nothing was logged, since front() needs a non-empty list.
        ASSERT_EQ(logged().size(), 1) << c.expected.toStdString();
        EXPECT_EQ(logged().front(), c.expected);
    }
}

TEST_F(ErrorHandlerTest, TheReporterGetsTheErrorAndItsOwnFailureIsOnlyLogged) {
    std::exception_ptr seen;
    QString trace;
    AppErrorHandler::externalReporter() = [&](std::exception_ptr e, const QString& t) {
        seen = e;
        trace = t;
    };
    const auto error = std::make_exception_ptr(std::runtime_error("boom"));
    letMeHandleAllErrors(error, QStringLiteral("#0 here"));
    // Equal pointers mean the same exception object, so the handler has to pass on what it got and
    // not a copy.
    EXPECT_EQ(seen, error);
    EXPECT_EQ(trace, QStringLiteral("#0 here"));

    logged().clear();
    AppErrorHandler::externalReporter() = [](std::exception_ptr, const QString&) {
        throw std::runtime_error("reporter down");
    };
    EXPECT_NO_THROW(AppErrorHandler::handle(error, {}));
    // The first entry is the error itself, the second the reporter's failure; the clear above
    // dropped the output of the earlier call.
    ASSERT_EQ(logged().size(), 2);
    EXPECT_TRUE(logged()[1].startsWith(QStringLiteral("Failed to report error to external reporter: reporter down")))
        << logged()[1].toStdString();
}

}  // namespace
}  // namespace tovik::core
