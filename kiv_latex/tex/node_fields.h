/*
 * Gives typed, by-value views of a tree node: each struct in fields is filled by a function that
 * reads the node's props and child slots at fixed positions. The helpers in detail do the reading
 * and turn a missing entry, or one of another type, into a default, so a short node is no error.
 * No reader checks that the node's kind suits it: the caller picks the one that fits, since
 * another would return defaults or unrelated values. Props and child slots are numbered
 * separately, both from 0.
 */
#pragma once
// Typed fields of each node class. A node keeps its props and child slots in its class's order
// (NodeTree::add refuses any other order), so every field below is read by its position: no
// look-up by name, and a misspelt field does not compile. The dump is unaffected: it still prints
// the stored (name, value) pairs.
#include <algorithm>
#include <optional>

#include "kiv_latex/tex/node_tree.h"

namespace tovik::latex {

enum class MathStyle : quint8 { display, text, script, scriptScript };
enum class SpaceKind : quint8 { fixed, interword, nonBreaking };
enum class LimitsMode : quint8 { automatic, limits, noLimits, displayLimits };

// The class whose printed name is the text ("ord" ... "inner"); ord for anything else.
AtomType atomFromName(QStringView name);
// "display", "text", "script", "scriptScript"; none for anything else.
std::optional<MathStyle> mathStyleFromName(QStringView name);

namespace fields {

namespace detail {
// The type must be exactly the stored one: get_if does not convert, so asking for double where a
// qint64 is held gives null, as a position past the end does. The pointer leads into the node and
// lasts no longer than that prop.
template <typename T>
inline const T* get(const Node& n, size_t i) {
    return i < n.props.size() ? std::get_if<T>(&n.props[i].second) : nullptr;
}
// A missing prop and an empty one look alike here; optText keeps them apart.
inline QString text(const Node& n, size_t i) {
    const QString* s = get<QString>(n, i);
    return s ? *s : QString();
}
inline std::optional<QString> optText(const Node& n, size_t i) {
    const QString* s = get<QString>(n, i);
    return s ? std::optional<QString>(*s) : std::nullopt;
}
inline bool flag(const Node& n, size_t i) {
    const bool* b = get<bool>(n, i);
    return b && *b;
}
inline std::optional<Dimension> dim(const Node& n, size_t i) {
    const Dimension* d = get<Dimension>(n, i);
    return d ? std::optional<Dimension>(*d) : std::nullopt;
}
// A missing value reads as 0 too; a field where that matters needs an optional instead, as Array's
// stretch has.
inline double real(const Node& n, size_t i) {
    const double* d = get<double>(n, i);
    return d ? *d : 0.0;
}
inline qint64 integer(const Node& n, size_t i) {
    const qint64* v = get<qint64>(n, i);
    return v ? *v : 0;
}
inline std::optional<LatexColor> color(const Node& n, size_t i) {
    const LatexColor* c = get<LatexColor>(n, i);
    return c ? std::optional<LatexColor>(*c) : std::nullopt;
}
// An atom class: the tree's nodes hold it as a class, a node made elsewhere may hold its name.
inline AtomType atom(const Node& n, size_t i) {
    if (const AtomType* a = get<AtomType>(n, i)) return *a;
    const QString* s = get<QString>(n, i);
    return s ? atomFromName(*s) : AtomType::ord;
}
// kNoNode stands for a position the node has no slot for, so the id must be tested before the node
// is looked up.
inline NodeId slot(const Node& n, size_t i) {
    return i < n.childSlots.size() ? n.childSlots[i].second : kNoNode;
}
}  // namespace detail

// Row: its children are every slot, read with NodeTree::node(id).childSlots.
struct Row {
    bool braced = false, incomplete = false;
};
inline Row row(const Node& n) {
    return {detail::flag(n, 0), detail::flag(n, 1)};
}

struct Sym {
    QString text;
    AtomType atom = AtomType::ord;
    std::optional<QString> cmd;  // none for a typed character
    bool variant = false;
};
inline Sym sym(const Node& n) {
    return {detail::text(n, 0), detail::atom(n, 1), detail::optText(n, 2), detail::flag(n, 3)};
}
// The text of a symbol or text node without copying the rest.
inline const QString* symText(const Node& n) {
    // No copy is made: the pointer leads into the node and must not outlive the prop. It is null
    // when the first prop is missing or not a string.
    return detail::get<QString>(n, 0);
}
// Tests presence, not content: an empty command still counts. The answer is that of
// sym(n).cmd.has_value(), without the copies.
inline bool symHasCmd(const Node& n) {
    return detail::get<QString>(n, 2) != nullptr;
}
inline AtomType symAtom(const Node& n) {
    return detail::atom(n, 1);
}

struct Text {
    QString text;
};
// The detail:: prefix is needed: inside fields the plain name text finds this function, which
// takes no position. The same holds for color below.
inline Text text(const Node& n) {
    return {detail::text(n, 0)};
}

struct Space {
    std::optional<Dimension> width;
    SpaceKind kind = SpaceKind::fixed;
    QString cmd;
};
inline Space space(const Node& n) {
    const QString* k = detail::get<QString>(n, 1);
    // Stays fixed when the name is missing or is neither of the two below.
    SpaceKind kind = SpaceKind::fixed;
    if (k && *k == u"interword") kind = SpaceKind::interword;
    if (k && *k == u"nonBreaking") kind = SpaceKind::nonBreaking;
    return {detail::dim(n, 0), kind, detail::text(n, 2)};
}

struct Rule {
    Dimension width, height;
    std::optional<Dimension> shift;
};
// Width and height fall back to a default Dimension, while a missing shift stays none, so that it
// can be told from a shift of zero.
inline Rule rule(const Node& n) {
    return {detail::dim(n, 0).value_or(Dimension{}), detail::dim(n, 1).value_or(Dimension{}),
            detail::dim(n, 2)};
}

struct Verb {
    QString text;
    bool starred = false;
};
inline Verb verb(const Node& n) {
    return {detail::text(n, 0), detail::flag(n, 1)};
}

struct Graphics {
    QString src;
    std::optional<Dimension> width, height, totalheight;
    std::optional<QString> alt;
};
inline Graphics graphics(const Node& n) {
    return {detail::text(n, 0), detail::dim(n, 1), detail::dim(n, 2), detail::dim(n, 3),
            detail::optText(n, 4)};
}

struct Frac {
    NodeId num = kNoNode, den = kNoNode;
    bool hasRule = true;
    std::optional<Dimension> bar;
    std::optional<QString> left, right;
    std::optional<MathStyle> style;
    bool continued = false;
    std::optional<QString> align;
};
// The flag in prop 0 has the opposite sense of hasRule: it says the rule is left out. A node
// without that prop thus gets hasRule = true.
inline Frac frac(const Node& n) {
    const QString* st = detail::get<QString>(n, 4);
    return {detail::slot(n, 0),
            detail::slot(n, 1),
            !detail::flag(n, 0),
            detail::dim(n, 1),
            detail::optText(n, 2),
            detail::optText(n, 3),
            st ? mathStyleFromName(*st) : std::nullopt,
            detail::flag(n, 5),
            detail::optText(n, 6)};
}

struct Scripts {
    // Slots are read in this order: the base is slot 2 and the superscript slot 4, even when the
    // slots before them hold kNoNode.
    NodeId presub = kNoNode, presup = kNoNode, base = kNoNode, sub = kNoNode, sup = kNoNode;
};
inline Scripts scripts(const Node& n) {
    return {detail::slot(n, 0), detail::slot(n, 1), detail::slot(n, 2), detail::slot(n, 3),
            detail::slot(n, 4)};
}

// The index comes before the body, so the general body(n) would give the index for this kind.
struct Sqrt {
    NodeId index = kNoNode, body = kNoNode;
};
inline Sqrt sqrt(const Node& n) {
    return {detail::slot(n, 0), detail::slot(n, 1)};
}

struct Op {
    NodeId body = kNoNode;
    bool symbol = false, defaultLimits = false;
    LimitsMode limits = LimitsMode::automatic;
    std::optional<QString> cmd;
    std::optional<QString> smash;  // the side whose limits \smashoperator hides
};
// The smash side is not a prop but the node's own smash string; only a null string means none, an
// empty one is kept as a value.
inline Op op(const Node& n) {
    const QString* l = detail::get<QString>(n, 2);
    LimitsMode m = LimitsMode::automatic;
    if (l && *l == u"limits") m = LimitsMode::limits;
    if (l && *l == u"noLimits") m = LimitsMode::noLimits;
    if (l && *l == u"displayLimits") m = LimitsMode::displayLimits;
    return {detail::slot(n, 0),    detail::flag(n, 0),
            detail::flag(n, 1),    m,
            detail::optText(n, 3), n.smash.isNull() ? std::nullopt : std::optional<QString>(n.smash)};
}

struct LeftRight {
    QString left, right;
    bool incomplete = false;
    NodeId body = kNoNode;
};
// Index 0 is used twice: for the left delimiter among the props and for the body among the child
// slots.
inline LeftRight leftright(const Node& n) {
    return {detail::text(n, 0), detail::text(n, 1), detail::flag(n, 2), detail::slot(n, 0)};
}

struct Middle {
    QString delim;
};
inline Middle middle(const Node& n) {
    return {detail::text(n, 0)};
}

struct DelimSize {
    QString delim;
    int size = 0;
    AtomType atom = AtomType::ord;
};
inline DelimSize delimsize(const Node& n) {
    return {detail::text(n, 0), int(detail::integer(n, 1)), detail::atom(n, 2)};
}

struct Accent {
    QString accent;
    bool stretchy = false, under = false;
    std::optional<QString> cmd;
    double skew = 0;
    NodeId body = kNoNode;
};
inline Accent accent(const Node& n) {
    return {detail::text(n, 0),    detail::flag(n, 1), detail::flag(n, 2),
            detail::optText(n, 3), detail::real(n, 4), detail::slot(n, 0)};
}

// Over- and underline: the kind tells which.
struct Line {
    bool over = false;
    NodeId body = kNoNode;
};
inline Line line(const Node& n) {
    // A node of any other kind reads as an underline, as only overline is compared.
    return {n.kind == NodeKind::overline, detail::slot(n, 0)};
}

struct Brace {
    QString brace;
    bool over = false;
    NodeId body = kNoNode;
};
inline Brace brace(const Node& n) {
    return {detail::text(n, 0), detail::flag(n, 1), detail::slot(n, 0)};
}

// Slots run from top to bottom, over, base, under, so the base is slot 1 here but slot 2 in
// Scripts.
struct OverUnder {
    std::optional<AtomType> atom;
    NodeId over = kNoNode, base = kNoNode, under = kNoNode;
};
inline OverUnder overunder(const Node& n) {
    const QString* a = detail::get<QString>(n, 0);
    return {a ? std::optional<AtomType>(atomFromName(*a)) : std::nullopt, detail::slot(n, 0),
            detail::slot(n, 1), detail::slot(n, 2)};
}

struct ExtArrow {
    QString cmd;
    NodeId above = kNoNode, below = kNoNode;
};
inline ExtArrow xarrow(const Node& n) {
    return {detail::text(n, 0), detail::slot(n, 0), detail::slot(n, 1)};
}

// The props other than the notation are optional, so that a missing colour, pad or rule can be
// told from one that was given.
struct Enclose {
    QString notation;  // names joined with ","
    std::optional<LatexColor> bg, border;
    std::optional<QString> cmd;
    std::optional<Dimension> pad, rule;
    NodeId body = kNoNode, to = kNoNode;
};
inline Enclose enclose(const Node& n) {
    return {detail::text(n, 0), detail::color(n, 1), detail::color(n, 2), detail::optText(n, 3),
            detail::dim(n, 4),  detail::dim(n, 5),   detail::slot(n, 0),  detail::slot(n, 1)};
}

// The flags are not laid out as in Smash: the height is prop 1 here and prop 0 there.
struct Phantom {
    bool width = false, height = false;
    NodeId body = kNoNode;
};
inline Phantom phantom(const Node& n) {
    return {detail::flag(n, 0), detail::flag(n, 1), detail::slot(n, 0)};
}

struct Smash {
    bool height = false, depth = false;
    NodeId body = kNoNode;
};
inline Smash smash(const Node& n) {
    return {detail::flag(n, 0), detail::flag(n, 1), detail::slot(n, 0)};
}

struct Lap {
    QString side;
    NodeId body = kNoNode;
};
inline Lap lap(const Node& n) {
    return {detail::text(n, 0), detail::slot(n, 0)};
}

struct Reflect {
    QString command;
    NodeId body = kNoNode;
};
inline Reflect reflect(const Node& n) {
    return {detail::text(n, 0), detail::slot(n, 0)};
}

struct Raise {
    Dimension shift;
    // With a shift of 2pt, height 0.5 and a body 10pt high, the total is 2 + 0.5 * 10 = 7pt. A
    // missing multiple is 0 and adds nothing.
    double height = 0, depth = 0, width = 0;  // multiples of the body's extents added to the shift
    NodeId body = kNoNode;
};
inline Raise raise(const Node& n) {
    return {detail::dim(n, 0).value_or(Dimension{}), detail::real(n, 1), detail::real(n, 2),
            detail::real(n, 3), detail::slot(n, 0)};
}

// vcenter, overline, underline and the other one-body nodes.
inline NodeId body(const Node& n) {
    // Takes slot 0 whatever the kind: on a fraction this is the numerator.
    return detail::slot(n, 0);
}

struct Style {
    std::optional<MathStyle> style;  // none: only the cramping applies
    bool cramped = false;
    NodeId body = kNoNode;
};
// An unknown style name gives none as well, so it acts like a node that sets only the cramping.
inline Style style(const Node& n) {
    const QString* s = detail::get<QString>(n, 0);
    return {s ? mathStyleFromName(*s) : std::nullopt, detail::flag(n, 1), detail::slot(n, 0)};
}

struct Size {
    int size = 0;
    NodeId body = kNoNode;
};
inline Size size(const Node& n) {
    // Clamped while still 64 bits wide, so that the narrowing to int cannot change the value: 5000
    // becomes 100 and -7 becomes -1. A missing prop gives 0.
    return {int(std::clamp<qint64>(detail::integer(n, 0), -1, 100)), detail::slot(n, 0)};
}

struct Font {
    QString font;
    NodeId body = kNoNode;
};
inline Font font(const Node& n) {
    return {detail::text(n, 0), detail::slot(n, 0)};
}

struct Color {
    LatexColor color;
    NodeId body = kNoNode;
};
// A node without a colour prop yields a default LatexColor, so the result alone does not tell that
// the colour was missing.
inline Color color(const Node& n) {
    return {detail::color(n, 0).value_or(LatexColor{}), detail::slot(n, 0)};
}

struct TextGroup {
    std::optional<QString> cmd;
    NodeId body = kNoNode;
};
inline TextGroup textgroup(const Node& n) {
    return {detail::optText(n, 0), detail::slot(n, 0)};
}

struct AtomClass {
    AtomType atom = AtomType::ord;
    NodeId body = kNoNode;
};
inline AtomClass atomClass(const Node& n) {
    return {detail::atom(n, 0), detail::slot(n, 0)};
}

struct MathChoice {
    NodeId d = kNoNode, t = kNoNode, s = kNoNode, ss = kNoNode;
};
inline MathChoice mathchoice(const Node& n) {
    return {detail::slot(n, 0), detail::slot(n, 1), detail::slot(n, 2), detail::slot(n, 3)};
}

struct CdArrow {
    QString dir;
    NodeId a = kNoNode, b = kNoNode;
};
inline CdArrow cdarrow(const Node& n) {
    return {detail::text(n, 0), detail::slot(n, 0), detail::slot(n, 1)};
}

struct Tag {
    bool starred = false, left = false;
    NodeId body = kNoNode;
};
inline Tag tag(const Node& n) {
    return {detail::flag(n, 0), detail::flag(n, 1), detail::slot(n, 0)};
}

struct Ref {
    QString name;
    bool eq = false;
};
inline Ref ref(const Node& n) {
    return {detail::text(n, 0), detail::flag(n, 1)};
}

struct Link {
    QString url;
    NodeId body = kNoNode;
};
inline Link link(const Node& n) {
    return {detail::text(n, 0), detail::slot(n, 0)};
}

struct Html {
    QString attr, value;
    NodeId body = kNoNode;
};
inline Html html(const Node& n) {
    return {detail::text(n, 0), detail::text(n, 1), detail::slot(n, 0)};
}

// "\\" (the newline kind).
struct LineBreak {
    std::optional<Dimension> gap;
};
// Called on a lineBreak node this gives no gap, since prop 0 is read as an integer for that kind;
// breakAt is its reader.
inline LineBreak newline(const Node& n) {
    return {detail::dim(n, 0)};
}

// \nobreak, \allowbreak and the like (the lineBreak kind).
struct Break {
    qint64 penalty = 0;
    QString cmd;
};
inline Break breakAt(const Node& n) {
    return {detail::integer(n, 0), detail::text(n, 1)};
}

struct Error {
    QString code, raw;
};
inline Error error(const Node& n) {
    return {detail::text(n, 0), detail::text(n, 1)};
}

struct Incomplete {
    QString partial;
};
inline Incomplete incomplete(const Node& n) {
    return {detail::text(n, 0)};
}

struct MultiColumn {
    int count = 0;
    QString cols;
    NodeId body = kNoNode;
};
inline MultiColumn multicolumn(const Node& n) {
    // The clamp keeps a huge count within int and within a million either way: 5000000 becomes
    // 1000000. Zero (also what a missing prop gives) and negative counts pass through, so code
    // that loops over the count has to expect them.
    return {int(std::clamp<qint64>(detail::integer(n, 0), -1000000, 1000000)), detail::text(n, 1),
            detail::slot(n, 0)};
}

struct MultiRow {
    int count = 0;
    std::optional<QString> pos;
    std::optional<Dimension> width, move;
    NodeId body = kNoNode;
};
inline MultiRow multirow(const Node& n) {
    // Same limits as multicolumn. The sign is kept, which matters because LaTeX's \multirow takes
    // a negative count to span upwards.
    return {int(std::clamp<qint64>(detail::integer(n, 0), -1000000, 1000000)), detail::optText(n, 1),
            detail::dim(n, 2), detail::dim(n, 3), detail::slot(n, 0)};
}

struct CellColor {
    LatexColor color;
    bool row = false;
};
inline CellColor cellcolor(const Node& n) {
    return {detail::color(n, 0).value_or(LatexColor{}), detail::flag(n, 1)};
}

// Proof trees: the props of the class; the steps come from Node::proof.
struct ProofTree {
    bool rootAtTop = false, incomplete = false;
};
inline ProofTree prooftree(const Node& n) {
    return {detail::flag(n, 0), detail::flag(n, 1)};
}

// Arrays: the props of the array class; rows, columns and rules come from Node::array.
struct Array {
    QString env, kind, cols;
    std::optional<QString> left, right;
    std::optional<MathStyle> style;
    std::optional<double> stretch;
    bool incomplete = false;
    std::optional<QString> container, pos;
    std::optional<Dimension> colsep, jot;
};
Array array(const Node& n);

}  // namespace fields
}  // namespace tovik::latex
