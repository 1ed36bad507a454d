/*
 * Runs the auth repository end to end over real HTTP inside the test process. SetUp builds from
 * the bottom up: the backend must listen first, because its address feeds the HTTP engine, the
 * vendor endpoints and the Firebase URL. A browser sign-in then reaches FakeBrowser through
 * BrowserLaunchSettings, and the redirect comes back either as an app link or as a request to a
 * loopback page. The launch settings, stores, user, locator and Firebase app are shared by the
 * whole process, so TearDown clears them for the next test.
 */
#pragma once
// A stand-in backend on loopback, the stores in a temporary folder, an API client over them and a
// fake system browser that walks the stand-in's consent page and hands the redirect back as a deep link.

#include "core/network/api_client.h"
#include "core/network/interceptors/auth_interceptor.h"
#include "core/security/keychain.h"
#include "core/storage/bootstrap_storage.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/data/services/apple_auth_client.h"
#include "features/auth/data/services/google_auth_client.h"
#include "features/auth/data/services/microsoft_auth_client.h"
#include "features/auth/data/services/oauth_browser.h"
#include "platform/channels/app_links.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/firebase/firebase_app.h"
#include "platform/locator/service_locator.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovik::auth::test {

// Opens the consent page like a browser and follows "Continue" (or "Cancel"); the redirect's
// Location is what the system would open with the application.
class FakeBrowser {
  public:
    // With ignore, open() still reports success but no redirect follows, which leaves the waiting
    // sign-in to its timeout or to a cancel.
    enum class Choice { approve, deny, ignore };
    Choice choice = Choice::approve;
    // False plays a system that cannot open the address; the URL is still added to the opened
    // list.
    bool canOpen = true;
    QList<QUrl> opened;
    // Changes the redirect before it is delivered (tests of tampered redirects).
    std::function<QString(QString)> tamper;
    // A redirect to the loopback interface is opened as a page (what a browser does; the page
    // read is kept); any other goes to the application as the system would hand it over.
    QString finishedPage;
    std::function<void(const QString&)> deliver = [this](const QString& link) {
        const QUrl url(link);
        if (url.scheme() != u"http" || url.host() != u"127.0.0.1") return AppLinks::instance().deliver(link);
        QNetworkReply* page = _network.get(QNetworkRequest(url));
        QObject::connect(page, &QNetworkReply::finished, page, [this, page] {
            page->deleteLater();
            finishedPage = QString::fromUtf8(page->readAll());
        });
    };

