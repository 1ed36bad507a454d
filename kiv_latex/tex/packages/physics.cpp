// The physics package: automatic and fixed brackets, evaluation bars, differentials and
// derivatives, Dirac notation, matrix quantities and generated matrix bodies, vector notation.
#include <algorithm>
#include <cctype>
#include <mutex>

#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

// This fragment takes four argument slots, one flag per size. Commands that put a star first
// therefore find the flags at 1 to 4 and their body from 5, while \qty, which has no star, finds
// them at 0 to 3 and its arguments from 4. Adding a size here shifts those indices everywhere and
// also needs a new entry in big().
const char* const kSizes = "t\\big t\\Big t\\bigg t\\Bigg";

// The number of tokens of a text lexed alone (uncached: cell texts may be many and all different).
qint64 tokenCount(const QString& text) {
    Lexer lexer(text);
    qint64 n = 0;
    for (Token t = lexer.next(); !t.isEof(); t = lexer.next()) ++n;
    return n;
}

// a * b for non-negative counts, held to a bound far past any budget instead of overflowing.
qint64 cappedProduct(qint64 a, qint64 b) {
    // Dividing first keeps a * b from being computed when it would pass the cap. The cap of 2^52
    // also leaves room to add further counts to the result in 64 bits. A zero b skips the division
    // and gives 0.
    constexpr qint64 cap = qint64(1) << 52;
    return b != 0 && a > cap / b ? cap : std::min(a * b, cap);
}

// The decimal digits of 1, 2, ..., n written one after another.
qint64 digitsUpTo(qint64 n) {
    qint64 total = 0;
    // Each round handles the numbers of one width. For n = 12 the first round adds 9 numbers of
    // one digit and the second adds 3 numbers of two digits, so the total is 9 + 6 = 15. For n = 0
    // no round runs and the total is 0.
    for (qint64 from = 1, width = 1; from <= n; from *= 10, ++width)
        total += (std::min(n, from * 10 - 1) - from + 1) * width;
    return total;
}

// Reads four consecutive flag slots starting at `first` and gives the size command of the first
// one set, or nullopt when none is. The order of the names must match the order of the flags in
// kSizes.
std::optional<QString> big(const Args& a, size_t first) {
    static const char* const names[] = {"\\big", "\\Big", "\\bigg", "\\Bigg"};
    for (size_t i = 0; i < 4; ++i)
        if (a.flag(first + i)) return QString::fromLatin1(names[i]);
    return std::nullopt;
}

// Builds a delimited body in one of three ways, and the star wins over a size. For the body x in
// parentheses, the star gives \left(\smash{x}\right)\vphantom{x}, \big gives \bigl({x}\bigr), and
// neither gives \left({x}\right), which grows with x.
Pieces physicsBraces(bool starred, const std::optional<QString>& size, const QString& open,
                     const QString& close, Pieces body) {
    Pieces p;
    if (starred) {
        // \smash hides the body's height from \left and \right, so the delimiters stay at normal
        // size. The \vphantom after them gives the height back to the line, which is why the body
        // is written twice.
        p.push_back("\\left" + open + "\\smash{");
        add(p, body);
        p.push_back("}\\right" + close + "\\vphantom{");
        add(p, body);
        p.push_back("}");
    } else if (size) {
        p.push_back(*size + "l" + open + "{");
        add(p, body);
        p.push_back("}" + *size + "r" + close);
    } else {
        p.push_back("\\left" + open + "{");
        add(p, body);
        p.push_back("}\\right" + close);
    }
    return p;
}

// Works like physicsBraces, but puts `prefix` (an operator) in front and sets the delimiters
// behind \mathopen{}\mathclose. A bare \left...\right is an inner atom, before which TeX adds a
// thin space after an operator; this form makes the parenthesis sit close to the operator, as in
// f(x).
Pieces fbraces(bool starred, const std::optional<QString>& size, const QString& open, const QString& close,
               Pieces prefix, Pieces body) {
    Pieces p = std::move(prefix);
    if (starred) {
        p.push_back("\\mathopen{}\\mathclose{\\left" + open + "\\smash{");
        add(p, body);
        p.push_back("}\\right" + close + "}\\vphantom{");
        add(p, body);
        p.push_back("}");
    } else if (size) {
        p.push_back("\\mathopen{}\\mathclose{" + *size + "l" + open + "{");
        add(p, body);
        p.push_back("}}" + *size + "r" + close);
    } else {
        p.push_back("\\mathopen{}\\mathclose{\\left" + open + "{");
        add(p, body);
        p.push_back("}\\right" + close + "}");
    }
    return p;
}

// Gives growing parentheses with the tight spacing of fbraces, for the argument that follows a
// differential, a derivative or a trigonometric name.
Pieces argParens(Pieces inner) {
    Pieces p{"\\mathopen{}\\mathclose{\\left("};
    add(p, std::move(inner));
    p.push_back("\\right)}");
    return p;
}

// Makes a command with fixed delimiters and one body. Slot 0 is the star, 1 to 4 are the sizes and
// 5 is the body.
Macro bracesCommand(QString open, QString close) {
    return xparse(QStringLiteral("s ") + kSizes + " m", [open, close](MacroExpander&, const Args& a) {
        return physicsBraces(a.flag(0), big(a, 1), open, close, {a[5]});
    });
}

// Like bracesCommand with two mandatory arguments, joined by a comma inside one pair of
// delimiters: \comm{A}{B} gives \left\lbrack{A,B}\right\rbrack.
Macro pairCommand(QString open, QString close) {
    return xparse(QStringLiteral("s ") + kSizes + " m m", [open, close](MacroExpander&, const Args& a) {
        return physicsBraces(a.flag(0), big(a, 1), open, close, {a[5], ",", a[6]});
    });
}

