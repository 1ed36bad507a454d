// The diffcoeff package: derivatives as fractions, slash fractions or compact forms shaped by
// layered text settings (defaults, form defaults, named variants and \difdef), Jacobians and rows
// of differentials.
#include <QHash>
#include <QSet>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

using Settings = QHash<QString, QString>;
using Entries = std::vector<std::pair<const char*, const char*>>;

// The base layer under every form. keysFrom lays the form's entries, \difdef texts and the variant
// over it, and a later value replaces an earlier one. Keys that start with * take effect only in a
// starred derivative.
const Entries& difDefaults() {
    static const Entries d = {
        {"style", "frac"},
        {"slash-tok", "/"},
        {"slash-sep", "0 mu"},
        {"derivand-sep", "3 mu plus 1 mu minus 2 mu"},
        {"op-symbol", "\\mathrm{d}"},
        {"op-order-nudge", "0 mu"},
        {"op-sub-nudge", "0 mu"},
        {"var-sup-nudge", "1 mu"},
        {"multi-term-sep", "2 mu plus 1 mu minus 1 mu"},
        {"term-sep-adjust", "-1 mu"},
        {"dots", "\\cdots"},
        {"long-var-wrap", "d(v)"},
        {"lvwrap-Ldelim", "\\mleft("},
        {"lvwrap-Rdelim", "\\mright)"},
        {"lvwrap-sup-nudge", "-1 mu"},
        {"difcc-var-ord", "^{#1}"},
        {"outer-Ldelim", "\\left("},
        {"outer-Rdelim", "\\right)"},
        {"elbowroom", "0 mu"},
        {"sub-nudge", "-5 mu"},
        {"*inner-wrap", "false"},
        {"*inner-Ldelim", "("},
        {"*inner-Rdelim", ")"},
        {"*outer-Ldelim", "\\bigl["},
        {"*outer-Rdelim", "\\bigr]"},
        {"*sub-nudge", "0 mu"},
    };
    return d;
}

// Returns just the differences from difDefaults, so "f" gets an empty list. Entries are inserted
// in list order, so the partial ones would win over the family's own on a shared key.
Entries formDefaults(const QString& form) {
    const Entries partial = {{"op-symbol", "\\partial"}, {"op-order-nudge", "1 mu"}};
    Entries e;
    auto plus = [&](const Entries& more) { e.insert(e.end(), more.begin(), more.end()); };
    if (form == "fp") plus(partial);
    if (form == "s" || form == "sp") {
        plus({{"style", "/"},
              {"derivand-sep", "2 mu plus 1 mu minus 2 mu"},
              {"dots", "\\ldots"},
              {"outer-Ldelim", "("},
              {"outer-Rdelim", ")"},
              {"sub-nudge", "0 mu"},
              {"*inner-wrap", "true"}});
        if (form == "sp") plus(partial);
    }
    if (form == "c" || form == "cp") {
        plus({{"style", "_"},
              {"derivand-sep", "1 mu plus 1 mu minus 1 mu"},
              {"multi-term-sep", "1 mu"},
              {"term-sep-adjust", "0 mu"},
              {"dots", "\\ldots"},
              {"outer-Ldelim", "\\bigl("},
              {"outer-Rdelim", "\\bigr)"},
              {"sub-nudge", "-2 mu"}});
        if (form == "cp") plus(partial);
    }
    if (form == "j") plus({{"op-symbol", "\\partial"}, {"outer-Ldelim", ""}, {"outer-Rdelim", ""}});
    if (form == "l") plus({{"style", "dl"}, {"outer-Ldelim", "\\,"}, {"outer-Rdelim", ""}});
    return e;
}

// A variant may need several of these, because its settings can differ by form: "D" has one entry
// for "f,s" and another for "c".
struct VariantEntry {
    const char* forms;
    Entries settings;
};

