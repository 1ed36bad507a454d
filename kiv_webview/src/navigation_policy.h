// The one rule for every address an agent page may load (typed, linked, redirected, opened as a
// popup or loaded as a document): http, https, data, blob and the blank documents, read the way
// Chromium reads an address (surrounding C0 controls and spaces dropped, tabs and line breaks
// removed anywhere), so that "java\tscript:" is not an escape.
#pragma once

#include <QString>
#include <QUrl>

namespace tovik::kiv_webview {

enum class NavigationVerdict {
    allow,
    // The application's own callback scheme: observers hear the address, the page never loads it.
    appCallback,
    refuse,
};

// The address as Chromium's parser sees it before parsing.
QString cleanNavigationText(const QString& url);
NavigationVerdict navigationVerdict(const QString& url);
inline NavigationVerdict navigationVerdict(const QUrl& url) {
    return navigationVerdict(url.toString(QUrl::FullyEncoded));
}

inline constexpr char kAppCallbackScheme[] = "myapp";

}  // namespace tovik::kiv_webview