// The first argument present, in the order braces, brackets, parentheses, bars, gets the sized
// delimiters. The later ones have already been read from the input, so they must be written back
// in their plain delimiters or they would vanish: \qty(a)|b| gives \left({a}\right)|b|.
Pieces quantity(const Args& a) {
    const auto size = big(a, 0);
    const MacroArgument *g = a.get(4), *o = a.get(5), *p = a.get(6), *v = a.get(7);
    Pieces out;
    if (g) {
        out = physicsBraces(false, size, "\\lbrace", "\\rbrace", {*g});
        add(out, grp(o, "[", "]"));
        add(out, grp(p, "(", ")"));
        add(out, grp(v, "|", "|"));
    } else if (o) {
        out = physicsBraces(false, size, "\\lbrack", "\\rbrack", {*o});
        add(out, grp(p, "(", ")"));
        add(out, grp(v, "|", "|"));
    } else if (p) {
        out = physicsBraces(false, size, "(", ")", {*p});
        add(out, grp(v, "|", "|"));
    } else if (v) {
        out = physicsBraces(false, size, "\\lvert", "\\rvert", {*v});
    } else {
        // With no argument at all the command leaves an empty pair of parentheses as a visible
        // placeholder.
        out = {"()"};
    }
    return out;
}

// Sets an expression with an evaluation bar on its right. The form read decides the left
// delimiter: braces give an invisible one, [x| a bracket and (x| a parenthesis. As in quantity(),
// forms read but not chosen are written back with the delimiters they were read with.
Pieces evaluated(const Args& a) {
    const bool s = a.flag(0);
    auto bar = [s](const MacroArgument& x, const char* d) {
        Pieces p;
        // The star keeps the bar from growing with x: x is smashed inside the delimiters, and this
        // phantom in front keeps its full height on the line.
        if (s) p = {"\\vphantom{", x, "}"};
        p.push_back(QStringLiteral("\\left") + d);
        if (s)
            add(p, {"\\smash{", x, "}"});
        else
            p.push_back(x);
        // The phantom integral sign sets a minimum height, so the bar stays tall even after a low
        // expression or, with the star, a smashed one.
        p.push_back("\\vphantom{\\int}\\right\\rvert");
        return p;
    };
    const MacroArgument *g = a.get(1), *sq = a.get(2), *pa = a.get(3);
    Pieces out;
    if (g) {
        out = bar(*g, ".");
        add(out, grp(sq, "[", "|"));
        add(out, grp(pa, "(", "|"));
    } else if (sq) {
        out = bar(*sq, "[");
        add(out, grp(pa, "(", "|"));
    } else if (pa) {
        out = bar(*pa, "(");
    } else {
        out = {"\\mathopen{}\\mathclose{\\left.\\vphantom{\\int}\\right\\rvert}"};
    }
    return out;
}

// Gives the superscript of an optional order, or nothing when the option is absent, so callers can
// add it without a test.
Pieces power(const MacroArgument* o) {
    if (!o) return {};
    return {"^{", *o, "}"};
}

// Writes `d` with an optional power. An argument in braces or parentheses puts the whole in
// \mathinner, which gives it the spacing of an inner atom: \dd[3]{x} becomes
// \mathinner{\mathrm{d}^{3}x}. Without an argument the result is an ordinary group holding the
// symbol alone.
Macro differential(QString d) {
    return xparse("o g d()", [d](MacroExpander&, const Args& a) {
        Pieces base{d};
        add(base, power(a.get(0)));
        Pieces out;
        if (const MacroArgument* g = a.get(1)) {
            out = {"\\mathinner{"};
            add(out, base);
            add(out, {*g, "}"});
            // A parenthesis after a braced argument is no part of the differential, so it goes
            // back outside the \mathinner group.
            add(out, grp(a.get(2), "(", ")"));
        } else if (const MacroArgument* p = a.get(2)) {
            out = {"\\mathinner{"};
            add(out, base);
            add(out, argParens({*p}));
            out.push_back("}");
        } else {
            out = {"{"};
            add(out, base);
            out.push_back("}");
        }
        return out;
    });
}

// The meaning of the mandatory argument depends on whether a second group follows. \dv[2]{f}{x}
// gives \frac{\mathrm{d}^{2}f}{\mathrm{d}x^{2}}, with f on top. \dv{x}(f) gives
// \frac{\mathrm{d}}{\mathrm{d}x} followed by (f), so there the mandatory argument is the variable.
Macro derivative(QString d) {
    return xparse("s o m g d()", [d](MacroExpander&, const Args& a) {
        // The star relies on \flatfrac, which addDerivatives puts in the same map.
        const char* f = a.flag(0) ? "\\flatfrac" : "\\frac";
        Pieces out{QString::fromLatin1(f) + "{" + d};
        if (const MacroArgument* g = a.get(3)) {
            add(out, power(a.get(1)));
            add(out, {a[2], "}{" + d, *g});
            add(out, power(a.get(1)));
            out.push_back("}");
        } else {
            add(out, power(a.get(1)));
            add(out, {"}{" + d, a[2]});
            add(out, power(a.get(1)));
            out.push_back("}");
            if (const MacroArgument* p = a.get(4)) add(out, argParens({*p}));
        }
        return out;
    });
}

}  // namespace

