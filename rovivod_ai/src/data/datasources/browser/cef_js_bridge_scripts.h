// The operation scripts of the page-reading operations: the page bridge at their head, the
// operation's arguments as constants written by the JSON writer (quotes, U+2028 and lone
// surrogates cannot break out of them), then the body that answers one JSON text.
#pragma once

#include <QString>

#include <optional>

namespace tovik::rovivod_ai::bridge_scripts {

// A JavaScript constant of a text, written by the JSON writer.
QString jsText(const QString& text);

const QString& pageTextScript();
const QString& linksScript();
QString getDomScript(int depth, bool includeAttributes, bool interactiveOnly, const QString& selector);
QString findTextScript(bool caseSensitive, const QString& query);
QString getElementTextScript(const QString& selector);
QString getElementAttributeScript(const QString& attribute, const QString& selector);
// One poll of a wait: "satisfied", "url", "title". Without the bridge a selector poll fails in the
// page (not met); text, ready-state and network-idle polls need no bridge.
QString waitConditionScript(const QString& text, const QString& selector, const QString& state);
// Scrolls by the bridge's scrollPage; answers "direction", "url", "title".
QString scrollScript(const QString& direction);
// Writes `value` into the field found by selector, label or index (else the first text field), as
// input and change events; with `clearOnly` the field is emptied. (Enter after it comes with the
// key functions.)
QString fillFieldScript(const QString& selector, const QString& value, const QString& label, std::optional<qint64> index,
                        bool clearOnly);
// Selects in the element the selector names, else the body: the text, the slice, else all of it.
QString selectOrCopyTextScript(const QString& selector, const QString& text, std::optional<qint64> startOffset,
                               std::optional<qint64> endOffset);
// Finds the element (index, selector, point, text in that order) and runs the pointer sequence of
// `interactionType` ("click", "double_click", "right_click", "hover") on it.
QString clickTargetScript(const QString& text, const QString& selector, std::optional<qint64> index,
                          std::optional<qint64> x, std::optional<qint64> y, const QString& interactionType);

}  // namespace tovik::rovivod_ai::bridge_scripts
