#include "platform/regex/regex_translate_p.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace tovik::regex_detail {

bool parseFlags(QStringView text, RegexFlags* out) {
    RegexFlags f;
    for (QChar c : text) {
        bool* slot = nullptr;
        switch (c.unicode()) {
            case u'd':
                slot = &f.hasIndices;
                break;
            case u'g':
                slot = &f.global;
                break;
            case u'i':
                slot = &f.ignoreCase;
                break;
            case u'm':
                slot = &f.multiline;
                break;
            case u's':
                slot = &f.dotAll;
                break;
            case u'u':
                slot = &f.unicode;
                break;
            case u'y':
                slot = &f.sticky;
                break;
            default:
                return false;
        }
        if (*slot) return false;
        *slot = true;
    }
    *out = f;
    return true;
}

QString flagsText(const RegexFlags& f) {
    QString s;
    if (f.hasIndices) s += u'd';
    if (f.global) s += u'g';
    if (f.ignoreCase) s += u'i';
    if (f.multiline) s += u'm';
    if (f.dotAll) s += u's';
    if (f.unicode) s += u'u';
    if (f.sticky) s += u'y';
    return s;
}

namespace {

struct Range {
    char32_t lo;
    char32_t hi;
};

// JS \s is WhiteSpace plus LineTerminator: Unicode Zs, TAB, VT, FF, U+FEFF, LF, CR, U+2028, U+2029
// (U+0085 is not in it).
constexpr std::array<Range, 10> kSpace{{{0x09, 0x0D},
                                        {0x20, 0x20},
                                        {0xA0, 0xA0},
                                        {0x1680, 0x1680},
                                        {0x2000, 0x200A},
                                        {0x2028, 0x2029},
                                        {0x202F, 0x202F},
                                        {0x205F, 0x205F},
                                        {0x3000, 0x3000},
                                        {0xFEFF, 0xFEFF}}};
constexpr std::array<Range, 1> kDigit{{{'0', '9'}}};
constexpr std::array<Range, 4> kWord{{{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}};

constexpr int kMaxQuantifier = 65535;           // PCRE2's bound for {n,m}
constexpr char32_t kSurrogateStandIn = 0xFFFF;  // PCRE2's bound for {n,m}

// The line terminators of JS, for '.', '^' and '$'.
const char16_t* const kNotLineTerminator = u"[^\\x{a}\\x{d}\\x{2028}\\x{2029}]";
// Under u+i, JS word characters also take the two letters that fold to ASCII ones.
constexpr std::array<Range, 6> kWordUnicodeIgnoreCase{
    {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}, {0x017F, 0x017F}, {0x212A, 0x212A}}};

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
bool isHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return u - 'A' + 10;
}
bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
bool isOctal(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '7';
}
bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool isSyntaxChar(QChar c) {
    switch (c.unicode()) {
        case '^':
        case '$':
        case '\\':
        case '.':
        case '*':
        case '+':
        case '?':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '|':
        case '/':
            return true;
        default:
            return false;
    }
}

template <size_t N>
std::vector<Range> toVector(const std::array<Range, N>& a) {
    return std::vector<Range>(a.begin(), a.end());
}

// Complement of sorted, disjoint ranges within [0, max].
std::vector<Range> complement(const std::vector<Range>& set, char32_t max) {
    std::vector<Range> out;
    char32_t next = 0;
    for (const Range& r : set) {
        if (r.lo > next) out.push_back({next, r.lo - 1});
        next = r.hi + 1;
    }
    if (next <= max) out.push_back({next, max});
    return out;
}

void appendHex(QString& out, char32_t c) {
    out += u"\\x{";
    out += QString::number(uint(c), 16);
    out += u'}';
}

// General categories by their long JS names; PCRE2 knows the short ones.
struct CategoryName {
    const char16_t* longName;
    const char16_t* shortName;
};
constexpr CategoryName kCategories[] = {
    {u"Cased_Letter", u"LC"},
    {u"Close_Punctuation", u"Pe"},
    {u"Combining_Mark", u"M"},
    {u"Connector_Punctuation", u"Pc"},
    {u"Control", u"Cc"},
    {u"Currency_Symbol", u"Sc"},
    {u"Dash_Punctuation", u"Pd"},
    {u"Decimal_Number", u"Nd"},
    {u"Enclosing_Mark", u"Me"},
    {u"Final_Punctuation", u"Pf"},
    {u"Format", u"Cf"},
    {u"Initial_Punctuation", u"Pi"},
    {u"Letter", u"L"},
    {u"Letter_Number", u"Nl"},
    {u"Line_Separator", u"Zl"},
    {u"Lowercase_Letter", u"Ll"},
    {u"Mark", u"M"},
    {u"Math_Symbol", u"Sm"},
    {u"Modifier_Letter", u"Lm"},
    {u"Modifier_Symbol", u"Sk"},
    {u"Nonspacing_Mark", u"Mn"},
    {u"Number", u"N"},
    {u"Open_Punctuation", u"Ps"},
    {u"Other", u"C"},
    {u"Other_Letter", u"Lo"},
    {u"Other_Number", u"No"},
    {u"Other_Punctuation", u"Po"},
    {u"Other_Symbol", u"So"},
    {u"Paragraph_Separator", u"Zp"},
    {u"Private_Use", u"Co"},
    {u"Punctuation", u"P"},
    {u"Separator", u"Z"},
    {u"Space_Separator", u"Zs"},
    {u"Spacing_Mark", u"Mc"},
    {u"Surrogate", u"Cs"},
    {u"Symbol", u"S"},
    {u"Titlecase_Letter", u"Lt"},
    {u"Unassigned", u"Cn"},
    {u"Uppercase_Letter", u"Lu"},
    {u"digit", u"Nd"},
    {u"punct", u"P"},
    {u"cntrl", u"Cc"},
};
constexpr const char16_t* kShortCategories[] = {
    u"L",  u"LC", u"Lu", u"Ll", u"Lt", u"Lm", u"Lo", u"M",  u"Mn", u"Mc", u"Me", u"N",  u"Nd",
    u"Nl", u"No", u"P",  u"Pc", u"Pd", u"Ps", u"Pe", u"Pi", u"Pf", u"Po", u"S",  u"Sm", u"Sc",
    u"Sk", u"So", u"Z",  u"Zs", u"Zl", u"Zp", u"C",  u"Cc", u"Cf", u"Cs", u"Co", u"Cn"};

