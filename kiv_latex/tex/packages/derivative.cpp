// The derivative package: \odv, \pdv, \mdv, \fdv, \adv, \jdv as fractions or compact forms with
// key-value options, the differentials \odif ... \adif and \slashfrac (the total order of a mixed
// derivative is derivative_order.cpp).
#include <QHash>
#include <QPair>
#include <QSet>
#include <algorithm>

#include "kiv_latex/tex/packages/derivative_p.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {

// ---- readers and option texts

namespace {

// Walks the raw stream for one command, remembering every token taken.
struct Reader {
    MacroExpander& e;
    TokenList consumed;

    Token pop() {
        Token t = e.popRaw();
        if (!t.isEof()) consumed.push_back(t);
        return t;
    }
    void skipSpaces() {
        while (e.peekRaw().isSpace()) pop();
    }
    bool character(QChar c) {
        skipSpaces();
        if (!e.peekRaw().isChar(c)) return false;
        pop();
        return true;
    }
    bool nextIs(QChar c) {
        skipSpaces();
        return e.peekRaw().isChar(c);
    }
    MacroArgument untilClose(QChar close) {
        MacroArgument a;
        int depth = 0;
        for (;;) {
            Token t = pop();
            if (t.isEof()) {
                a.end = t.span.end;
                a.missing = true;
                return a;
            }
            if (t.kind == TokenKind::character) {
                if (t.isChar(u'{')) {
                    ++depth;
                } else if (t.isChar(u'}')) {
                    if (depth == 0 && close == u'}') {
                        a.end = t.span.end;
                        return a;
                    }
                    --depth;
                } else if (t.isChar(close) && depth == 0 && close != u'}') {
                    a.end = t.span.end;
                    return a;
                }
            }
            a.tokens.push_back(std::move(t));
        }
    }
    std::optional<MacroArgument> optional() {
        if (!character(u'[')) return std::nullopt;
        return untilClose(u']');
    }
    MacroArgument argument() {
        skipSpaces();
        const Token& t = e.peekRaw();
        if (t.isEof()) return {{}, t.span.end, true};
        if (t.isChar(u'}')) return {{}, t.span.start, false};
        Token first = pop();
        if (first.isChar(u'{')) return untilClose(u'}');
        const int end = first.span.end;
        return {{std::move(first)}, end, false};
    }
    void unread() { e.pushAll(consumed); }
};

// Option texts count braces character by character; a backslash escapes the character after it,
// so that "\{" and "\}" (fences such as left open fence=\{) neither open nor close a group.
QString unbrace(const QString& s) {
    if (s.size() < 2 || !s.startsWith(u'{') || !s.endsWith(u'}')) return s;
    int depth = 0;
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == u'\\') {
            if (++i + 1 >= s.size()) return s;  // the last brace is escaped: no enclosing pair
            continue;
        }
        if (s[i] == u'{')
            ++depth;
        else if (s[i] == u'}')
            --depth;
        if (depth == 0) return s;
    }
    return s.mid(1, s.size() - 2);
}

QStringList clist(const QString& s) {
    QStringList out;
    int depth = 0;
    qsizetype start = 0;
    auto piece = [&](qsizetype end) {
        const QString p = unbrace(s.mid(start, end - start).trimmed());
        if (!p.isEmpty()) out << p;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == u'{')
            ++depth;
        else if (s[i] == u'}')
            --depth;
        else if (s[i] == u',' && depth <= 0) {
            piece(i);
            start = i + 1;
        }
    }
    piece(s.size());
    return out;
}

qsizetype topLevelEquals(const QString& s) {
    int depth = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == u'{')
            ++depth;
        else if (s[i] == u'}')
            --depth;
        else if (s[i] == u'=' && depth == 0)
            return i;
    }
    return -1;
}

}  // namespace

std::vector<KeyVal> keyvals(const QString& s) {
    std::vector<KeyVal> out;
    for (const QString& item : clist(s)) {
        const qsizetype i = topLevelEquals(item);
        if (i <= 0)
            out.push_back({item, std::nullopt});
        else
            out.push_back({item.left(i).trimmed(), unbrace(item.mid(i + 1).trimmed())});
    }
    return out;
}

