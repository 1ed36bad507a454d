#pragma once
// The one entry point of libtovik_app.so, as the `tovik` host calls it. The host opens the window,
// serves its channels and receives URLs; the library fills the window and runs everything else.

#include <QString>
#include <QStringList>
#include <functional>

class QMainWindow;

namespace tovik {
class BinaryMessenger;
}

namespace tovik::app {

// Changes with every change of AppContext's layout; a library refuses a context of another version.
inline constexpr int kAppContextVersion = 1;

using DeepLinkHandler = std::function<void(const QString& link)>;

struct AppContext {
    int version = kAppContextVersion;
    // The single main window, created by the host; the library sets its title and content and shows it.
    QMainWindow* window = nullptr;
    // The library's side of the host channels (the host serves its own on the other side).
    BinaryMessenger* messenger = nullptr;
    // The process arguments, the program name first.
    QStringList arguments;
    // Installs the library's handler of opened URLs. Links that arrived earlier reach it at once, in
    // order; later ones as they arrive, on the main thread.
    std::function<void(DeepLinkHandler)> setDeepLinkHandler;
};

}  // namespace tovik::app

// Called once on the main thread, with the event loop not yet running. 0 lets the host run its
// event loop; any other value ends the process with that status.
extern "C" int tovik_app_main(const tovik::app::AppContext* context);

// The sign-in tabs of the library (SignInTabs: the pages its sign-ins serve on the loopback
// interface), for the host's browser-tab channel, whose own copy of SignInTabs knows none of them:
// "remember" answers whether a sign-in waits under `match`, "close" tells the pages under it to
// close. 1 when one is known, else 0. Any thread.
extern "C" int tovik_app_sign_in_tab(const char* method, const QString* match);

namespace tovik::app {
using AppMainFunction = int (*)(const AppContext*);
inline constexpr const char* kAppMainSymbol = "tovik_app_main";
using SignInTabFunction = int (*)(const char* method, const QString* match);
inline constexpr const char* kSignInTabSymbol = "tovik_app_sign_in_tab";
inline constexpr const char* kAppLibraryFileName = "libtovik_app.so";
}  // namespace tovik::app
