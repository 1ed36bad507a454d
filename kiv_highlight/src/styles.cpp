/*
 * Turns scope names into colours and font flags. A theme is built once from one table of rows,
 * CodeStyles resolves each scope id against it and caches the answer, and documentSpans asks that
 * cache while it walks a result line by line. Style 0 is empty, so a theme's base colours are not
 * part of any resolved style.
 */
#include "kiv_highlight/src/styles.h"

namespace tovik::highlight {

// The fields of o win one by one. The tests ask whether an optional holds a value, not what it
// holds: bold true merged with an o whose bold is false gives false, while an unset bold leaves
// true in place.
Style Style::merge(const Style& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    Style r = *this;
    if (o.color) r.color = o.color;
    if (o.background) r.background = o.background;
    if (o.bold) r.bold = o.bold;
    if (o.italic) r.italic = o.italic;
    if (o.underline) r.underline = o.underline;
    return r;
}

// Matches the whole name only; shortening dotted names is left to CodeStyles::of. The pointer goes
// into the scopes vector, so it lasts only as long as that vector is unchanged.
const Style* KivTheme::find(const QString& scope) const {
    for (const auto& [k, s] : scopes) {
        if (k == scope) return &s;
    }
    return nullptr;
}

namespace {

// A zero colour and a false flag both mean "not set", not "black" or "off". A string inside
// emphasis therefore stays italic, because the string row says nothing about italic.
struct Row {
    const char16_t* scope;
    std::uint32_t light;
    std::uint32_t dark;
    std::uint32_t lightBg;
    std::uint32_t darkBg;
    bool italic, bold, underline;
};

constexpr Row kRows[] = {
    {u"comment", 0xFF687080, 0xFF7F8792, 0, 0, true, false, false},
    {u"comment.doc", 0xFF55705F, 0xFF7E9A88, 0, 0, true, false, false},
    {u"string", 0xFF1E7A3A, 0xFF8BD49C, 0, 0, false, false, false},
    {u"string.escape", 0xFF0E7C86, 0xFF6BD9E3, 0, 0, false, false, false},
    {u"interpolation", 0xFF2B2F36, 0xFFD6DAE0, 0, 0, false, false, false},
    {u"number", 0xFF9A5B00, 0xFFF0B46A, 0, 0, false, false, false},
    {u"keyword", 0xFFB0226E, 0xFFFF7AB6, 0, 0, false, false, false},
    {u"literal", 0xFF0B61B8, 0xFF79B8FF, 0, 0, false, false, false},
    {u"type", 0xFF6A3FB5, 0xFFC4A5FF, 0, 0, false, false, false},
    {u"type.builtin", 0xFF0B61B8, 0xFF79B8FF, 0, 0, false, false, false},
    {u"function", 0xFF8A4B08, 0xFFFFD580, 0, 0, false, false, false},
    {u"variable", 0xFF8A3FB5, 0xFFE0A5FF, 0, 0, false, false, false},
    {u"variable.language", 0xFFB0226E, 0xFFFF7AB6, 0, 0, true, false, false},
    {u"meta", 0xFF7A5CC0, 0xFFB392F0, 0, 0, false, false, false},
    {u"property", 0xFF0B61B8, 0xFF79B8FF, 0, 0, false, false, false},
    {u"punctuation", 0xFF5B616B, 0xFF9BA3AE, 0, 0, false, false, false},
    {u"operator", 0xFF5B616B, 0xFF9BA3AE, 0, 0, false, false, false},
    {u"tag", 0xFFB0226E, 0xFFFF7AB6, 0, 0, false, false, false},
    {u"attribute", 0xFF6A3FB5, 0xFFC4A5FF, 0, 0, false, false, false},
    {u"regexp", 0xFF0E7C86, 0xFF6BD9E3, 0, 0, false, false, false},
    {u"heading", 0xFF0B61B8, 0xFF79B8FF, 0, 0, false, true, false},
    {u"emphasis", 0, 0, 0, 0, true, false, false},
    {u"strong", 0, 0, 0, 0, false, true, false},
    {u"link", 0xFF0B61B8, 0xFF79B8FF, 0, 0, false, false, true},
    {u"code", 0xFF1E7A3A, 0xFF8BD49C, 0, 0, false, false, false},
    {u"quote", 0xFF687080, 0xFF7F8792, 0, 0, true, false, false},
    {u"addition", 0xFF1E7A3A, 0xFF8BD49C, 0xFFE8F7EC, 0xFF1B3325, false, false, false},
    {u"deletion", 0xFFB42318, 0xFFFF9492, 0xFFFDECEA, 0xFF3D1F20, false, false, false},
    {u"invalid", 0xFFB42318, 0xFFFF9492, 0, 0, false, false, true},
};

KivTheme makeTheme(bool dark) {
    KivTheme t;
    t.name = dark ? u"dark"_qs : u"light"_qs;
    t.dark = dark;
    t.base.color = dark ? 0xFFD6DAE0u : 0xFF2B2F36u;
    t.base.background = dark ? 0xFF16181Du : 0xFFFAFAFBu;
    for (const Row& r : kRows) {
        Style s;
        const std::uint32_t c = dark ? r.dark : r.light;
        const std::uint32_t bg = dark ? r.darkBg : r.lightBg;
        // Zero is skipped so that the optional stays empty and merge lets the parent's colour
        // through.
        if (c) s.color = c;
        if (bg) s.background = bg;
        if (r.italic) s.italic = true;
        if (r.bold) s.bold = true;
        if (r.underline) s.underline = true;
        t.scopes.emplace_back(QString::fromUtf16(r.scope), s);
    }
    return t;
}

}  // namespace

const KivTheme& lightCodeTheme() {
    // Built on the first call and kept until the program ends, which matters because CodeStyles
    // holds only a reference to its theme.
    static const KivTheme t = makeTheme(false);
    return t;
}

const KivTheme& darkCodeTheme() {
    static const KivTheme t = makeTheme(true);
    return t;
}

const Style& CodeStyles::of(const std::shared_ptr<const ScopeTable>& table, int scope) {
    // The cache belongs to one scope table, compared by pointer. Holding the shared pointer keeps
    // that table alive, so a new table cannot turn up at the same address and be taken for it.
    // Scope 0 starts as the empty style.
    if (table != _table) {
        _table = table;
        _styles.assign(1, Style{});
    }
    // Fills the gap up to the wanted id in rising order. This relies on a parent's id being
    // smaller than its child's, so that the parent's style is already there.
    while (int(_styles.size()) <= scope) {
        const int i = int(_styles.size());
        const int parent = table->parents()[std::size_t(i)];
        QString name = table->names()[table->scopeNames()[std::size_t(i)]];
        const Style* found = nullptr;
        // Cuts the last dotted part until the theme knows the name: "string.escape.hex" has no
        // row, "string.escape" has one, so the search ends there and never reaches "string". A
        // name with no match at any length takes the parent's style unchanged.
        while (true) {
            found = _theme.find(name);
            if (found) break;
            const qsizetype dot = name.lastIndexOf(u'.');
            if (dot < 0) break;
            name.truncate(dot);
        }
        const Style& base = _styles[std::size_t(parent)];
        // The conditional yields a temporary, so growing the vector does not disturb the value
        // even though base refers into it.
        _styles.push_back(found ? base.merge(*found) : base);
    }
    // The reference may dangle after a later call that grows or resets the cache; documentSpans
    // copies the style into its span.
    return _styles[std::size_t(scope)];
}

std::vector<CodeSpan> documentSpans(const HighlightResult& result, CodeStyles& styles) {
    std::vector<CodeSpan> out;
    for (int line = 0; line < result.lineCount(); ++line) {
        if (line > 0)
            out.push_back(CodeSpan{result.lineStart(line) - 1, result.lineStart(line), true, 0, {}});
        result.forEachSegment(line, [&](int s, int e, int scope) {
            out.push_back(
                CodeSpan{s, e, false, scope, scope ? styles.of(result.sharedScopeTable(), scope) : Style{}});
        });
    }
    return out;
}

}  // namespace tovik::highlight
