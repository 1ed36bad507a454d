// One window, two people: what the first leaves behind when signing out must neither show to the
// next person (another account or a guest) nor travel with the next person's requests.
#include "features/routes/tests/account_switch_fixture.h"
#include "testing/helpers/shots.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

using AccountSwitch = AccountSwitchFixture;

// A guest asked, signed in (the guest's chat went to that account), signed out; the next account
// to sign in gets nothing handed over: neither that chat nor the guest's temporary session, and a
// guest after it starts a session of its own.
TEST_F(AccountSwitch, TheGuestChatHandedToOneAccountIsNotHandedToTheNext) {
    bootShown({1200, 800});
    answer::AnswerPage* page = askFromHome("guest question about tents");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(answered(page));
    const QString guestChat = page->cubit().state().chatId;
    const auto asked = backend.requestsTo("/search");
    ASSERT_FALSE(asked.isEmpty());
    const QString guestSession = asked.last().query("temp_sess_id").value_or(QString());
    ASSERT_FALSE(guestSession.isEmpty());

    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_EQ(backend.requestsTo("/assignSessionChatToUser").size(), 1);
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    test::shotIfAsked(window.get(), "friend-signed-in");
    EXPECT_EQ(backend.requestsTo("/assignSessionChatToUser").size(), 1)
        << "the first account's chat was handed to the second";
    EXPECT_FALSE(ui::TovikSnackBar::current(window.get()) &&
                 ui::TovikSnackBar::current(window.get())->message() ==
                     "Your chat was saved to your account.");

    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    page = askFromHome("a new guest's question");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(answered(page));
    const QString next = backend.requestsTo("/search").last().query("temp_sess_id").value_or(QString());
    EXPECT_FALSE(next.isEmpty());
    EXPECT_NE(next, guestSession) << "the next guest goes on in the first guest's session";
    EXPECT_NE(page->cubit().state().chatId, guestChat);
}

}  // namespace
}  // namespace tovik::app
