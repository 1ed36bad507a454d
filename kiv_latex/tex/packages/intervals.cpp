// Intervals after the interval package (\interval and its open variants, \intervalconfig) and
// the colour definitions of xcolor (\definecolor, \colorlet, \providecolor).
#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

const QString kConfig = QStringLiteral("\\interval config");

// Key-value items of a comma list: (key, value or none), braces of a whole value dropped.
std::vector<std::pair<QString, std::optional<QString>>> items(const QString& text) {
    std::vector<std::pair<QString, std::optional<QString>>> out;
    for (const QString& item : splitCommas(text)) {
        if (item.isEmpty()) continue;
        int depth = 0;
        qsizetype eq = -1;
        for (qsizetype i = 0; i < item.size() && eq < 0; ++i) {
            if (item[i] == u'{')
                ++depth;
            else if (item[i] == u'}')
                --depth;
            else if (item[i] == u'=' && depth == 0 && i > 0)
                eq = i;
        }
        if (eq < 0) {
            out.push_back({item, std::nullopt});
            continue;
        }
        QString v = item.mid(eq + 1).trimmed();
        if (v.startsWith(u'{') && v.endsWith(u'}') && v.size() >= 2) v = v.mid(1, v.size() - 2);
        out.push_back({item.left(eq).trimmed(), v});
    }
    return out;
}

Macro interval(QString prefix) {
    return Macro::function([prefix](MacroExpander& e, const Token& by) {
        const auto options = e.readOptionalArgument();
        if (options && options->missing) return out(by, options->end, {"{"});
        const MacroArgument left = e.readArgument();
        const MacroArgument right = left.missing ? MacroArgument{{}, left.end, true} : e.readArgument();
        QStringList parts;
        if (const Macro c = e.table()[kConfig]; c.isToken()) parts << text(c.body());
        parts << prefix;
        if (options) parts << text(*options);
        QString lo = "]", lc = "[", ro = "[", rc = "]", sep = ",", scaled, colour;
        bool openLeft = false, openRight = false, isScaled = false;
        for (const auto& [k, v] : items(parts.join(u','))) {
            const QString val = v.value_or(QString());
            if (k == "left open fence")
                lo = val;
            else if (k == "left closed fence")
                lc = val;
            else if (k == "right open fence")
                ro = val;
            else if (k == "right closed fence")
                rc = val;
            else if (k == "separator symbol")
                sep = val;
            else if (k == "open left")
                openLeft = true;
            else if (k == "open right")
                openRight = true;
            else if (k == "open")
                openLeft = openRight = true;
            else if (k == "scaled") {
                isScaled = true;
                scaled = v ? val : QStringLiteral("auto");
            } else if (k == "soft open fences") {
                lo = "(";
                ro = ")";
            } else if (k == "colorize")
                colour = val;
        }
        const QString lf = openLeft ? lo : lc, rf = openRight ? ro : rc;
        const bool automatic = isScaled && scaled == "auto";
        Pieces p;
        if (!colour.isEmpty()) p.push_back("{" + colour + " ");
        p.push_back(automatic ? "\\mathopen{}\\mathclose{\\left" + lf + " "
                              : "\\mathopen{" + scaled + lf + "}");
        add(p, {left, sep, right});
        p.push_back(automatic ? "\\right" + rf + "}" : "\\mathclose{" + scaled + rf + "}");
        if (!colour.isEmpty()) p.push_back("}");
        return out(by, right.end, p);
    });
}

TokenList intervalConfig(MacroExpander& e, const Token&) {
    const MacroArgument a = e.readArgument();
    const Macro c = e.table()[kConfig];
    const QString body = (c.isToken() ? text(c.body()) : QString()) + "," + text(a);
    e.table().set(kConfig, Macro::fromTokens(lexed(body), 0));
    return {};
}

std::optional<LatexColor> definedColor(MacroExpander& e, const QString& name) {
    const Macro m = e.table()["\\color@" + name];
    if (!m.isToken()) return std::nullopt;
    return parseColor(argumentText(m.body()));
}

Macro defineColor(bool let, bool provide) {
    return Macro::function([let, provide](MacroExpander& e, const Token& by) {
        (void)e.readOptionalArgument();
        const QString name = text(e.readArgument()).trimmed();
        QString model;
        if (let)
            (void)e.readOptionalArgument();
        else
            model = text(e.readArgument()).trimmed();
        const MacroArgument specArg = e.readArgument();
        if (specArg.missing || name.isEmpty()) return TokenList{};
        const QString spec = text(specArg).trimmed();
        auto defined = [&e](const QString& n) { return definedColor(e, n); };
        const auto c = model.isEmpty() ? parseColor(spec, defined) : parseModelColor(model, spec, defined);
        if (!c) {
            e.report(QStringLiteral("invalidColor"), "Invalid colour '" + spec + "'",
                     {by.span.start, specArg.end});
            return TokenList{};
        }
        const QString key = "\\color@" + name;
        if (provide && (e.table()[key].isValid() || parseColor(name, defined))) return TokenList{};
        // Stored as eight hexadecimal digits, red, green, blue and alpha, which the lookups read back.
        const quint32 rgba = ((c->argb & 0xFFFFFFu) << 8) | (c->argb >> 24);
        e.table().set(key, Macro::parse(QStringLiteral("%1").arg(rgba, 8, 16, QChar(u'0'))));
        return TokenList{};
    });
}

}  // namespace

void addIntervalAndColourMacros(MacroMap& m) {
    m.set("\\interval", interval(""));
    m.set("\\ointerval", interval("open,"));
    m.set("\\linterval", interval("open left,"));
    m.set("\\rinterval", interval("open right,"));
    m.set("\\intervalconfig", Macro::function(intervalConfig));
    m.set("\\definecolor", defineColor(false, false));
    m.set("\\providecolor", defineColor(false, true));
    m.set("\\colorlet", defineColor(true, false));
}

}  // namespace tovik::latex::pkg