// The binary properties JS knows (with their aliases); PCRE2 reads them by the same names.
constexpr const char16_t* kBinaryProperties[] = {u"ASCII",
                                                 u"ASCII_Hex_Digit",
                                                 u"AHex",
                                                 u"Alphabetic",
                                                 u"Alpha",
                                                 u"Any",
                                                 u"Bidi_Control",
                                                 u"Bidi_C",
                                                 u"Bidi_Mirrored",
                                                 u"Bidi_M",
                                                 u"Case_Ignorable",
                                                 u"CI",
                                                 u"Cased",
                                                 u"Changes_When_Casefolded",
                                                 u"CWCF",
                                                 u"Changes_When_Casemapped",
                                                 u"CWCM",
                                                 u"Changes_When_Lowercased",
                                                 u"CWL",
                                                 u"Changes_When_NFKC_Casefolded",
                                                 u"CWKCF",
                                                 u"Changes_When_Titlecased",
                                                 u"CWT",
                                                 u"Changes_When_Uppercased",
                                                 u"CWU",
                                                 u"Dash",
                                                 u"Default_Ignorable_Code_Point",
                                                 u"DI",
                                                 u"Deprecated",
                                                 u"Dep",
                                                 u"Diacritic",
                                                 u"Dia",
                                                 u"Emoji",
                                                 u"Emoji_Component",
                                                 u"EComp",
                                                 u"Emoji_Modifier",
                                                 u"EMod",
                                                 u"Emoji_Modifier_Base",
                                                 u"EBase",
                                                 u"Emoji_Presentation",
                                                 u"EPres",
                                                 u"Extended_Pictographic",
                                                 u"ExtPict",
                                                 u"Extender",
                                                 u"Ext",
                                                 u"Grapheme_Base",
                                                 u"Gr_Base",
                                                 u"Grapheme_Extend",
                                                 u"Gr_Ext",
                                                 u"Hex_Digit",
                                                 u"Hex",
                                                 u"IDS_Binary_Operator",
                                                 u"IDSB",
                                                 u"IDS_Trinary_Operator",
                                                 u"IDST",
                                                 u"ID_Continue",
                                                 u"IDC",
                                                 u"ID_Start",
                                                 u"IDS",
                                                 u"Ideographic",
                                                 u"Ideo",
                                                 u"Join_Control",
                                                 u"Join_C",
                                                 u"Logical_Order_Exception",
                                                 u"LOE",
                                                 u"Lowercase",
                                                 u"Lower",
                                                 u"Math",
                                                 u"Noncharacter_Code_Point",
                                                 u"NChar",
                                                 u"Pattern_Syntax",
                                                 u"Pat_Syn",
                                                 u"Pattern_White_Space",
                                                 u"Pat_WS",
                                                 u"Quotation_Mark",
                                                 u"QMark",
                                                 u"Radical",
                                                 u"Regional_Indicator",
                                                 u"RI",
                                                 u"Sentence_Terminal",
                                                 u"STerm",
                                                 u"Soft_Dotted",
                                                 u"SD",
                                                 u"Terminal_Punctuation",
                                                 u"Term",
                                                 u"Unified_Ideograph",
                                                 u"UIdeo",
                                                 u"Uppercase",
                                                 u"Upper",
                                                 u"Variation_Selector",
                                                 u"VS",
                                                 u"White_Space",
                                                 u"space",
                                                 u"XID_Continue",
                                                 u"XIDC",
                                                 u"XID_Start",
                                                 u"XIDS"};

bool isBinaryProperty(QStringView name) {
    for (const auto* p : kBinaryProperties)
        if (name == QStringView(p)) return true;
    return false;
}

QString categoryShortName(QStringView name) {
    for (const auto& c : kCategories)
        if (name == QStringView(c.longName)) return QString::fromUtf16(c.shortName);
    for (const auto* s : kShortCategories)
        if (name == QStringView(s)) return QString::fromUtf16(s);
    return {};
}

// JS Canonicalize without u: the full upper case when it is one code unit, except that nothing outside
// ASCII maps into it. Two characters match under i when their canonical forms are equal.
struct CaseTable {
    std::vector<char16_t> canonical = std::vector<char16_t>(0x10000);
    std::vector<std::pair<char16_t, char16_t>> byCanonical;  // (canonical, character), sorted