// One instance, built on the first call and shared by later callers. It reads up to three groups:
// one is the variable alone, two are function and variable, and three are a function with two
// variables.
Macro physicsPartial() {
    static const Macro m = xparse("s o m g g d()", [](MacroExpander&, const Args& a) {
        const char* f = a.flag(0) ? "\\flatfrac{" : "\\frac{";
        Pieces out{f};
        const MacroArgument *g1 = a.get(3), *g2 = a.get(4);
        if (g1 && g2) {
            // The mixed form writes the order 2 itself, since it has exactly two variables:
            // \pdv{f}{x}{y} gives \frac{\partial ^2f}{\partial x\partial y}.
            add(out, {"\\partial ^2", a[2], "}{\\partial ", *g1, "\\partial ", *g2, "}"});
        } else if (g1) {
            out.push_back("\\partial ");
            add(out, power(a.get(1)));
            add(out, {a[2], "}{\\partial ", *g1});
            add(out, power(a.get(1)));
            out.push_back("}");
        } else {
            out.push_back("\\partial ");
            add(out, power(a.get(1)));
            add(out, {"}{\\partial ", a[2]});
            add(out, power(a.get(1)));
            out.push_back("}");
            if (const MacroArgument* p = a.get(5)) add(out, argParens({*p}));
        }
        return out;
    });
    return m;
}

namespace {

// Builds the Dirac brackets from parts with a \middle delimiter between neighbours, so `middles`
// needs one entry fewer than `parts`. The parts a and b with \vert between angle brackets give
// \left\langle{a}\middle\vert{b}\right\rangle.
Pieces bk(bool starred, const QString& open, const std::vector<Pieces>& parts, const QStringList& middles,
          const QString& close) {
    Pieces out;
    if (starred) {
        // The star puts one phantom of all the parts in front and smashes each part inside, so the
        // delimiters keep their normal size and the line still gets the full height.
        out.push_back("\\vphantom{");
        for (const Pieces& p : parts) add(out, p);
        out.push_back("}");
    }
    out.push_back("\\left" + open);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back("\\middle" + middles.value(qsizetype(i) - 1));
        out.push_back(starred ? "\\smash{" : "{");
        add(out, parts[i]);
        out.push_back("}");
    }
    out.push_back("\\right" + close);
    return out;
}

// A generated matrix's side: the argument read as an integer, held to 1..256.
int dim(const MacroArgument& a) {
    // Decimal and 0x-prefixed hexadecimal numbers are read: "0x10" is 16, "300" is held to 256,
    // and "-5" gives 1. Text that is no integer, the empty one included, gives 1 as well, so
    // callers can rely on at least one row and one column.
    const QString t = text(a).trimmed();
    bool ok = false;
    const bool hex = t.startsWith(QLatin1String("0x"));
    qlonglong n = hex ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (!ok) {
        // An integer too long for 64 bits is still a size: it holds to the nearer bound.
        const QStringView digits = QStringView(t).mid(hex ? 2 : (t.startsWith(u'-') || t.startsWith(u'+')));
        const bool integer = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [hex](QChar c) {
            // The test below 128 must come first, because std::isxdigit and std::isdigit are
            // undefined for values outside the range of unsigned char, and a QChar can hold such
            // values.
            return c.unicode() < 128 && (hex ? std::isxdigit(c.unicode()) : std::isdigit(c.unicode()));
        });
        n = integer && !t.startsWith(u'-') ? 256 : 1;
    }
    // The bound keeps a body made from two such sides to 65536 cells at most, so the cell counts
    // of the callers stay small enough to multiply.
    return int(std::clamp<qlonglong>(n, 1, 256));
}

// Writes only the rows, with no environment around them, so the result belongs inside a matrix the
// user has opened. `cell` gets indices counted from 1. No separator follows the last row: a 2 x 2
// identity is 1&0\\0&1.
QString grid(int rows, int columns, const std::function<QString(int, int)>& cell) {
    QString s;
    for (int i = 1; i <= rows; ++i) {
        if (i > 1) s += QStringLiteral("\\\\");
        for (int j = 1; j <= columns; ++j) {
            if (j > 1) s += u'&';
            s += cell(i, j);
        }
    }
    return s;
}

// Throws OverBudget unless a rows x columns body fits: `cellTokens` and `cellChars` are the cells'
// tokens and characters in all, the separators ("&" and "\\") come on top.
void checkGrid(const MacroExpander& e, qint64 rows, qint64 columns, qint64 cellTokens, qint64 cellChars) {
    // Every row has columns - 1 "&" and there are rows - 1 "\\", each a single token: 2 rows of 3
    // cells need 4 + 1 = 5. The characters are counted as two for every separator, which is exact
    // for "\\" and an upper bound for "&".
    const qint64 separators = rows * (columns - 1) + (rows - 1);
    checkBudget(e, cellTokens + separators, cellChars + 2 * separators);
}

// The form of the argument picks the matrix: braces give one without delimiters, brackets a
// bracketed one, parentheses a round one and bars a determinant. The star matters only for the
// parentheses. The output names other commands of the same map (\bmqty, \pmqty and so on), which
// must stay defined under these names.
Macro matrixQuantity(bool small) {
    const QString env = small ? "smallmatrix" : "matrix";
    const QString paren = small ? "\\spmqty" : "\\pmqty", parenStar = small ? "\\sPmqty" : "\\Pmqty";
    const QString brack = small ? "\\sbmqty" : "\\bmqty", bars = small ? "\\svmqty" : "\\vmqty";
    return xparse("s g o d() d||", [=](MacroExpander&, const Args& a) {
        Pieces out{"\\mathord{"};
        const MacroArgument *g = a.get(1), *o = a.get(2), *p = a.get(3), *v = a.get(4);
        if (g) {
            add(out, {"\\begin{" + env + "}", *g, "\\end{" + env + "}"});
            add(out, grp(o, "[", "]"));
            add(out, grp(p, "(", ")"));
            add(out, grp(v, "|", "|"));
        } else if (o) {
            add(out, {brack + "{", *o, "}"});
            add(out, grp(p, "(", ")"));
            add(out, grp(v, "|", "|"));
        } else if (p) {
            add(out, {(a.flag(0) ? parenStar : paren) + "{", *p, "}"});
            add(out, grp(v, "|", "|"));
        } else if (v) {
            add(out, {bars + "{", *v, "}"});
        } else {
            out.push_back("()");
        }
        out.push_back("}");
        return out;
    });
}

