#pragma once
// The application booted into a window against the loopback stand-in, and the e-mail sign-in
// that the whole-application tests start from.
#include "core/routes/app_router.h"
#include "core/security/keychain.h"
#include "core/storage/bootstrap_storage.h"
#include "core/storage/local_store.h"
#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "features/answer/widgets/answer_screen_settings.h"
#include "features/auth/presentation/widgets/auth_forms.h"
#include "features/flavors/flavors.h"
#include "features/main_bloc.h"
#include "features/routes/feature_routes.h"
#include "platform/firebase/firebase_app.h"
#include "platform/locator/service_locator.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSize>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace tovik::app {

struct BootFixture : ::testing::Test {
    backend::Backend backend;
    QTemporaryDir dir;
    // The computer's keychain: like the data folder, it outlives a run of the application.
    std::shared_ptr<core::InMemoryKeychain> keychain = std::make_shared<core::InMemoryKeychain>();
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    StartTheApp* root = nullptr;
    // Runs once the storage has started, before anything reads it (what an earlier run stored).
    std::function<QCoro::Task<void>()> afterStorage;
    // The agent workspace's one-time introduction has a test of its own: it counts as seen unless
    // that test says otherwise.
    bool agentIntroSeen = true;

    void SetUp() override {
        backend::registerDefaultRoutes(backend);
        backend.setTimeScale(0);
        ASSERT_NE(backend.listen(), 0);
        qputenv("TOVIK_API_BASE_URL", backend.baseUrl().toString().toUtf8());
        qputenv("TOVIK_IDENTITY_URL", backend.baseUrl().toString().toUtf8());
        // The agent service (and the update manifest under it) on the stand-in too: a test reaches no
        // other address.
        qputenv("TOVIK_AGENT_BASE_URL", backend.baseUrl().toString().toUtf8());
        qputenv("TOVIK_FIREBASE_AUTH_URL", backend.url("/firebase/").toString().toUtf8());
        // The connectivity probe knocks on the stand-in's port; the name lookup after it fails without
        // asking any resolver (an invalid name), so the stand-in stopping reads as offline.
        qputenv("TOVIK_PROBE_RESOLVERS", "127.0.0.1");
        qputenv("TOVIK_PROBE_PORT", QByteArray::number(backend.port()));
        qputenv("TOVIK_PROBE_HOSTS", "probe..invalid");
        qputenv("TOVIK_WINDOW_STATE_FILE", "");  // no window size kept from one test to the next
        // An answer's favicons and map tiles from the stand-in as well (they came from public hosts);
        // the answer screen reads them once, so each test's port is read anew.
        qputenv("TOVIK_FAVICON_SERVICE", backend.url("/favicons").toString().toUtf8());
        qputenv("TOVIK_TILE_URL", backend.url("/tiles/").toString().toUtf8() + "{z}/{x}/{y}.png");
        answer::AnswerScreenSettings::set(answer::AnswerScreenSettings::defaults());
        bootTrace().clear();
    }
    void TearDown() override {
        window.reset();
        test::settle();
        core::AppRouter::reset();
        locator().reset();
        core::LocalStore::resetForTests();
        core::UserProvider::resetForTests();
        firebase::FirebaseApp::resetForTests();
        F::resetForTests();
        routes::resetRoutePages();
        core::ThemeScope::setApplicationTheme(core::AppThemes::lightTheme());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    void boot(BootOptions boot) {
        const QString folder = dir.path();
        boot.startStorage = [folder, keychain = keychain, after = afterStorage,
                             introSeen = agentIntroSeen]() -> QCoro::Task<void> {
            // A storage start that takes a moment, as the real database does on first open.
            QTimer moment;
            moment.setSingleShot(true);
            moment.start(50);
            co_await moment;
            core::StorageOptions options{folder, keychain};
            co_await core::bootstrapStorage(std::move(options));
            if (introSeen) core::markIntroduced(core::FeatureIntro::rovivod);
            if (after) co_await after();
        };
        MainOptions options{boot, [this](StartTheApp* shown) { root = shown; }};
        mainBloc({"tovik"}, window.get(), options);
        ASSERT_TRUE(test::spinUntil([&] { return root != nullptr; }, std::chrono::seconds(15)));
    }
    // Ends the run (its window, services and session in memory go; the data folder and the keychain
    // stay) and starts it again, shown at `size`.
    void restart(QSize size = {}) {
        BootFixture::TearDown();
        window = std::make_unique<QMainWindow>();
        root = nullptr;
        bootShown(size);
    }
    // Boots with a short identity wait and shows the window, at `size` when one is given.
    void bootShown(QSize size = {}) {
        BootOptions options;
        options.firebaseLimit = std::chrono::milliseconds(100);
        boot(options);
        if (!size.isEmpty()) window->resize(size);
        window->show();
    }
    // Fills the sign-in form on screen with the stand-in's demo account and sends it.
    void submitDemoSignIn() {
        auto* form = root->findChild<auth::AuthCredentialsForm*>();
        ASSERT_NE(form, nullptr);
        form->emailField()->edit()->setText("demo@tovik.test");
        form->passwordField()->edit()->setText("Password1!");
        form->submitButton()->click();
    }
    // Signs the stand-in's demo account in on the sign-in page; back on "/home" after.
    void signIn() {
        core::AppRouter::router()->push("/login");
        test::settle();
        ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
        ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    }
};

// A booted application with what a person sees and does in its window, by name.
struct PersonFixture : BootFixture {
    template <class W>
    W* shown(const QString& name) {
        for (W* w : window->findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // Opens `route` in the active window and waits for its shown widget `name`, there for a person
    // to type into. The finder looks again at each call: a theme or width switch makes the page anew.
    template <class W>
    std::function<W*()> openToType(const char* route, const QString& name) {
        core::AppRouter::router()->push(QString::fromLatin1(route));
        const auto find = [this, name] { return shown<W>(name); };
        if (test::spinUntil([&] { return find() != nullptr; })) window->activateWindow();
        return find;
    }
    bool showsText(const QString& text) {
        for (auto* t : window->findChildren<ui::TovikText*>())
            if (t->isVisible() && t->text() == text) return true;
        return false;
    }
    // A press and a release near the widget's top left.
    void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        test::settle();
    }
    // Clicks the shown button of that name.
    void press(const QString& name) {
        test::settle();
        auto* b = shown<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
        test::settle();
    }
};

}  // namespace tovik::app