    CaseTable() {
        byCanonical.reserve(0x10000);
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            char16_t canon = char16_t(c);
            if (!isSurrogate(c)) {
                const QString upper = QString(QChar(char16_t(c))).toUpper();
                if (upper.size() == 1 && !(c >= 128 && upper[0].unicode() < 128)) canon = upper[0].unicode();
            }
            canonical[c] = canon;
            byCanonical.emplace_back(canon, char16_t(c));
        }
        std::sort(byCanonical.begin(), byCanonical.end());
    }
    static const CaseTable& instance() {
        static const CaseTable table;
        return table;
    }
};

std::vector<char16_t> caseEquivalents(char16_t c) {
    const CaseTable& t = CaseTable::instance();
    const char16_t canon = t.canonical[c];
    auto lo =
        std::lower_bound(t.byCanonical.begin(), t.byCanonical.end(), std::make_pair(canon, char16_t(0)));
    std::vector<char16_t> out;
    for (; lo != t.byCanonical.end() && lo->first == canon; ++lo) out.push_back(lo->second);
    return out;
}

// Every code unit whose canonical form is that of a member: the set a class matches under i.
std::vector<Range> caseClosure(const std::vector<Range>& ranges) {
    const CaseTable& t = CaseTable::instance();
    std::vector<bool> canonIn(0x10000);
    for (const Range& r : ranges)
        for (char32_t c = r.lo; c <= std::min<char32_t>(r.hi, 0xFFFF); ++c) canonIn[t.canonical[c]] = true;
    std::vector<Range> out;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (!canonIn[t.canonical[c]]) continue;
        if (!out.empty() && out.back().hi + 1 == c)
            out.back().hi = c;
        else
            out.push_back({c, c});
    }
    return out;
}

class Translator {
  public:
    Translator(QStringView pattern, const RegexFlags& flags) : m_p(pattern), m_f(flags) {}

    Translation run() {
        scanGroups();
        if (m_failed) return result();
        parse();
        return result();
    }

  private:
    enum class Atom { None, Assertion, Quantifiable, Quantified };
    enum class Group { Capture, NonCapture, Lookahead, Lookbehind };

    struct ClassItem {
        enum Kind { Char, Set, Property } kind = Char;
        char32_t cp = 0;
        std::vector<Range> set;
        QString property;
    };

    QStringView m_p;
    RegexFlags m_f;
    qsizetype m_i = 0;
    QString m_out;
    int m_captures = 0;
    std::vector<QString> m_names;
    bool m_hasNamed = false;
    int m_seenCaptures = 0;  // capture groups opened so far by the main pass
    int m_hidden = 0;
    std::vector<int> m_captureParent;  // per capture: innermost hidden group, or -1
    std::vector<int> m_hiddenParent;
    bool m_failed = false;
    QString m_error;
    qsizetype m_errorAt = -1;

    char32_t maxChar() const { return m_f.unicode ? 0x10FFFF : 0xFFFF; }
    bool atEnd() const { return m_i >= m_p.size(); }
    QChar peek(qsizetype ahead = 0) const {
        return m_i + ahead < m_p.size() ? m_p[m_i + ahead] : QChar(u'\0');
    }
    bool has(qsizetype ahead) const { return m_i + ahead < m_p.size(); }

    void fail(const QString& message, qsizetype at) {
        if (m_failed) return;
        m_failed = true;
        m_error = message;
        m_errorAt = at;
    }

    Translation result() const {
        Translation t;
        t.ok = !m_failed;
        if (m_failed) {
            t.error = m_error;
            t.errorOffset = m_errorAt;
            return t;
        }
        t.pcre = m_out;
        t.captureCount = m_captures;
        t.groupNames = m_names;
        t.captureParent = m_captureParent;
        t.hiddenParent = m_hiddenParent;
        return t;
    }

    // Reads one source character; in u mode a surrogate pair is one code point.
    char32_t readChar() {
        const QChar c = m_p[m_i++];
        if (m_f.unicode && c.isHighSurrogate() && m_i < m_p.size() && m_p[m_i].isLowSurrogate())
            return QChar::surrogateToUcs4(c, m_p[m_i++]);
        return c.unicode();
    }

    // ---- pre-pass: capture count and group names decide what \N and \k mean ----

    void scanGroups() {
        bool inClass = false;
        for (qsizetype i = 0; i < m_p.size(); ++i) {
            const QChar c = m_p[i];
            if (c == u'\\') {
                ++i;
            } else if (inClass) {
                if (c == u']') inClass = false;
            } else if (c == u'[') {
                inClass = true;
            } else if (c == u'(') {
                if (i + 1 < m_p.size() && m_p[i + 1] == u'?') {
                    if (i + 2 < m_p.size() && m_p[i + 2] == u'<' && i + 3 < m_p.size() &&
                        m_p[i + 3] != u'=' && m_p[i + 3] != u'!') {
                        qsizetype at = i + 3;
                        const QString name = readGroupName(at);
                        if (m_failed) return;
                        if (std::find(m_names.begin(), m_names.end(), name) != m_names.end()) {
                            fail(QStringLiteral("Duplicate capture group name"), i);
                            return;
                        }
                        ++m_captures;
                        m_names.push_back(name);
                        m_hasNamed = true;
                    }
                } else {
                    ++m_captures;
                    m_names.emplace_back();
                }
            }
        }
    }