Macro diagonal(bool anti) {
    return xparse("O{} m", [anti](MacroExpander& e, const Args& a) -> Pieces {
        if (a[1].missing) return {a[1]};
        const QString f = text(a[0]);
        const QStringList items = splitCommas(text(a[1]));
        const qint64 n = items.size();
        // A single item is returned as it is, without the \mqty wrapper and without using the
        // filler.
        if (n == 1) return {items[0]};
        // The body grows with n squared: its size is known before any cell is written. Past the
        // budget the count may stop growing (a filler of many tokens times many cells).
        checkGrid(e, n, n, 0, 0);
        // All cells off the diagonal hold the filler: three items give 9 - 3 = 6 fillers. The
        // filler is the user's text and the count grows with the square, so the products are
        // capped instead of computed blindly.
        qint64 tokens = cappedProduct(n * n - n, tokenCount(f)), chars = cappedProduct(n * n - n, f.size());
        for (const QString& it : items) {
            tokens += tokenCount(it) + 3;  // "\mqty" "{" ... "}"
            // The 7 characters are the five of \mqty and the two braces. This and the token count
            // above must change together with the cell text written below.
            chars += it.size() + 7;
        }
        checkGrid(e, n, n, tokens, chars);
        return {grid(int(n), int(n), [&](int i, int j) {
            const bool on = anti ? i + j == n + 1 : i == j;
            return on ? "\\mqty{" + items[i - 1] + "}" : f;
        })};
    });
}

void physicsTex(MacroMap& m, const QString& name, const QString& body) {
    m.set(name, Macro::parse(body));
}

// A function name with an optional power and a parenthesised argument: \sin[2](x).
Macro trig(QString name) {
    // The bracket is a power only when a parenthesis follows: \sin[2](x) sets sin^{2} with growing
    // parentheses. In \sin[2] x it is ordinary text and goes back in its brackets.
    return xparse("o d()", [name](MacroExpander&, const Args& a) -> Pieces {
        Pieces out{name};
        if (const MacroArgument* p = a.get(1)) {
            add(out, grp(a.get(0), "^{", "}"));
            add(out, argParens({*p}));
        } else {
            add(out, grp(a.get(0), "[", "]"));
        }
        return out;
    });
}

// An operator whose argument in braces, brackets or parentheses gets matching delimiters.
Macro opbraces(QString op) {
    return xparse("g o d()", [op](MacroExpander&, const Args& a) -> Pieces {
        const MacroArgument *g = a.get(0), *o = a.get(1), *p = a.get(2);
        Pieces out;
        if (g) {
            out = fbraces(false, std::nullopt, "\\lbrace", "\\rbrace", {op}, {*g});
            add(out, grp(o, "[", "]"));
            add(out, grp(p, "(", ")"));
        } else if (o) {
            out = fbraces(false, std::nullopt, "\\lbrack", "\\rbrack", {op}, {*o});
            add(out, grp(p, "(", ")"));
        } else if (p) {
            out = fbraces(false, std::nullopt, "\\lparen", "\\rparen", {op}, {*p});
        } else {
            out = {op};
        }
        return out;
    });
}

// \opbraces and \trigbraces: the operator is the first argument, then the operator's own reading.
Macro withOperatorArgument(Macro (*make)(QString)) {
    // The operator is known only at expansion time, so the macro is made on the spot and its
    // handler run with the same expander. It thus goes on reading right after the operator
    // argument, as if the user had typed a command of that operator.
    return Macro::function([make](MacroExpander& e, const Token& by) -> TokenList {
        const MacroArgument op = e.readArgument();
        if (op.missing) return out(by, op.end, {op});
        return make(text(op)).handler()(e, by);
    });
}

// Vector operators: a braced argument follows the operator as it is.
Macro vectorOperator(QString op, bool withFbraces) {
    // `withFbraces` picks tight delimiters for an operator that acts as a name, such as the
    // gradient. The calls for \div and \curl pass false, since their operator ends in a binary
    // sign, and get plain \left and \right.
    return xparse("g o d()", [op, withFbraces](MacroExpander&, const Args& a) -> Pieces {
        const MacroArgument *g = a.get(0), *o = a.get(1), *p = a.get(2);
        Pieces out;
        if (g) {
            out = {op, *g};
            add(out, grp(o, "[", "]"));
            add(out, grp(p, "(", ")"));
        } else if (o) {
            out = withFbraces ? fbraces(false, std::nullopt, "\\lbrack", "\\rbrack", {op}, {*o})
                              : Pieces{op + "\\left[", *o, "\\right]"};
            add(out, grp(p, "(", ")"));
        } else if (p) {
            out = withFbraces ? fbraces(false, std::nullopt, "\\lparen", "\\rparen", {op}, {*p})
                              : Pieces{op + "\\left(", *p, "\\right)"};
        } else {
            out = {op};
        }
        return out;
    });
}

// Words set in text between quads; the star drops the leading quad.
Macro qword(QString word) {
    return xparse("s", [word](MacroExpander&, const Args& a) -> Pieces {
        return {QString(a.flag(0) ? "" : "\\quad") + "\\text{" + word + "}\\quad"};
    });
}

// The commands that every physics map shares, one instance each.
struct Shared {
    Macro quantity, ket, bra, inner, outer, expval, mel;
};