// Built once on first use and read-only afterwards. The entries are overrides, not complete
// settings, and one applies only if its form list names the current form: without a \difdef, the
// variant "D" changes nothing for "fp".
const QHash<QString, std::vector<VariantEntry>>& difVariants() {
    static const QHash<QString, std::vector<VariantEntry>> v = [] {
        QHash<QString, std::vector<VariantEntry>> t;
        const Entries sSettings = {{"style", "sfrac"},          {"slash-sep", "-2 mu, -1 mu"},
                                   {"derivand-sep", "0 mu"},    {"multi-term-sep", "0 mu"},
                                   {"term-sep-adjust", "0 mu"}, {"var-sup-nudge", "0 mu"},
                                   {"lvwrap-sup-nudge", "0 mu"}};
        Entries sStar = sSettings;
        sStar.push_back({"*slash-sep", "-1 mu, -1 mu"});
        Entries sd = sSettings;
        sd.push_back({"op-symbol", "\\delta"});
        t["D"] = {{"f,s", {{"op-symbol", "\\mathrm{D}"}}},
                  {"c", {{"op-symbol", "\\mathrm{D}"}, {"op-sub-nudge", "-2 mu"}}}};
        t["d'"] = {
            {"f,s,c", {{"op-symbol", "d"}, {"op-order-nudge", "1 mu"}, {"*slash-sep", "0 mu, -1 mu"}}}};
        t["D'"] = {{"f,s", {{"op-symbol", "D"}, {"op-order-nudge", "1 mu"}, {"*slash-sep", "-1 mu"}}},
                   {"c", {{"op-symbol", "D"}, {"op-sub-nudge", "-2 mu"}}}};
        t["gd"] = {{"f,s", {{"op-symbol", "\\delta"}}}};
        t["gD"] = {{"f,s", {{"op-symbol", "\\Delta"}}}};
        // op-symbol-alt gives the denominator its own operator, here \nabla above and \mathrm{d}
        // below. diffcoeff reads it for the forms "f" and "s" alone.
        t["n"] = {
            {"f,s",
             {{"op-symbol", "\\nabla"}, {"op-symbol-alt", "\\mathrm{d}"}, {"*slash-sep", "-2mu, 0mu"}}}};
        t["t"] = {{"f,fp",
                   {{"style", "tfrac"},
                    {"derivand-sep", "1 mu plus 1 mu minus 1 mu"},
                    {"multi-term-sep", "0 mu"},
                    {"term-sep-adjust", "0 mu"},
                    {"lvwrap-sup-nudge", "0 mu"},
                    {"outer-Ldelim", "\\bigl("},
                    {"outer-Rdelim", "\\bigr)"},
                    {"elbowroom", "-2 mu"},
                    {"sub-nudge", "-3 mu"}}}};
        t["]"] = {{"f,fp,s,sp",
                   {{"outer-Ldelim", "\\left["},
                    {"outer-Rdelim", "\\right]"},
                    {"elbowroom", "1 mu"},
                    {"sub-nudge", "0 mu"}}}};
        t["(dv)"] = {{"f,fp", {{"long-var-wrap", "(dv)"}}}};
        t["dv"] = {{"f,fp", {{"long-var-wrap", "dv"}}}};
        t["dv_"] = {{"f,fp", {{"long-var-wrap", "dv"}, {"var-sup-nudge", "-1 mu"}}}};
        // A starred \difs takes -1 mu on both sides of the slash from *slash-sep. The "sp" entry
        // lacks that key, so its starred form keeps -2 mu and -1 mu.
        t["s"] = {{"s", sStar}, {"sp", sSettings}};
        t["sd"] = {{"s", sd}};
        t["0"] = {{"s,sp",
                   {{"style", "auto"},
                    {"outer-Ldelim", "\\left["},
                    {"outer-Rdelim", "\\right]"},
                    {"sub-nudge", "0 mu"},
                    {"*inner-Ldelim", "\\mleft("},
                    {"*inner-Rdelim", "\\mright)"},
                    {"*outer-Ldelim", "\\left["},
                    {"*outer-Rdelim", "\\right]"}}}};
        t["1"] = {{"s,sp",
                   {{"style", "big"},
                    {"outer-Ldelim", "\\bigl("},
                    {"outer-Rdelim", "\\bigr)"},
                    {"sub-nudge", "-2 mu"},
                    {"*inner-wrap", "true"},
                    {"*inner-Ldelim", "\\bigl("},
                    {"*inner-Rdelim", "\\bigr)"},
                    {"*outer-Ldelim", "\\bigl["},
                    {"*outer-Rdelim", "\\bigr]"}}}};
        t["cd"] = {{"s,sp", {{"dots", "\\cdots"}}}};
        t["|"] = {{"f,fp,s,sp",
                   {{"outer-Ldelim", "\\left."}, {"outer-Rdelim", "\\right|"}, {"sub-nudge", "0 mu"}}}};
        t["bD"] = {{"c", {{"op-symbol", "\\mathbf{D}"}, {"op-sub-nudge", "-2 mu"}}}};
        t["dl"] = {{"c,cp", {{"style", "dl"}, {"multi-term-sep", "1 mu"}, {"term-sep-adjust", "-1 mu"}}}};
        t["d^"] = {{"c,cp", {{"style", "d^"}, {"multi-term-sep", "1 mu"}, {"term-sep-adjust", "-1 mu"}}}};
        t["cc"] = {{"cp",
                    {{"style", "cc"},
                     {"op-order-nudge", "1 mu"},
                     {"multi-term-sep", "0 mu"},
                     {"term-sep-adjust", "-1 mu"},
                     {"var-sup-nudge", "0 mu"}}}};
        t["p"] = {{"l", {{"op-symbol", "\\partial"}}}};
        t["b"] = {{"l", {{"op-symbol", "\\mathrm{d}\\mathbf"}}}};
        t["dn"] = {{"l", {{"style", "d^"}}}};
        t["+"] = {{"l", {{"multi-term-sep", "0 mu +"}, {"term-sep-adjust", "0 mu"}, {"outer-Ldelim", ""}}}};
        t["-"] = {{"l", {{"multi-term-sep", "0 mu -"}, {"term-sep-adjust", "0 mu"}, {"outer-Ldelim", ""}}}};
        t["/"] = {{"j", {{"style", "/"}}}};
        t["bk"] = {{"s",
                    {{"slash-tok", ""},
                     {"op-symbol", ""},
                     {"multi-term-sep", "3mu\\middle|\\mskip3mu"},
                     {"outer-Ldelim", "\\left\\langle"},
                     {"outer-Rdelim", "\\right\\rangle"}}}};
        return t;
    }();
    return v;
}