    // Reads a group name at `at` up to and including '>'; \uXXXX and \u{...} escapes are allowed in it.
    QString readGroupName(qsizetype& at) {
        QString name;
        const qsizetype start = at;
        bool first = true;
        while (true) {
            if (at >= m_p.size()) {
                fail(QStringLiteral("Invalid capture group name"), start);
                return {};
            }
            char32_t c = m_p[at].unicode();
            if (c == u'>') {
                ++at;
                break;
            }
            if (c == u'\\') {
                if (at + 1 >= m_p.size() || m_p[at + 1] != u'u') {
                    fail(QStringLiteral("Invalid capture group name"), start);
                    return {};
                }
                qsizetype j = at + 2;
                if (j < m_p.size() && m_p[j] == u'{') {
                    char32_t v = 0;
                    ++j;
                    qsizetype digits = 0;
                    while (j < m_p.size() && isHex(m_p[j]) && v <= 0x10FFFF) {
                        v = v * 16 + hexValue(m_p[j++]);
                        ++digits;
                    }
                    if (digits == 0 || j >= m_p.size() || m_p[j] != u'}' || v > 0x10FFFF) {
                        fail(QStringLiteral("Invalid capture group name"), start);
                        return {};
                    }
                    c = v;
                    at = j + 1;
                } else {
                    if (j + 4 > m_p.size() || !isHex(m_p[j]) || !isHex(m_p[j + 1]) || !isHex(m_p[j + 2]) ||
                        !isHex(m_p[j + 3])) {
                        fail(QStringLiteral("Invalid capture group name"), start);
                        return {};
                    }
                    c = char32_t(hexValue(m_p[j]) << 12 | hexValue(m_p[j + 1]) << 8 |
                                 hexValue(m_p[j + 2]) << 4 | hexValue(m_p[j + 3]));
                    at = j + 4;
                }
            } else if (QChar::isHighSurrogate(c) && at + 1 < m_p.size() && m_p[at + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(m_p[at], m_p[at + 1]);
                at += 2;
            } else {
                ++at;
            }
            const bool ok = c == u'$' || c == u'_' || QChar::isLetter(c) ||
                            (!first && (QChar::isDigit(c) || QChar::isMark(c) || c == 0x200C || c == 0x200D ||
                                        QChar::category(c) == QChar::Punctuation_Connector ||
                                        QChar::category(c) == QChar::Number_Letter));
            if (!ok) {
                fail(QStringLiteral("Invalid capture group name"), start);
                return {};
            }
            if (QChar::requiresSurrogates(c)) {
                name += QChar(QChar::highSurrogate(c));
                name += QChar(QChar::lowSurrogate(c));
            } else {
                name += QChar(char16_t(c));
            }
            first = false;
        }
        if (name.isEmpty()) fail(QStringLiteral("Invalid capture group name"), start);
        return name;
    }

    // ---- emission ----

    // A single character as a PCRE2 atom or class member. In UTF mode PCRE2 refuses surrogate code
    // points; the matcher hands it lone surrogates as U+FFFF, so they are written that way here too.
    void emitChar(QString& out, char32_t c) const {
        if (m_f.unicode && isSurrogate(c)) c = kSurrogateStandIn;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += QChar(char16_t(c));
        else
            appendHex(out, c);
    }

    void emitRange(QString& out, char32_t lo, char32_t hi) const {
        if (m_f.unicode && hi >= 0xD800 && lo <= 0xDFFF) {
            if (lo < 0xD800) emitRange(out, lo, 0xD7FF);
            emitChar(out, kSurrogateStandIn);
            if (hi > 0xDFFF) emitRange(out, 0xE000, hi);
            return;
        }
        emitChar(out, lo);
        if (hi != lo) {
            out += u'-';
            emitChar(out, hi);
        }
    }

    void emitRanges(QString& out, const std::vector<Range>& ranges) const {
        for (const Range& r : ranges) emitRange(out, r.lo, r.hi);
    }

    QString anyChar() const { return QStringLiteral("(?s:.)"); }

    bool folding() const { return m_f.ignoreCase && !m_f.unicode; }

    std::vector<Range> wordRanges() const {
        return m_f.ignoreCase && m_f.unicode ? toVector(kWordUnicodeIgnoreCase) : toVector(kWord);
    }

    // A literal outside a class; without u, i is done here, by the JS canonical case classes.
    void emitAtomChar(char32_t c) {
        if (!folding() || c > 0xFFFF) {
            emitChar(m_out, c);
            return;
        }
        const std::vector<char16_t> same = caseEquivalents(char16_t(c));
        if (same.size() == 1) {
            emitChar(m_out, c);
            return;
        }
        m_out += u'[';
        for (char16_t e : same) emitChar(m_out, e);
        m_out += u']';
    }

    void emitBackreference(int group) {
        // By name, since the hidden groups below change PCRE2's numbers. Without u the pattern is
        // compiled case-sensitive; PCRE2's caseless compare stands in here.
        m_out += (folding() ? QStringLiteral("(?i:\\k<g%1>)") : QStringLiteral("\\k<g%1>")).arg(group);
    }

    void openCapture() {
        m_out += QStringLiteral("(?<g%1>").arg(++m_seenCaptures);
        m_captureParent.push_back(-1);
    }

    // JS clears the captures inside a repeated group at each iteration; PCRE2 keeps the last value
    // each one took. A hidden group around the repeated one records its last iteration, and the
    // matcher drops inner captures that lie outside it.
    void wrapRepeatedGroup(const auto& group) {
        if (group.capturesBefore == m_seenCaptures) return;
        const int h = m_hidden++;
        m_hiddenParent.push_back(-1);
        for (int c = group.capturesBefore; c < m_seenCaptures; ++c)
            if (m_captureParent[size_t(c)] < 0) m_captureParent[size_t(c)] = h;
        for (int k = group.hiddenBefore; k < h; ++k)
            if (m_hiddenParent[size_t(k)] < 0) m_hiddenParent[size_t(k)] = h;
        m_out.insert(group.outAt, QStringLiteral("(?<h%1>").arg(h));
        m_out += u')';
    }

    void emitClass(std::vector<Range> ranges, bool negated, const QString& properties) {
        if (folding()) ranges = caseClosure(ranges);
        QString body;
        emitRanges(body, ranges);
        body += properties;
        if (body.isEmpty())
            m_out += negated ? anyChar() : QStringLiteral("(?!)");
        else
            m_out += (negated ? QStringLiteral("[^") : QStringLiteral("[")) + body + u']';
    }

    // ---- main pass ----

    void parse() {
        struct Open {
            Group kind;
            qsizetype at;
            qsizetype outAt;
            int capturesBefore;
            int hiddenBefore;
        };
        std::vector<Open> groups;
        Atom atom = Atom::None;

        Open lastClosed{};
        bool afterGroup = false;
        while (!atEnd() && !m_failed) {
            const qsizetype at = m_i;
            const QChar c = m_p[m_i];
            const bool quantifiesGroup = std::exchange(afterGroup, false);
            if (quantifiesGroup && (c == u'*' || c == u'+' || c == u'?' || c == u'{')) {
                qsizetype end = 0;
                quint64 min = 0, max = 0;
                bool bounded = false;
                if (c != u'{' || readBraces(m_i, &end, &min, &max, &bounded)) wrapRepeatedGroup(lastClosed);
            }
            switch (c.unicode()) {
                case '|':
                    ++m_i;
                    m_out += u'|';
                    atom = Atom::None;
                    break;
                case '(': {
                    ++m_i;
                    const qsizetype outAt = m_out.size();
                    const int capturesBefore = m_seenCaptures;
                    Group kind = Group::Capture;
                    if (peek() == u'?') {
                        if (peek(1) == u':') {
                            kind = Group::NonCapture;
                            m_i += 2;
                            m_out += u"(?:";
                        } else if (peek(1) == u'=' || peek(1) == u'!') {
                            kind = Group::Lookahead;
                            // Annex B lets a lookahead be quantified without u; the outer group takes it.
                            m_out += m_f.unicode ? u"(?" : u"(?:(?";
                            m_out += peek(1);
                            m_i += 2;
                        } else if (peek(1) == u'<' && (peek(2) == u'=' || peek(2) == u'!')) {
                            kind = Group::Lookbehind;
                            m_out += u"(?<";
                            m_out += peek(2);
                            m_i += 3;
                        } else if (peek(1) == u'<') {
                            qsizetype nameAt = m_i + 2;
                            readGroupName(nameAt);  // validated by the pre-pass
                            m_i = nameAt;
                            openCapture();
                        } else {
                            fail(QStringLiteral("Invalid group"), at);
                            break;
                        }
                    } else {
                        openCapture();
                    }
                    groups.push_back({kind, at, outAt, capturesBefore, m_hidden});
                    atom = Atom::None;
                    break;
                }
                case ')': {
                    ++m_i;
                    if (groups.empty()) {
                        fail(QStringLiteral("Unmatched ')'"), at);
                        break;
                    }
                    const Group kind = groups.back().kind;
                    lastClosed = groups.back();
                    afterGroup = true;
                    groups.pop_back();
                    if (kind == Group::Lookahead) {
                        m_out += m_f.unicode ? u")" : u"))";
                        atom = m_f.unicode ? Atom::Assertion : Atom::Quantifiable;
                    } else {
                        m_out += u')';
                        atom = kind == Group::Lookbehind ? Atom::Assertion : Atom::Quantifiable;
                    }
                    break;
                }
                case '^':
                    ++m_i;
                    m_out += m_f.multiline ? QStringLiteral("(?<!%1)").arg(QStringView(kNotLineTerminator))
                                           : QStringLiteral("\\A");
                    atom = Atom::Assertion;
                    break;
                case '$':
                    ++m_i;
                    // Without m, only the very end: never before a final line feed.
                    m_out += m_f.multiline ? QStringLiteral("(?!%1)").arg(QStringView(kNotLineTerminator))
                                           : QStringLiteral("\\z");
                    atom = Atom::Assertion;
                    break;
                case '.':
                    ++m_i;
                    m_out += m_f.dotAll ? anyChar() : QString::fromUtf16(kNotLineTerminator);
                    atom = Atom::Quantifiable;
                    break;
                case '*':
                case '+':
                case '?':
                    ++m_i;
                    if (atom != Atom::Quantifiable) {
                        fail(QStringLiteral("Nothing to repeat"), at);
                        break;
                    }
                    m_out += c;
                    lazySuffix();
                    atom = Atom::Quantified;
                    break;
                case '{': {
                    qsizetype end = 0;
                    quint64 min = 0, max = 0;
                    bool bounded = false;
                    if (readBraces(m_i, &end, &min, &max, &bounded)) {
                        if (atom != Atom::Quantifiable) {
                            fail(QStringLiteral("Nothing to repeat"), at);
                            break;
                        }
                        if (bounded && max < min) {
                            fail(QStringLiteral("numbers out of order in {} quantifier"), at);
                            break;
                        }
                        if (min > kMaxQuantifier || (bounded && max > kMaxQuantifier)) {
                            fail(QStringLiteral("Quantifier bound above %1 is not supported")
                                     .arg(kMaxQuantifier),
                                 at);
                            break;
                        }
                        m_i = end;
                        m_out += u'{' + QString::number(min);
                        if (!bounded)
                            m_out += u',';
                        else if (max != min)
                            m_out += u',' + QString::number(max);
                        m_out += u'}';
                        lazySuffix();
                        atom = Atom::Quantified;
                    } else {
                        if (m_f.unicode) {
                            fail(QStringLiteral("Lone quantifier brackets"), at);
                            break;
                        }
                        ++m_i;
                        emitAtomChar(u'{');
                        atom = Atom::Quantifiable;
                    }
                    break;
                }
                case '}':
                case ']':
                    if (m_f.unicode) {
                        fail(QStringLiteral("Lone quantifier brackets"), at);
                        break;
                    }
                    ++m_i;
                    emitAtomChar(c.unicode());
                    atom = Atom::Quantifiable;
                    break;
                case '[':
                    parseClass();
                    atom = Atom::Quantifiable;
                    break;
                case '\\':
                    atom = parseAtomEscape();
                    break;
                default:
                    emitAtomChar(readChar());
                    atom = Atom::Quantifiable;
                    break;
            }
        }
        if (!m_failed && !groups.empty()) fail(QStringLiteral("Unterminated group"), groups.back().at);
    }

    void lazySuffix() {
        if (peek() == u'?' && has(0)) {
            ++m_i;
            m_out += u'?';
        }
    }

    // {n}, {n,}, {n,m} starting at `at` ('{'); numbers saturate so that any size reads.
    bool readBraces(qsizetype at, qsizetype* end, quint64* min, quint64* max, bool* bounded) const {
        qsizetype j = at + 1;
        auto number = [&](quint64* v) {
            const qsizetype start = j;
            *v = 0;
            while (j < m_p.size() && isDigit(m_p[j])) {
                *v = std::min<quint64>(*v * 10 + (m_p[j].unicode() - '0'), quint64(1) << 40);
                ++j;
            }
            return j > start;
        };
        if (!number(min)) return false;
        *bounded = true;
        *max = *min;
        if (j < m_p.size() && m_p[j] == u',') {
            ++j;
            if (!number(max)) *bounded = false;
        }
        if (j >= m_p.size() || m_p[j] != u'}') return false;
        *end = j + 1;
        return true;
    }

    // ---- escapes ----

    // After '\x': two hex digits, or -1.
    int readHex2(qsizetype at) const {
        if (at + 2 > m_p.size() || !isHex(m_p[at]) || !isHex(m_p[at + 1])) return -1;
        return hexValue(m_p[at]) * 16 + hexValue(m_p[at + 1]);
    }
    int readHex4(qsizetype at) const {
        if (at + 4 > m_p.size()) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            if (!isHex(m_p[at + k])) return -1;
            v = v * 16 + hexValue(m_p[at + k]);
        }
        return v;
    }