    // Returns before anything is loaded, as launching a real browser does. The page, the followed
    // link and the delivery happen in later callbacks, so the event loop must keep running for the
    // redirect to arrive.
    bool open(const QUrl& url) {
        opened << url;
        if (!canOpen) return false;
        if (choice == Choice::ignore) return true;
        QNetworkReply* page = _network.get(QNetworkRequest(url));
        QObject::connect(page, &QNetworkReply::finished, page, [this, page, url] {
            page->deleteLater();
            const QString html = QString::fromUtf8(page->readAll());
            const QString id = choice == Choice::approve ? QStringLiteral("approve") : QStringLiteral("deny");
            // The pattern wants the href directly after the id, so the order of attributes in the
            // consent page matters. Without a match nothing is delivered and the sign-in keeps
            // waiting.
            const auto m =
                QRegularExpression(QStringLiteral("id=\"%1\" href=\"([^\"]+)\"").arg(id)).match(html);
            if (!m.hasMatch()) return;
            // The link is read from raw HTML, so "/next?a=1&amp;b=2" must become "/next?a=1&b=2"
            // before it is resolved against the page's own address.
            QNetworkRequest next(
                url.resolved(QUrl(m.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")))));
            // Qt 6 follows redirects by default. Manual handling keeps the Location header
            // readable, which is needed because it may name a scheme that the network manager
            // cannot fetch.
            next.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
            QNetworkReply* step = _network.get(next);
            QObject::connect(step, &QNetworkReply::finished, step, [this, step] {
                step->deleteLater();
                QString location = QString::fromUtf8(step->rawHeader("Location"));
                // A tamper function that returns an empty string drops the redirect altogether.
                if (tamper) location = tamper(location);
                if (!location.isEmpty()) deliver(location);
            });
        });
        return true;
    }

  private:
    QNetworkAccessManager _network;
};

// Members are destroyed in reverse order, so the repository and the client go before the folder
// and the backend they work against.
struct AuthFixture : ::testing::Test {
    backend::Backend backend;
    QTemporaryDir dir;
    std::shared_ptr<core::ApiClient> client;
    std::shared_ptr<AuthApi> api;
    std::shared_ptr<AuthRepositoryImpl> repository;
    FakeBrowser browser;
    InProcessMessenger messenger;
    AuthEndpoints endpoints;

    void SetUp() override {
        backend::registerDefaultRoutes(backend);
        backend.setTimeScale(0);
        ASSERT_NE(backend.listen(), 0);
        // A temporary folder and an in-memory keychain give each test its own stores and leave the
        // machine's keychain alone.
        tovik::test::runSync(
            core::bootstrapStorage({dir.path(), std::make_shared<core::InMemoryKeychain>()}));
        core::UserProvider::setEncryption(std::make_shared<core::AppEncryption>(
            core::EncryptionKeys{QByteArray(16, 'k'), QByteArray(16, 'v'), QStringLiteral("query-key-123")}));
        core::HttpEngineOptions o;
        o.baseUrl = backend.baseUrl();
        auto engine = std::make_shared<core::HttpEngine>(o);
        // Authenticated calls carry the session's token, as in the application.
        core::AuthInterceptor::Functions tokens;
        // The token is read when it is asked for and not captured here, so a sign-in during a test
        // counts for the requests after it.
        tokens.readAccessToken = []() -> QCoro::Task<std::optional<QString>> {
            co_return core::UserProvider::authToken();
        };
        // There is no refresh token to offer, and the save and unauthorised hooks do nothing, so
        // this interceptor neither renews nor ends a session.
        tokens.readRefreshToken = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        tokens.saveToken = [](QString) -> QCoro::Task<void> { co_return; };
        tokens.onUnauthorized = []() -> QCoro::Task<void> { co_return; };
        engine->addInterceptor(std::make_shared<core::AuthInterceptor>(engine, std::move(tokens)));
        client = std::make_shared<core::ApiClient>(engine, nullptr);
        api = std::make_shared<AuthApi>(client);
        endpoints = AuthEndpoints::underBase(backend.baseUrl().toString());
        // The variable is set before Firebase is initialised and outlives the test; the next SetUp
        // overwrites it with its own backend's address.
        qputenv("TOVIK_FIREBASE_AUTH_URL", backend.url(QStringLiteral("/firebase/")).toString().toUtf8());
        firebase::FirebaseApp::resetForTests();
        tovik::test::runSync(firebase::FirebaseApp::initializeApp({QStringLiteral("test-api-key")}));
        auto google = std::make_shared<GoogleAuthClient>(
            [] { return QStringLiteral("1234-test.apps.googleusercontent.com"); }, endpoints);
        auto microsoft = std::make_shared<MicrosoftAuthClient>(
            api, [] { return QStringLiteral("ms-client-1234"); }, endpoints);
        repository = std::make_shared<AuthRepositoryImpl>(api, google, microsoft,
                                                          std::make_shared<AppleAuthClient>(), endpoints);
        // The function holds this fixture, so it must be cleared before the fixture goes, which
        // TearDown does.
        BrowserLaunchSettings::current().openUrl = [this](const QUrl& u) { return browser.open(u); };
        BrowserLaunchSettings::current().messenger = messenger.appSide();
        BrowserLaunchSettings::current().timeout = std::chrono::milliseconds(3000);
    }

    // Waits are cancelled first and the loop settles next, so that the cancelled tasks can finish
    // while the settings and stores they may use are still in place.
    void TearDown() override {
        cancelBrowserWaits();
        tovik::test::settle();
        BrowserLaunchSettings::current().openUrl = {};
        BrowserLaunchSettings::current().messenger = nullptr;
        locator().reset();
        core::LocalStore::resetForTests();
        core::UserProvider::resetForTests();
        firebase::FirebaseApp::resetForTests();
    }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return tovik::test::runSync(std::move(task));
    }
    // The failure a task ends in: its type name's last word and its message.
    template <typename T>
    std::pair<QString, QString> failureOf(QCoro::Task<T> task) {
        // Catch clauses are tried in order, so a cancellation has to come before the general
        // Failure to be told apart from it.
        try {
            tovik::test::runSync(std::move(task));
        } catch (const core::RequestCancelledFailure& f) {
            return {QStringLiteral("cancelled"), f.message()};
        } catch (const core::Failure& f) {
            return {QStringLiteral("failure"), f.message()};
        } catch (const std::exception& e) {
            return {QStringLiteral("other"), QString::fromUtf8(e.what())};
        }
        // A task that succeeds gives "none" with an empty message, so a test expecting a failure
        // sees a mismatch.
        return {QStringLiteral("none"), {}};
    }
};

}  // namespace tovik::auth::test
