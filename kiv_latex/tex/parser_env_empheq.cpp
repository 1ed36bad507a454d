// empheq: another display environment with delimiters, side material and boxes around it.
#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/parser_env_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts "{" text "}" in front of the input, every token with an empty span at the offset.
bool pushGroup(LatexParser& p, const QString& text, int at, const Token& t) {
    TokenList tokens = lexText(text);
    // An end token inside the group would look like the end of the formula to readers that test
    // isEof.
    std::erase_if(tokens, [](const Token& x) { return x.isEof(); });
    try {
        // The tokens and the two braces are charged before anything is pushed, so a refused group
        // leaves the input as it was.
        p.expander().produce(qint64(tokens.size()) + 2, t);
    } catch (const LimitExceeded& e) {
        p.abort(e);
        return false;
    }
    TokenList all;
    all.reserve(tokens.size() + 2);
    all.push_back(Token(TokenKind::character, QStringLiteral("{"), {at, at}));
    for (const Token& x : tokens) all.push_back(x.withSpan({at, at}));
    all.push_back(Token(TokenKind::character, QStringLiteral("}"), {at, at}));
    p.expander().pushAll(std::move(all));
    return true;
}

// The option parts at commas outside braces, as keys with values; a later key wins.
QHash<QString, QString> optionValues(const QString& text) {
    QHash<QString, QString> out;
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    // The index runs one step past the text and sees a comma there, so the last part is closed by
    // the same code as the others, even inside an unclosed brace.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text[i] : QChar(u',');
        if (c == u'{') ++depth;
        // Held at zero, since a stray "}" would otherwise make the depth negative and hide the
        // commas after it.
        if (c == u'}') depth = std::max(0, depth - 1);
        if (c == u',' && (depth == 0 || i == text.size())) {
            parts << text.mid(start, i - start);
            start = i + 1;
        }
    }
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        // Parts without "=" or with nothing before it are skipped. Only the first "=" splits, so a
        // value may hold further ones.
        if (eq <= 0) continue;
        QString value = part.mid(eq + 1).trimmed();
        if (value.startsWith(u'{') && value.endsWith(u'}') && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        out.insert(part.left(eq).trimmed(), value);
    }
    return out;
}

// What empheqDelimiterAt found: how many characters of the text the command takes up, so that
// delimiterOf can step over it, and the delimiter to draw.
struct EmpheqDelimiter {
    qsizetype length = 0;  // 0: no delimiter command starts here
    QString character;
};

// The \empheq delimiter command at the start of the text: "\empheq", optionally "big", "l" or "r"
// and a pair name; the opening character after "l", the closing one after "r".
EmpheqDelimiter empheqDelimiterAt(QStringView s) {
    struct Pair {
        QLatin1StringView name;
        const char16_t* open;
        const char16_t* close;
    };
    static const Pair kPairs[] = {
        {"brace"_L1, u"{", u"}"},           {"brack"_L1, u"[", u"]"},           {"paren"_L1, u"(", u")"},
        {"vert"_L1, u"\u2223", u"\u2223"},  {"Vert"_L1, u"\u2225", u"\u2225"},  {"angle"_L1, u"\u27E8", u"\u27E9"},
        {"floor"_L1, u"\u230A", u"\u230B"}, {"ceil"_L1, u"\u2308", u"\u2309"}};
    const QLatin1StringView prefix("\\empheq");
    if (!s.startsWith(prefix)) return {};
    const qsizetype plain = prefix.size(), big = plain + 3;
    // With "big" first, then without, as a pattern with an optional "big" would try them.
    for (const qsizetype at : {big, plain}) {
        if (at == big && !s.sliced(plain).startsWith(u"big")) continue;
        // For "\empheqlbrace" the side letter is at index 7 and the length is 7 + 1 + 5 = 13; with
        // "big" the letter is at 10 and the length 16.
        if (at >= s.size() || (s[at] != u'l' && s[at] != u'r')) continue;
        const QStringView rest = s.sliced(at + 1);
        for (const Pair& p : kPairs)
            if (rest.startsWith(p.name))
                return {at + 1 + p.name.size(), QString::fromUtf16(s[at] == u'l' ? p.open : p.close)};
    }
    return {};
}

