#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

namespace tovik::ui {

// An attachment shortcut of the reveal sheet (take or pick a photo, pick a file, ...).
struct TovikPromptShortcut {
    QString id;
    QString label;
    QString hint;  // empty: no hint of its own
    QString iconAsset;
    bool operator==(const TovikPromptShortcut&) const = default;
};

// A tool that answers the prompt.
struct TovikPromptFilter {
    QString id;
    QString label;
    std::optional<QString> description;
    QString hint;
    QString iconAsset;
    std::optional<QColor> accentColor;  // none: the theme's onSurface
    bool operator==(const TovikPromptFilter&) const = default;
};

struct TovikRevealShortcutSelection {
    TovikPromptShortcut shortcut;
};
struct TovikRevealFilterSelection {
    TovikPromptFilter filter;
};
using TovikRevealSelection = std::variant<TovikRevealShortcutSelection, TovikRevealFilterSelection>;

// Hint lists are shared values compared by identity: the default list is one object, and a
// caller's list equal to it in content is still the caller's own.
using HintVariants = std::shared_ptr<const QStringList>;
const HintVariants& defaultPromptHintVariants();

}  // namespace tovik::ui
