#pragma once

#include "kiv_highlight/src/engine/scanner.h"

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Scope styles of the two built-in code themes, resolved per scope id of a result, and the
// result cut into (range, style) spans line by line. The code field paints these.
namespace tovik::highlight {

struct Style {
    std::optional<std::uint32_t> color;       // ARGB
    std::optional<std::uint32_t> background;  // ARGB
    std::optional<bool> bold;                 // true: weight 700, false: 400
    std::optional<bool> italic;
    std::optional<bool> underline;

    bool isEmpty() const { return !color && !background && !bold && !italic && !underline; }
    Style merge(const Style& other) const;
    bool operator==(const Style&) const = default;
};

struct KivTheme {
    QString name;
    Style base;
    std::vector<std::pair<QString, Style>> scopes;  // insertion order
    bool dark = false;
    const Style* find(const QString& scope) const;
};

const KivTheme& lightCodeTheme();
const KivTheme& darkCodeTheme();

class CodeStyles {
  public:
    explicit CodeStyles(const KivTheme& theme) : _theme(theme) {}
    // The resolved style of a scope id of this table: its own entry (or the entry of a shorter
    // dotted name) merged over its parent's resolved style.
    const Style& of(const std::shared_ptr<const ScopeTable>& table, int scope);

  private:
    const KivTheme& _theme;
    std::shared_ptr<const ScopeTable> _table;
    std::vector<Style> _styles{Style{}};
};

struct CodeSpan {
    int start = 0;
    int end = 0;  // exclusive; a line feed span is one code unit long
    bool lineFeed = false;
    int scope = 0;
    Style style;  // empty for scope 0
};

// Every line's segments with their styles, a line feed span between lines; carriage returns at
// line ends are dropped.
std::vector<CodeSpan> documentSpans(const HighlightResult& result, CodeStyles& styles);

}  // namespace tovik::highlight