// The block runs once, at the first call, and C++ guarantees that for concurrent callers too.
// Commands whose output depends on PhysicsOptions must not go here, because the maps of all
// settings take their macros from this one object.
const Shared& shared() {
    static const Shared s = [] {
        Shared s;
        s.quantity = xparse(QString(kSizes) + " g o d() d||",
                            [](MacroExpander&, const Args& a) { return quantity(a); });
        // Looks ahead for a \ket right after the bra: \bra{a}\ket{b} gives
        // \left\langle{a}\middle\vert{b}\right\rangle, one bracket whose delimiters grow together.
        // Slots 3 and 4 are the star and the group after it.
        s.bra = xparse("s m t\\ket s g", [](MacroExpander&, const Args& a) {
            const MacroArgument* g = a.get(4);
            if (a.flag(2)) {
                Pieces second = g ? Pieces{*g} : Pieces{};
                // A star on the bra, or on the ket when the ket has its group, stars the braket.
                Pieces out =
                    bk(a.flag(0) || (g && a.flag(3)), "\\langle", {{a[1]}, second}, {"\\vert"}, "\\rangle");
                // The star was read while looking for the ket's group. Without a group it belongs
                // to the following text and is written back.
                if (!g && a.flag(3)) out.push_back("*");
                return out;
            }
            Pieces out = bk(a.flag(0), "\\langle", {{a[1]}}, {}, "\\rvert");
            // Without a \ket the star and the group that were read are not the bra's, so they
            // follow it in their original order.
            if (a.flag(3)) out.push_back("*");
            if (g) out.push_back(*g);
            return out;
        });
        s.ket = xparse("s m", [](MacroExpander&, const Args& a) {
            return bk(a.flag(0), "\\lvert", {{a[1]}}, {}, "\\rangle");
        });
        // A missing second group repeats the first, so \ip{a} gives the bracket of a with itself.
        // The outer product below does the same.
        s.inner = xparse("s m g", [](MacroExpander&, const Args& a) {
            return bk(a.flag(0), "\\langle", {{a[1]}, {a.has(2) ? a[2] : a[1]}}, {"\\vert"}, "\\rangle");
        });
        s.outer = xparse("s m g", [](MacroExpander&, const Args& a) {
            return bk(a.flag(0), "\\lvert", {{a[1]}, {a.has(2) ? a[2] : a[1]}},
                      {"\\rangle\\!\\middle\\langle"}, "\\rvert");
        });
        // One group is the plain mean in angle brackets. With a second, \ev{A}{n} sets A between
        // two copies of n. Both stars are separate slots, so the second can be set only after the
        // first.
        s.expval = xparse("s s m g", [](MacroExpander&, const Args& a) -> Pieces {
            const MacroArgument* g = a.get(3);
            if (!g) return bk(a.flag(0), "\\langle", {{a[2]}}, {}, "\\rangle");
            // One star smashes all three parts, so the delimiters keep normal size. Two stars pass
            // false to bk, and the delimiters grow with everything, the operator included.
            if (a.flag(0))
                return bk(!a.flag(1), "\\langle", {{*g}, {a[2]}, {*g}}, {"\\vert", "\\vert"}, "\\rangle");
            // Without a star only the operator is smashed: the delimiters take their size from the
            // states, and the leading phantom keeps the operator's height on the line.
            return {"\\vphantom{",      a[2], "}\\left\\langle{", *g, "}\\middle\\vert\\smash{", a[2],
                    "}\\middle\\vert{", *g,   "}\\right\\rangle"};
        });
        // Follows the star rules of expval, with two separate states: \mel{n}{A}{m} takes the
        // operator from the middle argument.
        s.mel = xparse("s s m m m", [](MacroExpander&, const Args& a) -> Pieces {
            if (a.flag(0))
                return bk(!a.flag(1), "\\langle", {{a[2]}, {a[3]}, {a[4]}}, {"\\vert", "\\vert"}, "\\rangle");
            return {"\\vphantom{",      a[3], "}\\left\\langle{", a[2], "}\\middle\\vert\\smash{", a[3],
                    "}\\middle\\vert{", a[4], "}\\right\\rangle"};
        });
        return s;
    }();
    return s;
}

void set(MacroMap& m, std::initializer_list<const char*> names, const Macro& macro) {
    for (const char* n : names) m.set(QString::fromLatin1(n), macro);
}

void addQuantities(MacroMap& m) {
    set(m, {"\\quantity", "\\qty"}, shared().quantity);
    m.set("\\pqty", bracesCommand("(", ")"));
    m.set("\\bqty", bracesCommand("\\lbrack", "\\rbrack"));
    m.set("\\Bqty", bracesCommand("\\lbrace", "\\rbrace"));
    for (const char* n : {"\\vqty", "\\absolutevalue", "\\abs"})
        m.set(n, bracesCommand("\\lvert", "\\rvert"));
    m.set("\\norm", bracesCommand("\\lVert", "\\rVert"));
    m.set("\\order", xparse(QStringLiteral("s ") + kSizes + " m", [](MacroExpander&, const Args& a) {
              return fbraces(a.flag(0), big(a, 1), "(", ")", {"\\mathcal{O}"}, {a[5]});
          }));
    m.set("\\braces", xparse(QStringLiteral("s ") + kSizes + " m m m", [](MacroExpander&, const Args& a) {
              // The first two groups are the delimiters themselves, taken as text, and the third
              // is the body.
              return physicsBraces(a.flag(0), big(a, 1), text(a[5]), text(a[6]), {a[7]});
          }));
    const Macro eval = xparse("s g d[| d(|", [](MacroExpander&, const Args& a) { return evaluated(a); });
    set(m, {"\\evaluated", "\\eval"}, eval);
    for (const char* n : {"\\poissonbracket", "\\pb"}) m.set(n, pairCommand("\\lbrace", "\\rbrace"));
    for (const char* n : {"\\commutator", "\\comm"}) m.set(n, pairCommand("\\lbrack", "\\rbrack"));
    for (const char* n : {"\\anticommutator", "\\acommutator", "\\acomm"})
        m.set(n, pairCommand("\\lbrace", "\\rbrace"));
}

