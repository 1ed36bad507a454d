// The commath package: delimiter pairs with a numeric size, evaluation bars and derivatives, and
// the dispatchers for the names that commath and physics both define.
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {

std::optional<QString> commathSize(const MacroArgument* option, int fallback) {
    int n = fallback;
    if (option) {
        bool ok = false;
        const int v = text(*option).trimmed().toInt(&ok);
        if (ok && v >= -1 && v <= 4) n = v;
    }
    static const char* const sizes[] = {"\\big", "\\Big", "\\bigg", "\\Bigg"};
    if (n == 0) return std::nullopt;
    if (n < 0) return QString();
    return QString::fromLatin1(sizes[n - 1]);
}

namespace {

Macro commathSized(QString left, QString right, bool bang = false) {
    return xparse("o m", [=](MacroExpander&, const Args& a) -> Pieces {
        const auto size = commathSize(a.get(0), -1);
        if (!size) return {"\\mathinner{" + left + "{", a[1], "}" + right + "}"};
        const QString l = size->isEmpty() ? QStringLiteral("\\left") : *size + "l";
        const QString r = size->isEmpty() ? QStringLiteral("\\right") : *size + "r";
        return {QStringLiteral("\\mathinner{") + (bang ? "\\!" : "") + l + left + "{", a[1],
                "}" + r + right + "}"};
    });
}

Macro commathEval() {
    static const Macro m = xparse("o m", [](MacroExpander&, const Args& a) -> Pieces {
        auto size = commathSize(a.get(0), -1);
        if (size && size->isEmpty()) size = QStringLiteral("\\Bigg");
        return {"\\mathinner{{", a[1], "}" + (size ? *size + "r" : QString()) + "\\rvert}"};
    });
    return m;
}

Macro commathDerivative(QString op, QString style = {}) {
    return xparse("o m m", [=](MacroExpander&, const Args& a) -> Pieces {
        Pieces p;
        if (!style.isEmpty()) p.push_back("{" + style);
        p.push_back("\\frac{" + op);
        add(p, grp(a.get(0), "^{", "}"));
        add(p, {a[1], "}{" + op, a[2]});
        add(p, grp(a.get(0), "^{", "}"));
        p.push_back("}");
        if (!style.isEmpty()) p.push_back("}");
        return p;
    });
}

Macro commathMixed(QString frac, bool inner = false) {
    return xparse("m m m m m m", [=](MacroExpander&, const Args& a) -> Pieces {
        auto order = [&](size_t i) { return a[i].tokens.empty() ? Pieces{} : Pieces{"^{", a[i], "}"}; };
        Pieces p;
        if (inner) p.push_back("\\mathinner{");
        p.push_back(frac + "{\\partial");
        add(p, order(1));
        add(p, {" ", a[0], "}{\\partial ", a[2]});
        add(p, order(3));
        add(p, {"\\partial ", a[4]});
        add(p, order(5));
        p.push_back(inner ? "}}" : "}");
        return p;
    });
}

// Whether the bracket that follows closes before a bar; the input is left as it was.
// A size option is a number: a bracket still open after this many tokens is no option of ours.
// Without the bound, every command of a long run of "\abs[" would scan the rest of the input.
constexpr size_t kSizeOptionLookAhead = 256;

bool bracketCloses(MacroExpander& e) {
    TokenList seen;
    bool result = false;
    int depth = 0;
    while (seen.size() < kSizeOptionLookAhead) {
        Token t = e.popRaw();
        if (t.isEof()) break;
        seen.push_back(t);
        if (seen.size() == 1 || t.kind != TokenKind::character) continue;
        if (t.isChar(u'{'))
            ++depth;
        else if (t.isChar(u'}'))
            --depth;
        else if (depth == 0 && t.isChar(u'|'))
            break;
        else if (depth == 0 && t.isChar(u']')) {
            result = true;
            break;
        }
    }
    std::reverse(seen.begin(), seen.end());
    for (Token& t : seen) e.push(std::move(t));
    return result;
}

Macro commathOrPhysics(const QString& name, Macro commath) {
    const Macro physics = physicsMacros()->value(name);
    return Macro::function([physics, commath](MacroExpander& e, const Token& by) {
        e.skipRawSpaces();
        const bool useCommath = e.peekRaw().isChar(u'[') && bracketCloses(e);
        return (useCommath ? commath : physics).handler()(e, by);
    });
}

}  // namespace

void addCommathMacros(MacroMap& m) {
    m.set("\\od", commathDerivative("\\mathrm{d}"));
    m.set("\\pd", commathDerivative("\\partial "));
    m.set("\\dod", commathDerivative("\\mathrm{d}", "\\displaystyle"));
    m.set("\\dpd", commathDerivative("\\partial ", "\\displaystyle"));
    m.set("\\tod", commathDerivative("\\mathrm{d}", "\\textstyle"));
    m.set("\\tpd", commathDerivative("\\partial ", "\\textstyle"));
    m.set("\\del", commathSized("(", ")"));
    m.set("\\sbr", commathSized("[", "]"));
    m.set("\\cbr", commathSized("\\{", "\\}"));
    m.set("\\envert", commathSized("\\lvert", "\\rvert", true));
    m.set("\\enVert", commathSized("\\lVert", "\\rVert", true));
    m.set("\\intoo", commathSized("(", ")"));
    m.set("\\intcc", commathSized("[", "]"));
    m.set("\\intco", commathSized("[", ")"));
    m.set("\\intoc", commathSized("(", "]"));
    m.set("\\md", commathMixed("\\frac"));
    m.set("\\tmd", commathMixed("\\tfrac", true));
    m.set("\\dmd", commathMixed("\\dfrac", true));
}

void addOverPhysicsFallbacks(MacroMap& m) {
    m.set("\\abs", commathOrPhysics("\\abs", commathSized("\\lvert", "\\rvert", true)));
    m.set("\\norm", commathOrPhysics("\\norm", commathSized("\\lVert", "\\rVert", true)));
    m.set("\\eval", commathOrPhysics("\\eval", commathEval()));
}

}  // namespace tovik::latex::pkg
