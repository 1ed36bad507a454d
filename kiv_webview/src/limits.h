// Every bound of the browser channel in one place, with its reason and unit.
#pragma once

#include <chrono>

namespace tovik::kiv_webview::limits {

using namespace std::chrono_literals;

// After "init" the native side may still be wiring its handlers; the first create waits this long.
inline constexpr auto kInitSettle = 300ms;
// A freshly created browser gets this long before its view is made.
inline constexpr auto kCreateSettle = 50ms;

// How long a sign-in challenge waits for a view that can show its card, and how often it looks.
inline constexpr auto kAuthPresenterWait = 5000ms;
inline constexpr auto kAuthPresenterPoll = 50ms;
// Challenges not yet answered, per browser and over all browsers. Each one holds a nested event
// loop on the native side, so a page that raises challenges in a loop is refused at once past these.
inline constexpr int kAuthPendingPerBrowser = 4;
inline constexpr int kAuthPendingTotal = 16;

// A page's script answer (JSON text) and one console line, in UTF-16 code units: a page cannot
// make the application hold or parse more than this.
inline constexpr int kScriptAnswerChars = 4 * 1024 * 1024;
inline constexpr int kConsoleMessageChars = 16 * 1024;

// A file a page downloads, staged in the host's private folder before the driver stores it.
inline constexpr long long kDownloadMaxBytes = 2LL * 1024 * 1024 * 1024;
// Downloads a page may have staged (running or finished, not yet taken by the driver): per
// browser and in all, by count and by bytes. A page that clicks its own links in a loop fills no
// disk; what passes a bound is cancelled and its file removed.
inline constexpr int kDownloadsWaitingPerBrowser = 8;
inline constexpr int kDownloadsWaitingTotal = 32;
inline constexpr long long kDownloadStagedBytesPerBrowser = 512LL * 1024 * 1024;
inline constexpr long long kDownloadStagedBytesTotal = 2LL * 1024 * 1024 * 1024;

}  // namespace tovik::kiv_webview::limits