// Only the arrowDel setting matters here. It picks the nabla that \vnabla and the gradient,
// divergence and curl share, while \laplacian keeps its plain \nabla^2.
void addVectorNotation(MacroMap& m, const PhysicsOptions& o) {
    // The lambda inside captures these pointers and not the text, so the arguments must be string
    // literals, which live as long as the program.
    const auto font = [](const char* upright, const char* bold, const char* accent) {
        return xparse("s m", [=](MacroExpander&, const Args& a) {
            const QString f = QString::fromLatin1(a.flag(0) ? bold : upright);
            const QString open = QString::fromLatin1(accent);
            // An empty accent leaves a single group, \mathbf{x}. Otherwise the accent goes inside
            // the font, as in \mathbf{\hat{x}}, and one more brace closes it.
            return open.isEmpty() ? Pieces{f + "{", a[1], "}"} : Pieces{f + "{" + open + "{", a[1], "}}"};
        });
    };
    for (const char* n : {"\\vectorbold", "\\vb"}) m.set(n, font("\\mathbf", "\\boldsymbol", ""));
    for (const char* n : {"\\vectorarrow", "\\va"})
        m.set(n, xparse("s m", [](MacroExpander&, const Args& a) {
                  return Pieces{a.flag(0) ? "\\vec{\\boldsymbol{" : "\\vec{\\mathbf{", a[1], "}}"};
              }));
    for (const char* n : {"\\vectorunit", "\\vu"}) m.set(n, font("\\mathbf", "\\boldsymbol", "\\hat"));
    const QString nabla = o.arrowDel ? "\\vec{\\nabla}" : "\\boldsymbol{\\nabla}";
    physicsTex(m, "\\vnabla", nabla);
    for (const char* n : {"\\dotproduct", "\\vdot"}) physicsTex(m, n, "\\mathbin{\\boldsymbol{\\cdot}}");
    for (const char* n : {"\\crossproduct", "\\cross", "\\cp"})
        physicsTex(m, n, "\\mathbin{\\boldsymbol{\\times}}");
    for (const char* n : {"\\gradient", "\\grad"}) m.set(n, vectorOperator(nabla, true));
    for (const char* n : {"\\divergence", "\\div"}) m.set(n, vectorOperator(nabla + "\\vdot", false));
    // \div is the divergence in this map, so the division sign needs a name of its own.
    physicsTex(m, "\\divisionsymbol", "\\mathbin{\u00f7}");
    m.set("\\curl", vectorOperator(nabla + "\\cross", false));
    m.set("\\laplacian", vectorOperator("\\nabla^2", true));
}

void addOperatorNames(MacroMap& m, const PhysicsOptions& o) {
    physicsTex(m, "\\trace", "\\operatorname{tr}");
    physicsTex(m, "\\Trace", "\\operatorname{Tr}");
    physicsTex(m, "\\rank", "\\operatorname{rank}");
    physicsTex(m, "\\erf", "\\operatorname{erf}");
    physicsTex(m, "\\Residue", "\\operatorname{Res}");
    const auto principal = [](const char* symbol) {
        return xparse("g", [symbol](MacroExpander&, const Args& a) -> Pieces {
            if (!a.has(0)) return {symbol};
            return {QString::fromUtf8(symbol) + "\\mathord{", a[0], "}"};
        });
    };
    for (const char* n : {"\\principalvalue", "\\pv"}) m.set(n, principal("\\mathcal{P}"));
    m.set("\\PV", principal("\\mathrm{P.V.}"));
    physicsTex(m, "\\real", "\\mathord{\u211c}");
    physicsTex(m, "\\imaginary", "\\mathord{\u2111}");
    // The name is copied into a QString in the capture, so each macro owns its operator text after
    // the loop ends.
    for (const auto& [n, op] :
         {std::pair{"\\Re", "\\operatorname{Re}"}, std::pair{"\\Im", "\\operatorname{Im}"}})
        m.set(n, xparse("g", [op = QString::fromLatin1(op)](MacroExpander&, const Args& a) -> Pieces {
                  if (!a.has(0)) return {op};
                  return fbraces(false, std::nullopt, "\\lbrace", "\\rbrace", {op}, {a[0]});
              }));
    m.set("\\opbraces", withOperatorArgument(opbraces));
    m.set("\\trigbraces", withOperatorArgument(trig));
    static const char* const longNames[][2] = {
        {"sine", "sin"},           {"cosine", "cos"},       {"tangent", "tan"},
        {"cosecant", "csc"},       {"secant", "sec"},       {"cotangent", "cot"},
        {"arcsine", "arcsin"},     {"arccosine", "arccos"}, {"arctangent", "arctan"},
        {"arccosecant", "arccsc"}, {"arcsecant", "arcsec"}, {"arccotangent", "arccot"},
        {"asine", "asin"},         {"acosine", "acos"},     {"atangent", "atan"},
        {"acosecant", "acsc"},     {"asecant", "asec"},     {"acotangent", "acot"},
        {"hypsine", "sinh"},       {"hypcosine", "cosh"},   {"hyptangent", "tanh"},
        {"hypcosecant", "csch"},   {"hypsecant", "sech"},   {"hypcotangent", "coth"},
        {"exponential", "exp"},    {"logarithm", "log"},    {"naturallogarithm", "ln"}};
    // The long names stay plain operators on any settings: they read neither a power nor
    // parentheses.
    for (const auto& l : longNames)
        physicsTex(m, "\\" + QString::fromLatin1(l[0]), "\\operatorname{" + QString::fromLatin1(l[1]) + "}");
    // The starred \operatorname sets limits below the operator in display style.
    physicsTex(m, "\\determinant", "\\operatorname*{det}");
    physicsTex(m, "\\Probability", "\\operatorname*{Pr}");
    // Without the trig setting the short names stay the parser's own operators.
    if (o.trig)
        for (const char* n :
             {"sin",    "cos",    "tan",    "csc",  "sec",  "cot",  "arcsin", "arccos", "arctan",
              "arccsc", "arcsec", "arccot", "asin", "acos", "atan", "acsc",   "asec",   "acot",
              "sinh",   "cosh",   "tanh",   "csch", "sech", "coth", "log",    "ln"})
            m.set("\\" + QString::fromLatin1(n), trig("\\operatorname{" + QString::fromLatin1(n) + "}"));
    // These are set whether or not `trig` is on, so even without it they read a braced, bracketed
    // or parenthesised argument.
    m.set("\\exp", opbraces("\\operatorname{exp}"));
    m.set("\\det", opbraces("\\operatorname*{det}"));
    m.set("\\Pr", opbraces("\\operatorname*{Pr}"));
    m.set("\\tr", opbraces("\\operatorname{tr}"));
    m.set("\\Tr", opbraces("\\operatorname{Tr}"));
    m.set("\\Res", opbraces("\\operatorname{Res}"));
}

