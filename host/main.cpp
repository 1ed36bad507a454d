// The `tovik` executable: one instance per user, one main window, the application library inside it.
#include "host/app_delegate.h"
#include "host/app_library.h"
#include "host/main_window.h"
#include "host/oauth_browser_tab_channel.h"
#include "host/quit_on_signal.h"
#include "host/single_instance.h"
#include "platform/channels/app_entry.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/channels/install_marker.h"
#include "platform/webengine/chromium_flags.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dlfcn.h>

namespace {

// Machine-readable lines for the host's own end-to-end test, printed only when asked for.
void report(const QString& line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// Qt WebEngine makes a GL context as the application object starts, which loads the GL driver
// (Mesa's software one, with LLVM, takes some 55 MB resident) for web views most starts never
// show. Without GL, Qt Quick and the web views draw in software, and Chromium composites in
// software; TOVIK_GPU=1 keeps the GL path, and a choice already in the environment stands.
void preferSoftwareRendering() {
    if (qEnvironmentVariableIntValue("TOVIK_GPU") == 1) return;
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
}

// Qt Multimedia's GStreamer backend aborts inside its pipeline when GStreamer's plugins or a
// sound device are missing; the FFmpeg backend ships with Qt Multimedia itself and fails a video
// it cannot play as an error. A choice already in the environment stands.
void preferFfmpegMedia() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// Fontconfig reads its configuration files and caches at the first font (some 9 ms of XML), which
// the first frame waits for; a thread reads them while the application library loads. Its library
// is Qt Gui's, loaded with it: looked up, not linked. Fontconfig's first load is safe from any thread.
std::jthread readFontConfiguration() {
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init) return {};
    return std::jthread(init);
}

// The version of this copy: that of the release an installed tree came from (a development
// release packages another build's programs under a version of its own), else the one compiled in.
QString copyVersion() {
    if (const auto release = tovik::app::readInstallMarker(QCoreApplication::applicationDirPath()))
        return release->version;
    return QStringLiteral(TOVIK_HOST_VERSION);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tovik;
    using namespace tovik::host;

    // The update mode and the version answer run before any window, instance check or web engine.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        const QCoreApplication versionOnly(argc, argv);  // for the program's folder
        std::printf("tovik %s\n", qPrintable(copyVersion()));
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--update-mode") == 0) {
        QCoreApplication updater(argc, argv);
        AppLibrary updateLibrary;
        if (!updateLibrary.load(AppLibrary::locate())) return 1;
        using UpdateMode = int (*)(const QStringList*);
        const auto mode = reinterpret_cast<UpdateMode>(updateLibrary.resolve("tovik_app_update_mode"));
        if (!mode) return 1;
        const QStringList arguments = QCoreApplication::arguments();
        return mode(&arguments);
    }

    // Before any web view: the agent's browser may be the first (as root without these flags Chromium
    // ends the whole process when it starts).
    webengine::prepareChromiumFlags();
    preferSoftwareRendering();
    preferFfmpegMedia();
    // Qt WebEngine comes in with the first web view (the application library's web module), after
    // the application object: the GL contexts it shares with must be asked for before.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Joined as main returns, whichever way.
    const std::jthread fonts = readFontConfiguration();
    QApplication application(argc, argv);
    // This copy's version, as the application library reads it (its version tool, the update
    // check, the settings' About line).
    QCoreApplication::setApplicationVersion(copyVersion());
    QApplication::setQuitOnLastWindowClosed(true);
    // A terminating signal quits the event loop instead of ending the process on the spot.
    QuitOnSignal quitOnSignal;
    // Ties the window to the tovik.desktop entry that registers the "myapp" scheme.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovik"));
    const QStringList arguments = QApplication::arguments();
    const QStringList urls = AppDelegate::urlArguments(arguments);

    // A later start hands its URLs to the running instance (or just raises its window) and ends.
    const QString socket = SingleInstance::socketPath();
    switch (SingleInstance::handOver(socket, urls)) {
        case SingleInstance::HandOver::Delivered:
            return 0;
        case SingleInstance::HandOver::Failed:
            return 1;
        case SingleInstance::HandOver::NoInstance:
            break;
    }
    SingleInstance instance(socket);
    instance.listen();  // without it this start still runs, only later starts can't reach it

    // Declared before the window so that the library's code outlives every widget it made.
    AppLibrary library;
    InProcessMessenger messenger;
    MainWindow window(messenger.hostSide());
    AppDelegate delegate(window.deepLinks(), &bringMainWindowToFront);

    if (!library.load(AppLibrary::locate())) {
        std::fprintf(stderr, "tovik: cannot load the application library: %s\n", qPrintable(library.error()));
        return 1;
    }

    // The sign-in pages are the library's: the browser-tab channel asks it for their tabs.
    if (const auto tabs = reinterpret_cast<app::SignInTabFunction>(library.resolve(app::kSignInTabSymbol)))
        window.oauthBrowserTab()->setSignInTabs(OAuthBrowserTabChannel::libraryTabs(tabs));

    if (qEnvironmentVariableIntValue("TOVIK_REPORT_DEEP_LINKS") == 1) {
        QObject::connect(window.deepLinks(), &DeepLinkPlugin::linkDelivered,
                         [](const QString& link) { report(QStringLiteral("tovik-deep-link %1").arg(link)); });
    }

    app::AppContext context;
    context.window = &window;
    context.messenger = messenger.appSide();
    context.arguments = arguments;
    context.setDeepLinkHandler = [&window](app::DeepLinkHandler handler) {
        window.deepLinks()->setHandler(std::move(handler));
    };
    if (const int status = library.entry()(&context); status != 0) {
        std::fprintf(stderr, "tovik: the application library did not start (status %d)\n", status);
        return status;
    }

    QObject::connect(&instance, &SingleInstance::urlsReceived, &window,
                     [&delegate](const QStringList& received) { delegate.openUrls(received); });
    if (!urls.isEmpty()) delegate.openUrls(urls);

    if (qEnvironmentVariableIntValue("TOVIK_REPORT_READY") == 1) {
        QTimer::singleShot(0, &window, [&] {
            report(QStringLiteral("tovik-ready library=%1 version=%2 title=%3")
                       .arg(library.path(), QCoreApplication::applicationVersion(), window.windowTitle()));
        });
    }
    return application.exec();
}
