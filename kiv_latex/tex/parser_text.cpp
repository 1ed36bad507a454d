// Text mode: the control words text mode takes itself, quote protection, TeX's text ligatures
// and text accents composed with their base letter.
#include <QTextBoundaryFinder>

#include "kiv_latex/tex/nfc.h"
#include "kiv_latex/tex/parser_p.h"
#include "kiv_latex/tex/symbols.h"

namespace tovik::latex {

namespace {

// Quotes from text-symbol commands stand in as noncharacters until the ligatures have run.
constexpr char16_t kProtectedQuote = 0xFDD0;
constexpr char16_t kProtectedGrave = 0xFDD1;

bool needsFinishing(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'-' || u == u'`' || u == u'\'' || u == kProtectedQuote || u == kProtectedGrave) return true;
    }
    return false;
}

// Maps an accent command, backslash included, to the combining mark that follows its base letter.
// The marks at U+0361 are double-width: placed after the first letter, they reach over the next
// one, so the tie stays right when only the first letter takes the mark.
const QHash<QString, QChar>& textAccentMarks() {
    static const QHash<QString, QChar> m = {{"\\'", QChar(0x301)},
                                            {"\\`", QChar(0x300)},
                                            {"\\^", QChar(0x302)},
                                            {"\\~", QChar(0x303)},
                                            {"\\=", QChar(0x304)},
                                            {"\\u", QChar(0x306)},
                                            {"\\.", QChar(0x307)},
                                            {"\\\"", QChar(0x308)},
                                            {"\\r", QChar(0x30A)},
                                            {"\\H", QChar(0x30B)},
                                            {"\\v", QChar(0x30C)},
                                            {"\\c", QChar(0x327)},
                                            {"\\k", QChar(0x328)},
                                            {"\\d", QChar(0x323)},
                                            {"\\t", QChar(0x361)},
                                            {"\\newtie", QChar(0x361)},
                                            {"\\capitalacute", QChar(0x301)},
                                            {"\\capitalgrave", QChar(0x300)},
                                            {"\\capitalcircumflex", QChar(0x302)},
                                            {"\\capitaltilde", QChar(0x303)},
                                            {"\\capitalmacron", QChar(0x304)},
                                            {"\\capitalbreve", QChar(0x306)},
                                            {"\\capitaldotaccent", QChar(0x307)},
                                            {"\\capitaldieresis", QChar(0x308)},
                                            {"\\capitalring", QChar(0x30A)},
                                            {"\\capitalhungarumlaut", QChar(0x30B)},
                                            {"\\capitalcaron", QChar(0x30C)},
                                            {"\\capitalcedilla", QChar(0x327)},
                                            {"\\capitalogonek", QChar(0x328)},
                                            {"\\capitaltie", QChar(0x361)},
                                            {"\\capitalnewtie", QChar(0x361)},
                                            {"\\b", QChar(0x331)}};
    return m;
}

// Expects the string to be the first property, as in a text node; std::get throws if that property
// holds another type.
QString textOf(const Node& n) {
    return n.props.empty() ? QString() : std::get<QString>(n.props[0].second);
}

}  // namespace

QString protectQuotes(const QString& text) {
    QString s = text;
    s.replace(u'\'', QChar(kProtectedQuote));
    s.replace(u'`', QChar(kProtectedGrave));
    return s;
}

// The order matters, longest pattern first. With "---" handled before "--", five hyphens become an
// em dash and then an en dash. The pairs with ? and ! must take their backtick before the quote
// rules do, and single quotes are turned last, so three backticks give a double opening quote and
// a single one.
QString applyLigatures(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("?`"), QStringLiteral("\u00BF"));
    s.replace(QStringLiteral("!`"), QStringLiteral("\u00A1"));
    s.replace(QStringLiteral("---"), QStringLiteral("\u2014"));
    s.replace(QStringLiteral("--"), QStringLiteral("\u2013"));
    s.replace(QStringLiteral("``"), QStringLiteral("\u201C"));
    s.replace(QStringLiteral("''"), QStringLiteral("\u201D"));
    s.replace(u'`', QChar(0x2018));
    s.replace(u'\'', QChar(0x2019));
    return s;
}