namespace {

bool boolValue(const std::optional<QString>& v) {
    return !v || v->trimmed() == "true";
}

struct DelimPair {
    QString left, right;
};

std::optional<DelimPair> delimPair(const QString& s) {
    QStringList texts;
    for (const Token& t : lexed(s))
        if (!t.isSpace()) texts << t.text;
    if (texts.size() != 2) return std::nullopt;
    return DelimPair{texts[0], texts[1]};
}

// One to three comma-separated runs of ASCII digits, only the first with a minus sign.
bool rubberNumbers(const QString& t) {
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    for (int parts = 1;; ++parts) {
        const qsizetype start = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i;
        if (i == start) return false;
        if (i == t.size()) return true;
        if (t[i] != u',' || parts == 3) return false;
        ++i;
    }
}

QString rubber(const QString& s) {
    QString t = s;
    t.remove(u' ');
    if (!rubberNumbers(t)) return s;
    const QStringList n = t.split(u',');
    bool allZero = true;
    for (const QString& x : n)
        for (QChar c : x)
            if (c != u'0' && c != u'-') allZero = false;
    if (allZero) return {};
    QString out = "\\mskip " + n[0] + "mu";
    if (n.size() > 1) out += " plus " + n[1] + "mu";
    if (n.size() > 2) out += " minus " + n[2] + "mu";
    return out;
}

template <typename KeySetter, typename OrderSetter>
void applyKeys(const QString& text, KeySetter key, OrderSetter order) {
    QStringList bare;
    for (const KeyVal& kv : keyvals(text))
        if (!key(kv.key, kv.value) && !kv.value) bare << kv.key;
    if (!bare.isEmpty()) order(bare);
}

bool isScale(const QString& v) {
    static const QStringList s = {"auto", "none", "big", "Big", "bigg", "Bigg"};
    return s.contains(v);
}

}  // namespace

// ---- the commands

namespace {

struct Common {
    bool switchStar = false;
    QStringList vars{"none"};
    QStringList order{"1"};
    QHash<QString, QString> scales;
    QHash<QString, DelimPair> delims;
    QHash<QString, QString> seps;

