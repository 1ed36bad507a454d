// The account data layer against the stand-in: e-mail sign-in, sign-up and reset, the browser
// sign-ins with PKCE and their refusals, Apple's missing facility, sign-out, the IP snapshot and
// the user-info refresh.
#include "features/auth/tests/auth_test_support.h"

#include "features/auth/data/models/public_ip_snapshot.h"
#include "features/auth/data/services/loopback_redirect.h"
#include "features/auth/data/services/oauth_browser_tab.h"
#include "features/auth/data/services/pkce.h"
#include "features/auth/data/services/social_identity_resolver.h"
#include "platform/channels/sign_in_tabs.h"
#include "platform/firebase/firebase_exception.h"
#include "platform/json/json.h"

#include <QPointer>
#include <QUrlQuery>

namespace tovik::auth::test {
namespace auth_data_test {

using backend::BackendResponse;

TEST_F(AuthFixture, EmailSignInPersistsOnlyAnAcceptedSessionThatNamesTheAccount) {
    struct Case {
        const char* name;
        std::optional<BackendResponse> canned;  // none: the stand-in's own account check
        QString password;
        QString expected;  // "" = signed in
    };
    // The canned cases leave the password empty, because the prepared answer replaces the account
    // check. The one with status 500 carries a body that would pass by itself, which shows that
    // the status counts as well as the flag.
    const Case cases[] = {
        {"right password", std::nullopt, QStringLiteral("Password1!"), {}},
        {"wrong password: 401 with a message, read as a refusal", std::nullopt, QStringLiteral("nope"),
         QStringLiteral("Invalid email or password")},
        {"success false without message",
         BackendResponse::json({{"success", false}}),
         {},
         QStringLiteral("Login failed")},
        {"no success flag",
         BackendResponse::json({{"data", {{"user_id", 5}}}}),
         {},
         QStringLiteral("Login failed")},
        {"success without user id or token",
         BackendResponse::json({{"success", true}, {"data", {{"name", "x"}}}}),
         {},
         QStringLiteral("Login failed")},
        {"error status with a success body",
         BackendResponse::json({{"success", true}, {"data", {{"user_id", 5}}}}, 500),
         {},
         QStringLiteral("Login failed")},
        {"error status without body", BackendResponse::empty(502), {}, QStringLiteral("Login failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the session of the case before. Without it the first case's sign-in would still be
        // there and the signed-out checks below would fail.
        core::UserProvider::resetForTests();
        if (c.canned) backend.enqueue("POST", "/app/signin", *c.canned);
        // `failureOf` runs the task and gives the kind of failure with its message; the kind is
        // "none" when the call succeeded.
        const auto [kind, message] =
            failureOf(repository->signIn(QStringLiteral("demo@tovik.test"), c.password));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(kind, "none") << message.toStdString();
            ASSERT_TRUE(core::UserProvider::isLoggedIn());
            EXPECT_EQ(core::UserProvider::currentUser()->email(), "demo@tovik.test");
            EXPECT_TRUE(core::UserProvider::authToken().value_or(QString()).startsWith("access-"));
        } else {
            EXPECT_EQ(message.toStdString(), c.expected.toStdString());
            EXPECT_FALSE(core::UserProvider::isLoggedIn());
        }
    }
    // Signed-out requests carry no login headers.
    for (const auto& r : backend.requestsTo(QStringLiteral("/app/signin")))
        EXPECT_FALSE(r.hasHeader("Authorization"));
    // The e-mail sign-in sends its fields as parts and spells the platform "macos". The social
    // registration checked further down sends form fields and spells it "macOS", so the two values
    // must not be merged into one constant.
    EXPECT_EQ(
        backend.requestsTo(QStringLiteral("/app/signin")).front().part(QStringLiteral("platform"))->data,
        "macos");
}

TEST_F(AuthFixture, SignUpAndResetAgainstTheStandIn) {
    const AuthSession made =
        run(repository->signUp(QStringLiteral("new@tovik.test"), QStringLiteral("Secret123")));
    EXPECT_TRUE(made.isNewUser);
    EXPECT_EQ(core::UserProvider::currentUser()->email(), "new@tovik.test");
    EXPECT_EQ(failureOf(repository->signUp(QStringLiteral("new@tovik.test"), QStringLiteral("x"))).second,
              "An account with this email already exists");
    backend.enqueue("POST", "/app/signup", BackendResponse::json({{"success", false}}));
    EXPECT_EQ(failureOf(repository->signUp(QStringLiteral("b@tovik.test"), QStringLiteral("x"))).second,
              "Sign Up failed");

    EXPECT_EQ(run(repository->requestPasswordReset(QStringLiteral("demo@tovik.test"))).message,
              "We sent you an email with instructions to reset your password");
    EXPECT_EQ(failureOf(repository->requestPasswordReset(QStringLiteral("nobody@tovik.test"))).second,
              "We could not find an account with this email");
    // This answer has a false `status` and no message, so the reset's own fallback text is
    // expected.
    backend.enqueue("POST", "/app/forgot-password", BackendResponse::json({{"status", false}}));
    EXPECT_EQ(failureOf(repository->requestPasswordReset(QStringLiteral("x@tovik.test"))).second,
              "Something went wrong");
}

// Follows one sign-in through the address opened in the browser, the page left in the tab and the
// registration request sent to the backend.
TEST_F(AuthFixture, GoogleSignInRunsPkceThroughTheBrowserAndFirebase) {
    const AuthSession session = run(repository->signInWithGoogle());
    EXPECT_EQ(session.email, "google.user@tovik.test");
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrlQuery q(browser.opened.front());
    // The loopback redirect of desktop applications, not "com.googleusercontent.apps.1234-test:/"
    // (a scheme with digits, which the system's URL opener refuses: the sign-in hung).
    const QUrl redirect(q.queryItemValue("redirect_uri"));
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    // `QUrl::port()` gives -1 when the address names no port, so a positive number shows that the
    // redirect carries the listener's port.
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(redirect.path(), "/");
    // The tab the redirect landed in shows the application's own page, which closes it by script
    // where the browser allows and otherwise says so.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !browser.finishedPage.isEmpty(); }));
    EXPECT_TRUE(browser.finishedPage.contains("You can close this tab"));
    EXPECT_TRUE(browser.finishedPage.contains("window.close()"));
    EXPECT_EQ(q.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(q.queryItemValue("state").size(), 43);
    const auto social = backend.requestsTo(QStringLiteral("/app/social_register_user"));
    ASSERT_EQ(social.size(), 1);
    // The registered id has the "firebase-" prefix: it is the one that came back from the Firebase
    // step. Microsoft's "ms-sub-1" in the next test has no such prefix.
    EXPECT_EQ(social.front().form("google_id"), "firebase-google-sub-1");
    EXPECT_EQ(social.front().form("platform"), "macOS");
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
}

// Unlike Google's loopback address, Microsoft's redirect uses the application's own URL scheme.
// The token request carries no `Authorization` header, and the subject of the ID token is
// registered as `ms_id`.
TEST_F(AuthFixture, MicrosoftSignInUsesPkceAndTheIdTokenClaims) {
    const AuthSession session = run(repository->signInWithMicrosoft());
    EXPECT_EQ(session.email, "ms.user@tovik.test");
    const QUrlQuery q(browser.opened.front());
    EXPECT_EQ(q.queryItemValue("redirect_uri"), "myapp://auth");
    EXPECT_EQ(q.queryItemValue("code_challenge_method"), "S256");
    const auto token = backend.requestsTo(QStringLiteral("/microsoft/common/oauth2/v2.0/token"));
    ASSERT_EQ(token.size(), 1);
    EXPECT_FALSE(token.front().hasHeader("Authorization"));
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/app/social_register_user")).front().form("ms_id"),
              "ms-sub-1");
}

TEST_F(AuthFixture, BrowserRedirectsThatAreNotOursAreRefusedBeforeAnyTokenRequest) {
    // Builds a function that rewrites the `state` of a redirect and leaves its other parameters,
    // such as the code, in place. A null string removes the state altogether; `isNull()` tells
    // that apart from an empty but present value.
    const auto replaceState = [](const QString& with) {
        return [with](QString location) {
            QUrl url(location);
            QUrlQuery q(url);
            q.removeAllQueryItems("state");
            if (!with.isNull()) q.addQueryItem("state", with);
            url.setQuery(q);
            return url.toString(QUrl::FullyEncoded);
        };
    };
    // Repeats the genuine state, so both copies hold the right value. The redirect must still be
    // refused, since a state that appears twice is ambiguous.
    const auto twice = [](QString location) {
        QUrl url(location);
        QUrlQuery q(url);
        q.addQueryItem("state", q.queryItemValue("state"));
        url.setQuery(q);
        return url.toString(QUrl::FullyEncoded);
    };
    const struct {
        const char* name;
        std::function<QString(QString)> tamper;
    } cases[] = {{"wrong state", replaceState("forged")},
                 {"no state", replaceState(QString())},
                 {"state twice", twice}};
    // Each change is tried with both providers, because their redirects arrive by different
    // routes: the application's URL scheme for Microsoft and the loopback listener for Google.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser.tamper = c.tamper;
        EXPECT_EQ(failureOf(repository->signInWithMicrosoft()).second,
                  "Something went wrong. Please try again.");
        EXPECT_EQ(failureOf(repository->signInWithGoogle()).second,
                  "Something went wrong. Please try again.");
    }
    // After six refused sign-ins neither token address has been asked, so the state is checked
    // before the code is exchanged.
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/microsoft/common/oauth2/v2.0/token")).isEmpty());
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/google/token")).isEmpty());

    // A redirect replayed after it was used once: the state is spent.
    QString seen;
    // Passes the genuine redirect on unchanged and keeps a copy. This first sign-in uses up the
    // state; the second is then handed the same address in place of its own and must refuse it.
    browser.tamper = [&](QString location) { return seen = location; };
    run(repository->signInWithMicrosoft());
    browser.tamper = [&](QString) { return seen; };
    EXPECT_EQ(failureOf(repository->signInWithMicrosoft()).second, "Something went wrong. Please try again.");
}

// Walks through the ways a browser sign-in can end without an account. The fake browser's settings
// stay in force until changed, so the steps build on one another.
TEST_F(AuthFixture, BrowserWaitEndsOnDenialCancelTimeoutAndClosedBrowser) {
    // The same denial reads differently per provider: Google's counts as a cancel, which the form
    // treats silently, while Microsoft's is reported as a missing authorization code.
    browser.choice = FakeBrowser::Choice::deny;
    EXPECT_EQ(failureOf(repository->signInWithGoogle()).first, "cancelled");
    EXPECT_EQ(failureOf(repository->signInWithMicrosoft()).second,
              "Authorization code not found in callback URL.");

    // From here the browser opens but does not answer, so a sign-in ends by cancel or by timeout.
    browser.choice = FakeBrowser::Choice::ignore;
    auto waiting = repository->signInWithGoogle();
    // `cancelBrowserWaits()` returns true just when a wait is running, so the test first lets the
    // sign-in get that far.
    ASSERT_TRUE(tovik::test::spinUntil([] { return isWaitingForBrowser(); }));
    EXPECT_TRUE(cancelBrowserWaits());
    EXPECT_EQ(failureOf(std::move(waiting)).first, "cancelled");

    // Set after the cancel check on purpose. With 50 ms in force earlier, the timeout could have
    // ended that wait before the cancel reached it.
    BrowserLaunchSettings::current().timeout = std::chrono::milliseconds(50);
    EXPECT_EQ(failureOf(repository->signInWithGoogle()).second, "Something went wrong. Please try again.");

    browser.canOpen = false;
    EXPECT_EQ(failureOf(repository->signInWithMicrosoft()).second, "Error while authenticating");
    // None of the five attempts above may leave a session behind.
    EXPECT_FALSE(core::UserProvider::isLoggedIn());
}

TEST_F(AuthFixture, TokenAnswersWithoutTokensFail) {
    backend.enqueue("POST", "/google/token", BackendResponse::json({{"error", "invalid_grant"}}, 400));
    EXPECT_EQ(failureOf(repository->signInWithGoogle()).second, "Something went wrong. Please try again.");
    // The answer does contain an `access_token`, but with status 400. The expected message shows
    // that a token in an error answer is not used.
    backend.enqueue("POST", "/microsoft/common/oauth2/v2.0/token",
                    BackendResponse::json({{"error", "invalid_grant"}, {"access_token", "x"}}, 400));
    EXPECT_EQ(failureOf(repository->signInWithMicrosoft()).second,
              "Access token not found in token response.");
    qputenv("TOVIK_FIREBASE_AUTH_URL", backend.url(QStringLiteral("/nowhere/")).toString().toUtf8());
    EXPECT_TRUE(failureOf(repository->signInWithGoogle()).second.startsWith("Login failed"));
}

TEST_F(AuthFixture, AppleHasNoFacilityHereAndItsFlowStillReadsEveryEmailSource) {
    EXPECT_EQ(failureOf(repository->signInWithApple()).second, AppleAuthClient::kAppleNotAvailable);
    // With a facility: no e-mail from Apple on a second sign-in, the token's claim is used.
    const Json payload = {{"sub", "apple-sub"}, {"email", " token@tovik.test "}};
    // Puts together three parts separated by dots, the shape of a JSON Web Token. The middle one
    // holds the claims as base64url without padding, which is what the reader of the claims has to
    // decode.
    const QString token = "e30." +
                          QString::fromLatin1(json::dumpUtf8(payload).toBase64(
                              QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                          ".x";
    // The client gets its credential from the function passed in, so the flow can run here without
    // Apple's system dialog. This credential has a token and a code but no e-mail.
    AppleAuthClient apple([token]() -> QCoro::Task<AppleIdCredential> {
        co_return AppleIdCredential{token, "code", {}};
    });
    const SocialIdentity id = run(apple.signIn());
    EXPECT_EQ(id.email, "token@tovik.test");
    // The token's `sub` is "apple-sub", yet the identity carries the Firebase id, as in the Google
    // sign-in.
    EXPECT_EQ(id.subject, "firebase-apple-sub");
    AppleAuthClient cancelled([]() -> QCoro::Task<AppleIdCredential> {
        throw AppleAuthorizationException(AppleAuthorizationException::Code::canceled, {});
        // Not reached, but it makes the lambda a coroutine. The exception is then stored in the
        // task and appears when the task is awaited, as with a real facility; without this line it
        // would be thrown by the call itself.
        co_return AppleIdCredential{};
    });
    EXPECT_EQ(failureOf(cancelled.signIn()).first, "cancelled");
}

// The conflict message names the address when the exception has one and "(unknown)" when it has
// none. Another code gives "Login failed", followed by a colon and the exception's message if that
// is not empty.
TEST(FirebaseAuthMessage, NamesTheConflictingEmailOrUnknown) {
    using firebase::FirebaseException;
    EXPECT_EQ(
        firebaseAuthMessage(
            FirebaseException("auth", "account-exists-with-different-credential", "m", "a@b.c")),
        "An account already exists with this email (a@b.c), but with a different sign-in method. Please log "
        "in using your original provider.");
    EXPECT_TRUE(
        firebaseAuthMessage(FirebaseException("auth", "account-exists-with-different-credential", "m"))
            .contains("(unknown)"));
    EXPECT_EQ(firebaseAuthMessage(FirebaseException("auth", "x", "")), "Login failed");
    EXPECT_EQ(firebaseAuthMessage(FirebaseException("auth", "x", "bad")), "Login failed: bad");
}

// Checks which piece of a sign-in address is used to recognise its browser tab, one rule per line,
// and then the PKCE challenge.
TEST(OAuthBrowserTabMatch, ClientIdThenLongestPathPieceThenHost) {
    // A client id of three characters is too short to identify a tab, and here neither the path
    // nor the host steps in for it.
    EXPECT_EQ(oauthBrowserTabMatch(QUrl("https://h.example/a?client_id=abc")), std::nullopt);
    EXPECT_EQ(oauthBrowserTabMatch(QUrl("https://h.example/x?client_id=client.id-1234")), "client.id-1234");
    // A path piece of 250 characters is cut to its first 200.
    EXPECT_EQ(oauthBrowserTabMatch(QUrl("https://h.example/" + QString(250, 'a'))), QString(200, 'a'));
    // Both long pieces have nine characters; the first of them wins the tie, and "short" loses
    // with five.
    EXPECT_EQ(oauthBrowserTabMatch(QUrl("https://h.example/short/abcdefgh1/abcdefgh2")), "abcdefgh1");
    // With neither a client id nor a path piece, the host is what remains.
    EXPECT_EQ(oauthBrowserTabMatch(QUrl("https://login.example.com/")), "login.example.com");
    // A fixed verifier and its S256 challenge: the SHA-256 hash in base64url without padding.
    // Standard base64 or a trailing "=" would fail here.
    EXPECT_EQ(codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

// The loopback page waits on its own "/close" address: a wrong key is refused, "close" through
// the registered tab answers the wait while the sign-in still runs, a later wait is answered at
// once, and the tab is unknown once the sign-in has gone.
TEST(LoopbackSignInTab, ThePageIsToldToCloseThroughItsRegisteredTab) {
    // Held by pointer so that the test can destroy it midway and see what becomes of the tab's
    // registration.
    auto redirect = std::make_unique<LoopbackRedirect>();
    ASSERT_TRUE(redirect->listen());
    redirect->registerTab(QStringLiteral("client.id-1234"));
    EXPECT_TRUE(SignInTabs::instance().contains(QStringLiteral("client.id-1234")));
    const QString page = QString::fromUtf8(redirect->finishedPage());
    // The key is taken from the page's own script, the way the browser gets it. Group 1 is the
    // whole path with the key, ready to be requested below.
    const auto m = QRegularExpression(QStringLiteral("fetch\\('(/close\\?key=[^']+)'")).match(page);
    ASSERT_TRUE(m.hasMatch()) << page.toStdString();
    // The page names a path without a host; resolving it against the redirect address adds the
    // loopback host and the port in use.
    const QUrl base(redirect->redirectUri());
    QNetworkAccessManager network;
    // Each reply deletes itself after it has finished, so callers get a `QPointer`, which turns
    // null instead of dangling. `deleteLater` waits for the event loop, so the handlers connected
    // below can still read the reply although they run after that connection.
    auto get = [&](const QString& path) {
        auto* reply = network.get(QNetworkRequest(base.resolved(QUrl(path))));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return QPointer<QNetworkReply>(reply);
    };
    int wrongStatus = 0;
    {
        auto wrong = get(QStringLiteral("/close?key=guess"));
        QObject::connect(wrong, &QNetworkReply::finished, [&, wrong] {
            wrongStatus = wrong->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        });
    }
    QString answer;
    auto wait = get(m.captured(1));
    QObject::connect(wait, &QNetworkReply::finished,
                     [&, wait] { answer = QString::fromUtf8(wait->readAll()); });
    // The wrong key is answered at once. By then the listener is known to be serving requests, so
    // the empty `answer` after `settle()` means that the right key's request is being held, not
    // that it has yet to be served.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return wrongStatus != 0; }));
    EXPECT_EQ(wrongStatus, 404);
    tovik::test::settle();
    EXPECT_TRUE(answer.isEmpty()) << "held until the application tells it";
    EXPECT_FALSE(redirect->isTabFinished());
    // Stands for the application reporting that the tab is done. It returns true because the id is
    // registered, and it releases the held request with "close".
    EXPECT_TRUE(SignInTabs::instance().finish(QStringLiteral("client.id-1234")));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !answer.isEmpty(); }));
    EXPECT_EQ(answer, QStringLiteral("close"));
    EXPECT_TRUE(redirect->isTabFinished());
    QString late;
    // Asked after the tab was finished, the same address must answer without another `finish()`,
    // as for a page that loads late.
    auto again = get(m.captured(1));
    QObject::connect(again, &QNetworkReply::finished,
                     [&, again] { late = QString::fromUtf8(again->readAll()); });
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !late.isEmpty(); }));
    EXPECT_EQ(late, QStringLiteral("close"));
    // Destroying the redirect must take its registration along; `finish()` then finds no tab and
    // returns false.
    redirect.reset();
    EXPECT_FALSE(SignInTabs::instance().contains(QStringLiteral("client.id-1234")));
    EXPECT_FALSE(SignInTabs::instance().finish(QStringLiteral("client.id-1234")));
}

