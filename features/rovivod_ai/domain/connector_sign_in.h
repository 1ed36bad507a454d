// The sign-in of a connector: which ones leave for the system's browser, the callbacks that end a
// sign-in and how a cancel travels, for the catalog and for the dialogs that show the links.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace tovik::rovivod_ai {

// The callbacks of a completion page's words and of addresses are the browser's
// (mergeAuthCallbackFromPageText, isMergeCallback).
// Only Slack signs in through the system's browser.
bool usesDefaultBrowser(const QString& connectorId);
// The callback carried by launch arguments (quoted or not, from "myapp:" on), or none.
std::optional<QString> callbackFromArguments(const QStringList& arguments);

enum class MergeCallbackOutcome { succeeded, failed, unfinished, foreign };
// "myapp://merge?status=success" succeeded, "error" failed, another or no status unfinished; any
// other address (another scheme or host) foreign.
MergeCallbackOutcome readMergeCallback(const QString& url);

// The cancellation of a sign-in: PlatformException "CANCELED", "User canceled".
[[noreturn]] void throwSignInCanceled();
bool isSignInCanceled(const std::exception_ptr& error);

// Shows a sign-in link and completes with the callback address it reached; a cancel (the user
// closed it) throws the cancellation.
using ConnectorLinkOpener = std::function<QCoro::Task<QString>(QString url, QString connectorId)>;

// What connecting an app from a reply asks of the plugin service: the one-time sign-in link of a
// connector, and whether a sync lists it as linked. Either may be empty (no service).
struct ConnectAppPlugins {
    std::function<QCoro::Task<QString>(QString connectorId)> link;
    std::function<QCoro::Task<bool>(QString connectorId)> syncLinked;
};

}  // namespace tovik::rovivod_ai