// The first \empheq delimiter of a side value, and the value without any of them.
std::pair<QString, QString> delimiterOf(const QString& value) {
    QString delimiter, rest;
    bool found = false;
    // The text is copied character by character except for delimiter commands: "x=\empheqlbrace"
    // gives "{" as the delimiter and "x=" as the rest.
    for (qsizetype i = 0; i < value.size();) {
        const EmpheqDelimiter d = empheqDelimiterAt(QStringView(value).sliced(i));
        if (d.length == 0) {
            rest += value[i++];
            continue;
        }
        if (!found) delimiter = d.character;
        found = true;
        i += d.length;
    }
    return {delimiter, rest.trimmed()};
}

// The contents of the brace groups of a box option that hold no braces themselves, in order.
QStringList innermostGroups(const QString& box) {
    QStringList out;
    qsizetype open = -1;
    for (qsizetype i = 0; i < box.size(); ++i) {
        if (box[i] == u'{') {
            // A deeper "{" overwrites the start of the outer group, and the reset after "}" keeps
            // the outer "}" from closing anything: "{a{b}c}" gives only "b".
            open = i;
        } else if (box[i] == u'}' && open >= 0) {
            out << box.mid(open + 1, i - open - 1);
            open = -1;
        }
    }
    return out;
}

// Wraps the body in an enclosure chosen by the box command found in the option text. \fcolorbox
// takes its first group as border and its second as background, \colorbox gives a background
// without a line, and other text gives a plain or rounded box.
NodeId frame(LatexParser& p, NodeId body, const QString& box, SourceSpan span) {
    std::vector<std::optional<LatexColor>> colors;
    // A group that is no colour still takes its place in the list, so a bad border colour does not
    // move the background into its position.
    for (const QString& group : innermostGroups(box)) colors.push_back(parseColor(group.trimmed()));
    const bool fcolor = box.contains("\\fcolorbox"_L1);
    const bool color = !fcolor && box.contains("\\colorbox"_L1);
    const QString notation = color                          ? QString()
                             : box.contains("\\ovalbox"_L1) ? QStringLiteral("roundedbox")
                                                            : QStringLiteral("box");
    std::optional<LatexColor> bg, border;
    if (fcolor) {
        if (colors.size() >= 2) bg = colors[1];
        if (!colors.empty()) border = colors[0];
    } else if (color && !colors.empty()) {
        bg = colors[0];
    }
    return p.add(nodes::enclose(body, notation, bg, border, QString(), span));
}

PropValue parserEnvEmpheqPropOf(const Node& n, Key key) {
    for (const auto& [k, v] : n.props)
        if (k == key) return v;
    return PropValue();
}

}  // namespace

