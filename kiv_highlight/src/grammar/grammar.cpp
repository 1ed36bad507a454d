/*
 * Turns shorthand rules into plain token and region rules by assembling regular expression text
 * from their fields. Literal fields pass through escapeLiteral or escapeClass first, while fields
 * that are patterns themselves, such as prefixes, suffixes and letters, go in raw. Nesting comes
 * from regions placed in their own pattern list, which works because that list is shared and can
 * be filled after the region exists.
 */
#include "kiv_highlight/src/grammar/grammar.h"

namespace tovik::highlight {

// The base class is initialised before the members, so the what() text is built while both
// arguments still hold their values.
GrammarException::GrammarException(QString grammar, QString message)
    : std::runtime_error((u"GrammarException("_qs + grammar + u"): "_qs + message).toStdString()),
      _grammar(std::move(grammar)),
      _message(std::move(message)) {}

QString escapeLiteral(QStringView text) {
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        if (QStringView(u"$()*+.?[\\]^{|}").contains(c)) out += u'\\';
        out += c;
    }
    return out;
}

// An unescaped hyphen could form a range: in a class, +-/ spans several characters, while +\-/ is
// just three.
QString escapeClass(QStringView text) {
    QString out;
    for (QChar c : text) {
        if (QStringView(u"\\][^-").contains(c)) out += u'\\';
        out += c;
    }
    return out;
}

QString EditingSyntax::toString() const {
    const QString block =
        blockComment ? u"("_qs + blockComment->first + u", "_qs + blockComment->second + u')' : u"null"_qs;
    return u"EditingSyntax(lineComment: "_qs + (lineComment.isNull() ? u"null"_qs : lineComment) +
           u", blockComment: "_qs + block + u", brackets: "_qs + brackets + u", quotes: "_qs + quotes + u')';
}

// Returned as non-const so that callers can still add to patterns, even the region itself, before
// handing it out.
std::shared_ptr<RegionRule> region(QString begin, QString end, QString scope, RuleList patterns) {
    auto r = std::make_shared<RegionRule>();
    r->begin = std::move(begin);
    r->end = std::move(end);
    r->scope = std::move(scope);
    *r->patterns = std::move(patterns);
    return r;
}

RulePtr backslashEscape() {
    static const RulePtr r = token(u"\\\\[\\s\\S]"_qs, u"string.escape"_qs);
    return r;
}

RulePtr hashInterpolation() {
    static const RulePtr r =
        std::make_shared<Interpolation>(u"#{"_qs, u"}"_qs, RuleList{include(u"$self"_qs)});
    return r;
}

RuleList LineComment::expand() const {
    return {token((afterSpace ? u"(?<=^|\\s)"_qs : QString()) + escapeLiteral(start) + u".*$"_qs, scope)};
}

RuleList BlockComment::expand() const {
    const QString o = escapeLiteral(open), c = escapeLiteral(close);
    if (!nested) return {region(o, c, scope, patterns)};
    auto inner = region(o, c, QString(), patterns);
    inner->patterns->push_back(inner);
    auto outer = region(o, c, scope, patterns);
    outer->patterns->push_back(inner);
    return {outer};
}

RuleList QuotedString::expand() const {
    const QString q = escapeLiteral(quote);
    QString end = q;
    // A doubled quote is content, so the end is refused before a second quote: in 'it''s' the pair
    // becomes an escape and the last quote closes.
    if (doubled) {
        end = q + u"(?!"_qs + q + u')';
    } else if (greedyClose) {
        // Refuses a close with one more quote character behind it: with triple quotes, """a""""
        // ends on the last three and keeps one as text.
        end = q + u"(?!"_qs + escapeLiteral(quote.right(1)) + u')';
    }
    // Stops an unclosed single-line string at the line's end instead of letting it swallow the
    // lines below.
    if (!multiline) end += u"|$"_qs;
    RuleList inner;
    if (doubled) inner.push_back(token(q + q, u"string.escape"_qs));
    if (!escape.isNull()) inner.push_back(token(escapeLiteral(escape) + u"[\\s\\S]"_qs, u"string.escape"_qs));
    inner.insert(inner.end(), patterns.begin(), patterns.end());
    return {region((prefix.isNull() ? QString() : prefix) + q, end, scope, inner)};
}