// Returns true once the token is consumed, with its text in out, which may be empty. On false the
// token still waits for the caller, and out may already hold text that must be ignored.
bool LatexParser::textModeControl(const Token& t, QString& out) {
    const QString& n = t.text;
    out.clear();
    if (auto s = textSymbol(n)) {
        out = protectQuotes(*s);
    } else if (n == u"\\th") {
        out = QString(QChar(0xFE));
    } else if (n == u"\\ " || n == u"\\space" || n == u"\\\u00A0") {
        out = QStringLiteral(" ");
    } else if (n == u"\\nobreakspace") {
        out = QString(QChar(0xA0));
    } else if (n == u"\\par") {
        if (vboxDepth > 0) return false;  // the row loop ends the line
        // Outside a vbox a paragraph break is only a space in the running text.
        out = QStringLiteral(" ");
    } else if (n != u"\\/" && n != u"\\@" && n != u"\\relax" && n != u"\\-") {
        // The four names excluded here are accepted with empty text: they are read and print
        // nothing.
        return false;
    }
    // A register binding or a formula's own definition of the name goes first.
    if (const StateValue* b = _table.findState(u'b', n); b && std::holds_alternative<RegisterRef>(*b))
        return false;
    // Dropped only after every refusal above, so that another handler can still read the token.
    drop();
    return true;
}

// Returns the same id when nothing changes, otherwise a new node with the same span; callers must
// go on with the returned id.
NodeId LatexParser::finishText(NodeId id) {
    const Node& n = node(id);
    const QString text = textOf(n);
    if (!needsFinishing(text)) return id;
    QString s = ligatures ? applyLigatures(text) : text;
    s.replace(QChar(kProtectedQuote), u'\'');
    s.replace(QChar(kProtectedGrave), u'`');
    // A lone hyphen, as in "a-b", passes the first test yet changes nothing, so no node is added.
    if (s == text) return id;
    return add(nodes::text(s, n.span));
}

// Handles a body that is a text node, a row with one text child or an empty row. kNoNode means
// nothing was composed, either for an unlisted command or for another kind of body.
NodeId LatexParser::composeTextAccent(const Token& t, NodeId body) {
    const auto mark = textAccentMarks().constFind(t.text);
    if (mark == textAccentMarks().cend()) return kNoNode;
    const Node& b = node(body);
    QString base;
    if (b.kind == NodeKind::text) {
        base = textOf(b);
    } else if (b.kind == NodeKind::row && b.childSlots.size() == 1 &&
               node(b.childSlots[0].second).kind == NodeKind::text) {
        base = textOf(node(b.childSlots[0].second));
    } else if (!(b.kind == NodeKind::row && b.childSlots.empty())) {
        return kNoNode;
    }
    const SourceSpan span = t.span.cover(b.span);
    // With no letter to carry it, the accent stands alone, as the table's own accent text or else
    // the bare combining mark.
    if (base.isEmpty()) {
        const auto info = accentInfo(t.text);
        return add(nodes::text(info ? info->accent : QString(*mark), span));
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, base);
    qsizetype first = graphemes.toNextBoundary();
    // The finder gives -1 when there is no further boundary; the whole text then counts as the
    // first cluster.
    if (first <= 0) first = base.size();
    // Only the first grapheme takes the mark, so \'{ab} gives "áb". Cutting at a grapheme boundary
    // keeps surrogate pairs and marks already on the letter together.
    const QString composed = toNfc(base.left(first) + *mark).text + base.mid(first);
    return add(nodes::text(composed, span));
}

}  // namespace tovik::latex