    QString sep(const QString& name) const {
        const QString s = seps.value(name);
        return s.isEmpty() ? QString() : s + " ";
    }
    QString scale(const QString& name) const { return scales.value(name, "auto"); }
};

QString entryName(QString name, bool derivative) {
    if (derivative) {
        name.replace("-/!", "_slash_compact");
        name.replace("-!", "_compact");
        name.replace("-/", "_slash");
    } else {
        name.replace("-*", "_star");
    }
    name.replace(u'-', u'_');
    return name;
}

// The keys both command kinds share; false when the key or its value is not accepted.
bool setCommonKey(Common& s, const QString& key, const std::optional<QString>& value, bool derivative) {
    const QString v = value.value_or(QString());
    if (key == "switch-*")
        s.switchStar = boolValue(value);
    else if (key == "var")
        s.vars = value ? clist(v) : QStringList{"all"};
    else if (key == "order" || key == "ord")
        s.order = clist(v);
    else if (key.startsWith("scale-")) {
        if (!isScale(v)) return false;
        s.scales.insert(entryName(key.mid(6), derivative), v);
    } else if (key.startsWith("delims-")) {
        if (auto p = delimPair(v)) s.delims.insert(entryName(key.mid(7), derivative), *p);
    } else if (key.startsWith("sep-")) {
        s.seps.insert(entryName(key.mid(4), derivative), rubber(v));
    } else {
        return false;
    }
    return true;
}

std::vector<MacroArgument> splitVariables(const MacroArgument& a) {
    std::vector<MacroArgument> out;
    TokenList piece;
    int depth = 0;
    auto add = [&] {
        TokenList t = trimmed(piece);
        if (!t.empty()) out.push_back({std::move(t), a.end, false});
        piece.clear();
    };
    for (const Token& t : a.tokens) {
        if (t.isChar(u'{'))
            ++depth;
        else if (t.isChar(u'}'))
            --depth;
        if (t.isChar(u',') && depth == 0)
            add();
        else
            piece.push_back(t);
    }
    add();
    if (out.empty()) out.push_back({{}, a.end, false});
    if (a.missing) out.back().missing = true;
    return out;
}

std::vector<bool> varFlags(const QStringList& vars, size_t n) {
    // A set, as a long "var" list against as many variables would compare every pair.
    const QSet<QString> named(vars.begin(), vars.end());
    const bool all = named.contains("all"), none = named.contains("none");
    std::vector<bool> f(n);
    for (size_t i = 0; i < n; ++i) f[i] = all || (!none && named.contains(QString::number(i + 1)));
    return f;
}

Pieces variable(const MacroArgument& v) {
    QStringList items;
    int depth = 0;
    for (const Token& t : v.tokens) {
        if (t.isSpace()) continue;
        if (t.isChar(u'}')) {
            --depth;
            continue;
        }
        if (depth == 0) items << t.text;
        if (t.isChar(u'{')) ++depth;
    }
    const qsizetype n = items.size();
    if ((n >= 2 && items[n - 2] == "^") || (n >= 4 && items[n - 4] == "^")) return {"{", v, "}"};
    return {v};
}

Pieces withDelims(const DelimPair& d, const QString& scale, Pieces items) {
    Pieces p;
    p.reserve(items.size() + 2);
    if (scale == "none") {
        p.push_back((d.left == "." ? QString() : d.left) + "{");
        add(p, std::move(items));
        p.push_back("}" + (d.right == "." ? QString() : d.right));
    } else if (isScale(scale) && scale != "auto") {
        p.push_back("\\" + scale + "l" + d.left + "{");
        add(p, std::move(items));
        p.push_back("}\\" + scale + "r" + d.right);
    } else {
        p.push_back("\\left" + d.left + "{");
        add(p, std::move(items));
        p.push_back("}\\right" + d.right);
    }
    return p;
}

Pieces sp(const QString& text, Pieces items) {
    Pieces p{"^{" + (text.isEmpty() ? QString() : text + " ")};
    add(p, std::move(items));
    p.push_back("}");
    return p;
}

Pieces differentials(const DelimPair& pair, const std::vector<bool>& flags, const QString& symbol,
                     const QStringList& order, const QString& scale, const Common& s, const QString& style,
                     const std::vector<MacroArgument>& vars) {
    auto v = [&](size_t i) { return flags[i] ? withDelims(pair, scale, {vars[i]}) : variable(vars[i]); };
    Pieces p;
    if (style == "single") {
        QStringList orders = order.mid(0, qsizetype(vars.size()));
        while (!orders.isEmpty() && orders.back() == "1") orders.removeLast();
        p.push_back(symbol + " _{" + s.sep("inf_var"));
        for (size_t i = 0; i < vars.size(); ++i) {
            if (i > 0) p.push_back(s.sep("var_var"));
            add(p, v(i));
        }
        p.push_back("}");
        if (!orders.isEmpty()) p.push_back("^{" + s.sep("inf_ord") + orders.join(s.sep("ord_ord")) + "}");
        return p;
    }
    for (size_t i = 0; i < vars.size(); ++i) {
        if (i > 0) p.push_back(s.sep("var_inf"));
        const QString o = qsizetype(i) < order.size() ? order[qsizetype(i)] : QStringLiteral("1");
        p.push_back(symbol + " ");
        if (style == "multiple") {
            p.push_back(o != "1" ? "^{" + s.sep("inf_ord") + o + "}" + s.sep("ord_var") : s.sep("inf_var"));
            add(p, v(i));
        } else {
            if (o != "1") p.push_back("^{" + s.sep("inf_ord") + o + "}");
            p.push_back("_{" + s.sep("inf_var"));
            add(p, v(i));
            p.push_back("}");
        }
    }
    return p;
}

QString symbolOf(const QString& name) {
    static const QHash<QString, QString> s = {
        {"odv", "\\mathrm{d}"},  {"pdv", "\\partial"}, {"mdv", "\\mathrm{D}"},  {"fdv", "\\delta"},
        {"adv", "\\Delta"},      {"jdv", "\\partial"}, {"odif", "\\mathrm{d}"}, {"pdif", "\\partial"},
        {"mdif", "\\mathrm{D}"}, {"fdif", "\\delta"},  {"adif", "\\Delta"}};
    return s.value(name, "\\mathrm{d}");
}

Macro difCommand(const QString& name) {
    return Macro::function([name](MacroExpander& e, const Token& by) {
        Reader r{e, {}};
        const bool star = r.character(u'*');
        const auto options = r.optional();
        const MacroArgument vars = r.argument();
        if (options && options->missing) return out(by, options->end, {"{"});
        Common s;
        s.delims.insert("var", {"(", ")"});
        s.delims.insert("var_star", {"(", ")"});
        s.seps.insert("begin", "\\mathop{}\\!");
        s.seps.insert("var_inf", "\\mathop{}\\!");
        s.seps.insert("var_var", ",");
        s.seps.insert("ord_ord", ",");
        QString inf = symbolOf(name);
        const bool mixed = name == "pdif" || name == "mdif";
        QString styleVar = mixed ? "mixed" : "multiple", styleVarStar = mixed ? "multiple" : "single";
        if (options) {
            applyKeys(
                text(*options),
                [&](const QString& k, const std::optional<QString>& v) {
                    static const QStringList styles = {"single", "multiple", "mixed"};
                    if (k == "style-inf")
                        inf = v.value_or(QString());
                    else if (k == "style-var" || k == "style-var-*") {
                        if (!styles.contains(v.value_or(QString()))) return false;
                        (k == "style-var" ? styleVar : styleVarStar) = *v;
                    } else
                        return setCommonKey(s, k, v, false);
                    return true;
                },
                [&](const QStringList& o) { s.order = o; });
        }
        const bool applies = star != s.switchStar;
        const QString entry = applies ? "var_star" : "var";
        const auto split = splitVariables(vars);
        Pieces p{"{" + s.sep("begin")};
        add(p, differentials(s.delims.value(entry), varFlags(s.vars, split.size()), inf, s.order,
                             s.scale(entry), s, applies ? styleVarStar : styleVar, split));
        p.push_back(s.sep("end"));
        if (!vars.missing) p.push_back("}");
        return out(by, vars.end, p);
    });
}

struct DvSettings : Common, SortSettings {
    QString infNum, infDen, styleFrac = "\\frac", styleFracSlash = "\\slashfrac";
    QString styleVar = "single", styleVarSlash = "single", styleVarCompact = "multiple",
            styleVarSlashCompact = "single";
    bool switchSlash = false, switchCompact = false, fun = false, frac = false;
    QString mixedOrder = "1";
};

bool setDvKey(DvSettings& s, const QString& k, const std::optional<QString>& value) {
    const QString v = value.value_or(QString());
    static const QStringList two = {"single", "multiple"}, three = {"single", "multiple", "mixed"};
    if (k == "style-inf")
        s.infNum = s.infDen = v;
    else if (k == "style-inf-num")
        s.infNum = v;
    else if (k == "style-inf-den")
        s.infDen = v;
    else if (k == "style-frac")
        s.styleFrac = v;
    else if (k == "style-frac-/")
        s.styleFracSlash = v;
    else if (k == "style-var" || k == "style-var-/") {
        if (!two.contains(v)) return false;
        (k == "style-var" ? s.styleVar : s.styleVarSlash) = v;
    } else if (k == "style-var-!" || k == "style-var-/!") {
        if (!three.contains(v)) return false;
        (k == "style-var-!" ? s.styleVarCompact : s.styleVarSlashCompact) = v;
    } else if (k == "switch-/")
        s.switchSlash = boolValue(value);
    else if (k == "switch-!")
        s.switchCompact = boolValue(value);
    else if (k == "switch-sort")
        s.switchSort = boolValue(value);
    else if (k == "sort-method")
        s.sortMethod = clist(v).mid(0, 3);
    else if (k == "sort-numerical")
        s.sortNumerical = v;
    else if (k == "fun")
        s.fun = boolValue(value);
    else if (k == "frac")
        s.frac = boolValue(value);
    else if (k == "mixed-order" || k == "mixord")
        s.mixedOrder = v;
    else if (k.size() >= 13 && k.startsWith("sort-") && k.endsWith("-reverse")) {
        if (value && *value != "true" && *value != "false") return false;
        const QString rule = k.mid(5, k.size() - 13);
        if (boolValue(value))
            s.sortReverse.insert(rule);
        else
            s.sortReverse.remove(rule);
    } else
        return setCommonKey(s, k, value, true);
    return true;
}

DvSettings dvSettings(const QString& name, const std::optional<MacroArgument>& options) {
    DvSettings s;
    s.infNum = s.infDen = symbolOf(name);
    for (const char* n : {"eval", "eval_slash", "eval_compact"}) s.delims.insert(n, {".", "\\rvert"});
    for (const char* n : {"fun", "var", "var_compact", "frac", "frac_slash"}) s.delims.insert(n, {"(", ")"});
    for (const char* n : {"var_inf", "ord_inf"}) s.seps.insert(n, "\\mathop{}\\!");
    for (const char* n : {"ord_ord", "var_var"}) s.seps.insert(n, ",");
    if (name == "jdv") {
        s.fun = true;
        s.vars = {"1"};
    } else if (name == "pdv") {
        s.styleVar = s.styleVarSlash = s.styleVarSlashCompact = "multiple";
        s.styleVarCompact = "mixed";
        for (const char* n : {"eval", "eval_slash", "eval_compact"}) s.delims.insert(n, {"(", ")"});
    }
    if (options)
        applyKeys(
            text(*options),
            [&](const QString& k, const std::optional<QString>& v) { return setDvKey(s, k, v); },
            [&](const QStringList& o) { s.order = o; });
    return s;
}

bool given(const std::optional<MacroArgument>& b) {
    if (!b) return false;
    for (const Token& t : b->tokens)
        if (!t.isSpace()) return true;
    return false;
}

Pieces dvBuild(const DvSettings& s, const std::optional<MacroArgument>& sup,
               const std::optional<MacroArgument>& sub, bool compact, const MacroArgument& function,
               bool slash, bool star, const MacroArgument& vars) {
    const auto split = splitVariables(vars);
    const size_t n = split.size();
    const bool hasFun = !(function.tokens.empty() && !function.missing);
    auto insertFun = [&](const QString& name) -> Pieces {
        if (!hasFun) return {};
        Pieces p{s.sep(name)};
        if (s.fun)
            add(p, withDelims(s.delims.value("fun"), s.scale("fun"), {function}));
        else
            p.push_back(function);
        return p;
    };
    auto evaluation = [&](const QString& name, Pieces items) {
        if (!given(sub) && !given(sup)) return items;
        Pieces p = withDelims(s.delims.value(name), s.scale(name), std::move(items));
        if (given(sub)) add(p, {"_{" + s.sep("eval_sb"), *sub, "}"});
        if (given(sup)) add(p, {"^{" + s.sep("eval_sp"), *sup, "}"});
        return p;
    };
    const auto flags = varFlags(s.vars, n);
    if (compact != s.switchCompact) {
        const QString style = slash == s.switchSlash ? s.styleVarCompact : s.styleVarSlashCompact;
        Pieces p = differentials(s.delims.value("var_compact"), flags, s.infNum, s.order,
                                 s.scale("var_compact"), s, style, split);
        add(p, insertFun("inf_fun"));
        return evaluation("eval_compact", std::move(p));
    }
    const bool slashed = slash != s.switchSlash;
    const bool starred = star != s.switchStar;
    const QString style = slashed ? s.styleVarSlash : s.styleVar;
    QString numOrder = s.mixedOrder;
    Pieces den;
    auto delimited = [&](size_t i) {
        return flags[i] ? withDelims(s.delims.value("var"), s.scale("var"), {split[i]}) : variable(split[i]);
    };
    if (style == "multiple") {
        QStringList orders;
        for (size_t i = 0; i < n; ++i)
            orders << (qsizetype(i) < s.order.size() ? s.order[qsizetype(i)] : QStringLiteral("1"));
        if (numOrder == "1") numOrder = mixedOrder(orders, s);
        for (size_t i = 0; i < n; ++i) {
            den.push_back(s.infDen + " " + s.sep("inf_var"));
            add(den, delimited(i));
            const bool last = i + 1 == n;
            if (orders[qsizetype(i)] != "1") {
                add(den, sp(s.sep("var_ord"), {orders[qsizetype(i)]}));
                if (!last) den.push_back(s.sep("ord_inf"));
            } else if (!last) {
                den.push_back(s.sep("var_inf"));
            }
        }
    } else {
        const QString total = s.order.join(s.sep("ord_ord"));
        den.push_back(s.infDen + " " + s.sep("inf_var"));
        Pieces all;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0) all.push_back(s.sep("var_var"));
            all.push_back(split[i]);
        }
        if (!flags.empty() && flags[0])
            add(den, withDelims(s.delims.value("var"), s.scale("var"), std::move(all)));
        else if (n == 1)
            add(den, variable(split[0]));
        else
            add(den, std::move(all));
        if (total != "1") add(den, sp(s.sep("var_ord"), {total}));
        if (numOrder == "1") numOrder = total;
    }
    Pieces num{s.infNum + " "};
    if (numOrder != "1") add(num, sp(s.sep("inf_ord"), {numOrder}));
    if (!starred) add(num, insertFun(numOrder == "1" ? "inf_fun" : "ord_fun"));
    Pieces fraction{(slashed ? s.styleFracSlash : s.styleFrac) + "{"};
    add(fraction, std::move(num));
    fraction.push_back("}{");
    add(fraction, std::move(den));
    fraction.push_back("}");
    if (s.frac) {
        const QString e = slashed ? "frac_slash" : "frac";
        fraction = withDelims(s.delims.value(e), s.scale(e), std::move(fraction));
    }
    if (starred) add(fraction, insertFun("frac_fun"));
    return evaluation(slashed ? "eval_slash" : "eval", std::move(fraction));
}