// Builds the array of the inner environment first and then wraps it from the inside out: inner
// box, delimiters, side material, outer box. The order of these steps decides what each box
// encloses.
NodeId empheqNode(LatexParser& p, const Token& t) {
    const QString options = p.rawStringArg(true).value_or(QString());
    QString inner = p.rawStringArg().value_or(QString()).trimmed();
    const bool cut = p.rawArgumentCut;
    const int at = t.span.start;
    // In "alignat=2" the part after "=" goes back in front of the body as "{2}", and "alignat"
    // remains as the name to look up.
    if (const qsizetype eq = inner.indexOf(u'='); eq > 0) {
        pushGroup(p, inner.mid(eq + 1), at, t);
        inner = inner.left(eq).trimmed();
    }
    const EnvSpec* spec = environmentSpec(inner);
    // An unknown name, or empheq within itself, is still read as a gathered array, so the body is
    // consumed. When the name was cut off by the end of input, this error is held back.
    if (!spec || inner == "empheq"_L1) {
        if (!cut)
            p.error(QStringLiteral("unknownEnvironment"),
                    QStringLiteral("Unknown environment '%1' in empheq").arg(inner), t.span);
        return p.arrayNode(t, QStringLiteral("empheq"), ArrayKind::gathered, nullptr, QString(), false,
                           false);
    }
    const NodeId built =
        p.arrayNode(t, QStringLiteral("empheq"), spec->kind, spec, spec->style, false, false);
    const Node& a = p.node(built);
    if (!a.array) return built;
    const QHash<QString, QString> values = optionValues(options);
    const auto [leftDelimiter, leftMaterial] = delimiterOf(values.value(QStringLiteral("left")));
    const auto [rightDelimiter, rightMaterial] = delimiterOf(values.value(QStringLiteral("right")));
    const QString innerBox = values.value(QStringLiteral("innerbox"));
    QString outerBox = values.value(QStringLiteral("box"));
    // "box" wins over "outerbox", which wins over "marginbox". The test is for the key, so an
    // empty "box=" turns the outer box off even when one of the others is given.
    if (!values.contains(QStringLiteral("box")))
        outerBox = values.value(QStringLiteral("outerbox"), values.value(QStringLiteral("marginbox")));
    auto textOf = [&](Key key) {
        const PropValue v = parserEnvEmpheqPropOf(a, key);
        return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
    };
    // A delimiter from the options replaces the one that the inner environment brings with it.
    const QString left = !leftDelimiter.isEmpty() ? leftDelimiter : textOf(Key::left);
    const QString right = !rightDelimiter.isEmpty() ? rightDelimiter : textOf(Key::right);
    const bool boxed = !innerBox.isEmpty();
    auto text = [](const QString& s) { return s.isEmpty() ? PropValue() : PropValue(s); };
    // With an inner box the array itself gets no delimiters; they are put around the frame further
    // down, so that the box lies between them.
    std::vector<Prop> props =
        ArrayProps{.env = spec->alias.isEmpty() ? inner : spec->alias,
                   .kind = parserEnvEmpheqPropOf(a, Key::kind),
                   .cols = parserEnvEmpheqPropOf(a, Key::cols),
                   .left = boxed ? PropValue() : text(left),
                   .right = boxed ? PropValue() : text(right),
                   .style = parserEnvEmpheqPropOf(a, Key::style),
                   .stretch = parserEnvEmpheqPropOf(a, Key::stretch),
                   .incomplete = parserEnvEmpheqPropOf(a, Key::incomplete)}
            .list();
    // Copied because the reference a must not be used once addArray has grown the tree.
    const SourceSpan span = a.span;
    NodeId result = p.tree().addArray(span, std::move(props), ArrayBody(*a.array));
    if (boxed) {
        result = frame(p, result, innerBox, span);
        // When only one side has a delimiter, the other gets ".", TeX's empty delimiter.
        if (!left.isEmpty() || !right.isEmpty())
            result = p.add(nodes::leftright(left.isEmpty() ? QStringLiteral(".") : left,
                                            right.isEmpty() ? QStringLiteral(".") : right,
                                            p.add(nodes::row({result}, span)), false, span));
    }
    // Reads side text as math by pushing it back as a brace group and taking that group off again
    // at once. This has to wait until the environment has been read, or its body would no longer
    // come next. Empty text and a group refused by the token limit both give kNoNode.
    auto material = [&](const QString& m) -> NodeId {
        if (m.isEmpty() || !pushGroup(p, m, at, t)) return kNoNode;
        const NodeId n = p.mathArgument(t);
        if (p.tree().contains(n) && p.node(n).kind == NodeKind::row)
            return p.add(nodes::row(p.rowChildren(n), p.spanOf(n)));
        return n;
    };
    const NodeId lm = material(leftMaterial);
    const NodeId rm = material(rightMaterial);
    if (lm != kNoNode || rm != kNoNode) {
        std::vector<NodeId> kids;
        if (lm != kNoNode) kids.push_back(lm);
        kids.push_back(result);
        if (rm != kNoNode) kids.push_back(rm);
        result = p.add(nodes::row(std::move(kids), span));
    }
    // Done last, so the outer box takes in the side material as well.
    if (!outerBox.isEmpty()) result = frame(p, result, outerBox, span);
    return result;
}

}  // namespace tovik::latex