// Only the server's boolean true ends the session; anything else fails and keeps it.
TEST_F(AuthFixture, SignOutEndsTheSessionOnlyWhenTheServerConfirmsIt) {
    struct Case {
        const char* name;
        std::optional<BackendResponse> canned;  // none: the stand-in's own answer
        QString expected;                       // the failure's message, empty for success
    };
    // The text "true" and a true flag under status 500 both count as refusals. The server's
    // message is shown when it has one; otherwise, or when the message is empty, the general text
    // appears.
    const Case cases[] = {
        {"confirmed", {}, {}},
        {"true as text", BackendResponse::json({{"success", "true"}}), "Unable to logout at the moment"},
        {"refused with a message", BackendResponse::json({{"success", false}, {"message", "Try again soon"}}),
         "Try again soon"},
        {"no success field", BackendResponse::json({{"message", ""}}), "Unable to logout at the moment"},
        {"error status", BackendResponse::json({{"success", true}}, 500), "Unable to logout at the moment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a session to end. The first one really signs out, so the sign-in is
        // repeated instead of done once before the loop.
        run(repository->signIn(QStringLiteral("demo@tovik.test"), QStringLiteral("Password1!")));
        if (c.canned) backend.enqueue("POST", "/app/signout", *c.canned);
        const auto [kind, message] = failureOf(repository->signOut());
        EXPECT_EQ(message.toStdString(), c.expected.toStdString());
        // An expected message means the sign-out failed, and then the session must still be there;
        // with no message it must be gone.
        EXPECT_EQ(core::UserProvider::isLoggedIn(), !c.expected.isEmpty());
    }
    const auto* email = backend.requestsTo(QStringLiteral("/app/signout")).back().part("email");
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->data, "demo@tovik.test");
    backend.stop();
    EXPECT_EQ(failureOf(repository->signOut()).first, "failure");
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
}