RuleList Interpolation::expand() const {
    auto r = region(escapeLiteral(open), escapeLiteral(close), u"interpolation"_qs, patterns);
    // Braces within the code must not close the interpolation: in #{ {a: 1} } the first } ends the
    // brace region and the second the interpolation. The insertion changes r's own copy of the
    // list, not the patterns field.
    if (close == u"}") {
        auto braces = std::make_shared<RegionRule>();
        braces->begin = u"\\{"_qs;
        braces->end = u"\\}"_qs;
        braces->patterns = r->patterns;  // the list that holds the brace region itself
        r->patterns->insert(r->patterns->begin(), braces);
    }
    return {r};
}

RuleList Numbers::expand() const {
    // With a separator, a run must begin and end with a digit: given _, it takes 1_000 whole but
    // leaves out a trailing underscore.
    auto run = [this](const QString& d) {
        if (separator.isNull()) return u'[' + d + u"]+"_qs;
        return u'[' + d + u"](?:["_qs + d + escapeClass(separator) + u"]*["_qs + d + u"])?"_qs;
    };
    const QString dec = u"(?:"_qs + run(u"0-9"_qs) + u"(?:\\."_qs + run(u"0-9"_qs) + u")?|\\."_qs +
                        run(u"0-9"_qs) + u")(?:[eE][+-]?"_qs + run(u"0-9"_qs) + u")?"_qs;
    QStringList forms;
    if (hex) forms << u"0[xX]"_qs + run(u"0-9a-fA-F"_qs);
    if (bin) forms << u"0[bB]"_qs + run(u"01"_qs);
    if (oct) forms << u"0[oO]"_qs + run(u"0-7"_qs);
    forms << dec;
    // The suffix is a pattern and its group is not optional, so a suffix that may be absent has to
    // match empty text itself.
    const QString suffixPart = suffix.isEmpty() ? QString() : u"(?:"_qs + suffix + u')';
    return {
        token(u"(?<![\\w$.])(?:"_qs + forms.join(u'|') + u')' + suffixPart + u"(?![\\w$])"_qs, u"number"_qs)};
}

RuleList Operators::expand() const {
    return {token(u'[' + escapeClass(chars) + u"]+"_qs, u"operator"_qs)};
}

RuleList Annotation::expand() const {
    return {token(escapeLiteral(prefix) + u"[A-Za-z_][\\w.]*"_qs, u"meta"_qs)};
}

// A backslash takes the next character with it, line feed included, so a directive continued on
// further lines is one token.
RuleList Preprocessor::expand() const {
    return {
        token(u"^[ \\t]*"_qs + escapeLiteral(marker) + u"[ \\t]*[A-Za-z_]\\w*(?:[^\\n\\\\]|\\\\[\\s\\S])*"_qs,
              u"meta"_qs)};
}

namespace {

// nested has neither lead nor suffix, so in q(a (b) c) the inner pair is balanced as plain text
// and only the last ) closes the literal.
std::shared_ptr<RegionRule> paired(const QString& lead, const QString& o, const QString& c,
                                   const RuleList& inner, const QString& suffix, const QString& scope,
                                   const QString& gap) {
    auto nested = region(o, c, QString(), inner);
    nested->patterns->push_back(nested);
    auto r = region(lead + gap + o, c + suffix, scope, inner);
    r->patterns->push_back(nested);
    return r;
}

const std::pair<QString, QString> kBrackets[] = {
    {u"("_qs, u")"_qs}, {u"["_qs, u"]"_qs}, {u"{"_qs, u"}"_qs}, {u"<"_qs, u">"_qs}};

}  // namespace

