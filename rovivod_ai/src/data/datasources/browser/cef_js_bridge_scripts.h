// The operation scripts of the page-reading operations: the page bridge at their head, the
// operation's arguments as constants written by the JSON writer (quotes, U+2028 and lone
// surrogates cannot break out of them), then the body that answers one JSON text.
#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace tovik::rovivod_ai::bridge_scripts {

// A JavaScript constant of a text, written by the JSON writer.
QString jsText(const QString& text);
// The same of any JSON value (U+2028 and U+2029 escaped as well).
QString jsConstant(const Json& value);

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
// Actions on an element can go in two steps: `resolveTargetScript` finds the element as the action
// would ("click", "fill", "type", "check", "select", "focused": the options of that action's
// script), holds it in the bridge and answers "held" (a token), "facts" (what the element says of
// itself: text, label, accessible name, value, ids, link, form action and submit text, page
// address) and "editable". The action's script given that token acts on the held element only if
// it still says the same ("The element changed before the action." otherwise).
QString resolveTargetScript(const QString& kind, const Json& options);

// Writes `value` into the field found by selector, label or index (else the first text field), as
// input and change events, then Enter when asked; with `clearOnly` the field is emptied.
QString fillFieldScript(const QString& selector, const QString& value, const QString& label, std::optional<qint64> index,
                        bool clearOnly, bool pressEnter = false, const std::optional<QString>& held = std::nullopt);
// Types `text` key by key into the field the selector names, else the focused field, else the
// first one.
QString typeTextScript(const QString& text, const QString& selector, const std::optional<QString>& held = std::nullopt);
// Presses a key ("Enter", "Shift+Tab", "Cmd+A") on the focused element; answers without "ok".
QString pressKeyScript(const QString& key, const std::optional<QString>& held = std::nullopt);
// Ticks (or clears) the check box, radio button or switch found by selector, label or text.
QString setCheckStateScript(bool checked, const QString& selector, const QString& label, const QString& text,
                            const std::optional<QString>& held = std::nullopt);
// Chooses the option whose text or value is `value` (exact first, then partial).
QString selectOptionScript(const QString& value, const QString& label, const QString& selector,
                           const std::optional<QString>& held = std::nullopt);
// Selects in the element the selector names, else the body: the text, the slice, else all of it.
QString selectOrCopyTextScript(const QString& selector, const QString& text, std::optional<qint64> startOffset,
                               std::optional<qint64> endOffset);
// Finds the element (index, selector, point, text in that order) and runs the pointer sequence of
// `interactionType` ("click", "double_click", "right_click", "hover") on it.
QString clickTargetScript(const QString& text, const QString& selector, std::optional<qint64> index,
                          std::optional<qint64> x, std::optional<qint64> y, const QString& interactionType,
                          const std::optional<QString>& held = std::nullopt);
// The options object of the click target script, in its key order.
Json clickTargetOptions(const QString& text, const QString& selector, std::optional<qint64> index,
                        std::optional<qint64> x, std::optional<qint64> y, const QString& interactionType);

}  // namespace tovik::rovivod_ai::bridge_scripts