// Compares whole list items, so "f" does not match an entry listed for "fp" alone.
bool formListHas(const char* forms, const QString& form) {
    return QString::fromLatin1(forms).split(u',').contains(form);
}

// Reads "key=value" pairs separated by commas outside braces: "style=/, op-symbol={\mathrm{D}}"
// gives "/" and "\mathrm{D}". A repeated key keeps its last value, which \difdef relies on when it
// appends new settings to old ones.
Settings parseKeys(const QString& text) {
    Settings s;
    int depth = 0;
    qsizetype start = 0;
    auto piece = [&](const QString& p) {
        // Splitting at the first equals sign lets a value contain further ones. A piece without
        // any is ignored, which also disposes of the empty piece after a trailing comma.
        const qsizetype eq = p.indexOf(u'=');
        if (eq < 0) return;
        QString value = p.mid(eq + 1).trimmed();
        if (value.startsWith(u'{') && value.endsWith(u'}') && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        s.insert(p.left(eq).trimmed(), value);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;  // "\{" and "\}" (delimiters such as outer-Ldelim=\{) are no group
        else if (text[i] == u'{')
            ++depth;
        else if (text[i] == u'}')
            --depth;
        else if (text[i] == u',' && depth == 0) {
            piece(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The last pair has no comma after it, so the loop leaves it to be handled here.
    piece(text.mid(start));
    return s;
}

// The name under which difdef stores settings in the macro table and difKeys finds them again. An
// empty variant stands for the whole form: "\diffcoeff@f@" holds what applies to "f" with or
// without a variant.
QString userName(const QString& form, const QString& variant) {
    return "\\diffcoeff@" + form + "@" + variant;
}

// Applies the layers from general to specific, and this order is what gives the later ones
// precedence. A user's definition of a variant replaces the built-in entries instead of adding to
// them, so difdef has to copy those entries into the definition it stores.
Settings keysFrom(const Macro& formWide, const std::optional<QString>& variant, const Macro& variantDef,
                  const QString& form) {
    Settings s;
    for (const auto& [k, v] : difDefaults()) s.insert(k, v);
    for (const auto& [k, v] : formDefaults(form)) s.insert(k, v);
    auto merge = [&](const Settings& more) {
        for (auto it = more.cbegin(); it != more.cend(); ++it) s.insert(it.key(), it.value());
    };
    if (formWide.isToken()) merge(parseKeys(text(formWide.body())));
    if (variant) {
        if (variantDef.isToken()) {
            merge(parseKeys(text(variantDef.body())));
        } else {
            for (const VariantEntry& e : difVariants().value(*variant))
                if (formListHas(e.forms, form))
                    for (const auto& [k, v] : e.settings) s.insert(k, v);
        }
    }
    return s;
}

Settings difKeys(MacroExpander& e, const std::optional<QString>& variant, const QString& form) {
    const Macro formWide = e.table()[userName(form, QString())];
    const Macro variantDef = variant ? e.table()[userName(form, *variant)] : Macro();
    // User definitions can change between two calls, so settings that involve them are worked out
    // afresh and stay out of the cache below.
    if (formWide.isToken() || variantDef.isToken()) return keysFrom(formWide, variant, variantDef, form);
    // Built-in settings are cached per form and known variant only: a typed name the table does not
    // know would otherwise add an entry for every new spelling.
    thread_local QHash<QString, Settings> builtin;
    // An unknown variant shares the form's plain key and gets the same settings as no variant. The
    // cached result must therefore be built without it too, as the call below does.
    const bool known = !variant || difVariants().contains(*variant);
    const QString key = form + "@" + (known ? variant.value_or(QString()) : QString());
    if (auto it = builtin.constFind(key); it != builtin.cend()) return *it;
    Settings s = keysFrom({}, known ? variant : std::nullopt, {}, form);
    builtin.insert(key, s);
    return s;
}

// Glue texts are read by hand: "-?[\d.]+" numbers, "mu" units, "plus"/"minus" stretch parts.
namespace glue {

// Takes ASCII digits only, where QChar::isDigit would also accept those of other scripts.
bool numberChar(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// The end of "-?[\d.]+" at i, or i when there is none.
qsizetype numberEnd(const QString& t, qsizetype i) {
    qsizetype j = i < t.size() && t[i] == u'-' ? i + 1 : i;
    const qsizetype digits = j;
    while (j < t.size() && numberChar(t[j])) ++j;
    return j == digits ? i : j;
}

qsizetype spacesEnd(const QString& t, qsizetype i) {
    while (i < t.size() && t[i].isSpace()) ++i;
    return i;
}

// The end of "\s*(plus|minus)\s*-?[\d.]+\s*(mu|fil+)" at i, or i when it does not match there.
qsizetype stretchEnd(const QString& t, qsizetype i) {
    qsizetype j = spacesEnd(t, i);
    const QStringView rest = QStringView(t).mid(j);
    if (rest.startsWith(u"plus"))
        j += 4;
    else if (rest.startsWith(u"minus"))
        j += 5;
    else
        return i;
    // Keyword, number and unit must all be present. "plus 1" without a unit returns i, so skipOf
    // keeps it as ordinary text instead of dropping half of it.
    const qsizetype n = spacesEnd(t, j);
    j = numberEnd(t, n);
    if (j == n) return i;
    j = spacesEnd(t, j);
    if (QStringView(t).mid(j).startsWith(u"mu")) return j + 2;
    if (!QStringView(t).mid(j).startsWith(u"fil")) return i;
    j += 3;
    while (j < t.size() && t[j] == u'l') ++j;
    return j;
}

}  // namespace glue

// Turns a glue setting into TeX text with its natural width alone. "3 mu plus 1 mu minus 2 mu"
// loses both stretch parts, closes up to "3mu" and comes back as "\mskip3mu".
QString skipOf(const QString& value) {
    // Drop the stretch parts.
    QString v;
    for (qsizetype i = 0; i < value.size();) {
        if (const qsizetype e = glue::stretchEnd(value, i); e > i) {
            i = e;
        } else if (value[i].isSpace()) {
            // A failed match over a run of blanks fails from each of them: copy the run.
            const qsizetype e2 = glue::spacesEnd(value, i);
            v += QStringView(value).mid(i, e2 - i);
            i = e2;
        } else {
            v += value[i++];
        }
    }
    // "(-?[\d.]+)\s*mu" becomes the number directly followed by "mu".
    QString w;
    for (qsizetype i = 0; i < v.size();) {
        const qsizetype n = glue::numberEnd(v, i);
        if (n == i) {
            w += v[i++];
            continue;
        }
        const qsizetype u = glue::spacesEnd(v, n);
        if (QStringView(v).mid(u).startsWith(u"mu")) {
            w += QStringView(v).mid(i, n - i);
            w += u"mu";
            i = u + 2;
        } else {
            // No later start inside this number can reach a "mu" either.
            w += QStringView(v).mid(i, n - i);
            i = n;
        }
    }
    w = w.trimmed();
    // A leading "-?[\d.]+mu" is the natural width.
    const qsizetype n = glue::numberEnd(w, 0);
    // A value that does not start with a width is passed on as text, so a setting may hold
    // something other than glue. What follows a leading width is kept: "0 mu +" becomes " +",
    // which is how the "+" variant of \dl puts a sign between its terms.
    if (n == 0 || !QStringView(w).mid(n).startsWith(u"mu")) return w;
    const QString number = w.left(n), rest = w.mid(n + 2);
    bool ok = false;
    const double x = number.toDouble(&ok);
    // A zero width needs no \mskip, so the many "0 mu" defaults add nothing to the output.
    if (ok && x == 0) return rest;
    return "\\mskip" + number + "mu" + rest;
}

// Looks up a setting and converts it with skipOf; a missing key gives an empty string. The cache
// is keyed by the value's text, on which the result solely depends, so it cannot go stale and
// different keys with equal values share an entry.
QString diffcoeffSkip(const Settings& s, const QString& key) {
    if (!s.contains(key)) return {};
    thread_local QHash<QString, QString> cache;
    const QString v = s.value(key);
    if (auto it = cache.constFind(v); it != cache.cend()) return *it;
    // Users can write any number of different values, so the cache is emptied when full to bound
    // its size.
    if (cache.size() >= 256) cache.clear();
    const QString r = skipOf(v);
    cache.insert(v, r);
    return r;
}

// True for "\partial" but not for "d" or "\{": the trailing ASCII letters must exist and follow a
// backslash.
bool endsWithControlWord(const QString& t) {
    qsizetype i = t.size();
    while (i > 0 && t[i - 1].unicode() < 128 && t[i - 1].isLetter()) --i;
    return i < t.size() && i > 0 && t[i - 1] == u'\\';
}

// Keeps a control word from swallowing the letters after it: "\partial" and "f" join as "\partial
// f", while "d" and "f" join as "df".
QString cat(const QString& l, const QString& r) {
    if (endsWithControlWord(l) && !r.isEmpty() && r[0].unicode() < 128 && r[0].isLetter()) return l + " " + r;
    return l + r;
}

// One control word, one control symbol (not a line end), or one code unit other than \, { and }.
bool oneToken(const QString& t) {
    // This also turns away a lone backslash or brace, and an empty text fails the size test on the
    // next line.
    if (t.size() == 1) return t[0] != u'\\' && t[0] != u'{' && t[0] != u'}';
    if (t.size() < 2 || t[0] != u'\\') return false;
    if (t.size() == 2) {
        const char16_t c = t[1].unicode();
        return c != u'\n' && c != u'\r' && c != 0x2028 && c != 0x2029;
    }
    for (qsizetype i = 1; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// True for one token or one brace group that spans the whole text. It decides whether a function
// needs space before it and whether a variable with an exponent must be wrapped.
bool single(const QString& text) {
    const QString t = text.trimmed();
    if (oneToken(t)) return true;
    if (!t.startsWith(u'{') || !t.endsWith(u'}')) return false;
    int depth = 0;
    // Both ends being braces is not enough: in "{a}{b}" the depth returns to zero at index 2,
    // before the end, so the text is two groups and not one.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'{')
            ++depth;
        else if (t[i] == u'}' && --depth == 0)
            return i == t.size() - 1;
    }
    return false;
}

// Reads an optional variant name between two dots, as in \diff.D.{f}{x}. Without a leading dot
// nothing but spaces is consumed.
std::optional<QString> readVariant(MacroExpander& e) {
    e.skipRawSpaces();
    if (!e.peekRaw().isChar(u'.')) return std::nullopt;
    e.popRaw();
    return text(until(e, u'.', u'.')).trimmed();
}

// An order that is an integer literal: optionally signed decimal digits, or "0x" and hex digits.
std::optional<qint64> integerLiteral(const QString& t) {
    // "-3" gives -3 and "0x1F" gives 31, while "k" gives nothing. A number beyond qint64 gives
    // nothing as well, so diffcoeff treats it as symbolic and writes it out as typed.
    QString s = t.trimmed();
    const bool neg = s.startsWith(u'-');
    if (neg || s.startsWith(u'+')) s = s.mid(1);
    const bool hex = s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"));
    if (hex) s = s.mid(2);
    if (s.isEmpty()) return std::nullopt;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const bool digit = u >= '0' && u <= '9';
        const bool hexDigit = (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!digit && !(hex && hexDigit)) return std::nullopt;
    }
    bool ok = false;
    const qint64 v = s.toLongLong(&ok, hex ? 16 : 10);
    if (!ok) return std::nullopt;
    return neg ? qint64(0 - quint64(v)) : v;
}

// Builds the command for one form. The lambda reads its input in a fixed order: variant, two
// stars, orders, an angle-bracket part, two arguments and the point. It then makes the derivative
// as text in H and finally sets the delimiters and point around it.
Macro diffcoeff(const QString& form) {
    return Macro::function([form](MacroExpander& e, const Token& by) {
        const auto variant = readVariant(e);
        const Settings S = difKeys(e, variant, form);
        // The first letter picks the layout: "f" and "fp" share one, as do "s" and "sp", and "c"
        // and "cp".
        const QChar family = form[0];
        // The first star places the function after the operator instead of in the numerator; the
        // second makes the variables come before the function. The compact family always places
        // the function after, so it counts as starred even without a star.
        const bool append = star(e);
        const bool swap = star(e);
        const bool starred = append || family == u'c';
        const QString O = S.value("op-symbol");
        const QString O2 =
            (form == "f" || form == "s") && S.contains("op-symbol-alt") ? S.value("op-symbol-alt") : O;
        const QString style = S.value("style");
        const auto orders = e.readOptionalArgument();
        e.skipRawSpaces();
        // An angle-bracket part is consumed and dropped, because otherwise its "<" would be taken
        // for the first argument.
        if (e.peekRaw().isChar(u'<')) {
            e.popRaw();
            (void)until(e, u'<', u'>');
        }
        const MacroArgument first = e.readArgument();
        if (first.missing) return out(by, first.end, {"\\frac{" + O, first});
        const MacroArgument second = e.readArgument();
        const MacroArgument& varsArg = swap ? first : second;
        const MacroArgument& funArg = swap ? second : first;
        int end = varsArg.end;
        std::optional<MacroArgument> point;
        if (!varsArg.missing) {
            point = e.readOptionalArgument();
            if (point) end = point->end;
        }
        // Empty names are dropped before the orders are matched, so the positions in the order
        // list refer to the names that remain.
        QStringList V;
        for (const QString& v : splitCommas(text(varsArg)))
            if (!v.isEmpty()) V << v;
        const std::optional<QStringList> L =
            orders ? std::optional(splitCommas(text(*orders))) : std::nullopt;
        QStringList ord;
        // Gives each variable an order by position, with "1" where the list is short or has a gap:
        // "[2,,3]" over x,y,z yields 2, 1, 3. This keeps ord as long as V, which the loops below
        // rely on when they index both.
        for (qsizetype i = 0; i < V.size(); ++i) {
            if (L && i < L->size() && !(*L)[i].isEmpty())
                ord << (*L)[i];
            else if (L && V.size() == 1 && L->size() == 1)
                ord << (*L)[0];
            else
                ord << "1";
        }
        // N is the total order shown on the operator. Integer orders are summed, so 2 and 1 give
        // "3"; as soon as one is symbolic the orders are joined as text, so n and 2 give "n+2".
        QString N;
        {
            qint64 sum = 0;
            bool numeric = true;
            for (const QString& o : ord) {
                const auto v = integerLiteral(o);
                if (!v)
                    numeric = false;
                else
                    sum = qint64(quint64(sum) + quint64(*v));
            }
            if (numeric) {
                N = QString::number(sum);
            } else {
                QStringList parts;
                for (const QString& o : ord)
                    if (o != "1") parts << o;
                N = parts.join(u'+');
            }
        }
        const QString on = diffcoeffSkip(S, "op-order-nudge"), vn = diffcoeffSkip(S, "var-sup-nudge");
        const QString ms = diffcoeffSkip(S, "multi-term-sep"), ta = diffcoeffSkip(S, "term-sep-adjust");
        const QString F = text(funArg);
        // The gap before the function is needed when it stands after the operator or is more than
        // one token: \diff{f}{x} has none, but \diff{f(x)}{x} puts "\mskip3mu" between the
        // operator and f(x).
        QString g;
        if (starred || !single(F))
            g = starred && S.contains("*derivand-sep") ? diffcoeffSkip(S, "*derivand-sep")
                                                       : diffcoeffSkip(S, "derivand-sep");
        QString D = g + F;
        const bool wrapValue =
            (S.contains("*inner-wrap") ? S.value("*inner-wrap") : S.value("inner-wrap")) == "true";
        QString H;
        if (family == u'f' || family == u's') {
            // A total order of 1 is not written, so a plain first derivative has a bare operator
            // on top.
            QString num = O + (N != "1" ? "^{" + on + N + "}" : QString());
            QString den;
            for (qsizetype i = 0; i < V.size(); ++i) {
                const QString& v = V[i];
                const QString& k = ord[i];
                // Builds one denominator term. Order 1 gives "\mathrm{d} x"; order 2 on a single
                // token gives "\mathrm{d} x^{\mskip1mu2}". A longer variable such as "x_i" is
                // wrapped when it has an exponent, to show what the exponent belongs to.
                QString term;
                if (k == "1")
                    term = O2 + " " + v;
                else if (single(v))
                    term = O2 + " " + v + "^{" + vn + k + "}";
                else {
                    // By default "x_i" with order 2 becomes
                    // "\mathrm{d}\mleft(x_i\mright)^{\mskip-1mu2}". In the "dv" case the empty
                    // group separates an operator such as \partial from a variable that starts
                    // with a letter.
                    const QString lw = diffcoeffSkip(S, "lvwrap-sup-nudge");
                    const QString wrap = S.value("long-var-wrap");
                    if (wrap == "dv")
                        term = O2 + "{}" + v + "^{" + lw + k + "}";
                    else if (wrap == "(dv)")
                        term = "(" + O2 + " " + v + ")^{" + lw + k + "}";
                    else
                        term = O2 + S.value("lvwrap-Ldelim") + v + S.value("lvwrap-Rdelim") + "^{" + lw + k +
                               "}";
                }
                den += term;
                // An exponent already sets its term apart, so the space after it is adjusted on
                // both sides. With the defaults that is -1 + 2 - 1 = 0 mu, against 2 mu after a
                // term of order 1. Nothing follows the last term.
                if (i + 1 < V.size()) den += k != "1" ? ta + ms + ta : ms;
            }
            // Unstarred, the function moves into the numerator, and D must be emptied or it would
            // appear a second time after the fraction.
            if (!starred) {
                num = cat(num, D);
                D.clear();
            } else if (S.value("*op-set-left") == "true") {
                // \mathrlap gives the numerator no width and \hphantom then adds the width of the
                // denominator, so the operator starts at the left edge instead of being centred.
                num = "\\mathrlap{" + diffcoeffSkip(S, "*italic-nudge") + num + "}\\hphantom{" + den + "}";
            }
            if (style == "frac" || style == "tfrac" || style == "dfrac") {
                H = "\\" + style + "{" + num + "}{" + den + "}" + D;
            } else {
                const QString sepValue =
                    starred && S.contains("*slash-sep") ? S.value("*slash-sep") : S.value("slash-sep");
                // One value serves both sides of the slash, since it is then first and last at
                // once. Two values are split: "-2 mu, -1 mu" gives -2 mu before the slash and -1
                // mu after it.
                const QStringList seps = splitCommas(sepValue);
                const QString sl = skipOf(seps.first()), sr = skipOf(seps.last());
                const QString tok = S.value("slash-tok");
                // Brackets around the operator separate it from the function behind it:
                // \difs*{f}{x} gives "(\mathrm{d}/\mathrm{d} x)\mskip2muf".
                const bool inner = starred && wrapValue;
                const QString il = inner ? S.value("*inner-Ldelim") : QString();
                const QString ir = inner ? S.value("*inner-Rdelim") : QString();
                // "auto" needs the invisible \left. and \right. because \middle is valid only
                // inside such a pair. The big styles use their own name as the command before the
                // slash, and any style not named here gives a plain slash.
                QString G;
                if (style == "sfrac")
                    G = "{}^{" + num + "}" + sl + tok + sr + "{}_{" + den + "}";
                else if (style == "auto")
                    G = "\\left." + num + "\\vphantom{" + den + "}" + sl + "\\middle" + tok + sr + den +
                        "\\right.";
                else if (style == "big" || style == "Big" || style == "bigg" || style == "Bigg")
                    G = num + sl + "\\" + style + tok + sr + den;
                else
                    G = num + sl + tok + sr + den;
                // cat is used because, without a gap, a closing delimiter that is a control word
                // could run into the first letter of the function.
                H = cat(il + G + ir, D);
            }
        } else {
            QStringList parts;
            if (style == "cc") {
                // Puts the variables under a single operator with the total order above it:
                // \difcp.cc.{f}{x,y} starts with "\partial_{{}xy}^{\mskip1mu2}".
                QStringList T;
                for (qsizetype i = 0; i < V.size(); ++i) {
                    QString t = V[i];
                    // The setting is a template whose #1 takes the nudge and the order, so the
                    // default "^{#1}" turns x with order 2 into "x^{2}" when the nudge is zero.
                    if (ord[i] != "1") t += QString(S.value("difcc-var-ord")).replace("#1", vn + ord[i]);
                    T << t;
                }
                const QString sup = N == "1" ? QString() : "^{" + on + N + "}";
                H = cat(O + "_{" + diffcoeffSkip(S, "op-sub-nudge") + "{}" + T.join(ms) + "}" + sup, D);
            } else if (style == "d^" || style == "dl") {
                // These two styles repeat the operator for each variable and write its order even
                // when it is 1.
                for (qsizetype i = 0; i < V.size(); ++i) parts << O + "^{" + on + ord[i] + "}_{" + V[i] + "}";
                H = cat(parts.join(ms), D);
            } else {
                // With a symbolic order present, ph collects the orders other than 1 as an
                // invisible strut, so that the superscripts of the terms reach the same height. If
                // the orders are all integers it is emptied and no strut is used.
                bool allInt = true;
                QString ph;
                for (const QString& o : ord) {
                    if (!integerLiteral(o)) allInt = false;
                    if (o != "1") ph += o;
                }
                if (allInt) ph.clear();
                for (qsizetype i = 0; i < V.size(); ++i) {
                    QString t = O + "_{" + diffcoeffSkip(S, "op-sub-nudge") + "{}" + V[i] + "}";
                    // With a strut, a term of order 1 gets a superscript too, holding nothing
                    // visible. For orders n and 1 under "c", x gets "^{\vphantom{n}n}" and y gets
                    // "^{\vphantom{n}}".
                    if (ord[i] != "1" || !ph.isEmpty())
                        t += "^{" + on + (ph.isEmpty() ? QString() : "\\vphantom{" + ph + "}") +
                             (ord[i] != "1" ? ord[i] : QString()) + "}";
                    parts << t;
                }
                H = cat(parts.join(ms), D);
            }
        }
        // Without a point there are no outer delimiters. The braces make the derivative one unit,
        // so that a script typed after it applies to the whole.
        if (!point) return out(by, end, {"{" + H + "}"});
        // If the operator was already bracketed inside, the outer pair switches to its starred
        // version. A starred \difs thus gets "\bigl[" and "\bigr]" around its inner parentheses.
        const bool wrap = starred && wrapValue;
        const QString Ld = wrap ? S.value("*outer-Ldelim") : S.value("outer-Ldelim");
        const QString Rd = wrap ? S.value("*outer-Rdelim") : S.value("outer-Rdelim");
        const QString nudge = wrap ? diffcoeffSkip(S, "*sub-nudge") : diffcoeffSkip(S, "sub-nudge");
        const QString er = diffcoeffSkip(S, "elbowroom");
        Pieces p{"{" + Ld + er + H + er + Rd};
        // An empty point still draws the delimiters but adds no subscript. The point is handed
        // over as the argument itself and not as text, unlike the function and the variables.
        if (!text(*point).trimmed().isEmpty()) add(p, {"_{" + nudge, *point, "}"});
        p.push_back("}");
        return out(by, end, p);
    });
}

// Writes a Jacobian as one operator before each bracketed list. The default is
// "\frac{\partial(u,v)}{\partial(x,y)}", and the "/" variant gives
// "{\partial(u,v)/\partial(x,y)}".
Macro jacob() {
    return Macro::function([](MacroExpander& e, const Token& by) {
        const auto variant = readVariant(e);
        const Settings S = difKeys(e, variant, "j");
        const QString O = S.value("op-symbol");
        const MacroArgument a = e.readArgument();
        // If the first argument is missing, the second is not read either but marked missing at
        // the same end, so that b.end is valid in both cases.
        const MacroArgument b = a.missing ? MacroArgument{{}, a.end, true} : e.readArgument();
        if (S.value("style") == "/" || S.value("style") == "sfrac")
            return out(by, b.end, {"{" + O + "(", a, ")/" + O + "(", b, ")}"});
        return out(by, b.end, {"\\frac{" + O + "(", a, ")}{" + O + "(", b, ")}"});
    });
}

// Writes a row of differentials, as used after an integral: \dl{x,y} gives "{\,\mathrm{d}
// x\mskip2mu\mathrm{d} y}". The optional order applies to every variable in the row.
Macro dl() {
    return Macro::function([](MacroExpander& e, const Token& by) {
        const auto variant = readVariant(e);
        const Settings S = difKeys(e, variant, "l");
        const QString O = S.value("op-symbol");
        const auto order = e.readOptionalArgument();
        const MacroArgument vars = e.readArgument();
        const QString k = order ? text(*order).trimmed() : QString();
        // An explicit order of 1 gives the same output as none.
        const bool counts = order && k != "1";
        const QString on = diffcoeffSkip(S, "op-order-nudge"), vn = diffcoeffSkip(S, "var-sup-nudge");
        QStringList terms;
        for (const QString& v : splitCommas(text(vars))) {
            if (v.isEmpty()) continue;
            // The style decides what carries the order: "d^" puts it on the operator, as in
            // "\mathrm{d}^{n} x", and the others put it on the variable.
            if (S.value("style") == "d^")
                terms << O + (counts ? "^{" + on + k + "}" : QString()) + " " + v;
            else
                terms << O + " " + v + (counts ? "^{" + vn + k + "}" : QString());
        }
        // The adjustment makes up for exponents, and since the terms share one order it applies to
        // every gap or to none.
        const QString a = counts ? diffcoeffSkip(S, "term-sep-adjust") : QString();
        const QString er = diffcoeffSkip(S, "elbowroom");
        const QString body = terms.join(a + diffcoeffSkip(S, "multi-term-sep") + a);
        return out(by, vars.end,
                   {"{" + S.value("outer-Ldelim") + er + body + er + S.value("outer-Rdelim") + "}"});
    });
}

// Stores settings for a variant of one or more forms, or for the whole form if the variant is
// empty. The new settings go after those already in force, and since parseKeys lets the last value
// win, repeated definitions add up. The command itself produces no output.
Macro difdef() {
    return Macro::function([](MacroExpander& e, const Token&) {
        const MacroArgument forms = e.readArgument();
        const MacroArgument variantArg = e.readArgument();
        const MacroArgument settings = e.readArgument();
        if (settings.missing) return TokenList{};
        const QString variant = text(variantArg).trimmed();
        // Each definition copies the settings it extends, so their size is bounded, and so is what
        // one \difdef copies in all; a form named twice gets the same settings once more, which
        // changes nothing.
        QSet<QString> defined;
        qsizetype copied = 0;
        for (QString form : splitCommas(text(forms))) {
            // An empty form name means "f", so an empty first argument can still define something.
            if (form.isEmpty()) form = "f";
            if (defined.contains(form)) continue;
            defined.insert(form);
            const QString name = userName(form, variant);
            TokenList body;
            const Macro current = e.table()[name];
            // An earlier user definition is extended, with a comma to part it from the new
            // settings. Otherwise the built-in entries are copied in first, because keysFrom
            // ignores them once the variant has a definition of its own.
            if (current.isToken()) {
                body = current.body();
                const TokenList& comma = lexed(",");
                body.insert(body.end(), comma.begin(), comma.end());
            } else if (!variant.isEmpty()) {
                for (const VariantEntry& v : difVariants().value(variant)) {
                    if (!formListHas(v.forms, form)) continue;
                    QString t;
                    // The braces protect commas inside a value: without them parseKeys would cut
                    // "-2 mu, -1 mu" in two and lose the second half.
                    for (const auto& [k, val] : v.settings)
                        t += QString::fromLatin1(k) + "={" + QString::fromUtf8(val) + "},";
                    const TokenList& tokens = lexed(t);
                    body.insert(body.end(), tokens.begin(), tokens.end());
                }
            }
            body.insert(body.end(), settings.tokens.begin(), settings.tokens.end());
            if (body.size() > size_t(kMaxSettingsTokens)) continue;  // the definition stays as it was
            copied += qsizetype(body.size());
            // Unlike the size test above, which skips one form, this ends the command. The form
            // that crosses the limit is not stored, while those handled before it keep their new
            // settings.
            if (copied > kMaxSettingsCopies) break;
            e.table().set(name, Macro::fromTokens(std::move(body), 0));
        }
        return TokenList{};
    });
}

}  // namespace

// Registers the commands. Some names are plain aliases with the same form, such as \diff and
// \diffr or \jacob and \difj, so a \difdef for that form affects both.
void addDiffcoeffMacros(MacroMap& m) {
    m.set("\\diff", diffcoeff("f"));
    m.set("\\diffr", diffcoeff("f"));
    m.set("\\diffp", diffcoeff("fp"));
    m.set("\\difs", diffcoeff("s"));
    m.set("\\difsp", diffcoeff("sp"));
    m.set("\\difc", diffcoeff("c"));
    m.set("\\difcp", diffcoeff("cp"));
    const Macro j = jacob();
    m.set("\\jacob", j);
    m.set("\\difj", j);
    const Macro l = dl();
    m.set("\\dl", l);
    m.set("\\difl", l);
    m.set("\\difdef", difdef());
}

}  // namespace tovik::latex::pkg