TEST_F(AuthFixture, PublicIpTakesTheFirstCompleteSnapshotAndFallsBackToTheFirstPartialOne) {
    EXPECT_EQ(run(repository->getPublicIpAddress()), "203.0.113.7");
    EXPECT_EQ(core::LocalStore::latitude().value(), "52.5200");
    // The first service gave a complete snapshot, so the second must not be asked.
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/ip2/api/ip")).size(), 0);

    // A marker value: the partial answer below has no time zone, and storing it must leave this
    // one alone.
    core::LocalStore::timezone().setValue(QStringLiteral("Old/Zone"));
    // The first service gives an address but not a complete snapshot, so the search goes on. The
    // second fails with 503 and the third reports an error, which leaves the partial answer as the
    // best one.
    backend.enqueue("GET", "/ip1/json", BackendResponse::json({{"ip", "198.51.100.1"}, {"loc", "1.5"}}));
    backend.enqueue("GET", "/ip2/api/ip", BackendResponse::empty(503));
    backend.enqueue("GET", "/ip3/json/", BackendResponse::json({{"error", true}}));
    EXPECT_EQ(run(repository->getPublicIpAddress()), "198.51.100.1");
    EXPECT_EQ(core::LocalStore::ipAddress().value(), "198.51.100.1");
    EXPECT_EQ(core::LocalStore::timezone().value(), "Old/Zone");

    const Json envelope = {{"success", true}, {"data", {{"ip", "192.0.2.9"}}}};
    // An address alone parses but is not complete, which is why such an answer is kept as a
    // fallback and does not end the search.
    EXPECT_EQ(PublicIpSnapshot::fromEnvelopeAnswer(envelope)->isComplete(), false);
    // An answer marked as an error gives no snapshot, even though it contains an `ip`.
    EXPECT_FALSE(PublicIpSnapshot::fromFlatAnswer({{"error", true}, {"ip", "1"}}));
    for (const char* path : {"/ip1/json", "/ip2/api/ip", "/ip3/json/"})
        backend.enqueue("GET", path, BackendResponse::empty(500));
    // With all three services failing the result is empty; it is not an exception and not the
    // address stored earlier.
    EXPECT_EQ(run(repository->getPublicIpAddress()), std::nullopt);
}

