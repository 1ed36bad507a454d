// The scripts an agent page runs: the page bridge (application world), the request tracker (the
// page's world, injected natively), and the operation scripts built around the bridge.
#pragma once

#include <QString>

#include <optional>

namespace tovik::kiv_webview {

// The bridge text; evaluating it any number of times installs the helpers once per document.
const QString& pageBridgeScript();
// An expression, true in a document that holds this bridge already (the bridge's text would do
// nothing there).
const QString& bridgePresentCheck();
// The fetch/XHR counter of the page's own world.
const QString& pageNetTrackerScript();
// One expression answering the JSON text of the page's address, title, ready state, viewport and
// meta tags, with the bridge at its head.
const QString& pageInformationScript();
// The same reading with one member more: `name` (a plain identifier), the value of `expression`
// in the page.
QString pageInformationScriptWith(const QString& name, const QString& expression);
// One expression: the bridge, then `declarations` (constants of the operation's arguments), then
// `body`, which returns the JSON text of the answer.
QString operationScript(const QString& declarations, const QString& body);
// An operation script without its copy of the bridge: when the document already has this bridge,
// the same operation; otherwise it answers `bridgeMissingAnswer()` and does nothing. None for a
// script that is not an operation script.
std::optional<QString> leanOperationScript(const QString& script);
const QString& bridgeMissingAnswer();

}  // namespace tovik::kiv_webview
