// The classic Computer Modern math fonts mapped to Unicode, for \mathchar, \mathchardef and \delimiter.
#include <QHash>

#include "kiv_latex/tex/symbols.h"
#include "platform/text/ascii.h"

namespace tovik::latex {
namespace {

QStringList letters(char16_t first, char16_t last) {
    QStringList out;
    for (char16_t c = first; c <= last; ++c) out.append(QString(QChar(c)));
    return out;
}

// Each UTF-16 unit takes one slot, so the string may hold only characters of a single unit: a
// surrogate pair would fill two slots and shift those after it. The marker becomes an empty
// string, which keeps the slot's place and which mathGlyph reports as no glyph.
QStringList chars(const char16_t* s) {
    QStringList out;
    for (const char16_t* p = s; *p; ++p) out.append(*p == u'\x01' ? QString() : QString(QChar(*p)));
    return out;
}

// \x01 marks a slot without a character of its own.
const QStringList& cmr() {
    // The index in the list is the slot. The first string fills slots 0 to 47, so '0' lands on 48,
    // 'A' on 65 and 'a' on 97, their ASCII codes; a character added or dropped in one string would
    // move the slots after it.
    static const QStringList t = [] {
        QStringList l = chars(u"ΓΔΘΛΞΠΣΥΦΨΩﬀﬁﬂﬃﬄıȷ`´ˇ˘¯˚¸ßæœøÆŒØ\x01!”#$%&’()*+,-./");
        l += letters('0', '9');
        l += chars(u":;¡=¿?@");
        l += letters('A', 'Z');
        l += chars(u"[“]ˆ˙‘");
        l += letters('a', 'z');
        l += chars(u"–—˝˜¨");
        return l;
    }();
    return t;
}

const QStringList& cmmi() {
    static const QStringList t = [] {
        // Slots 0 to 10 are the capital Greek letters, the range mathCharTokens sets in \mathit; α
        // starts at 11.
        QStringList l = chars(u"ΓΔΘΛΞΠΣΥΦΨΩαβγδϵζηθικλμνξπρστυϕχψωεϑϖϱςφ↼↽⇀⇁\x01\x01▹◃");
        l += letters('0', '9');
        l += chars(u".,</>⋆∂");
        l += letters('A', 'Z');
        l += chars(u"♭♮♯⌣⌢ℓ");
        l += letters('a', 'z');
        l += chars(u"ıȷ℘\x01⁀");
        return l;
    }();
    return t;
}

const QStringList& cmsy() {
    static const QStringList t = [] {
        QStringList l = chars(u"−⋅×∗÷⋄±∓⊕⊖⊗⊘⊙◯∘∙≍≡⊆⊇≤≥⪯⪰∼≈⊂⊃≪≫≺≻←→↑↓↔↗↘≃⇐⇒⇑⇓⇔↖↙∝′∞∈∋△▽\x01\x01∀∃¬∅ℜℑ⊤⊥ℵ");
        l += letters('A', 'Z');
        l += chars(u"∪∩⊎∧∨⊢⊣⌊⌋⌈⌉{}⟨⟩|‖↕⇕\\≀√⨿∇∫⊔⊓⊑⊒§†‡¶♣♢♡♠");
        return l;
    }();
    return t;
}

// Only some slots have an entry, hence a map and not a list. A value is a single delimiter or a
// control word, and mathCharTokens tells them apart by length and leading backslash: slot 15 is a
// lone backslash and stays a character.
const QHash<int, QString>& cmex() {
    static const QHash<int, QString> t = [] {
        QHash<int, QString> m;
        const QStringList small = chars(u"()[]⌊⌋⌈⌉{}⟨⟩|‖/\\");
        for (int i = 0; i < small.size(); ++i) m.insert(i, small[i]);
        const char* big[] = {"\\bigsqcup", "\\oint", "\\bigodot", "\\bigoplus", "\\bigotimes"};
        for (int i = 0; i < 5; ++i) m.insert(70 + 2 * i, big[i]), m.insert(71 + 2 * i, big[i]);
        const char* ops[] = {"\\sum",    "\\prod",     "\\int",      "\\bigcup",
                             "\\bigcap", "\\biguplus", "\\bigwedge", "\\bigvee"};
        // The two slots of an operator are eight apart here: \sum sits at 80 and 88.
        for (int i = 0; i < 8; ++i) m.insert(80 + i, ops[i]), m.insert(88 + i, ops[i]);
        m.insert(96, "\\coprod");
        m.insert(97, "\\coprod");
        return m;
    }();
    return t;
}

bool isAsciiLetter(const QString& s) {
    return s.size() == 1 && text::isAsciiLetter(s[0]);
}

}  // namespace

std::optional<QString> mathGlyph(int family, int slot) {
    if (slot < 0 || slot > 127 || family < 0 || family > 3) return std::nullopt;
    QString g;
    switch (family) {
        case 0:
            g = cmr().value(slot);
            break;
        case 1:
            g = cmmi().value(slot);
            break;
        case 2:
            g = cmsy().value(slot);
            break;
        default:
            g = cmex().value(slot);
            break;
    }
    // value() gives an empty string for a slot cmex has no entry for, so a gap in any of the four
    // fonts ends as nullopt.
    if (g.isEmpty()) return std::nullopt;
    return g;
}

TokenList mathCharTokens(qint64 code, SourceSpan span) {
    // Three bits of class, four of family, eight of slot; higher bits are dropped. Hex 1350 is
    // class 1, family 3, slot 80, which cmex maps to \sum.
    const int cls = int((code >> 12) & 7), family = int((code >> 8) & 15), slot = int(code & 255);
    const auto glyph = mathGlyph(family, slot);
    if (!glyph) return {};
    if (glyph->size() > 1 && glyph->startsWith(u'\\')) return {Token(TokenKind::controlWord, *glyph, span)};
    static const QString kSpecial = QStringLiteral("{}$&#^_~%\\");
    Token ch(TokenKind::character, *glyph, span, kSpecial.contains(*glyph));
    TokenList result{ch};
    const char* wrapper = nullptr;
    if (family == 0 && isAsciiLetter(*glyph)) wrapper = "\\mathrm";
    if (family == 1 && slot < 11) wrapper = "\\mathit";
    if (family == 2 && isAsciiLetter(*glyph)) wrapper = "\\mathcal";
    const Token open(TokenKind::character, QStringLiteral("{"), span),
        close(TokenKind::character, QStringLiteral("}"), span);
    if (wrapper)
        result = {Token(TokenKind::controlWord, QString::fromLatin1(wrapper), span), open, ch, close};
    const AtomType natural = glyph->size() == 1 ? atomForCharacter(*glyph) : AtomType::ord;
    // The cast needs AtomType's first seven values to be in TeX's class order, the order of
    // kWords.
    const AtomType requested = cls == 7 ? AtomType::ord : AtomType(cls);
    // Nothing to add when the character has the requested class already, or when a font wrapper
    // stands around it and ord is asked: hex 41 (class 0, family 0, slot 65) ends here as
    // \mathrm{A}.
    if (natural == requested || (wrapper && requested == AtomType::ord)) return result;
    static const char* const kWords[] = {"\\mathord",  "\\mathop",    "\\mathbin",   "\\mathrel",
                                         "\\mathopen", "\\mathclose", "\\mathpunct", "\\mathord"};
    TokenList wrapped{Token(TokenKind::controlWord, QString::fromLatin1(kWords[cls]), span), open};
    wrapped.insert(wrapped.end(), result.begin(), result.end());
    wrapped.push_back(close);
    return wrapped;
}

Diagnostic unsupportedMathChar(const Token& cmd, qint64 code) {
    return {QStringLiteral("unsupportedMathChar"),
            cmd.text + u'"' + QString::number(code, 16).toUpper() +
                QStringLiteral(" is not a character this renderer knows"),
            cmd.span, Severity::warning};
}

}  // namespace tovik::latex