    // \u escapes with m_i at 'u'. Returns false when there is no valid escape (non-u: the letter u).
    bool readUnicodeEscape(char32_t* out) {
        if (m_f.unicode && peek(1) == u'{') {
            qsizetype j = m_i + 2;
            char32_t v = 0;
            qsizetype digits = 0;
            while (j < m_p.size() && isHex(m_p[j]) && v <= 0x10FFFF) {
                v = v * 16 + hexValue(m_p[j++]);
                ++digits;
            }
            if (digits == 0 || j >= m_p.size() || m_p[j] != u'}' || v > 0x10FFFF) return false;
            m_i = j + 1;
            *out = v;
            return true;
        }
        const int v = readHex4(m_i + 1);
        if (v < 0) return false;
        m_i += 5;
        *out = char32_t(v);
        if (m_f.unicode && QChar::isHighSurrogate(char32_t(v)) && peek() == u'\\' && peek(1) == u'u') {
            const int low = readHex4(m_i + 2);
            if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                m_i += 6;
                *out = QChar::surrogateToUcs4(char16_t(v), char16_t(low));
            }
        }
        return true;
    }

    // Annex B legacy octal with m_i at the first digit: up to \377.
    char32_t readLegacyOctal() {
        char32_t v = m_p[m_i++].unicode() - '0';
        if (!atEnd() && isOctal(peek())) {
            v = v * 8 + (m_p[m_i++].unicode() - '0');
            if (v < 32 && !atEnd() && isOctal(peek())) v = v * 8 + (m_p[m_i++].unicode() - '0');
        }
        return v;
    }

    // The character escapes shared by atoms and classes; m_i at the character after '\'.
    // Returns false with m_failed set, or false with `*handled` false when the caller decides.
    bool readCharacterEscape(char32_t* out) {
        const QChar c = peek();
        switch (c.unicode()) {
            case 'f':
                ++m_i;
                *out = 0x0C;
                return true;
            case 'n':
                ++m_i;
                *out = 0x0A;
                return true;
            case 'r':
                ++m_i;
                *out = 0x0D;
                return true;
            case 't':
                ++m_i;
                *out = 0x09;
                return true;
            case 'v':
                ++m_i;
                *out = 0x0B;
                return true;
            case 'x': {
                const int v = readHex2(m_i + 1);
                if (v >= 0) {
                    m_i += 3;
                    *out = char32_t(v);
                    return true;
                }
                if (m_f.unicode) {
                    fail(QStringLiteral("Invalid escape"), m_i - 1);
                    return false;
                }
                ++m_i;
                *out = u'x';
                return true;
            }
            case 'u':
                if (readUnicodeEscape(out)) return true;
                if (m_f.unicode) {
                    fail(QStringLiteral("Invalid Unicode escape"), m_i - 1);
                    return false;
                }
                ++m_i;
                *out = u'u';
                return true;
            default:
                break;
        }
        if (isSyntaxChar(c)) {
            ++m_i;
            *out = c.unicode();
            return true;
        }
        if (m_f.unicode) {
            fail(QStringLiteral("Invalid escape"), m_i - 1);
            return false;
        }
        *out = readChar();  // identity escape
        return true;
    }

    // \d \D \s \S \w \W as ranges; false for other letters.
    bool classEscapeSet(QChar c, std::vector<Range>* out) const {
        switch (c.unicode()) {
            case 'd':
                *out = toVector(kDigit);
                break;
            case 'D':
                *out = complement(toVector(kDigit), maxChar());
                break;
            case 's':
                *out = toVector(kSpace);
                break;
            case 'S':
                *out = complement(toVector(kSpace), maxChar());
                break;
            case 'w':
                *out = wordRanges();
                break;
            case 'W':
                *out = complement(wordRanges(), maxChar());
                break;
            default:
                return false;
        }
        return true;
    }

    // \p{...} / \P{...} in u mode with m_i at 'p' or 'P'; returns PCRE2 text like \p{Lu}.
    QString readProperty() {
        const qsizetype at = m_i - 1;
        const bool negated = peek() == u'P';
        if (peek(1) != u'{') {
            fail(QStringLiteral("Invalid property name"), at);
            return {};
        }
        const qsizetype close = m_p.indexOf(u'}', m_i + 2);
        if (close < 0) {
            fail(QStringLiteral("Invalid property name"), at);
            return {};
        }
        const QStringView body = m_p.sliced(m_i + 2, close - m_i - 2);
        m_i = close + 1;
        for (QChar ch : body) {
            if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != u'_' && ch != u'=') {
                fail(QStringLiteral("Invalid property name"), at);
                return {};
            }
        }
        QString name;
        const qsizetype eq = body.indexOf(u'=');
        if (eq >= 0) {
            const QStringView key = body.first(eq);
            const QStringView value = body.sliced(eq + 1);
            if (key == u"General_Category" || key == u"gc") {
                name = categoryShortName(value);
            } else if (key == u"Script" || key == u"sc") {
                if (!value.isEmpty()) name = QStringLiteral("sc:") + value.toString();
            } else if (key == u"Script_Extensions" || key == u"scx") {
                if (!value.isEmpty()) name = QStringLiteral("scx:") + value.toString();
            }
        } else {
            name = categoryShortName(body);
            if (name.isEmpty() && body == u"Assigned")
                return negated ? QStringLiteral("\\p{Cn}") : QStringLiteral("\\P{Cn}");
            if (name.isEmpty() && isBinaryProperty(body)) name = body.toString();
        }
        if (name.isEmpty()) {
            fail(QStringLiteral("Invalid property name"), at);
            return {};
        }
        return (negated ? QStringLiteral("\\P{") : QStringLiteral("\\p{")) + name + u'}';
    }

    Atom parseAtomEscape() {
        const qsizetype at = m_i;
        ++m_i;  // the backslash
        if (atEnd()) {
            fail(QStringLiteral("\\ at end of pattern"), at);
            return Atom::None;
        }
        const QChar c = peek();
        std::vector<Range> set;
        if (c == u'b' || c == u'B') {
            ++m_i;
            QString w = QStringLiteral("[");
            emitRanges(w, wordRanges());
            w += u']';
            m_out += c == u'b' ? QStringLiteral("(?:(?<=%1)(?!%1)|(?<!%1)(?=%1))").arg(w)
                               : QStringLiteral("(?:(?<=%1)(?=%1)|(?<!%1)(?!%1))").arg(w);
            return Atom::Assertion;
        }
        if (classEscapeSet(c, &set)) {
            ++m_i;
            emitClass(std::move(set), false, QString());
            return Atom::Quantifiable;
        }
        if (c.unicode() >= '1' && c.unicode() <= '9') {
            qsizetype j = m_i;
            quint64 n = 0;
            while (j < m_p.size() && isDigit(m_p[j])) {
                n = std::min<quint64>(n * 10 + (m_p[j].unicode() - '0'), quint64(1) << 40);
                ++j;
            }
            if (n <= quint64(m_captures)) {
                m_i = j;
                emitBackreference(int(n));
                return Atom::Quantifiable;
            }
            if (m_f.unicode) {
                fail(QStringLiteral("Invalid escape"), at);
                return Atom::None;
            }
            if (c == u'8' || c == u'9') {
                ++m_i;
                emitAtomChar(c.unicode());
            } else {
                emitAtomChar(readLegacyOctal());
            }
            return Atom::Quantifiable;
        }
        if (c == u'0') {
            if (!has(1) || !isDigit(peek(1))) {
                ++m_i;
                emitAtomChar(0);
                return Atom::Quantifiable;
            }
            if (m_f.unicode) {
                fail(QStringLiteral("Invalid decimal escape"), at);
                return Atom::None;
            }
            emitAtomChar(readLegacyOctal());
            return Atom::Quantifiable;
        }
        if (c == u'k') {
            if (!m_f.unicode && !m_hasNamed) {
                ++m_i;
                emitAtomChar(u'k');
                return Atom::Quantifiable;
            }
            if (peek(1) != u'<') {
                fail(QStringLiteral("Invalid named reference"), at);
                return Atom::None;
            }
            qsizetype j = m_i + 2;
            const QString name = readGroupName(j);
            if (m_failed) return Atom::None;
            const auto it = std::find(m_names.begin(), m_names.end(), name);
            if (it == m_names.end()) {
                fail(QStringLiteral("Invalid named capture referenced"), at);
                return Atom::None;
            }
            m_i = j;
            emitBackreference(int(it - m_names.begin() + 1));
            return Atom::Quantifiable;
        }
        if (m_f.unicode && (c == u'p' || c == u'P')) {
            const QString prop = readProperty();
            if (m_failed) return Atom::None;
            m_out += prop;
            return Atom::Quantifiable;
        }
        if (c == u'c') {
            if (has(1) && isAsciiLetter(peek(1))) {
                emitAtomChar(peek(1).unicode() % 32);
                m_i += 2;
                return Atom::Quantifiable;
            }
            if (m_f.unicode) {
                fail(QStringLiteral("Invalid unicode escape"), at);
                return Atom::None;
            }
            emitAtomChar(u'\\');  // Annex B: the backslash stands for itself, "c" follows as text
            return Atom::Quantifiable;
        }
        if (m_f.unicode && c == u'-') {
            fail(QStringLiteral("Invalid escape"), at);
            return Atom::None;
        }
        char32_t ch = 0;
        if (!readCharacterEscape(&ch)) return Atom::None;
        emitAtomChar(ch);
        return Atom::Quantifiable;
    }

    // One class member with m_i at it; false on failure.
    bool readClassItem(ClassItem* item) {
        const qsizetype at = m_i;
        item->kind = ClassItem::Char;
        if (m_p[m_i] != u'\\') {
            item->cp = readChar();
            return true;
        }
        ++m_i;
        if (atEnd()) {
            fail(QStringLiteral("\\ at end of pattern"), at);
            return false;
        }
        const QChar c = peek();
        if (classEscapeSet(c, &item->set)) {
            ++m_i;
            item->kind = ClassItem::Set;
            return true;
        }
        if (m_f.unicode && (c == u'p' || c == u'P')) {
            item->property = readProperty();
            item->kind = ClassItem::Property;
            return !m_failed;
        }
        switch (c.unicode()) {
            case 'b':
                ++m_i;
                item->cp = 0x08;
                return true;
            case '-':
                ++m_i;
                item->cp = u'-';
                return true;
            case 'c':
                if (has(1) &&
                    (isAsciiLetter(peek(1)) || (!m_f.unicode && (isDigit(peek(1)) || peek(1) == u'_')))) {
                    item->cp = peek(1).unicode() % 32;
                    m_i += 2;
                    return true;
                }
                if (m_f.unicode) {
                    fail(QStringLiteral("Invalid class escape"), at);
                    return false;
                }
                item->cp = u'\\';  // "c" is read as the next member
                return true;
            case 'k':
                if (m_f.unicode || m_hasNamed) {
                    fail(QStringLiteral("Invalid escape"), at);
                    return false;
                }
                ++m_i;
                item->cp = u'k';
                return true;
            case 'B':
                if (m_f.unicode) {
                    fail(QStringLiteral("Invalid class escape"), at);
                    return false;
                }
                ++m_i;
                item->cp = u'B';
                return true;
            default:
                break;
        }
        if (isDigit(c)) {
            if (c == u'0' && (!has(1) || !isDigit(peek(1)))) {
                ++m_i;
                item->cp = 0;
                return true;
            }
            if (m_f.unicode) {
                fail(QStringLiteral("Invalid class escape"), at);
                return false;
            }
            if (c == u'8' || c == u'9') {
                ++m_i;
                item->cp = c.unicode();
                return true;
            }
            item->cp = readLegacyOctal();
            return true;
        }
        return readCharacterEscape(&item->cp);
    }

    void parseClass() {
        const qsizetype at = m_i;
        ++m_i;  // '['
        bool negated = false;
        if (peek() == u'^' && has(0)) {
            negated = true;
            ++m_i;
        }
        std::vector<Range> ranges;
        QString properties;
        auto addItem = [&](const ClassItem& item) {
            switch (item.kind) {
                case ClassItem::Char:
                    ranges.push_back({item.cp, item.cp});
                    break;
                case ClassItem::Set:
                    ranges.insert(ranges.end(), item.set.begin(), item.set.end());
                    break;
                case ClassItem::Property:
                    properties += item.property;
                    break;
            }
        };
        while (true) {
            if (atEnd()) {
                fail(QStringLiteral("Unterminated character class"), at);
                return;
            }
            if (peek() == u']') {
                ++m_i;
                break;
            }
            ClassItem first;
            if (!readClassItem(&first)) return;
            if (peek() == u'-' && has(1) && peek(1) != u']') {
                const qsizetype dash = m_i;
                ++m_i;
                ClassItem second;
                if (!readClassItem(&second)) return;
                if (first.kind != ClassItem::Char || second.kind != ClassItem::Char) {
                    if (m_f.unicode) {
                        fail(QStringLiteral("Invalid character class"), dash);
                        return;
                    }
                    addItem(first);
                    ranges.push_back({u'-', u'-'});
                    addItem(second);
                    continue;
                }
                if (first.cp > second.cp) {
                    fail(QStringLiteral("Range out of order in character class"), dash);
                    return;
                }
                ranges.push_back({first.cp, second.cp});
                continue;
            }
            addItem(first);
        }

        emitClass(std::move(ranges), negated, properties);
    }
};

}  // namespace

Translation translate(QStringView pattern, const RegexFlags& flags) {
    return Translator(pattern, flags).run();
}

}  // namespace tovik::regex_detail
