// The arrows of the amscd CD environment: "@" and one direction character, with labels for the
// drawn arrows.
#include "kiv_latex/tex/parser_p.h"

namespace tovik::latex {

namespace {

// Reads one arrow of a CD diagram, starting after its "@", and turns it into a cdarrow node with
// up to two labels. The next raw character is tried first as a plain direction, which completes
// the arrow at once, then as a drawn one, whose two labels are rows closed by that same character.
// An unknown character or the end of input gives an arrow with direction "none", so the caller
// gets a node on every path.
Node cdArrowNode(const QString& dir, NodeId a, NodeId b, SourceSpan span) {
    Node n;
    n.kind = NodeKind::cdarrow;
    n.span = span;
    n.props = {{Key::dir, dir}};
    n.childSlots = {{Key::a, a}, {Key::b, b}};
    return n;
}

QString drawnDirection(const Token& t) {
    if (t.kind != TokenKind::character || t.noexpand) return QString();
    if (t.isChar(u'>')) return QStringLiteral("right");
    if (t.isChar(u'<')) return QStringLiteral("left");
    if (t.isChar(u'A')) return QStringLiteral("up");
    if (t.isChar(u'V')) return QStringLiteral("down");
    return QString();
}

QString plainDirection(const Token& t) {
    if (t.kind != TokenKind::character || t.noexpand) return QString();
    if (t.isChar(u'=')) return QStringLiteral("equals");
    if (t.isChar(u'|')) return QStringLiteral("vequals");
    if (t.isChar(u'.')) return QStringLiteral("none");
    return QString();
}

}  // namespace

NodeId LatexParser::cdArrow(const Token& at) {
    const Token t = popRaw();
    if (t.isEof()) {
        incomplete(QStringLiteral("a CD arrow"), t.span);
        return add(cdArrowNode(QStringLiteral("none"), kNoNode, kNoNode, at.span));
    }
    const SourceSpan both(at.span.start, std::max(at.span.end, t.span.end));
    if (const QString dir = plainDirection(t); !dir.isEmpty())
        return add(cdArrowNode(dir, kNoNode, kNoNode, both));
    const QString dir = drawnDirection(t);
    if (dir.isEmpty()) {
        error(QStringLiteral("invalidCdArrow"), QStringLiteral("Invalid CD arrow '@%1'").arg(t.text), both);
        return add(cdArrowNode(QStringLiteral("none"), kNoNode, kNoNode, both));
    }
    Stops s;
    // The direction character also closes each label: "@>f>g>" gives f in slot a and g in slot b.
    s.stopChar = t.text[0].unicode();
    NodeId labels[2] = {kNoNode, kNoNode};
    int end = both.end;
    for (NodeId& label : labels) {
        const auto [r, stop] = parseRow(s);
        if (stop.isEof()) {
            incomplete(QStringLiteral("'%1'").arg(t.text), stop.span);
            end = std::max(end, spanOf(r).end);
            // An empty row leaves its slot at kNoNode, and when the input ends inside the first
            // label the second is not tried.
            if (!rowChildren(r).empty()) label = r;
            break;
        }
        // parseRow leaves the stop character unread, so it has to go before the second label can
        // start.
        drop();
        end = stop.span.end;
        if (!rowChildren(r).empty()) label = r;
    }
    return add(cdArrowNode(dir, labels[0], labels[1], {at.span.start, end}));
}

}  // namespace tovik::latex
