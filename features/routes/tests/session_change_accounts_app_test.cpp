// One window, two people: what the first leaves behind when signing out must neither show to the
// next person (another account or a guest) nor travel with the next person's requests.
#include <QPlainTextEdit>
#include "features/answer/public/answer_video_cache.h"
#include "features/answer/widgets/answer_video_card.h"
#include "features/auth/auth_registration.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/prompt_bar/public/home_prompt_cubit.h"
#include "features/routes/tests/account_switch_fixture.h"
#include "testing/backend/stream_script.h"
#include "testing/helpers/picture_probe.h"
#include "testing/helpers/shots.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/prompt/tovik_prompt_field.h"

#include <QAbstractNetworkCache>
#include <QDir>
#include <QScopeGuard>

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

// What one person typed and attached on the home page and did not send is gone from the field
// once they sign out: the guest after them and the next account see an empty field.
TEST_F(AccountSwitch, AnUnsentHomeDraftLeavesWithThePersonWhoSignsOut) {
    bootShown({1200, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    const auto bar = [&] { return test::firstShown<prompt_bar::HomePromptBar>(window.get()); };
    ASSERT_NE(bar(), nullptr);
    bar()->composer()->field()->editor()->setPlainText("my biopsy results, explained");
    bar()->cubit().attach({QStringLiteral("/tmp/scan.png"), prompt_bar::AnswerAttachmentKind::image});
    test::settle();
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    for (const char* who : {"guest", "friend"}) {
        SCOPED_TRACE(who);
        if (QLatin1String(who) == QLatin1String("friend")) {
            ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
        }
        test::shotIfAsked(window.get(), QStringLiteral("home-draft-") + QLatin1String(who));
        ASSERT_NE(bar(), nullptr);
        EXPECT_EQ(bar()->composer()->field()->editor()->toPlainText(), QString());
        EXPECT_EQ(bar()->cubit().state().attachment, std::nullopt);
        EXPECT_FALSE(showsText(QStringLiteral("scan.png")));
    }
}

// A reply to one account's request that hands out a refreshed login token arrives after that
// account signed out and the next one signed in: the next account keeps its own login.
TEST_F(AccountSwitch, ALateTokenRefreshOfTheFirstAccountLeavesTheNextOnesLogin) {
    bootShown({1200, 800});
    const Json refreshed{{"message", "Access token refreshed"},
                         {"access_token", "access-of-the-first-refreshed"}};
    backend.enqueue("GET", "/app/get_user_history/1",
                    backend::BackendResponse::streamed(backend::StreamScript().gate("history").raw(
                                                           QByteArray::fromStdString(refreshed.dump())),
                                                       "application/json"));
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(test::spinUntil([&] { return !backend.requestsTo("/app/get_user_history/1").isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    const QString login = core::UserProvider::authToken().value_or(QString());
    ASSERT_FALSE(login.isEmpty());
    const int opened = backend.requestCount();
    backend.openGate("history");
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(core::UserProvider::authToken().value_or(QString()), login);
    core::AppRouter::router()->push("/settings-main");
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    for (int i = opened; i < backend.requestCount(); ++i)
        EXPECT_NE(backend.request(i).header("Authorization").toStdString(),
                  "Bearer access-of-the-first-refreshed")
            << backend.request(i).path.toStdString();
}

// The account details asked for one account (its user id, plan and a fresh login token) arrive
// after the next account signed in: the next account's record and login stay its own.
TEST_F(AccountSwitch, LateAccountDetailsOfTheFirstAccountLeaveTheNextOnesRecord) {
    bootShown({1200, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    const Json details{{"success", true},
                       {"access_token", "access-of-the-first-from-its-details"},
                       {"data", {{"user_id", 999}, {"is_subscribed", true}}}};
    backend.enqueue("POST", "/app/getUserInfoByEmail",
                    backend::BackendResponse::streamed(backend::StreamScript().gate("details").raw(
                                                           QByteArray::fromStdString(details.dump())),
                                                       "application/json"));
    auth::refreshAccountInBackground();
    ASSERT_TRUE(test::spinUntil([&] { return !backend.requestsTo("/app/getUserInfoByEmail").isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
    const core::UserEntity next = *core::UserProvider::currentUser();
    const QString login = core::UserProvider::authToken().value_or(QString());
    backend.openGate("details");
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(core::UserProvider::authToken().value_or(QString()), login);
    EXPECT_EQ(core::UserProvider::currentUser()->userId(), next.userId());
    EXPECT_EQ(core::UserProvider::currentUser()->email(), next.email());
}

// The session ends (the server refused its login) while a dialog of it is open, here the question
// before deleting one of its chats: the dialog goes with it, nothing is deleted, and the sign-in
// page is free for the next person.
TEST_F(AccountSwitch, TheDialogsOfAnEndedSessionGoWithIt) {
    bootShown({1200, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    ui::TovikActionMenu* menu = shownHistoryMenu(window.get());
    ASSERT_NE(menu, nullptr);
    menu->open();
    ASSERT_NE(menu->popup(), nullptr);
    menu->popup()->choose(2);  // Share, Download, Delete
    ASSERT_TRUE(test::spinUntil([&] { return test::shownOf<ui::TovikAppDialog>(window.get()) != nullptr; }));
    ASSERT_TRUE(showsAnywhere(QStringLiteral("Plan a three-day trip to Lisbon\"?")));

    backend.enqueue("POST", "/app/getUserInfoByEmail",
                    backend::BackendResponse::json({{"message", "Unauthorized"}}, 401));
    auth::refreshAccountInBackground();
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/login"; }));
    ASSERT_TRUE(test::spinUntil([&] { return test::shownOf<ui::TovikAppDialog>(window.get()) == nullptr; }))
        << "the signed-out account's question stays over the sign-in page";
    test::shotIfAsked(window.get(), "sign-in-after-a-refused-login");
    EXPECT_FALSE(showsAnywhere(QStringLiteral("Plan a three-day trip to Lisbon\"?")));
    EXPECT_TRUE(backend.requestsTo("/app/delete_user_chatid").isEmpty());
    ASSERT_NO_FATAL_FAILURE(signInAs(kFriend));
}

// An answer brought its pictures and the video made for the person who asked to this computer;
// once they sign out, neither the pictures' disk cache nor the video copies keep them.
TEST_F(AccountSwitch, AnAnswersPicturesAndVideoLeaveWithThePersonWhoSignsOut) {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    const int savedInterval = std::exchange(answer::AnswerVideoCard::pollIntervalMs(), 200);
    const auto restore = qScopeGuard([&] { answer::AnswerVideoCard::pollIntervalMs() = savedInterval; });
    const auto videoCopies = [] {
        return QDir(answer::AnswerVideoCache::folder()).entryList(QDir::Files | QDir::Hidden);
    };
    QAbstractNetworkCache* pictures = ui::NetworkImageProvider::instance().network().cache();
    ASSERT_NE(pictures, nullptr);
    // The answer's pictures kept on disk: those it asked the stand-in for.
    const auto keptPictures = [&] {
        QStringList kept;
        for (int i = 0; i < backend.requestCount(); ++i) {
            const QString path = backend.request(i).path;
            if (path.startsWith(QStringLiteral("/media/img/")) &&
                pictures->metaData(backend.url(path)).isValid())
                kept << path;
        }
        return kept;
    };

    bootShown({1280, 820});
    ASSERT_NO_FATAL_FAILURE(signIn());
    answer::AnswerPage* page = askFromHome("A video about canal cruises");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(answered(page));
    ASSERT_TRUE(test::spinUntil([&] { return !keptPictures().isEmpty(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(test::spinUntil([&] { return !videoCopies().isEmpty(); }, std::chrono::seconds(30)));

    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    EXPECT_TRUE(test::spinUntil([&] { return keptPictures().isEmpty(); }))
        << "kept: " << keptPictures().join(u' ').toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return videoCopies().isEmpty(); }))
        << "kept: " << videoCopies().join(u' ').toStdString();
}

// A picture of one person's answer still loading when they sign out is not kept once it arrives.
TEST_F(AccountSwitch, APictureArrivingAfterTheSignOutIsNotKept) {
    QAbstractNetworkCache* pictures = ui::NetworkImageProvider::instance().network().cache();
    ASSERT_NE(pictures, nullptr);
    const QString held = QStringLiteral("/media/img/1.png");
    backend.enqueue(
        "GET", held,
        backend::BackendResponse::streamed(
            backend::StreamScript().gate("picture").raw(test::pngOf({32, 32}, Qt::darkCyan)), "image/png"));

    bootShown({1280, 820});
    ASSERT_NO_FATAL_FAILURE(signIn());
    answer::AnswerPage* page = askFromHome("Pictures of canal cruises");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        test::spinUntil([&] { return !backend.requestsTo(held).isEmpty(); }, std::chrono::seconds(20)));
    ASSERT_NO_FATAL_FAILURE(signOutFromMenu());
    backend.openGate("picture");
    EXPECT_FALSE(test::spinUntil([&] { return pictures->metaData(backend.url(held)).isValid(); },
                                 std::chrono::seconds(2)))
        << "the first account's picture was kept after it signed out";
}

}  // namespace
}  // namespace tovik::app
