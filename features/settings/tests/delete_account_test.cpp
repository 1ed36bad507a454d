// The delete-account form's state: the order of its field checks and the sign-out it runs.
#include "core/errors/exceptions.h"
#include "features/settings/presentation/cubit/delete_account_cubit.h"
#include "testing/helpers/event_loop.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace delete_account_test {

using namespace tovik;
using namespace tovik::settings;
using Kind = DeleteAccountState::Kind;

// These cases drive a DeleteAccountCubit without any widget, handing it a coroutine that stands
// for the sign-out. The first test picks a reason, if the case has one, and asks validate() which
// field fails first; the e-mail comes before the reason, and the free text is needed only with the
// last reason. The second test follows confirmDelete() through submitting, failure and success,
// counting how often the callback runs.
TEST(DeleteAccountCubit, FieldChecksComeInOrder) {
    const QString other = deleteAccountReasons().last();
    const struct {
        std::optional<QString> reason;
        QString email, otherText;
        std::optional<DeleteAccountFieldError> error;
    } cases[] = {
        {std::nullopt, "  ", "", DeleteAccountFieldError::email},  // the e-mail before the missing reason
        {other, "", "", DeleteAccountFieldError::email},
        {std::nullopt, "a@b.com", "", DeleteAccountFieldError::reason},
        {other, "a@b.com", "   ", DeleteAccountFieldError::otherReason},
        {other, "a@b.com", " mine ", std::nullopt},
        {deleteAccountReasons().first(), "not-an-address", "", std::nullopt},  // only non-blank
    };
    for (const auto& c : cases) {
        // A new cubit for each case, since a reason selected in one would otherwise carry over
        // into those that expect none.
        DeleteAccountCubit cubit([]() -> QCoro::Task<void> { co_return; });
        if (c.reason) cubit.selectReason(*c.reason);
        EXPECT_EQ(cubit.validate(c.email, c.otherText), c.error) << c.email.toStdString();
    }
    EXPECT_EQ(deleteAccountFieldErrorText(DeleteAccountFieldError::otherReason), "Please enter your reason");
    EXPECT_FALSE(showDeleteAccount());
}

TEST(DeleteAccountCubit, ConfirmSignsOutOnceAndReportsAFailure) {
    int calls = 0;
    bool fail = true;
    DeleteAccountCubit cubit([&]() -> QCoro::Task<void> {
        ++calls;
        // The pause keeps the first confirmation pending, so the submitting state can be seen and
        // the two calls made during it are tested; the count goes up before it, so even an
        // unfinished run is counted.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (fail) throw core::Failure(QStringLiteral("Server said no"));
    });
    cubit.selectReason(deleteAccountReasons()[1]);
    auto first = cubit.confirmDelete();
    EXPECT_EQ(cubit.state().kind, Kind::submitting);
    cubit.selectReason(deleteAccountReasons()[0]);  // ignored while submitting
    auto second = cubit.confirmDelete();            // ignored too
    ASSERT_TRUE(test::spinUntil([&] { return cubit.state().kind == Kind::failure; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cubit.state().message, "Server said no");
    // Still the reason chosen before confirming, which shows that the selection made while
    // submitting was dropped.
    EXPECT_EQ(cubit.state().selectedReason, deleteAccountReasons()[1]);

    fail = false;
    auto third = cubit.confirmDelete();  // a failure may be confirmed again
    ASSERT_TRUE(test::spinUntil([&] { return cubit.state().kind == Kind::success; }));
    EXPECT_EQ(calls, 2);
    auto fourth = cubit.confirmDelete();  // nothing after success
    test::settle();
    EXPECT_EQ(calls, 2);
}

}  // namespace delete_account_test