void addTextWords(MacroMap& m) {
    const Macro qq = xparse("s m", [](MacroExpander&, const Args& a) {
        return Pieces{a.flag(0) ? "\\text{" : "\\quad\\text{", a[1], "}\\quad"};
    });
    set(m, {"\\qqtext", "\\qq"}, qq);
    for (const char* n : {"\\qcomma", "\\qc"}) physicsTex(m, n, ",\\quad");
    for (const char* w : {"if", "then", "else", "otherwise", "unless", "given", "using", "assume", "since",
                          "let", "for", "all", "even", "odd", "integer", "and", "or", "as", "in"})
        m.set("\\q" + QString::fromLatin1(w), qword(QString::fromLatin1(w)));
    // Set apart from the loop because its name and its printed text differ.
    m.set("\\qcc", qword("c.c."));
}

void addDerivatives(MacroMap& m, const PhysicsOptions& o) {
    // The italicDiff setting acts only through this string, which \diffd, \dd and \dv share. The
    // variations and functional derivatives use the same makers with a delta.
    const QString d = o.italicDiff ? "d" : "\\mathrm{d}";
    physicsTex(m, "\\diffd", d);
    for (const char* n : {"\\differential", "\\dd"}) m.set(n, differential(d));
    for (const char* n : {"\\derivative", "\\dv"}) m.set(n, derivative(d));
    set(m, {"\\partialderivative", "\\pderivative", "\\pdv"}, physicsPartial());
    for (const char* n : {"\\variation", "\\var"}) m.set(n, differential("\\delta"));
    for (const char* n : {"\\functionalderivative", "\\fderivative", "\\fdv"})
        m.set(n, derivative("\\delta "));
    // A slash that grows with both sides, between invisible outer delimiters. The starred
    // derivatives above expand to it.
    m.set("\\flatfrac", Macro::parse("\\left.#1\\middle/#2\\right.", 2));
}

void addDirac(MacroMap& m) {
    m.set("\\bra", shared().bra);
    m.set("\\ket", shared().ket);
    set(m, {"\\innerproduct", "\\braket", "\\ip"}, shared().inner);
    set(m, {"\\outerproduct", "\\dyad", "\\op", "\\ketbra"}, shared().outer);
    set(m, {"\\expectationvalue", "\\expval", "\\ev"}, shared().expval);
    // The vacuum value is an expectation value in the state 0: \vev{A} becomes \expval{A}{0}.
    m.set("\\vev", Macro::parse("\\expval{#1}{0}", 1));
    set(m, {"\\matrixelement", "\\matrixel", "\\mel"}, shared().mel);
}

