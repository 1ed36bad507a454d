// The physics package: automatic and fixed brackets, evaluation bars, differentials and
// derivatives, Dirac notation, matrix quantities and generated matrix bodies, vector notation.
#include <QRegularExpression>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

const char* const kSizes = "t\\big t\\Big t\\bigg t\\Bigg";

// Whether output of about this many characters stays within what the parse may still produce.
bool fitsBudget(const MacroExpander& e, qint64 size) {
    return size <= qint64(e.maxTokens) - e.produced;
}

std::optional<QString> big(const Args& a, size_t first) {
    static const char* const names[] = {"\\big", "\\Big", "\\bigg", "\\Bigg"};
    for (size_t i = 0; i < 4; ++i)
        if (a.flag(first + i)) return QString::fromLatin1(names[i]);
    return std::nullopt;
}

Pieces braces(bool starred, const std::optional<QString>& size, const QString& open, const QString& close,
              Pieces body) {
    Pieces p;
    if (starred) {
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

Pieces argParens(Pieces inner) {
    Pieces p{"\\mathopen{}\\mathclose{\\left("};
    add(p, std::move(inner));
    p.push_back("\\right)}");
    return p;
}

Macro bracesCommand(QString open, QString close) {
    return xparse(QStringLiteral("s ") + kSizes + " m", [open, close](MacroExpander&, const Args& a) {
        return braces(a.flag(0), big(a, 1), open, close, {a[5]});
    });
}

Macro pairCommand(QString open, QString close) {
    return xparse(QStringLiteral("s ") + kSizes + " m m", [open, close](MacroExpander&, const Args& a) {
        return braces(a.flag(0), big(a, 1), open, close, {a[5], ",", a[6]});
    });
}

Pieces quantity(const Args& a) {
    const auto size = big(a, 0);
    const MacroArgument *g = a.get(4), *o = a.get(5), *p = a.get(6), *v = a.get(7);
    Pieces out;
    if (g) {
        out = braces(false, size, "\\lbrace", "\\rbrace", {*g});
        add(out, grp(o, "[", "]"));
        add(out, grp(p, "(", ")"));
        add(out, grp(v, "|", "|"));
    } else if (o) {
        out = braces(false, size, "\\lbrack", "\\rbrack", {*o});
        add(out, grp(p, "(", ")"));
        add(out, grp(v, "|", "|"));
    } else if (p) {
        out = braces(false, size, "(", ")", {*p});
        add(out, grp(v, "|", "|"));
    } else if (v) {
        out = braces(false, size, "\\lvert", "\\rvert", {*v});
    } else {
        out = {"()"};
    }
    return out;
}

Pieces evaluated(const Args& a) {
    const bool s = a.flag(0);
    auto bar = [s](const MacroArgument& x, const char* d) {
        Pieces p;
        if (s) p = {"\\vphantom{", x, "}"};
        p.push_back(QStringLiteral("\\left") + d);
        if (s)
            add(p, {"\\smash{", x, "}"});
        else
            p.push_back(x);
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

Pieces power(const MacroArgument* o) {
    if (!o) return {};
    return {"^{", *o, "}"};
}

Macro differential(QString d) {
    return xparse("o g d()", [d](MacroExpander&, const Args& a) {
        Pieces base{d};
        add(base, power(a.get(0)));
        Pieces out;
        if (const MacroArgument* g = a.get(1)) {
            out = {"\\mathinner{"};
            add(out, base);
            add(out, {*g, "}"});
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

Macro derivative(QString d) {
    return xparse("s o m g d()", [d](MacroExpander&, const Args& a) {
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

Macro physicsPartial() {
    static const Macro m = xparse("s o m g g d()", [](MacroExpander&, const Args& a) {
        const char* f = a.flag(0) ? "\\flatfrac{" : "\\frac{";
        Pieces out{f};
        const MacroArgument *g1 = a.get(3), *g2 = a.get(4);
        if (g1 && g2) {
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

Pieces bk(bool starred, const QString& open, const std::vector<Pieces>& parts, const QStringList& middles,
          const QString& close) {
    Pieces out;
    if (starred) {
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
    const QString t = text(a).trimmed();
    bool ok = false;
    qlonglong n = t.startsWith(QLatin1String("0x")) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (!ok) n = 1;
    return int(std::clamp<qlonglong>(n, 1, 256));
}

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
        const int n = int(items.size());
        if (n == 1) return {items[0]};
        // The output grows with n squared: a list past the side bound is cut to it, like \imat.
        const int side = std::min(n, 256);
        qint64 items_ = 0;
        for (const QString& it : items) items_ += it.size() + 8;
        if (!fitsBudget(e, qint64(side) * side * (f.size() + 1) + items_)) return {};
        return {grid(side, side, [&](int i, int j) {
            const bool on = anti ? i + j == side + 1 : i == j;
            return on ? "\\mqty{" + items[i - 1] + "}" : f;
        })};
    });
}

void tex(MacroMap& m, const char* name, const char* body) {
    m.set(QString::fromLatin1(name), Macro::parse(QString::fromUtf8(body)));
}

}  // namespace

MacroMapPtr physicsMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        const Macro qty = xparse(QString(kSizes) + " g o d() d||",
                                 [](MacroExpander&, const Args& a) { return quantity(a); });
        m->set("\\quantity", qty);
        m->set("\\qty", qty);
        m->set("\\pqty", bracesCommand("(", ")"));
        m->set("\\bqty", bracesCommand("\\lbrack", "\\rbrack"));
        m->set("\\Bqty", bracesCommand("\\lbrace", "\\rbrace"));
        m->set("\\vqty", bracesCommand("\\lvert", "\\rvert"));
        m->set("\\absolutevalue", bracesCommand("\\lvert", "\\rvert"));
        m->set("\\abs", bracesCommand("\\lvert", "\\rvert"));
        m->set("\\norm", bracesCommand("\\lVert", "\\rVert"));
        m->set("\\order", xparse(QStringLiteral("s ") + kSizes + " m", [](MacroExpander&, const Args& a) {
                   return fbraces(a.flag(0), big(a, 1), "(", ")", {"\\mathcal{O}"}, {a[5]});
               }));
        m->set("\\braces",
               xparse(QStringLiteral("s ") + kSizes + " m m m", [](MacroExpander&, const Args& a) {
                   return braces(a.flag(0), big(a, 1), text(a[5]), text(a[6]), {a[7]});
               }));
        const Macro eval = xparse("s g d[| d(|", [](MacroExpander&, const Args& a) { return evaluated(a); });
        m->set("\\evaluated", eval);
        m->set("\\eval", eval);
        for (const char* n : {"\\poissonbracket", "\\pb"}) m->set(n, pairCommand("\\lbrace", "\\rbrace"));
        for (const char* n : {"\\commutator", "\\comm"}) m->set(n, pairCommand("\\lbrack", "\\rbrack"));
        for (const char* n : {"\\anticommutator", "\\acommutator", "\\acomm"})
            m->set(n, pairCommand("\\lbrace", "\\rbrace"));
        // Vector notation.
        const auto vecFont = [](const char* upright, const char* star) {
            return xparse("s m", [=](MacroExpander&, const Args& a) {
                return Pieces{QString::fromLatin1(a.flag(0) ? star : upright) + "{", a[1], "}"};
            });
        };
        m->set("\\vectorbold", vecFont("\\mathbf", "\\boldsymbol"));
        m->set("\\vb", vecFont("\\mathbf", "\\boldsymbol"));
        const auto arrow = xparse("s m", [](MacroExpander&, const Args& a) {
            return Pieces{a.flag(0) ? "\\vec{\\boldsymbol{" : "\\vec{\\mathbf{", a[1], "}}"};
        });
        m->set("\\vectorarrow", arrow);
        m->set("\\va", arrow);
        const auto unit = xparse("s m", [](MacroExpander&, const Args& a) {
            return Pieces{a.flag(0) ? "\\hat{\\boldsymbol{" : "\\hat{\\mathbf{", a[1], "}}"};
        });
        m->set("\\vectorunit", unit);
        m->set("\\vu", unit);
        tex(*m, "\\vnabla", "\\boldsymbol{\\nabla}");
        for (const char* n : {"\\dotproduct", "\\vdot"}) tex(*m, n, "\\mathbin{\\boldsymbol{\\cdot}}");
        for (const char* n : {"\\crossproduct", "\\cross", "\\cp"})
            tex(*m, n, "\\mathbin{\\boldsymbol{\\times}}");
        // Vector operators: a braced argument follows the operator as it is.
        const auto vectorOperator = [](QString op, bool withFbraces) {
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
        };
        for (const char* n : {"\\gradient", "\\grad"})
            m->set(n, vectorOperator("\\boldsymbol{\\nabla}", true));
        for (const char* n : {"\\divergence", "\\div"})
            m->set(n, vectorOperator("\\boldsymbol{\\nabla}\\vdot", false));
        m->set("\\curl", vectorOperator("\\boldsymbol{\\nabla}\\cross", false));
        m->set("\\laplacian", vectorOperator("\\nabla^2", true));
        tex(*m, "\\divisionsymbol", "\\mathbin{\u00f7}");
        tex(*m, "\\varE", "\\mathcal{E}");
        tex(*m, "\\ordersymbol", "\\mathcal{O}");
        tex(*m, "\\trace", "\\operatorname{tr}");
        tex(*m, "\\Trace", "\\operatorname{Tr}");
        tex(*m, "\\rank", "\\operatorname{rank}");
        tex(*m, "\\erf", "\\operatorname{erf}");
        tex(*m, "\\Residue", "\\operatorname{Res}");
        tex(*m, "\\real", "\\mathord{\u211c}");
        tex(*m, "\\imaginary", "\\mathord{\u2111}");
        tex(*m, "\\determinant", "\\operatorname*{det}");
        tex(*m, "\\Probability", "\\operatorname*{Pr}");
        const auto principal = [](const char* symbol) {
            return xparse("g", [symbol](MacroExpander&, const Args& a) -> Pieces {
                if (!a.has(0)) return {symbol};
                return {QString::fromUtf8(symbol) + "\\mathord{", a[0], "}"};
            });
        };
        for (const char* n : {"\\principalvalue", "\\pv"}) m->set(n, principal("\\mathcal{P}"));
        m->set("\\PV", principal("\\mathrm{P.V.}"));
        for (const auto& [n, op] :
             {std::pair{"\\Re", "\\operatorname{Re}"}, std::pair{"\\Im", "\\operatorname{Im}"}})
            m->set(n, xparse("g", [op = QString::fromLatin1(op)](MacroExpander&, const Args& a) -> Pieces {
                       if (!a.has(0)) return {op};
                       return fbraces(false, std::nullopt, "\\lbrace", "\\rbrace", {op}, {a[0]});
                   }));
        // Functions with an optional power and a parenthesised argument.
        const auto trig = [](QString name) {
            return xparse("o d()", [name](MacroExpander&, const Args& a) -> Pieces {
                if (const MacroArgument* p = a.get(1)) {
                    Pieces out{name};
                    add(out, grp(a.get(0), "^{", "}"));
                    add(out, argParens({*p}));
                    return out;
                }
                Pieces out{name};
                add(out, grp(a.get(0), "[", "]"));
                return out;
            });
        };
        const auto opbraces = [](QString op) {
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
        };
        const char* const longNames[][2] = {
            {"sine", "sin"},           {"cosine", "cos"},       {"tangent", "tan"},
            {"cosecant", "csc"},       {"secant", "sec"},       {"cotangent", "cot"},
            {"arcsine", "arcsin"},     {"arccosine", "arccos"}, {"arctangent", "arctan"},
            {"arccosecant", "arccsc"}, {"arcsecant", "arcsec"}, {"arccotangent", "arccot"},
            {"asine", "asin"},         {"acosine", "acos"},     {"atangent", "atan"},
            {"acosecant", "acsc"},     {"asecant", "asec"},     {"acotangent", "acot"},
            {"hypsine", "sinh"},       {"hypcosine", "cosh"},   {"hyptangent", "tanh"},
            {"hypcosecant", "csch"},   {"hypsecant", "sech"},   {"hypcotangent", "coth"},
            {"exponential", "exp"},    {"logarithm", "log"},    {"naturallogarithm", "ln"}};
        for (const auto& l : longNames)
            tex(*m, QString("\\" + QString::fromLatin1(l[0])).toLatin1().constData(),
                QString("\\operatorname{" + QString::fromLatin1(l[1]) + "}").toLatin1().constData());
        for (const char* n :
             {"sin",    "cos",    "tan",    "csc",  "sec",  "cot",  "arcsin", "arccos", "arctan",
              "arccsc", "arcsec", "arccot", "asin", "acos", "atan", "acsc",   "asec",   "acot",
              "sinh",   "cosh",   "tanh",   "csch", "sech", "coth", "log",    "ln"})
            m->set("\\" + QString::fromLatin1(n), trig("\\operatorname{" + QString::fromLatin1(n) + "}"));
        m->set("\\exp", opbraces("\\operatorname{exp}"));
        m->set("\\det", opbraces("\\operatorname*{det}"));
        m->set("\\Pr", opbraces("\\operatorname*{Pr}"));
        m->set("\\tr", opbraces("\\operatorname{tr}"));
        m->set("\\Tr", opbraces("\\operatorname{Tr}"));
        m->set("\\Res", opbraces("\\operatorname{Res}"));
        // Words set in text between quads; the star drops the quads.
        m->set("\\qqtext", xparse("s m", [](MacroExpander&, const Args& a) {
                   return Pieces{a.flag(0) ? "\\text{" : "\\quad\\text{", a[1], a.flag(0) ? "}" : "}\\quad"};
               }));
        m->set("\\qq", m->value("\\qqtext"));
        for (const char* n : {"\\qcomma", "\\qc"}) tex(*m, n, ",\\quad");
        const auto qword = [](QString word) {
            return xparse("s", [word](MacroExpander&, const Args& a) -> Pieces {
                if (a.flag(0)) return {"\\text{" + word + "}"};
                return {"\\quad\\text{" + word + "}\\quad"};
            });
        };
        for (const char* w :
             {"if", "then", "else", "otherwise", "unless", "given", "using", "assume", "since", "let", "for",
              "all", "even", "odd", "integer", "and", "or", "as", "in"})
            m->set("\\q" + QString::fromLatin1(w), qword(QString::fromLatin1(w)));
        m->set("\\qcc", qword("c.c."));
        // Differentials and derivatives.
        tex(*m, "\\diffd", "\\mathrm{d}");
        for (const char* n : {"\\differential", "\\dd"}) m->set(n, differential("\\mathrm{d}"));
        for (const char* n : {"\\variation", "\\var"}) m->set(n, differential("\\delta"));
        for (const char* n : {"\\derivative", "\\dv"}) m->set(n, derivative("\\mathrm{d}"));
        for (const char* n : {"\\partialderivative", "\\pderivative", "\\pdv"}) m->set(n, physicsPartial());
        for (const char* n : {"\\functionalderivative", "\\fderivative", "\\fdv"})
            m->set(n, derivative("\\delta "));
        m->set("\\flatfrac", Macro::parse("\\left.#1\\middle/#2\\right.", 2));
        // Dirac notation.
        const Macro bra = xparse("s m t\\ket s g", [](MacroExpander&, const Args& a) {
            const MacroArgument* g = a.get(4);
            if (a.flag(2)) {
                Pieces second = g ? Pieces{*g} : Pieces{};
                Pieces out =
                    bk(g ? a.flag(3) : a.flag(0), "\\langle", {{a[1]}, second}, {"\\vert"}, "\\rangle");
                if (!g && a.flag(3)) out.push_back("*");
                return out;
            }
            Pieces out = bk(a.flag(0), "\\langle", {{a[1]}}, {}, "\\rvert");
            if (a.flag(3)) out.push_back("*");
            if (g) out.push_back(*g);
            return out;
        });
        m->set("\\bra", bra);
        m->set("\\ket", xparse("s m", [](MacroExpander&, const Args& a) {
                   return bk(a.flag(0), "\\lvert", {{a[1]}}, {}, "\\rangle");
               }));
        const Macro inner = xparse("s m g", [](MacroExpander&, const Args& a) {
            return bk(a.flag(0), "\\langle", {{a[1]}, {a.has(2) ? a[2] : a[1]}}, {"\\vert"}, "\\rangle");
        });
        for (const char* n : {"\\innerproduct", "\\braket", "\\ip"}) m->set(n, inner);
        const Macro outer = xparse("s m g", [](MacroExpander&, const Args& a) {
            return bk(a.flag(0), "\\lvert", {{a[1]}, {a.has(2) ? a[2] : a[1]}},
                      {"\\rangle\\!\\middle\\langle"}, "\\rvert");
        });
        for (const char* n : {"\\outerproduct", "\\dyad", "\\op", "\\ketbra"}) m->set(n, outer);
        const Macro expval = xparse("s s m g", [](MacroExpander&, const Args& a) -> Pieces {
            const MacroArgument* g = a.get(3);
            if (!g) return bk(a.flag(0), "\\langle", {{a[2]}}, {}, "\\rangle");
            if (a.flag(0))
                return bk(!a.flag(1), "\\langle", {{*g}, {a[2]}, {*g}}, {"\\vert", "\\vert"}, "\\rangle");
            return {"\\vphantom{",      a[2], "}\\left\\langle{", *g, "}\\middle\\vert\\smash{", a[2],
                    "}\\middle\\vert{", *g,   "}\\right\\rangle"};
        });
        for (const char* n : {"\\expectationvalue", "\\expval", "\\ev"}) m->set(n, expval);
        m->set("\\vev", Macro::parse("\\expval{#1}{0}", 1));
        const Macro mel = xparse("s s m m m", [](MacroExpander&, const Args& a) -> Pieces {
            if (a.flag(0))
                return bk(!a.flag(1), "\\langle", {{a[2]}, {a[3]}, {a[4]}}, {"\\vert", "\\vert"}, "\\rangle");
            return {"\\vphantom{",      a[3], "}\\left\\langle{", a[2], "}\\middle\\vert\\smash{", a[3],
                    "}\\middle\\vert{", a[4], "}\\right\\rangle"};
        });
        for (const char* n : {"\\matrixelement", "\\matrixel", "\\mel"}) m->set(n, mel);
        // Matrices.
        for (const char* n : {"\\matrixquantity", "\\mqty"}) m->set(n, matrixQuantity(false));
        for (const char* n : {"\\smallmatrixquantity", "\\smqty"}) m->set(n, matrixQuantity(true));
        tex(*m, "\\pmqty", "\\begin{pmatrix}#1\\end{pmatrix}");
        tex(*m, "\\Pmqty", "\\left\\lgroup\\begin{matrix}#1\\end{matrix}\\right\\rgroup");
        tex(*m, "\\bmqty", "\\begin{bmatrix}#1\\end{bmatrix}");
        tex(*m, "\\vmqty", "\\begin{vmatrix}#1\\end{vmatrix}");
        for (const char* n : {"\\matrixdeterminant", "\\mdet"}) tex(*m, n, "\\vmqty{#1}");
        tex(*m, "\\spmqty", "\\pqty{\\begin{smallmatrix}#1\\end{smallmatrix}}");
        tex(*m, "\\sPmqty", "\\left\\lgroup\\begin{smallmatrix}#1\\end{smallmatrix}\\right\\rgroup");
        tex(*m, "\\sbmqty", "\\bqty{\\begin{smallmatrix}#1\\end{smallmatrix}}");
        tex(*m, "\\svmqty", "\\vqty{\\begin{smallmatrix}#1\\end{smallmatrix}}");
        for (const char* n : {"\\smallmatrixdeterminant", "\\smdet"}) tex(*m, n, "\\svmqty{#1}");
        const Macro imat = xparse("m", [](MacroExpander&, const Args& a) -> Pieces {
            const int n = dim(a[0]);
            return {grid(n, n, [](int i, int j) { return QString(i == j ? "1" : "0"); })};
        });
        for (const char* n : {"\\identitymatrix", "\\imat"}) m->set(n, imat);
        const Macro zmat = xparse("m g", [](MacroExpander&, const Args& a) -> Pieces {
            const int r = dim(a[0]);
            return {grid(r, a.has(1) ? dim(a[1]) : r, [](int, int) { return QStringLiteral("0"); })};
        });
        for (const char* n : {"\\zeromatrix", "\\zmat"}) m->set(n, zmat);
        const Macro xmat = xparse("s m m m", [](MacroExpander& ex, const Args& a) -> Pieces {
            const int r = dim(a[2]), c = dim(a[3]);
            const QString e = text(a[1]);
            const bool s = a.flag(0);
            // The cells are known before any is written: the whole body must fit the token budget.
            if (!fitsBudget(ex, qint64(r) * c * (e.size() + 8))) return {};
            return {grid(r, c, [&](int i, int j) {
                if (!s) return e;
                return e + "_{" + (r > 1 ? QString::number(i) : QString()) +
                       (c > 1 ? QString::number(j) : QString()) + "}";
            })};
        });
        for (const char* n : {"\\xmatrix", "\\xmat"}) m->set(n, xmat);
        tex(*m, "\\paulixmatrix", "0&1\\\\1&0");
        tex(*m, "\\pauliymatrix", "0&-i\\\\i&0");
        tex(*m, "\\paulizmatrix", "1&0\\\\0&-1");
        const Macro pmat = xparse("m", [](MacroExpander&, const Args& a) -> Pieces {
            const QString k = text(a[0]).trimmed();
            if (k == "0") return {"1&0\\\\0&1"};
            if (k == "1" || k == "x") return {"0&1\\\\1&0"};
            if (k == "2" || k == "y") return {"0&-i\\\\i&0"};
            if (k == "3" || k == "z") return {"1&0\\\\0&-1"};
            return {};
        });
        for (const char* n : {"\\paulimatrix", "\\pmat"}) m->set(n, pmat);
        for (const char* n : {"\\diagonalmatrix", "\\dmat"}) m->set(n, diagonal(false));
        for (const char* n : {"\\antidiagonalmatrix", "\\admat"}) m->set(n, diagonal(true));
        tex(*m, "\\homework",
            "\\div{\\vb{E}}=\\frac{\\rho}{\\epsilon_0} \\qc \\div{\\vb{B}}=0 \\qc "
            "\\curl{\\vb{E}}=-\\pdv{\\vb{B}}{t}\\qc "
            "\\curl{\\vb{B}}=\\mu_0\\vb{J}+\\frac{1}{c^2}\\pdv{\\vb{E}}{t}\\qc "
            "H\\ket{\\Psi}=i\\hbar\\pdv{}{t}\\ket{\\Psi}, \\qq{all else follows.}");
        return fixedMacros(m);
    }();
    return map;
}

}  // namespace tovik::latex::pkg
