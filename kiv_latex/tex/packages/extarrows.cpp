// Extensible arrows a formula defines: \newextarrow (from the arrow symbols of its argument) and
// \Newextarrow (from a character code).
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/symbols.h"

namespace tovik::latex::pkg {

// Row order matters, since a lookup by character takes the first match. U+21C4, U+21CC and U+21CB
// each occur twice, so they resolve to \xtofrom, \xrightleftharpoons and \xleftrightharpoons.
const std::vector<std::pair<QString, QString>>& extensibleArrows() {
    static const std::vector<std::pair<QString, QString>> t = {
        {"\\xrightarrow", QString(QChar(0x2192))},
        {"\\xleftarrow", QString(QChar(0x2190))},
        {"\\xRightarrow", QString(QChar(0x21D2))},
        {"\\xLeftarrow", QString(QChar(0x21D0))},
        {"\\xleftrightarrow", QString(QChar(0x2194))},
        {"\\xLeftrightarrow", QString(QChar(0x21D4))},
        {"\\xhookleftarrow", QString(QChar(0x21A9))},
        {"\\xhookrightarrow", QString(QChar(0x21AA))},
        {"\\xmapsto", QString(QChar(0x21A6))},
        {"\\xrightharpoondown", QString(QChar(0x21C1))},
        {"\\xrightharpoonup", QString(QChar(0x21C0))},
        {"\\xleftharpoondown", QString(QChar(0x21BD))},
        {"\\xleftharpoonup", QString(QChar(0x21BC))},
        {"\\xrightleftharpoons", QString(QChar(0x21CC))},
        {"\\xleftrightharpoons", QString(QChar(0x21CB))},
        {"\\xlongequal", "="},
        {"\\xtwoheadrightarrow", QString(QChar(0x21A0))},
        {"\\xtwoheadleftarrow", QString(QChar(0x219E))},
        {"\\xtofrom", QString(QChar(0x21C4))},
        {"\\xrightleftarrows", QString(QChar(0x21C4))},
        {"\\xrightequilibrium", QString(QChar(0x21CC))},
        {"\\xleftequilibrium", QString(QChar(0x21CB))},
    };
    return t;
}

namespace {

std::optional<QString> arrowCommandFor(const QString& ch) {
    for (const auto& [cmd, c] : extensibleArrows())
        if (c == ch) return cmd;
    return std::nullopt;
}

// The character of a code, or none for codes below 32, past U+10FFFF or among the surrogates.
std::optional<QString> characterOf(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // The whole text must parse: "0x2192" and "8594" give the same arrow, while an empty text
    // leaves ok false.
    const qlonglong code = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                               ? t.mid(2).toLongLong(&ok, 16)
                               : t.toLongLong(&ok, 10);
    if (!ok || code < 32 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

// Works through the macro table alone: it stores a definition under the name read and returns no
// tokens. All three arguments are read before any check, so a call without a usable name still
// consumes them; the second one is ignored.
TokenList newExtArrow(MacroExpander& e, const Token& by) {
    const std::optional<Token> name = e.readMacroName();
    (void)e.readArgument();
    const MacroArgument arrow = e.readArgument();
    if (!name) return {};
    std::optional<QString> ch;
    if (by.text == "\\Newextarrow") {
        ch = characterOf(text(arrow));
        if (!ch) return {};
    } else {
        QStringList found, controls;
        for (const Token& t : arrow.tokens) {
            if (!t.isControl()) continue;
            controls << t.text;
            // A repeated arrow counts once. Two different arrows make `found` longer than one,
            // which leaves ch empty and leads to the fallback body.
            if (const SymbolInfo* s = mathSymbolEntry(t.text);
                s && arrowCommandFor(s->text) && !found.contains(s->text))
                found << s->text;
        }
        // Tested ahead of the single-arrow case, which would also match and turn
        // \mapstochar\rightarrow into a plain right arrow.
        if (found.size() == 1 && found[0] == QString(QChar(0x2192)) && controls.contains("\\mapstochar"))
            ch = QString(QChar(0x21A6));
        else if (found.size() == 1)
            ch = found[0];
        else if (found.isEmpty() && !controls.isEmpty() &&
                 std::all_of(controls.begin(), controls.end(),
                             [](const QString& c) { return c == "\\Relbar"; }))
            ch = "=";
    }
    if (ch) {
        if (auto cmd = arrowCommandFor(*ch)) {
            // The new name becomes an alias of the table's command, with the span of the defining
            // command.
            e.table().set(name->text, Macro::let(Token(TokenKind::controlWord, *cmd, by.span)));
            return {};
        }
    }
    // Reached by a code outside the table, such as 0x2193, or by an argument that settled on no
    // character. The second argument goes above the symbol and the first below.
    const QString body = "\\mathrel{\\overset{#2}{\\underset{#1}{" + (ch ? *ch : text(arrow)) + "}}}";
    e.table().set(name->text, Macro::parse(body, 2, TokenList{}));
    return {};
}

}  // namespace

void addExtArrowMacros(MacroMap& m) {
    // Both names share one function, which tells them apart by the text of the calling token.
    m.set("\\newextarrow", Macro::function(newExtArrow));
    m.set("\\Newextarrow", Macro::function(newExtArrow));
}

}  // namespace tovik::latex::pkg