void addMatrices(MacroMap& m) {
    for (const char* n : {"\\matrixquantity", "\\mqty"}) m.set(n, matrixQuantity(false));
    for (const char* n : {"\\smallmatrixquantity", "\\smqty"}) m.set(n, matrixQuantity(true));
    physicsTex(m, "\\pmqty", "\\begin{pmatrix}#1\\end{pmatrix}");
    physicsTex(m, "\\Pmqty", "\\left\\lgroup\\begin{matrix}#1\\end{matrix}\\right\\rgroup");
    physicsTex(m, "\\bmqty", "\\begin{bmatrix}#1\\end{bmatrix}");
    physicsTex(m, "\\vmqty", "\\begin{vmatrix}#1\\end{vmatrix}");
    for (const char* n : {"\\matrixdeterminant", "\\mdet"}) physicsTex(m, n, "\\vmqty{#1}");
    // The small matrices get their delimiters from \pqty, \bqty and \vqty, set in addQuantities,
    // so they grow automatically with the body.
    physicsTex(m, "\\spmqty", "\\pqty{\\begin{smallmatrix}#1\\end{smallmatrix}}");
    physicsTex(m, "\\sPmqty", "\\left\\lgroup\\begin{smallmatrix}#1\\end{smallmatrix}\\right\\rgroup");
    physicsTex(m, "\\sbmqty", "\\bqty{\\begin{smallmatrix}#1\\end{smallmatrix}}");
    physicsTex(m, "\\svmqty", "\\vqty{\\begin{smallmatrix}#1\\end{smallmatrix}}");
    for (const char* n : {"\\smallmatrixdeterminant", "\\smdet"}) physicsTex(m, n, "\\svmqty{#1}");
    const Macro imat = xparse("m", [](MacroExpander& ex, const Args& a) -> Pieces {
        const int n = dim(a[0]);
        // Each cell is one token and one character, so the cell count serves for both. The check
        // must come before grid() builds the string.
        checkGrid(ex, n, n, qint64(n) * n, qint64(n) * n);
        return {grid(n, n, [](int i, int j) { return QString(i == j ? "1" : "0"); })};
    });
    for (const char* n : {"\\identitymatrix", "\\imat"}) m.set(n, imat);
    const Macro xmat = xparse("s m m m", [](MacroExpander& ex, const Args& a) -> Pieces {
        const int r = dim(a[2]), c = dim(a[3]);
        const QString e = text(a[1]);
        const bool s = a.flag(0);
        // The cells are known before any is written: the whole body must fit the token budget.
        const qint64 cells = qint64(r) * c;
        // The element is the user's text, so its tokens are counted once by lexing and multiplied
        // by the number of cells.
        qint64 tokens = cells * tokenCount(e), chars = cells * e.size();
        if (s) {
            // Each row number is written once per column and each column number once per row, and
            // a side of length 1 has no index. For \xmat*{a}{2}{3} this is 3 * 2 + 2 * 3 = 12
            // digits. With 6 elements and 18 tokens for "_", "{" and "}" the cells make 36 tokens,
            // 6 for each cell such as a_{12}.
            const qint64 indices = (r > 1 ? c * digitsUpTo(r) : 0) + (c > 1 ? r * digitsUpTo(c) : 0);
            tokens += 3 * cells + indices;  // "_" "{" digits "}"
            chars += 3 * cells + indices;
        }
        checkGrid(ex, r, c, tokens, chars);
        return {grid(r, c, [&](int i, int j) {
            if (!s) return e;
            // A single row or column drops the index that would not vary, so three columns in one
            // row read a_{1}&a_{2}&a_{3}. Any change to this text must be matched in the counts
            // above.
            return e + "_{" + (r > 1 ? QString::number(i) : QString()) +
                   (c > 1 ? QString::number(j) : QString()) + "}";
        })};
    });
    for (const char* n : {"\\xmatrix", "\\xmat"}) m.set(n, xmat);
    const Macro zmat = xparse("m g", [](MacroExpander& ex, const Args& a) -> Pieces {
        // With one size the matrix is square.
        const int r = dim(a[0]), c = a.has(1) ? dim(a[1]) : r;
        checkGrid(ex, r, c, qint64(r) * c, qint64(r) * c);
        return {grid(r, c, [](int, int) { return QStringLiteral("0"); })};
    });
    for (const char* n : {"\\zeromatrix", "\\zmat"}) m.set(n, zmat);
    physicsTex(m, "\\paulixmatrix", "0&1\\\\1&0");
    physicsTex(m, "\\pauliymatrix", "0&-i\\\\i&0");
    physicsTex(m, "\\paulizmatrix", "1&0\\\\0&-1");
    const Macro pmat = xparse("m", [](MacroExpander&, const Args& a) -> Pieces {
        // The matrix is chosen by number or by axis letter, with 0 for the identity. The case
        // matters, and an unknown key gives an empty body.
        const QString k = text(a[0]).trimmed();
        if (k == "0") return {"1&0\\\\0&1"};
        if (k == "1" || k == "x") return {"0&1\\\\1&0"};
        if (k == "2" || k == "y") return {"0&-i\\\\i&0"};
        if (k == "3" || k == "z") return {"1&0\\\\0&-1"};
        return {};
    });
    for (const char* n : {"\\paulimatrix", "\\pmat"}) m.set(n, pmat);
    for (const char* n : {"\\diagonalmatrix", "\\dmat"}) m.set(n, diagonal(false));
    for (const char* n : {"\\antidiagonalmatrix", "\\admat"}) m.set(n, diagonal(true));
}

// The whole command map, in the package's order of names.
MacroMapPtr buildPhysics(const PhysicsOptions& o) {
    // The map is filled while only this function holds it, and is then handed to fixedMacros. Many
    // bodies name other commands of the map, so the groups below depend on each other even though
    // each fills in its own names.
    auto m = std::make_shared<MacroMap>();
    physicsTex(*m, "\\varE", "\\mathcal{E}");
    physicsTex(*m, "\\ordersymbol", "\\mathcal{O}");
    addQuantities(*m);
    addVectorNotation(*m, o);
    addOperatorNames(*m, o);
    addTextWords(*m);
    addDerivatives(*m, o);
    addDirac(*m);
    addMatrices(*m);
    physicsTex(*m, "\\homework",
               "\\div{\\vb{E}}=\\frac{\\rho}{\\epsilon_0} \\qc \\div{\\vb{B}}=0 \\qc "
               "\\curl{\\vb{E}}=-\\pdv{\\vb{B}}{t}\\qc "
               "\\curl{\\vb{B}}=\\mu_0\\vb{J}+\\frac{1}{c^2}\\pdv{\\vb{E}}{t}\\qc "
               "H\\ket{\\Psi}=i\\hbar\\pdv{}{t}\\ket{\\Psi}, \\qq{all else follows.}");
    return fixedMacros(m);
}

}  // namespace

MacroMapPtr physicsMacros() {
    static const MacroMapPtr map = buildPhysics(PhysicsOptions());
    return map;
}

MacroMapPtr physicsMacros(const PhysicsOptions& options) {
    // The default settings go to the one map of the other overload, so both ways of asking give
    // the same map and the table below holds only the other settings.
    if (options == PhysicsOptions()) return physicsMacros();
    // One map per settings (three flags: eight at most), shared by every thread.
    static std::mutex lock;
    static MacroMapPtr maps[8];
    // Each flag is one bit, so trig with italicDiff gives 1 + 4 = 5 and the key stays within 0 to
    // 7. A new option needs its own bit here and twice as many slots; otherwise two settings would
    // share one map.
    const int key = (options.trig ? 1 : 0) | (options.arrowDel ? 2 : 0) | (options.italicDiff ? 4 : 0);
    // The lock is held during the build, so a map is built once and other threads wait for it.
    // Building must not call this function again, because std::mutex is not recursive. The
    // returned pointer is copied before the lock is released.
    const std::lock_guard<std::mutex> hold(lock);
    if (!maps[key]) maps[key] = buildPhysics(options);
    return maps[key];
}

}  // namespace tovik::latex::pkg