// The request counts below are cumulative, so the steps depend on their order: one request for the
// first refresh, then two for each refresh that renews the token.
TEST_F(AuthFixture, UserInfoRefreshAdoptsTokenOnceAndKeepsTheStoredIdWhenNoneCame) {
    run(repository->updateUserInfo());  // signed out: nothing sent
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/app/getUserInfoByEmail")).isEmpty());

    run(repository->signIn(QStringLiteral("demo@tovik.test"), QStringLiteral("Password1!")));
    // The answer has no user id. The refresh must update the subscription and keep the id "101"
    // from the sign-in.
    backend.enqueue("POST", "/app/getUserInfoByEmail",
                    BackendResponse::json({{"success", true}, {"data", {{"is_subscribed", true}}}}));
    run(repository->updateUserInfo());
    EXPECT_EQ(core::UserProvider::currentUser()->userId(), "101");
    EXPECT_TRUE(core::UserProvider::currentUser()->accountFlag());

    const QString token = *core::UserProvider::authToken();
    // One more renewal than a refresh may use. If each new token triggered another repeat, the
    // third answer would be taken as well and the count would pass 3.
    for (int i = 0; i < 3; ++i)
        backend.enqueue("POST", "/app/getUserInfoByEmail",
                        BackendResponse::json({{"success", true}, {"access_token", "renewed"}}));
    run(repository->updateUserInfo());
    EXPECT_EQ(core::UserProvider::authToken(), "renewed");
    // The repeat may still be under way when `updateUserInfo()` returns, so the test waits for the
    // third request and then settles to catch a fourth.
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return backend.requestsTo(QStringLiteral("/app/getUserInfoByEmail")).size() == 3; }));
    tovik::test::settle();
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/app/getUserInfoByEmail")).size(), 3);  // one repeat only
    (void)token;
    run(repository->updateUserInfo());  // takes the last canned renewal; its one repeat reaches the stand-in
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return backend.requestsTo(QStringLiteral("/app/getUserInfoByEmail")).size() == 5; }));
    // Lets the repeat finish, so that it cannot take the canned answer queued next in place of the
    // refresh under test.
    tovik::test::settle();

    // `data` is a number where an object belongs. The refresh must fail with the kind "other" and
    // not pass the answer off as a success.
    backend.enqueue("POST", "/app/getUserInfoByEmail",
                    BackendResponse::json({{"success", true}, {"data", 5}}));
    EXPECT_EQ(failureOf(repository->updateUserInfo()).first, "other");
}

}  // namespace auth_data_test
}  // namespace tovik::auth::test
