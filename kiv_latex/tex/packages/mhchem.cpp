// The mhchem package: chemical formulas and equations written as TeX.
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

// Braces nested deeper than this are copied as text: the converter recurses once per level.
constexpr int kMaxDepth = 32;

struct Arrow {
    const char* text;
    const char* tex;
};
const Arrow kArrows[] = {
    {"<=>>", "\\xrightleftharpoons"}, {"<<=>", "\\xrightleftharpoons"}, {"<-->", "\\xleftrightarrow"},
    {"<=>", "\\xrightleftharpoons"},  {"<->", "\\xleftrightarrow"},     {"->", "\\xrightarrow"},
    {"<-", "\\xleftarrow"},
};

bool isUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}
bool isLower(QChar c) {
    return c >= u'a' && c <= u'z';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The text of a braced group starting at i (the "{"), and i moved past its "}".
QString groupAt(const QString& s, qsizetype& i) {
    int depth = 0;
    const qsizetype start = i;
    for (; i < s.size(); ++i) {
        if (s[i] == u'{')
            ++depth;
        else if (s[i] == u'}' && --depth == 0) {
            ++i;
            return s.mid(start + 1, i - start - 2);
        }
    }
    return s.mid(start + 1);
}

QString convert(const QString& s, int depth);

// A script after ^ or _: a braced group, or a run of digits and signs.
QString scriptAt(const QString& s, qsizetype& i, int depth) {
    if (i < s.size() && s[i] == u'{') return convert(groupAt(s, i), depth + 1);
    const qsizetype start = i;
    while (i < s.size() && (isDigit(s[i]) || s[i] == u'+' || s[i] == u'-' || s[i] == u'.')) ++i;
    return s.mid(start, i - start);
}

QString convert(const QString& s, int depth) {
    if (depth > kMaxDepth) return "\\text{" + QString(s).remove(u'{').remove(u'}').remove(u'\\') + "}";
    QString out;
    bool afterEntity = false;  // an element, a closing bracket or a group: digits become a subscript
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        bool matched = false;
        for (const Arrow& a : kArrows) {
            const QLatin1String t(a.text);
            if (QStringView(s).mid(i).startsWith(t)) {
                i += t.size();
                QString above, below;
                if (i < s.size() && s[i] == u'[') {
                    const qsizetype close = s.indexOf(u']', i);
                    above = close < 0 ? s.mid(i + 1) : s.mid(i + 1, close - i - 1);
                    i = close < 0 ? s.size() : close + 1;
                    if (i < s.size() && s[i] == u'[') {
                        const qsizetype c2 = s.indexOf(u']', i);
                        below = c2 < 0 ? s.mid(i + 1) : s.mid(i + 1, c2 - i - 1);
                        i = c2 < 0 ? s.size() : c2 + 1;
                    }
                }
                out += " \\mathrel{" + QString::fromLatin1(a.tex);
                if (!below.isEmpty()) out += "[" + convert(below, depth + 1) + "]";
                out += "{" + convert(above, depth + 1) + "}} ";
                afterEntity = false;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (c == u'$') {
            const qsizetype close = s.indexOf(u'$', i + 1);
            out += close < 0 ? s.mid(i + 1) : s.mid(i + 1, close - i - 1);
            i = close < 0 ? s.size() : close + 1;
            afterEntity = false;
        } else if (c == u'\\') {
            qsizetype j = i + 1;
            while (j < s.size() && (isUpper(s[j]) || isLower(s[j]))) ++j;
            if (j == i + 1 && j < s.size()) ++j;
            out += s.mid(i, j - i) + u' ';
            i = j;
            afterEntity = true;
        } else if (c == u'{') {
            out += "{" + convert(groupAt(s, i), depth + 1) + "}";
            afterEntity = true;
        } else if (isUpper(c)) {
            qsizetype j = i + 1;
            while (j < s.size() && isLower(s[j])) ++j;
            out += "\\mathrm{" + s.mid(i, j - i) + "}";
            i = j;
            afterEntity = true;
        } else if (isDigit(c) && afterEntity) {
            qsizetype j = i;
            while (j < s.size() && isDigit(s[j])) ++j;
            out += "_{" + s.mid(i, j - i) + "}";
            i = j;
        } else if ((c == u'+' || c == u'-') && afterEntity &&
                   (i + 1 >= s.size() || s[i + 1] == u' ' || s[i + 1] == u'}' || s[i + 1] == u'$')) {
            out += "^{" + QString(c == u'-' ? QStringLiteral("-") : QStringLiteral("+")) + "}";
            ++i;
        } else if (c == u'^') {
            ++i;
            if (i >= s.size() || s[i] == u' ') {
                out += "\\uparrow ";
            } else {
                out += "^{" + scriptAt(s, i, depth) + "}";
            }
        } else if (c == u'_') {
            ++i;
            out += "_{" + scriptAt(s, i, depth) + "}";
        } else if (c == u'+') {
            out += " + ";
            ++i;
            afterEntity = false;
        } else if (c == u'(' && (i + 3 < s.size()) &&
                   (QStringView(s).mid(i).startsWith(u"(aq)") || QStringView(s).mid(i).startsWith(u"(s)") ||
                    QStringView(s).mid(i).startsWith(u"(g)") || QStringView(s).mid(i).startsWith(u"(l)"))) {
            const qsizetype close = s.indexOf(u')', i);
            out += "\\mathrm{(" + s.mid(i + 1, close - i - 1) + ")}";
            i = close + 1;
        } else if (c == u'(' || c == u'[') {
            out += c;
            ++i;
            afterEntity = false;
        } else if (c == u')' || c == u']') {
            out += c;
            ++i;
            afterEntity = true;
        } else if (c == u'.' || c == u'*') {
            out += "\\cdot ";
            ++i;
            afterEntity = false;
        } else if (c == u'v' && (i + 1 >= s.size() || s[i + 1] == u' ') && (i == 0 || s[i - 1] == u' ')) {
            out += "\\downarrow ";
            ++i;
        } else if (c == u'=') {
            out += "=";
            ++i;
            afterEntity = false;
        } else if (c == u' ') {
            out += u' ';
            ++i;
            afterEntity = false;
        } else if (c == u'~' || c == u'#') {
            out += c == u'~' ? "\\equiv " : "\\equiv ";
            ++i;
        } else {
            out += c;
            ++i;
            afterEntity = isLower(c);
        }
    }
    return out;
}

// A formula split at its alignment marks ("&" and "\\\\" outside braces and math), each piece
// converted in a group of its own, so \ce works inside aligned environments.
QString cee(const QString& f) {
    QString out, piece;
    bool math = false;
    int depth = 0;
    auto flush = [&] {
        out += "{" + convert(piece.trimmed(), 0) + "}";
        piece.clear();
    };
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'\\' && i + 1 < f.size() && f[i + 1] != u'\\') {
            piece += f.mid(i, 2);
            ++i;
            continue;
        }
        if (c == u'$')
            math = !math;
        else if (c == u'{')
            ++depth;
        else if (c == u'}' && depth > 0)
            --depth;
        if (depth == 0 && !math && c == u'&') {
            flush();
            out += u'&';
        } else if (depth == 0 && !math && c == u'\\' && i + 1 < f.size() && f[i + 1] == u'\\') {
            flush();
            out += QStringLiteral("\\\\");
            ++i;
            if (i + 1 < f.size() && f[i + 1] == u'[') {
                const qsizetype close = f.indexOf(u']', i + 1);
                if (close > 0) {
                    out += f.mid(i + 1, close - i);
                    i = close;
                }
            }
        } else {
            piece += c;
        }
    }
    flush();
    return out;
}

}  // namespace

