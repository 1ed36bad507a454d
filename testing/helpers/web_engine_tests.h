// Qt WebEngine in a test binary against the stand-in: Chromium's flags and schemes, set once
// before the application object; the native side in this process; the stand-in's test site for a
// suite; and a picture of a window that shows a page.
#pragma once

#include "kiv_webview/native/browser_profiles.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "platform/async/timer_source.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/webengine/preview_scheme.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tovik::test {

// The stand-in's test hosts (a.tovik.test, b.tovik.test, ...) resolve to loopback, so that pages
// of distinct sites are distinct origins; `hostRules` replaces that mapping where a test needs more
// hosts. Chromium reads its flags once, so call this from a static initializer:
//     const bool kPrepared = tovik::test::prepareWebEngineForTests();
inline bool prepareWebEngineForTests(const char* hostRules = "MAP *.tovik.test 127.0.0.1") {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"" + QByteArray(hostRules) + '"';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    tovik::ui::prepareWebEngine();
    tovik::webengine::registerPreviewScheme();
    tovik::kiv_webview::registerCallbackScheme();
    return true;
}

// What `window` shows. Under xcb the picture comes from the screen: a widget grab misses what
// Chromium composits.
inline QPixmap shownPictureOf(QWidget& window) {
    QScreen* screen = window.screen();
    return QGuiApplication::platformName() == QLatin1String("xcb") && screen
               ? screen->grabWindow(window.winId())
               : window.grab();
}

// With TOVIK_SHOTS_DIR set, saves `window` there as `name` once the page had `paint` to paint.
inline void saveWindowShot(QWidget& window, const QString& name, std::chrono::milliseconds paint) {
    const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    spinUntil([] { return false; }, paint);
    shownPictureOf(window).save(dir + u'/' + name);
}

// The native side on Qt WebEngine in this process and the runtime over it, as the application
// wires them, with the browser profiles in a folder of their own.
// `timers` are the browser's clock and delays (a suite that waits on real downloads passes
// sanitizedTimerSource()).
struct NativeBrowserStack {
    explicit NativeBrowserStack(std::shared_ptr<TimerSource> timers = systemTimerSource())
        : web(MethodChannel(QString::fromLatin1(kiv_webview::kChannelName), messenger.appSide()),
              std::move(timers)) {}

    QTemporaryDir profiles;
    InProcessMessenger messenger;
    kiv_webview::NativeBrowserHost native{messenger.hostSide(), profiles.path()};
    kiv_webview::WebviewManager web;
    std::shared_ptr<kiv_webview::CefRuntimeManager> runtime =
        std::make_shared<kiv_webview::CefRuntimeManager>(web);
};

// A suite against the stand-in's browser test site, served once for the whole suite on a thread of
// its own (the tabs' loads block on it).
class BrowserSiteSuite : public ::testing::Test {
  protected:
    // The test site and what `more` adds to the stand-in.
    static void startSite(const std::function<void(backend::Backend&)>& more = {}) {
        backend = new backend::Backend();
        backend::registerBrowserSiteRoutes(*backend);
        if (more) more(*backend);
        port = backend->startInThread();
    }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    // A page of the test site on the host `host`.tovik.test.
    static QString site(const QString& host, const QString& path) {
        return QStringLiteral("http://%1.tovik.test:%2/browser-site/%3").arg(host).arg(port).arg(path);
    }
    static inline backend::Backend* backend = nullptr;
    static inline quint16 port = 0;
};

}  // namespace tovik::test
