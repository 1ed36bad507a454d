// Intervals after the interval package (\interval and its open variants, \intervalconfig) and
// the colour definitions of xcolor (\definecolor, \colorlet, \providecolor).
#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

const QString kConfig = QStringLiteral("\\interval config");

// The fences, separator, scaling and colour that the option items set, applied in order.
struct IntervalStyle {
    QString lo = "]", lc = "[", ro = "[", rc = "]", sep = ",", scaled, colour;
    bool openLeft = false, openRight = false, isScaled = false;

    void apply(const QString& options) {
        for (const auto& [k, v] : keyvals(options)) {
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
    }
};

// The style of the group's configuration. The configuration's body is a balanced argument list, so
// its items end before the prefix and the options join it, and its style can be kept: the last one
// is, with the definition it came from (held, so that its identity cannot be reused).
IntervalStyle configured(const Macro& config) {
    if (!config.isToken()) return {};
    thread_local std::optional<std::pair<Macro, IntervalStyle>> last;
    if (last && last->first.identity() == config.identity()) return last->second;
    IntervalStyle s;
    s.apply(text(config.body()));
    last.emplace(config, s);
    return s;
}

Macro interval(QString prefix) {
    return Macro::function([prefix](MacroExpander& e, const Token& by) {
        const auto options = e.readOptionalArgument();
        if (options && options->missing) return out(by, options->end, {"{"});
        const MacroArgument left = e.readArgument();
        const MacroArgument right = left.missing ? MacroArgument{{}, left.end, true} : e.readArgument();
        IntervalStyle style = configured(e.table()[kConfig]);
        style.apply(options ? prefix + "," + text(*options) : prefix);
        const auto& [lo, lc, ro, rc, sep, scaled, colour, openLeft, openRight, isScaled] = style;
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
    // The earlier configuration, a comma and the new options, joined as tokens: lexing the whole
    // text again at every call would grow with the square of the calls.
    TokenList body = c.isToken() ? c.body() : TokenList{};
    const TokenList& comma = lexed(QStringLiteral(","));
    body.insert(body.end(), comma.begin(), comma.end());
    body.insert(body.end(), a.tokens.begin(), a.tokens.end());
    // Every call copies the configuration it extends; past the bound it stays as it was.
    if (body.size() > size_t(kMaxSettingsTokens)) return {};
    e.table().set(kConfig, Macro::fromTokens(std::move(body), 0));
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