QString chemToTex(const QString& formula) {
    return convert(formula.trimmed(), 0);
}

MacroMapPtr mhchemMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        const Macro ce = xparse("m", [](MacroExpander&, const Args& a) -> Pieces {
            if (a[0].missing) return {"{", a[0]};
            return {cee(text(a[0]))};
        });
        m->set("\\ce", ce);
        m->set("\\cee", ce);
        m->set("\\cf", xparse("o m", [](MacroExpander&, const Args& a) -> Pieces {
                   if (a[1].missing) return {"{", a[1]};
                   return {cee(text(a[1]))};
               }));
        m->set("\\pu", siunitxMacros()->value("\\SI").isValid()
                           ? xparse("m",
                                    [](MacroExpander&, const Args& a) -> Pieces {
                                        if (a[0].missing) return {"{", a[0]};
                                        const QString t = text(a[0]).trimmed();
                                        const qsizetype sp = t.indexOf(u' ');
                                        if (sp < 0) return {"{" + numToTex(t) + "}"};
                                        return {"{" + numToTex(t.left(sp)) + "\\,\\mathrm{" +
                                                t.mid(sp + 1).trimmed() + "}}"};
                                    })
                           : Macro());
        m->set("\\mhchemoptions", ignore("m"));
        m->set("\\longrightleftharpoons", Macro::parse("\\mathrel{\\xrightleftharpoons{}}"));
        m->set("\\longRightleftharpoons", Macro::parse("\\mathrel{\\xrightequilibrium{}}"));
        m->set("\\longLeftrightharpoons", Macro::parse("\\mathrel{\\xleftequilibrium{}}"));
        m->set("\\longleftrightarrows", Macro::parse("\\mathrel{\\xrightleftarrows{}}"));
        m->set("\\xRightleftharpoons", Macro::parse("\\xrightequilibrium"));
        m->set("\\xLeftrightharpoons", Macro::parse("\\xleftequilibrium"));
        return fixedMacros(m);
    }();
    return map;
}

}  // namespace tovik::latex::pkg