Macro dvCommand(const QString& name, Macro physics = {}, bool physicsThree = false) {
    return Macro::function([name, physics, physicsThree](MacroExpander& e, const Token& by) {
        Reader r{e, {}};
        const bool star = r.character(u'*');
        const auto options = r.optional();
        const MacroArgument function = r.argument();
        if (physics.isFunction() && !function.missing) {
            bool usePhysics = false;
            if (r.nextIs(u'{')) {
                if (physicsThree) {
                    const size_t mark = r.consumed.size();
                    (void)r.argument();
                    if (r.nextIs(u'{')) {
                        usePhysics = true;
                    } else {
                        TokenList back(r.consumed.begin() + qsizetype(mark), r.consumed.end());
                        r.consumed.resize(mark);
                        e.pushAll(back);
                    }
                }
            } else if (!r.nextIs(u'/') && !r.nextIs(u'!')) {
                usePhysics = true;
            }
            if (usePhysics) {
                r.unread();
                return physics.handler()(e, by);
            }
        }
        const bool slash = r.character(u'/');
        const bool compact = r.character(u'!');
        const MacroArgument vars = function.missing ? MacroArgument{{}, function.end, true} : r.argument();
        int end = vars.end;
        std::optional<MacroArgument> sub, sup;
        bool boundMissing = false;
        if (!vars.missing) {
            for (int pass = 0; pass < 2 && !boundMissing; ++pass) {
                r.skipSpaces();
                if (!sub && e.peekRaw().isChar(u'_')) {
                    r.pop();
                    sub = r.argument();
                    end = sub->end;
                    boundMissing = sub->missing;
                } else if (!sup && e.peekRaw().isChar(u'^')) {
                    r.pop();
                    sup = r.argument();
                    end = sup->end;
                    boundMissing = sup->missing;
                }
            }
        }
        if (options && options->missing) return out(by, options->end, {"{"});
        const DvSettings s = dvSettings(name, options);
        Pieces p{"{"};
        add(p, dvBuild(s, sup, sub, compact, function, slash, star, vars));
        if (!function.missing && !vars.missing && !boundMissing) p.push_back("}");
        return out(by, end, p);
    });
}

}  // namespace

void addDerivativeMacros(MacroMap& m) {
    const MacroMapPtr physics = physicsMacros();
    m.set("\\odv", dvCommand("odv"));
    m.set("\\pdv", dvCommand("pdv", physics->value("\\pdv"), true));
    m.set("\\mdv", dvCommand("mdv"));
    m.set("\\fdv", dvCommand("fdv", physics->value("\\fdv")));
    m.set("\\adv", dvCommand("adv"));
    m.set("\\jdv", dvCommand("jdv"));
    for (const char* n : {"odif", "pdif", "mdif", "fdif", "adif"})
        m.set("\\" + QString::fromLatin1(n), difCommand(n));
    m.set("\\slashfrac", xparse("o m m", [](MacroExpander&, const Args& a) -> Pieces {
              const QString w = a.has(0) ? text(a[0]).trimmed() : QStringLiteral("auto");
              if (w == "auto") return {"\\left.{", a[1], "}\\middle/{", a[2], "}\\right."};
              if (w == "none") return {"{", a[1], "}/{", a[2], "}"};
              return {"\\" + w + "l.{", a[1], "}\\" + w + "/{", a[2], "}\\" + w + "r."};
          }));
}

}  // namespace tovik::latex::pkg