RuleList QuoteLike::expand() const {
    RuleList inner{backslashEscape()};
    if (interpolated) inner.push_back(include(u"interpolated"_qs));
    // The lookbehind leaves names alone: the letter in $s, %q or ->y is no operator.
    const QString lead = u"(?<![\\w$@%&>-])(?:"_qs + operators + u')';
    RuleList out;
    for (const auto& [o, c] : kBrackets) {
        out.push_back(paired(lead, escapeLiteral(o), escapeLiteral(c), inner, suffix, scope, u"\\s?"_qs));
    }
    for (const QString& d : {u"/"_qs, u"|"_qs, u"!"_qs, u"#"_qs, u","_qs}) {
        out.push_back(region(lead + escapeLiteral(d), escapeLiteral(d) + suffix, scope, inner));
    }
    return out;
}

RuleList PercentLiteral::expand() const {
    RuleList inner;
    if (interpolated) {
        inner = {backslashEscape(), hashInterpolation()};
    } else {
        // Without interpolation only a backslash or a delimiter can be escaped, so \n stays plain
        // string text.
        inner = {token(u"\\\\[\\\\()\\[\\]{}<>|!/]"_qs, u"string.escape"_qs)};
    }
    // Separates a literal from a remainder: x = %w(a) matches, 10%w(a) does not.
    const QString lead = u"(?<=^|[\\s(,=\\[{;|&!])%"_qs + letters;
    RuleList out;
    for (const auto& [o, c] : kBrackets) {
        out.push_back(paired(lead, escapeLiteral(o), escapeLiteral(c), inner, suffix, scope, QString()));
    }
    for (const QString& d : {u"|"_qs, u"!"_qs, u"/"_qs}) {
        out.push_back(region(lead + escapeLiteral(d), escapeLiteral(d) + suffix, scope, inner));
    }
    return out;
}

RuleList Sigils::expand() const {
    struct Row {
        QString letters;
        bool interpolated;
        QString scope;
    };
    // r and R have rows of their own for the regexp scope, so the string rows skip names starting
    // with them.
    const Row rows[] = {{u"r"_qs, true, u"regexp"_qs},
                        {u"R"_qs, false, u"regexp"_qs},
                        {u"[a-qs-z]"_qs, true, u"string"_qs},
                        {u"[A-QS-Z][A-Z]*"_qs, false, u"string"_qs}};
    const std::pair<QString, QString> pairs[] = {{u"("_qs, u")"_qs},   {u"["_qs, u"]"_qs}, {u"{"_qs, u"}"_qs},
                                                 {u"<"_qs, u">"_qs},   {u"/"_qs, u"/"_qs}, {u"|"_qs, u"|"_qs},
                                                 {u"\""_qs, u"\""_qs}, {u"'"_qs, u"'"_qs}};
    RuleList out;
    for (const Row& row : rows) {
        // Built whole rather than grown from one element: GCC 12 at -O3 reports the growth as an
        // out-of-bounds access (-Warray-bounds, a false positive inside std::vector).
        const RuleList inner =
            row.interpolated ? RuleList{backslashEscape(), hashInterpolation()} : RuleList{backslashEscape()};
        // Triple quotes are listed before single ones because ~s" also fits the start of ~s""".
        for (const QString& d : {u"\"\"\""_qs, u"'''"_qs}) {
            out.push_back(region(u'~' + row.letters + d, d + u"[a-zA-Z]*"_qs, row.scope, inner));
        }
        for (const auto& [o, c] : pairs) {
            out.push_back(region(u'~' + row.letters + escapeLiteral(o), escapeLiteral(c) + u"[a-zA-Z]*"_qs,
                                 row.scope, inner));
        }
    }
    return out;
}

}  // namespace tovik::highlight
