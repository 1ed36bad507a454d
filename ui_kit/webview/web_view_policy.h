#pragma once
// The rules of the in-app web view page, apart from any widget: how an address is cleaned,
// which navigations the page allows, and what of a mail link reaches the mail program.

#include <QString>
#include <QUrl>

namespace tovik::ui {

enum class NavigationDecision { allow, cancelAndLaunch, cancel };

struct WebViewPolicy {
    // Trimmed; empty stays empty; "http://" and "https://" (in any letter case) stay; anything
    // else gets "https://" in front.
    static QString cleanUrl(const QString& url);
    // Whether the page starts loading the clean URL: it parses and its scheme is http or https.
    static bool isLoadable(const QString& cleanUrl);
    // What a navigation that the content asks for may do: http and https load in the page,
    // mailto and tel go to the system, about and blob stay inside, everything else (file,
    // javascript, data, unknown schemes) is refused.
    static NavigationDecision decide(const QUrl& url);
    // A mail link with only its addresses and the to, subject, body, cc and bcc fields (so that a
    // page cannot make the mail program attach files); tel links as they are.
    static QUrl forLauncher(const QUrl& url);
};

}  // namespace tovik::ui
