/*
 * Builds and stores the nodes of a parsed LaTeX formula. Nodes sit in one growing block and name
 * their children by index, so a child has to be stored before its parent. A builder in the nodes
 * namespace makes a node apart, and add() checks it against a table of expected props and slots
 * before storing it; the frequent classes skip that check and are filled directly in the store.
 * The store takes its memory from a small per-thread cache of blocks and runs destructors just for
 * nodes that may own memory. Readers go over the result with Walker, or turn enums, columns, lines
 * and numbers into text with the naming functions.
 */
#include "kiv_latex/tex/node_tree.h"
#include "kiv_latex/tex/limits.h"

#include <QHash>
#include <QLocale>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace tovik::latex {

// The enum's number is the index into the name list, so a new kind must be put at the same place
// in both. Some names differ from the enumerator: atomClass reads "class" and lineBreak reads
// "break".
QString kindText(NodeKind k) {
    // Made once: a dump asks for the kind of every node.
    static const std::vector<QString> texts = [] {
        // There is no length check here, so a name left out would shift the ones after it to the
        // wrong kinds.
        static const char* const kNames[] = {
            "row",        "sym",      "text",        "space",     "rule",      "verb",       "graphics",
            "frac",       "scripts",  "sqrt",        "op",        "leftright", "middle",     "delimsize",
            "accent",     "overline", "underline",   "brace",     "overunder", "xarrow",     "enclose",
            "phantom",    "smash",    "lap",         "reflect",   "raise",     "vcenter",    "style",
            "size",       "font",     "color",       "textgroup", "class",     "mathchoice", "cdarrow",
            "tag",        "ref",      "link",        "html",      "newline",   "break",      "error",
            "incomplete", "array",    "multicolumn", "multirow",  "cellcolor", "tikzcd",     "prooftree"};
        std::vector<QString> v;
        for (const char* n : kNames) v.push_back(QString::fromLatin1(n));
        return v;
    }();
    return texts[size_t(k)];
}

namespace {

// One row of the table below, with its keys written as words parted by spaces. Besides the two
// marks explained there, a slot text of "#" says that the slots are derived from the node's body.
struct Schema {
    NodeKind kind;
    const char* props;
    const char* slotNames;
};

// The printable properties and child slots of each node class, in their order. The array,
// diagram and proof-tree nodes print bodies of their own and are not checked here.
const Schema kSchemas[] = {
    // kind, prop keys, slot names ("_" an unnamed slot, "*" any number of unnamed ones)
    {NodeKind::row, "braced incomplete", "*"},
    {NodeKind::sym, "text atom cmd variant", ""},
    {NodeKind::text, "text", ""},
    {NodeKind::space, "width kind cmd", ""},
    {NodeKind::rule, "width height shift", ""},
    {NodeKind::verb, "text starred", ""},
    {NodeKind::graphics, "src width height totalheight alt", ""},
    {NodeKind::frac, "nobar bar left right style continued align", "num den"},
    {NodeKind::scripts, "", "presub presup base sub sup"},
    {NodeKind::sqrt, "", "index body"},
    {NodeKind::op, "symbol defaultLimits limits cmd", "_"},
    {NodeKind::leftright, "left right incomplete", "_"},
    {NodeKind::middle, "delim", ""},
    {NodeKind::delimsize, "delim size atom", ""},
    {NodeKind::accent, "accent stretchy under cmd skew", "_"},
    {NodeKind::overline, "", "_"},
    {NodeKind::underline, "", "_"},
    {NodeKind::brace, "brace over", "_"},
    {NodeKind::overunder, "atom", "over base under"},
    {NodeKind::xarrow, "cmd", "above below"},
    {NodeKind::enclose, "notation bg border cmd pad rule", "_ to"},
    {NodeKind::phantom, "width height", "_"},
    {NodeKind::smash, "height depth", "_"},
    {NodeKind::lap, "side", "_"},
    {NodeKind::reflect, "command", "_"},
    {NodeKind::raise, "shift height depth width", "_"},
    {NodeKind::vcenter, "", "_"},
    {NodeKind::style, "style cramped", "_"},
    {NodeKind::size, "size", "_"},
    {NodeKind::font, "font", "_"},
    {NodeKind::color, "color", "_"},
    {NodeKind::textgroup, "cmd", "_"},
    {NodeKind::atomClass, "atom", "_"},
    {NodeKind::mathchoice, "", "d t s ss"},
    {NodeKind::cdarrow, "dir", "a b"},
    {NodeKind::tag, "starred left", "_"},
    {NodeKind::ref, "name eq", ""},
    {NodeKind::link, "url", "_"},
    {NodeKind::html, "attr value", "_"},
    {NodeKind::newline, "gap", ""},
    {NodeKind::lineBreak, "penalty cmd", ""},
    {NodeKind::error, "code raw", ""},
    {NodeKind::incomplete, "partial", ""},
    {NodeKind::array, "env kind cols left right style stretch incomplete container pos colsep jot", "#"},
    {NodeKind::multicolumn, "count cols", "_"},
    {NodeKind::multirow, "count pos width move", "_"},
    {NodeKind::cellcolor, "color row", ""},
    {NodeKind::tikzcd, "options incomplete", "#"},
    {NodeKind::prooftree, "rootAtTop incomplete", "#"},
};

// Indexed by the number of the Key, with the unnamed key at index 0. Texts must stand in the order
// of the enum, because keyText and keyOf both turn an index straight into a key and back.
const char16_t* const kKeyTexts[] = {
    u"",         u"braced", u"incomplete", u"text",    u"atom",          u"cmd",     u"variant",
    u"width",    u"kind",   u"height",     u"shift",   u"starred",       u"src",     u"totalheight",
    u"alt",      u"nobar",  u"bar",        u"left",    u"right",         u"style",   u"continued",
    u"align",    u"num",    u"den",        u"presub",  u"presup",        u"base",    u"sub",
    u"sup",      u"index",  u"body",       u"symbol",  u"defaultLimits", u"limits",  u"delim",
    u"size",     u"accent", u"stretchy",   u"under",   u"skew",          u"brace",   u"over",
    u"above",    u"below",  u"notation",   u"bg",      u"border",        u"pad",     u"rule",
    u"to",       u"depth",  u"side",       u"command", u"cramped",       u"font",    u"color",
    u"d",        u"t",      u"s",          u"ss",      u"dir",           u"a",       u"b",
    u"name",     u"eq",     u"url",        u"attr",    u"value",         u"gap",     u"penalty",
    u"code",     u"raw",    u"partial",    u"env",     u"cols",          u"stretch", u"container",
    u"pos",      u"colsep", u"jot",        u"count",   u"move",          u"row",     u"options",
    u"rootAtTop"};
// This ties the length of the list to the last key, so rootAtTop has to stay last or be replaced
// here. It catches a missing or extra text, but not two texts in swapped places.
static_assert(std::size(kKeyTexts) == size_t(Key::rootAtTop) + 1);

// The key whose text is the word; the schemas below name only keys that exist.
Key keyOf(QStringView word) {
    // The search starts at 1 because index 0 is Key::none, which stands for no name at all.
    for (size_t i = 1; i < std::size(kKeyTexts); ++i)
        if (word == QStringView(kKeyTexts[i])) return Key(i);
    // A word that is no key stops a debug build. With assertions off it turns into Key::none,
    // which in a slot list means an unnamed slot.
    Q_ASSERT(false);
    return Key::none;
}

// Turns a schema text into keys in the order written: "_ to" gives none, then to. An empty text
// gives no keys, because empty parts are skipped.
std::vector<Key> keys(const char* s) {
    std::vector<Key> out;
    for (const QString& w : QString::fromLatin1(s).split(u' ', Qt::SkipEmptyParts))
        out.push_back(w == u"_" ? Key::none : keyOf(w));
    return out;
}

// A schema in a form that compares quickly. The fixed arrays are just large enough for the table:
// array uses all 12 props and scripts all 5 slots, so a longer schema needs larger arrays here and
// new bounds in the assertions below.
struct SplitSchema {
    // Stays false for a kind that has no row in kSchemas; canAdd then checks nothing but the child
    // ids.
    bool known = false;
    bool anySlots = false;  // a row: any number of unnamed slots
    bool derived = false;   // an array: slots come from its body
    quint8 propCount = 0, slotCount = 0;
    Key props[12] = {};
    Key slotNames[5] = {};
};

// The schemas split into keys once; add() runs for every node of every parse.
const SplitSchema* splitSchemas() {
    // Filled on the first call and not changed afterwards, so the pointer handed out stays valid.
    // The language makes this first fill happen once even if several threads arrive together.
    static const std::vector<SplitSchema> table = [] {
        // One entry for each kind up to prooftree, indexed by the kind's number. A kind placed
        // after prooftree in the enum would need a larger table.
        std::vector<SplitSchema> t(size_t(NodeKind::prooftree) + 1);
        for (const Schema& s : kSchemas) {
            SplitSchema& o = t[size_t(s.kind)];
            o.known = true;
            const std::vector<Key> props = keys(s.props);
            Q_ASSERT(props.size() <= 12);
            for (Key k : props) o.props[o.propCount++] = k;
            const QString slotText = QString::fromLatin1(s.slotNames);
            o.anySlots = slotText == u"*";
            o.derived = slotText == u"#";
            // "*" and "#" are marks and not key names: passed on to keys() they would fail the
            // assertion in keyOf.
            if (!o.anySlots && !o.derived)
                for (Key k : keys(s.slotNames)) {
                    Q_ASSERT(o.slotCount < 5);
                    o.slotNames[o.slotCount++] = k;
                }
        }
        return t;
    }();
    return table.data();
}

}  // namespace

// The view points at a literal, so a caller may keep it for as long as it likes.
QStringView keyText(Key k) {
    return QStringView(kKeyTexts[size_t(k)]);
}

// The printed name of a slot, built from its form and up to two numbers. A cell with the numbers 0
// and 2 reads r0c2, a label with 1 and 0 reads a1l0, and a stepLeft with 3 reads s3left.
QString SlotName::text() const {
    const QString a = QString::number(first()), b = QString::number(second());
    switch (form()) {
        case Form::word:
            return keyText(key()).toString();
        case Form::cell:
            return u'r' + a + u'c' + b;
        case Form::rowTag:
            return u'r' + a + QStringLiteral("tag");
        case Form::label:
            return u'a' + a + u'l' + b;
        case Form::stepLeft:
            return u's' + a + QStringLiteral("left");
        case Form::stepBefore:
            return u's' + a + QStringLiteral("before");
        case Form::step:
            return u's' + a;
        case Form::stepRight:
            return u's' + a + QStringLiteral("right");
    }
    return QString();
}

// Tells whether a node fits the tree as it stands, without changing anything. It checks the child
// ids first, then the props, then the slots, and the first mismatch refuses the node.
bool NodeTree::canAdd(const Node& n) const {
    const size_t count = _nodes.size();
    // A slot is either empty or names a node already stored. With 5 nodes in the tree the ids 0 to
    // 4 pass, while 5, which would be the new node itself, is refused.
    for (const auto& slot : n.childSlots)
        if (slot.second != kNoNode && (slot.second < 0 || size_t(slot.second) >= count)) return false;
    const SplitSchema& s = splitSchemas()[size_t(n.kind)];
    if (!s.known) return true;
    // Props are matched by position and number, so an optional prop without a value must still be
    // present, with its key and an empty value. Readers can then count on a fixed place for each
    // prop of a kind.
    if (n.props.size() != s.propCount) return false;
    for (size_t i = 0; i < s.propCount; ++i)
        if (n.props[i].first != s.props[i]) return false;
    // Slot names of these kinds depend on the size of the body, so they are not compared. The body
    // itself must be there, since the slots are meant to come from it.
    if (s.derived) {
        switch (n.kind) {
            case NodeKind::array:
                return n.array != nullptr;
            case NodeKind::tikzcd:
                return n.diagram != nullptr;
            case NodeKind::prooftree:
                return n.proof != nullptr;
            default:
                return false;
        }
    }
    // A row takes any number of children, none included, but no named slot and no empty one.
    if (s.anySlots)
        return std::all_of(n.childSlots.begin(), n.childSlots.end(),
                           [](const auto& slot) { return slot.first.isEmpty() && slot.second != kNoNode; });
    // As with props, an unused slot is kept and holds kNoNode: a square root without an index
    // still has both of its slots, index first.
    if (n.childSlots.size() != s.slotCount) return false;
    for (size_t i = 0; i < s.slotCount; ++i)
        if (!(n.childSlots[i].first == SlotName(s.slotNames[i]))) return false;
    return true;
}

// Derives the child slots from the body and stores both. Slots go row by row, the cells first and
// then the row's tag: a first row with two cells and a tag gives r0c0, r0c1, r0tag. A row without
// a tag gets no tag slot.
NodeId NodeTree::addArray(SourceSpan span, std::vector<Prop> props, ArrayBody body) {
    Node n{NodeKind::array, span, std::move(props), {}, nullptr};
    for (size_t i = 0; i < body.rows.size(); ++i) {
        const ArrayRow& r = body.rows[i];
        for (size_t j = 0; j < r.cells.size(); ++j)
            n.childSlots.emplace_back(SlotName::cell(i, j), r.cells[j]);
        if (r.tag != kNoNode) n.childSlots.emplace_back(SlotName::rowTag(i), r.tag);
    }
    // The body is moved away here, so the loop that reads it has to come first. It is held as
    // shared const data, which lets copies of the node refer to one body.
    n.array = std::make_shared<const ArrayBody>(std::move(body));
    return add(std::move(n));
}

// Stores a diagram with the slots of all cells first, row by row, and then those of the arrow
// labels. The options are joined with commas into one prop, or left without a value when there are
// none.
NodeId NodeTree::addDiagram(SourceSpan span, DiagramBody body, bool incomplete) {
    Node n{NodeKind::tikzcd,
           span,
           {{Key::options,
             body.options.isEmpty() ? PropValue() : PropValue(body.options.join(QStringLiteral(", ")))},
            {Key::incomplete, incomplete}},
           {},
           nullptr};
    for (size_t i = 0; i < body.rows.size(); ++i)
        for (size_t j = 0; j < body.rows[i].size(); ++j)
            n.childSlots.emplace_back(SlotName::cell(i, j), body.rows[i][j]);
    for (size_t j = 0; j < body.arrows.size(); ++j)
        for (size_t k = 0; k < body.arrows[j].labels.size(); ++k) {
            const NodeId content = body.arrows[j].labels[k].content;
            // A label without content refuses the whole diagram. Nothing has been stored at this
            // point, so the tree is unchanged.
            if (content == kNoNode) return kNoNode;
            n.childSlots.emplace_back(SlotName::label(j, k), content);
        }
    n.diagram = std::make_shared<const DiagramBody>(std::move(body));
    return add(std::move(n));
}

// Stores a proof tree whose steps are numbered by their place in post order, premises before their
// conclusion, and not by their index in the body. If step 0 is the root with premises 1 and 2, the
// order is 1, 2, 0, so the root's slots are named s2.
NodeId NodeTree::addProofTree(SourceSpan span, ProofBody body, bool rootAtTop, bool incomplete) {
    const std::vector<int> order = body.postOrder();
    // A step that no root reaches is missing from the order, and a walk that fails gives an empty
    // order; for a body that has steps the sizes then differ.
    if (order.size() != body.steps.size()) return kNoNode;  // not a forest, or steps out of reach
    Node n{
        NodeKind::prooftree, span, {{Key::rootAtTop, rootAtTop}, {Key::incomplete, incomplete}}, {}, nullptr};
    // An empty id passes, as these parts are optional. The range must be tested before node() is
    // called, because add() checks the ids only later.
    auto hasKind = [this](NodeId id, NodeKind k) {
        return id == kNoNode || (contains(id) && node(id).kind == k);
    };
    for (size_t i = 0; i < order.size(); ++i) {
        const ProofStep& st = body.steps[size_t(order[i])];
        // The conclusion is the one part a step can't lack. Its id is checked for range by add()
        // below, and its kind is left open.
        if (st.conclusion == kNoNode || !hasKind(st.before, NodeKind::row) ||
            !hasKind(st.left, NodeKind::textgroup) || !hasKind(st.right, NodeKind::textgroup))
            return kNoNode;
        // All four slots are written for each step, even when the side parts are empty, so the
        // slots of step i start at index 4 * i.
        n.childSlots.emplace_back(SlotName::step(SlotName::Form::stepLeft, i), st.left);
        n.childSlots.emplace_back(SlotName::step(SlotName::Form::stepBefore, i), st.before);
        n.childSlots.emplace_back(SlotName::step(SlotName::Form::step, i), st.conclusion);
        n.childSlots.emplace_back(SlotName::step(SlotName::Form::stepRight, i), st.right);
    }
    n.proof = std::make_shared<const ProofBody>(std::move(body));
    return add(std::move(n));
}

// Rows may differ in length, so the count is that of the widest one; a diagram without rows has 0
// columns.
int DiagramBody::columnCount() const {
    size_t n = 0;
    for (const auto& r : rows) n = std::max(n, r.size());
    return int(n);
}

// Lists the steps with premises ahead of the step they support, root after root. It uses a stack
// of its own instead of recursion, so a deep proof does not use up the call stack. An empty result
// stands for a malformed body as well as for one without roots.
std::vector<int> ProofBody::postOrder() const {
    std::vector<int> out;
    // Shared by all roots on purpose: a step used by two parents, by two roots or by itself
    // through a cycle is met a second time and ends the walk.
    std::vector<char> seen(steps.size(), 0);
    struct Frame {
        // The step's index, and below it the position of the premise to visit next.
        int step;
        size_t next;
    };
    std::vector<Frame> stack;
    auto enter = [&](int s) {
        // The range is tested before the index is used. Marking the step on entry, not on leaving,
        // is what catches a cycle while its steps are still on the stack.
        if (s < 0 || size_t(s) >= steps.size() || seen[size_t(s)]) return false;
        seen[size_t(s)] = 1;
        stack.push_back({s, 0});
        return true;
    };
    for (int root : roots) {
        if (!enter(root)) return {};
        while (!stack.empty()) {
            Frame& f = stack.back();
            const std::vector<int>& premises = steps[size_t(f.step)].premises;
            if (f.next < premises.size()) {
                // Entering pushes a frame, which can move the stack's memory, so f must not be
                // used after this call. The position is advanced before the push for that reason.
                if (!enter(premises[f.next++])) return {};
                continue;
            }
            // All premises are done by now, so the step follows them in the output.
            out.push_back(f.step);
            stack.pop_back();
        }
    }
    return out;
}

// The enum's number picks the name without a range check, so the list has to follow the order of
// DiagramTip. The same holds for the line and rule names below.
QString diagramTipName(DiagramTip t) {
    static const char* const kNames[] = {
        "none", "arrow", "tail", "twoHeads", "hook", "hookOpposite", "harpoon", "harpoonOpposite", "bar"};
    return QString::fromLatin1(kNames[int(t)]);
}

QString diagramLineName(DiagramLine l) {
    static const char* const kNames[] = {"solid", "dashed", "dotted"};
    return QString::fromLatin1(kNames[int(l)]);
}

namespace {
// Used in both directions, for writing a placement and for reading it back, so the two can't drift
// apart. The order must be that of DiagramLabelPlacement.
const char* const kPlacementNames[] = {"auto", "description", "center", "above", "below", "left", "right"};
}

QString labelPlacementName(DiagramLabelPlacement p) {
    return QString::fromLatin1(kPlacementNames[int(p)]);
}

// The match is exact, letter case included. An unknown name gives no value rather than a default,
// which leaves the choice to the caller.
std::optional<DiagramLabelPlacement> parseLabelPlacement(QStringView name) {
    for (size_t i = 0; i < std::size(kPlacementNames); ++i)
        if (name == QLatin1String(kPlacementNames[i])) return DiagramLabelPlacement(i);
    return std::nullopt;
}

QString proofRuleName(ProofRule r) {
    static const char* const kNames[] = {"none", "single", "double"};
    return QString::fromLatin1(kNames[int(r)]);
}

// Gives a short name for a rule between rows. Without a command it is hline or hdashline for a
// full line and, for a partial one, cline with its columns, as in cline2-3; the style is not shown
// in the partial form.
QString HLine::toString() const {
    // A bound that is not set prints as 0.
    auto range = [this] { return QStringLiteral("%1-%2").arg(from.value_or(0)).arg(to.value_or(0)); };
    if (!command) {
        if (!from) return style == LineStyle::solid ? QStringLiteral("hline") : QStringLiteral("hdashline");
        return QStringLiteral("cline") + range();
    }
    // Drops the backslash at the front, so \toprule reads toprule. A partial line adds its range,
    // giving for example cmidrule1-2.
    QString s = command->mid(1);
    if (from) s += range();
    return s;
}

// Returns a changed copy and leaves this column as it is. An argument without a value keeps the
// old code, so an empty text, not a missing one, is the way to blank it out.
ColumnSpec ColumnSpec::withCode(std::optional<QString> b, std::optional<QString> a) const {
    ColumnSpec c = *this;
    if (b) c.before = b;
    if (a) c.after = a;
    return c;
}

// Both sides must be a lone dollar sign, blanks aside; code that holds a dollar sign among other
// things does not count.
bool ColumnSpec::isMathColumn() const {
    return before && after && before->trimmed() == u"$" && after->trimmed() == u"$";
}

// Reads the alignment from the code put before each cell. The names cross over: ragged left means
// flush right, so it gives r, and ragged right gives l. If several commands occur, the order of
// these tests decides and not their order in the text.
QString ColumnSpec::lineAlign() const {
    const QString b = before.value_or(QString());
    if (b.contains(u"\\centering")) return QStringLiteral("c");
    if (b.contains(u"\\raggedleft")) return QStringLiteral("r");
    if (b.contains(u"\\raggedright")) return QStringLiteral("l");
    return QStringLiteral("j");
}

// Writes the columns back in the notation of an array preamble: an align column c with a dollar
// sign before and after reads >{$}c<{$}. Separators print as | when solid and as : otherwise.
QString NodeTree::columnsText(const std::vector<ColumnSpec>& cols) const {
    QString s;
    for (const ColumnSpec& c : cols) {
        switch (c.type) {
            case ColumnSpec::Type::separator:
                s += c.style == LineStyle::solid ? u'|' : u':';
                break;
            case ColumnSpec::Type::spacer: {
                // Past the bound the content is left out (the spacer keeps its place): layout reads
                // only the rules and letters of this text.
                QString content = contains(c.content) ? dump(c.content) : QString();
                // The test counts the whole text so far plus this content. Only spacer content is
                // dropped; rules, letters and the before and after code are added regardless, so
                // the result can still exceed the bound.
                if (s.size() + content.size() > limits::kMaxColumnsText) content.clear();
                s += QStringLiteral("@{") + content + u'}';
                break;
            }
            case ColumnSpec::Type::align:
                if (c.before) s += QStringLiteral(">{") + *c.before + u'}';
                s += c.align;
                if (c.width) s += u'{' + c.width->toString() + u'}';
                if (c.after) s += QStringLiteral("<{") + *c.after + u'}';
                break;
        }
    }
    return s;
}

// Prints a real number in plain decimals from 1e-6 up to but not including 1e21 in size, and with
// an exponent outside that range. Zero takes the plain form.
QString realText(double v) {
    if (v != 0 && (std::fabs(v) < 1e-6 || std::fabs(v) >= 1e21)) {
        QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
        // Qt pads the exponent to two digits; the padding is taken out, so 1e-07 becomes 1e-7
        // while 1e-10 stays as it is.
        s.replace(QStringLiteral("e-0"), QStringLiteral("e-"))
            .replace(QStringLiteral("e+0"), QStringLiteral("e+"));
        return s;
    }
    // Negative zero compares equal to zero and is replaced here, so that no minus sign is printed
    // for it.
    QString s = shortestDecimal(v == 0 ? 0.0 : v);
    // A text without a point gets one, which keeps a whole real number apart from an integer in
    // the output.
    if (!s.contains(u'.')) s += QStringLiteral(".0");
    return s;
}

QString NodeTree::quote(const QString& text) {
    QString s;
    appendQuoted(s, text);
    return s;
}

// Appends the text in double quotes, with a backslash put before each quote and backslash in it.
// Other characters, line ends among them, go through unchanged.
void NodeTree::appendQuoted(QString& s, QStringView text) {
    // reserve() gives exactly the room asked for: asked on every call, a dump with many quoted
    // props copied itself into a new buffer for each one. Room grows by doubling instead.
    const qsizetype need = s.size() + text.size() + 2;
    // The room asked for counts the two quotes but not the added backslashes; the appends below
    // grow the string further if those need it.
    if (need > s.capacity()) s.reserve(std::max(need, 2 * s.capacity()));
    s += u'"';
    // The runs between the characters that take a backslash are appended whole; the characters are
    // found by the string's own search, not a loop over every unit (most texts hold none, and a
    // command's name only its first).
    qsizetype from = 0;
    qsizetype slash = text.indexOf(u'\\'), quote = text.indexOf(u'"');
    while (slash >= 0 || quote >= 0) {
        // Takes whichever of the two characters comes first; -1 means that there are no more of
        // that one. Just the search for the character used up is repeated, so neither search goes
        // over the same part twice.
        const bool isSlash = quote < 0 || (slash >= 0 && slash < quote);
        const qsizetype i = isSlash ? slash : quote;
        s += text.mid(from, i - from);
        s += u'\\';
        // The run restarts at the character itself, not after it, so it is appended behind its
        // backslash with the next run. For a"b the pieces are a, the backslash, and then "b.
        from = i;
        if (isSlash)
            slash = text.indexOf(u'\\', i + 1);
        else
            quote = text.indexOf(u'"', i + 1);
    }
    s += text.mid(from);
    s += u'"';
}

namespace {
// Blocks of 16, 32, ... 512 nodes; a request takes the smallest class that holds it, so the size of
// a block follows from the size the vector asks for and gives back. The 512 class is for formulas
// that macros make longer than their text (the tree grows past its reservation): without it each
// such parse took and gave back a fresh block of a sixth of a megabyte, whose pages faulted in every time.
constexpr size_t kNodeClasses = 6;
constexpr size_t kSmallestClass = 16;
// Gives 0 for up to 16 nodes, 1 for 17 to 32 and so on up to 5 for 512. From 513 on the result is
// kNodeClasses, which callers read as too large to keep.
size_t nodeClass(size_t n) {
    size_t c = 0;
    while (c < kNodeClasses && (kSmallestClass << c) < n) ++c;
    return c;
}
// One kept block per class. Trivially destructible, so a tree destroyed late in the thread's or
// the process's exit still finds it; blocks kept when a thread ends are left to the process.
struct SpareNodes {
    // Raw memory whose nodes are already gone; null means that nothing is kept for that class.
    Node* blocks[kNodeClasses] = {};
};
// Each thread has its own blocks, so no lock is needed. A block freed on another thread than the
// one that took it is kept by the freeing thread.
thread_local constinit SpareNodes tSpareNodes;
}  // namespace

// Rounds a count up to what its block really holds: 100 becomes 128. Counts above 512 stay as they
// are.
size_t NodeStorage::room(size_t n) {
    const size_t c = nodeClass(n);
    return c < kNodeClasses ? kSmallestClass << c : n;
}

// Returns raw memory for at least n nodes and constructs none. In the kept classes the full class
// size is allocated whatever n is, so a spare block fits any request of its class.
Node* NodeStorage::allocate(size_t n) {
    const size_t c = nodeClass(n);
    if (c < kNodeClasses) {
        // Taking the block also clears its place, so it can't be handed out twice.
        if (Node* p = std::exchange(tSpareNodes.blocks[c], nullptr)) return p;
        return static_cast<Node*>(::operator new((kSmallestClass << c) * sizeof(Node)));
    }
    // Tested before the multiplication, which could otherwise wrap round and allocate too little.
    // The class sizes above are small and need no such test.
    if (n > std::numeric_limits<size_t>::max() / sizeof(Node)) throw std::bad_array_new_length();
    return static_cast<Node*>(::operator new(n * sizeof(Node)));
}

// The count has to fall in the same class as the one given to allocate(). With a larger class the
// block would later be handed out for more nodes than it holds. Nodes in it must have been
// destroyed already, as no destructor runs here.
void NodeStorage::deallocate(Node* p, size_t n) noexcept {
    const size_t c = nodeClass(n);
    // One block is kept for each class; when that place is taken, or the block is too large for a
    // class, the memory is freed.
    if (c < kNodeClasses && !tSpareNodes.blocks[c]) {
        tSpareNodes.blocks[c] = p;
        return;
    }
    ::operator delete(p);
}

// Copies into a block reserved for the exact number of nodes. An empty source reserves nothing.
NodeStore::NodeStore(const NodeStore& o) {
    reserve(o._size);
    for (size_t i = 0; i < o._size; ++i) ::new (static_cast<void*>(_data + i)) Node(o._data[i]);
    _size = o._size;
}

// The copy is made apart first, so if copying throws, this store still has its old nodes.
NodeStore& NodeStore::operator=(const NodeStore& o) {
    if (this != &o) {
        NodeStore copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Frees its own nodes, then takes over the other's block and leaves that store empty. Without the
// test for self-assignment, release() would destroy the very nodes to be kept.
NodeStore& NodeStore::operator=(NodeStore&& o) noexcept {
    if (this != &o) {
        release();
        _data = std::exchange(o._data, nullptr);
        _size = std::exchange(o._size, 0);
        _capacity = std::exchange(o._capacity, 0);
    }
    return *this;
}

// Moves a node to the end and returns a reference that holds until the next growth. The argument
// must not be a node of this store: when the store is full, the old block is given up before the
// argument is read.
Node& NodeStore::append(Node&& n) {
    // Growth by doubling (a reservation covers most parses), in the block classes' sizes.
    if (full()) moveTo(NodeStorage::room(std::max<size_t>(2 * _capacity, 16)));
    Node* added = ::new (static_cast<void*>(_data + _size)) Node(std::move(n));
    // Raised after the construction, so a constructor that throws leaves no unmade node in the
    // count.
    ++_size;
    return *added;
}

// Grows the room and does not shrink it. The capacity is recorded as asked, for instance 100 for a
// block of 128; deallocate() still finds the right class, since both counts round to the same one.
void NodeStore::reserve(size_t n) {
    if (n > _capacity) moveTo(n);
}

// Moves all nodes to a new block. References and pointers to nodes end here, while ids stay good
// because they are indexes. The capacity must be no less than the current size.
void NodeStore::moveTo(size_t capacity) {
    if (capacity > std::numeric_limits<size_t>::max() / sizeof(Node)) throw std::bad_array_new_length();
    Node* fresh = NodeStorage::allocate(capacity);
    for (size_t i = 0; i < _size; ++i) {
        ::new (static_cast<void*>(fresh + i)) Node(std::move(_data[i]));
        // A moved-from node still needs its destructor unless it was marked as owning nothing, in
        // which case there is nothing to give back and the call is saved.
        if (!_data[i].ownsNothing) _data[i].~Node();
    }
    // Has to come before _capacity changes, because the old capacity tells which class the old
    // block belongs to.
    if (_data) NodeStorage::deallocate(_data, _capacity);
    _data = fresh;
    _capacity = capacity;
}

// Destroys the nodes that may own memory, gives the block back and leaves an empty store that can
// be used again. A node wrongly marked as owning nothing would leak here.
void NodeStore::release() noexcept {
    if (!_data) return;
    for (Node *n = _data, *end = _data + _size; n != end; ++n)
        if (!n->ownsNothing) n->~Node();
    NodeStorage::deallocate(_data, _capacity);
    _data = nullptr;
    _size = _capacity = 0;
}

namespace {

// A text that views static data (a literal, a table's kept text, a stored name): nothing to free.
bool isStatic(const QString& s) {
    // A null header pointer means that the string has no counted allocation behind it, so its
    // destructor has nothing to release. The cast is there to reach the accessor; the string is
    // not changed.
    return const_cast<QString&>(s).data_ptr().d_ptr() == nullptr;
}

// ownsNothing() looks only for strings among the values, which is right as long as these types
// need no destructor. A new value type that owns memory must be added to its loop.
static_assert(std::is_trivially_destructible_v<Dimension> && std::is_trivially_destructible_v<LatexColor>);

// Decides whether the store may skip a node's destructor, so in doubt the answer has to be false.
// Lists that outgrew their inline room, a body or a counted string each count as owned memory. The
// answer holds as long as the node is not changed.
bool ownsNothing(const Node& n) {
    if (!n.props.isInline() || !n.childSlots.isInline() || n.array || n.diagram || n.proof ||
        !isStatic(n.smash))
        return false;
    for (const auto& [name, value] : n.props)
        if (const QString* s = std::get_if<QString>(&value); s && !isStatic(*s)) return false;
    return true;
}

}  // namespace

// The checked way in, for nodes made by the builders. A refused node returns kNoNode and leaves
// the tree as it was.
NodeId NodeTree::add(Node&& n) {
    // Children are added before their parents, so a tree can hold no cycle.
    if (!canAdd(n)) return kNoNode;
    Node& added = _nodes.append(std::move(n));
    // Worked out on the stored node, since this is the one that moveTo() and release() will ask
    // about.
    added.ownsNothing = ownsNothing(added);
    // The id is the node's index, so it remains valid when the storage moves.
    return NodeId(_nodes.size() - 1);
}

// The filled slots in their order, without their names. Positions need not match those in
// childSlots, because empty slots are left out.
std::vector<NodeId> NodeTree::children(NodeId id) const {
    std::vector<NodeId> out;
    for (const auto& [name, child] : node(id).childSlots)
        if (child != kNoNode) out.push_back(child);
    return out;
}

NodeTree::Walker::Walker(const NodeTree& tree, NodeId root) : _tree(tree), _root(root) {
    // Most trees are a few levels deep: room for them at once, not growth by 1, 2, 4.
    _stack.reserve(16);
}

// Gives one event for entering a node and one for leaving it, with its depth and the slot it was
// reached through. A root with one leaf gives root in at 0, leaf in at 1, leaf out at 1, root out
// at 0, then false. A node that sits in two slots is visited once for each.
bool NodeTree::Walker::next(Event& out) {
    if (!_started) {
        _started = true;
        // With an unknown root the stack stays empty, so later calls return false too.
        if (!_tree.contains(_root)) return false;
        _stack.push_back({_root, 0, SlotName()});
        out = {_root, true, 0, SlotName()};
        return true;
    }
    while (!_stack.empty()) {
        Frame& f = _stack.back();
        const Node& n = _tree.node(f.node);
        while (f.nextSlot < n.childSlots.size() && n.childSlots[f.nextSlot].second == kNoNode) ++f.nextSlot;
        if (f.nextSlot < n.childSlots.size()) {
            // The slot counter must advance before the push below, which can move the stack and
            // leave f dangling. The name and child refer to the tree's node, not to the stack, and
            // outlast the push.
            const auto& [name, child] = n.childSlots[f.nextSlot++];
            _stack.push_back({child, 0, name});
            // The stack already holds the child, so the depth is its size less one: the root is at
            // 0 and its children at 1.
            out = {child, true, int(_stack.size()) - 1, name};
            return true;
        }
        // The event is filled from f before the pop, which ends the frame.
        out = {f.node, false, int(_stack.size()) - 1, f.slot};
        _stack.pop_back();
        return true;
    }
    return false;
}

namespace {

// Props made in their place: a value made apart and moved in went through the variant's visit.
void putNone(Prop* p, Key k) {
    // The place must be raw memory, as whatever was there is not destroyed. The key is kept with
    // an empty value so that the props after it stay at their expected positions.
    new (p) Prop(std::piecewise_construct, std::forward_as_tuple(k), std::forward_as_tuple());
}
// The value's type is named by the caller, so the variant does not have to choose one by
// conversion.
template <typename T, typename V>
void putValue(Prop* p, Key k, V&& v) {
    new (p) Prop(std::piecewise_construct, std::forward_as_tuple(k),
                 std::forward_as_tuple(std::in_place_type<T>, std::forward<V>(v)));
}
// The text, or none when it is empty.
void putText(Prop* p, Key k, const QString& t) {
    if (t.isEmpty())
        putNone(p, k);
    else
        putValue<QString>(p, k, t);
}
template <typename T>
void putOptional(Prop* p, Key k, const std::optional<T>& v) {
    if (v)
        putValue<T>(p, k, *v);
    else
        putNone(p, k);
}

// The two most frequent classes are filled in place: by the builders, and by the tree itself, which
// makes them inside its own storage (no move of a whole node and no check of what is right by
// construction).
void fillRow(Node& n, const NodeId* children, size_t count, SourceSpan span, bool braced, bool incomplete) {
    n.kind = NodeKind::row;
    n.span = span;
    // Both places come back unconstructed and must be filled before the node is read or destroyed.
    // The order of the keys has to match the schema, since nodes filled in the tree do not pass
    // through canAdd().
    Prop* p = n.props.extendUninitialized(2);
    new (p) Prop(Key::braced, braced);
    new (p + 1) Prop(Key::incomplete, incomplete);
    auto* slot = n.childSlots.extendUninitialized(count);
    // The slots are unnamed and keep the order of the children; with a count of 0 the row is
    // empty.
    for (size_t i = 0; i < count; ++i) new (slot + i) std::pair<SlotName, NodeId>(Key::none, children[i]);
}
void fillSym(Node& n, const QString& text, AtomType atom, SourceSpan span, const QString& cmd, bool variant) {
    n.kind = NodeKind::sym;
    n.span = span;
    Prop* p = n.props.extendUninitialized(4);
    // The text is stored even if empty, whereas an empty cmd is recorded as no value.
    putValue<QString>(p, Key::text, text);
    putValue<AtomType>(p + 1, Key::atom, atom);
    putText(p + 2, Key::cmd, cmd);
    putValue<bool>(p + 3, Key::variant, variant);
}
void fillScripts(Node& n, NodeId base, NodeId sub, NodeId sup, SourceSpan span, NodeId presub,
                 NodeId presup) {
    n.kind = NodeKind::scripts;
    n.span = span;
    auto* slot = n.childSlots.extendUninitialized(5);
    // Arranged in the schema's order, with the left scripts ahead of the base, although the
    // arguments start with the base. All five are written, and those not used hold kNoNode.
    const std::pair<SlotName, NodeId> named[] = {
        {Key::presub, presub}, {Key::presup, presup}, {Key::base, base}, {Key::sub, sub}, {Key::sup, sup}};
    std::uninitialized_copy(std::begin(named), std::end(named), slot);
}

}  // namespace

// (When the storage is full, growing it could move what the arguments refer to: the node is then
// made apart first.)
NodeId NodeTree::addSym(const QString& text, AtomType atom, SourceSpan span, const QString& cmd,
                        bool variant) {
    if (_nodes.full()) [[unlikely]]
        return addApart([&] { return nodes::sym(text, atom, span, cmd, variant); });
    // Reached only with room left, so the storage does not move while the texts are read. The new
    // node is already counted, which is why its id is the size less one.
    Node& n = _nodes.appendInRoom();
    fillSym(n, text, atom, span, cmd, variant);
    // Its names are literals and its class name too: only the two texts can own memory.
    n.ownsNothing = isStatic(text) && (cmd.isEmpty() || isStatic(cmd));
    return NodeId(_nodes.size() - 1);
}

NodeId NodeTree::addScripts(NodeId base, NodeId sub, NodeId sup, SourceSpan span, NodeId presub,
                            NodeId presup) {
    // Done before the store is touched, because a node once appended in place is not taken back.
    // An empty slot is allowed for any of the five, the base included.
    for (NodeId c : {presub, presup, base, sub, sup})
        if (c != kNoNode && !contains(c)) return kNoNode;
    if (_nodes.full()) [[unlikely]]
        return addApart([&] { return nodes::scripts(base, sub, sup, span, presub, presup); });
    Node& n = _nodes.appendInRoom();
    fillScripts(n, base, sub, sup, span, presub, presup);
    n.ownsNothing = true;  // five named slots, inline, and no props
    return NodeId(_nodes.size() - 1);
}

// Stores a row directly, with the same result as nodes::row followed by add(). Unlike the scripts
// above, its children get no exception for kNoNode, and one unknown id refuses the row.
NodeId NodeTree::addRow(const NodeId* children, size_t count, SourceSpan span, bool braced, bool incomplete) {
    for (size_t i = 0; i < count; ++i)
        if (!contains(children[i])) return kNoNode;
    if (_nodes.full()) [[unlikely]]
        return addApart([&] { return nodes::row(children, count, span, braced, incomplete); });
    Node& n = _nodes.appendInRoom();
    fillRow(n, children, count, span, braced, incomplete);
    // A row with more children than fit inline keeps its slots in memory of its own and so needs
    // its destructor.
    n.ownsNothing = n.childSlots.isInline();  // unnamed slots and two flags
    return NodeId(_nodes.size() - 1);
}

namespace nodes {

namespace {
PropValue textOrNone(const QString& t) {
    return t.isEmpty() ? PropValue() : PropValue(t);
}
template <typename T>
PropValue optional(const std::optional<T>& v) {
    return v ? PropValue(*v) : PropValue();
}
// Makes the less frequent kinds from ready lists. The lists must follow the schema's order;
// nothing is checked here, and a mismatch shows only when add() refuses the node.
Node make(NodeKind k, SourceSpan span, PropList props, SlotList slotList = {}) {
    Node n;
    n.kind = k;
    n.span = span;
    n.props = std::move(props);
    n.childSlots = std::move(slotList);
    return n;
}
// The single unnamed slot, written "_" in the schemas.
SlotList body(NodeId b) {
    return {{Key::none, b}};
}
}  // namespace

// The classes most commands make: filled in place, by their builders and by the tree itself (see
// NodeTree::addFilled), without a list of props copied and moved twice.
namespace {
void fillSpace(Node& n, std::optional<Dimension> width, const QString& kind, const QString& cmd,
               SourceSpan span) {
    n.kind = NodeKind::space;
    n.span = span;
    Prop* p = n.props.extendUninitialized(3);
    putOptional(p, Key::width, width);
    putText(p + 1, Key::kind, kind);
    putText(p + 2, Key::cmd, cmd);
}
void fillFrac(Node& n, NodeId num, NodeId den, SourceSpan span, bool hasBar, std::optional<Dimension> bar,
              const QString& left, const QString& right, const QString& style, bool continued,
              const QString& align) {
    n.kind = NodeKind::frac;
    n.span = span;
    n.props.reserve(7);
    Prop* p = n.props.extendUninitialized(7);
    // The prop says the opposite of the argument: a fraction with a bar stores nobar as false.
    new (p) Prop(Key::nobar, !hasBar);
    putOptional(p + 1, Key::bar, bar);
    putText(p + 2, Key::left, left);
    putText(p + 3, Key::right, right);
    putText(p + 4, Key::style, style);
    new (p + 5) Prop(Key::continued, continued);
    putText(p + 6, Key::align, align);
    auto* slot = n.childSlots.extendUninitialized(2);
    new (slot) std::pair<SlotName, NodeId>(Key::num, num);
    new (slot + 1) std::pair<SlotName, NodeId>(Key::den, den);
}
void fillOp(Node& n, NodeId b, bool symbol, bool defaultLimits, const QString& cmd, SourceSpan span,
            const QString& limits) {
    n.kind = NodeKind::op;
    n.span = span;
    Prop* p = n.props.extendUninitialized(4);
    new (p) Prop(Key::symbol, symbol);
    new (p + 1) Prop(Key::defaultLimits, defaultLimits);
    // limits comes before cmd in the schema, the reverse of the order of the arguments.
    putText(p + 2, Key::limits, limits);
    putText(p + 3, Key::cmd, cmd);
    new (n.childSlots.extendUninitialized(1)) std::pair<SlotName, NodeId>(Key::none, b);
}
void fillSqrt(Node& n, NodeId b, NodeId index, SourceSpan span) {
    n.kind = NodeKind::sqrt;
    n.span = span;
    auto* slot = n.childSlots.extendUninitialized(2);
    // The index slot comes first although the body is the first argument; a plain root passes
    // kNoNode for it.
    new (slot) std::pair<SlotName, NodeId>(Key::index, index);
    new (slot + 1) std::pair<SlotName, NodeId>(Key::body, b);
}
void fillLeftright(Node& n, const QString& left, const QString& right, NodeId b, bool incomplete,
                   SourceSpan span) {
    n.kind = NodeKind::leftright;
    n.span = span;
    Prop* p = n.props.extendUninitialized(3);
    // Delimiters are stored as given, even when empty, unlike those of a fraction, where an empty
    // text becomes no value.
    new (p) Prop(Key::left, left);
    new (p + 1) Prop(Key::right, right);
    new (p + 2) Prop(Key::incomplete, incomplete);
    new (n.childSlots.extendUninitialized(1)) std::pair<SlotName, NodeId>(Key::none, b);
}
void fillAccent(Node& n, NodeId b, const QString& accent, bool stretchy, bool under, const QString& cmd,
                SourceSpan span, double skew) {
    n.kind = NodeKind::accent;
    n.span = span;
    n.props.reserve(5);
    Prop* p = n.props.extendUninitialized(5);
    new (p) Prop(Key::accent, accent);
    new (p + 1) Prop(Key::stretchy, stretchy);
    new (p + 2) Prop(Key::under, under);
    putText(p + 3, Key::cmd, cmd);
    // A skew of zero is recorded as no value, not as the number 0.
    if (skew == 0)
        putNone(p + 4, Key::skew);
    else
        putValue<double>(p + 4, Key::skew, skew);
    new (n.childSlots.extendUninitialized(1)) std::pair<SlotName, NodeId>(Key::none, b);
}
void fillFont(Node& n, NodeId b, const QString& font, SourceSpan span) {
    n.kind = NodeKind::font;
    n.span = span;
    new (n.props.extendUninitialized(1)) Prop(Key::font, font);
    new (n.childSlots.extendUninitialized(1)) std::pair<SlotName, NodeId>(Key::none, b);
}
}  // namespace

Node row(std::vector<NodeId> children, SourceSpan span, bool braced, bool incomplete) {
    return row(children.data(), children.size(), span, braced, incomplete);
}
// Makes a row apart from any tree, so the ids are not checked until add() gets the node. The same
// holds for the other builders here.
Node row(const NodeId* children, size_t count, SourceSpan span, bool braced, bool incomplete) {
    Node n;
    fillRow(n, children, count, span, braced, incomplete);
    return n;
}
Node sym(const QString& text, AtomType atom, SourceSpan span, const QString& cmd, bool variant) {
    Node n;
    fillSym(n, text, atom, span, cmd, variant);
    return n;
}
Node text(const QString& text, SourceSpan span) {
    Node n;
    n.kind = NodeKind::text;
    n.span = span;
    n.props.reserve(1);
    n.props.emplace_back(Key::text, text);
    return n;
}
Node space(std::optional<Dimension> width, const QString& kind, const QString& cmd, SourceSpan span) {
    Node n;
    fillSpace(n, width, kind, cmd, span);
    return n;
}
Node rule(Dimension width, Dimension height, std::optional<Dimension> shift, SourceSpan span) {
    return make(NodeKind::rule, span,
                {{Key::width, width}, {Key::height, height}, {Key::shift, optional(shift)}});
}
Node verb(const QString& text, bool starred, SourceSpan span) {
    return make(NodeKind::verb, span, {{Key::text, text}, {Key::starred, starred}});
}
Node frac(NodeId num, NodeId den, SourceSpan span, bool hasBar, std::optional<Dimension> bar,
          const QString& left, const QString& right, const QString& style, bool continued,
          const QString& align) {
    Node n;
    fillFrac(n, num, den, span, hasBar, bar, left, right, style, continued, align);
    return n;
}
Node scripts(NodeId base, NodeId sub, NodeId sup, SourceSpan span, NodeId presub, NodeId presup) {
    Node n;
    fillScripts(n, base, sub, sup, span, presub, presup);
    return n;
}
Node sqrt(NodeId b, NodeId index, SourceSpan span) {
    Node n;
    fillSqrt(n, b, index, span);
    return n;
}
Node op(NodeId b, bool symbol, bool defaultLimits, const QString& cmd, SourceSpan span,
        const QString& limits) {
    Node n;
    fillOp(n, b, symbol, defaultLimits, cmd, span, limits);
    return n;
}
// Returns a copy of the node with a new span and other limits, keeping its children and remaining
// props. An empty text takes the limits away, and a node without that prop changes in its span
// only. The copy must be added to a tree like any new node.
Node withLimits(const Node& o, const QString& limits, SourceSpan span) {
    Node n = o;
    n.span = span;
    for (auto& [k, v] : n.props)
        if (k == Key::limits) v = textOrNone(limits);
    return n;
}
Node leftright(const QString& left, const QString& right, NodeId b, bool incomplete, SourceSpan span) {
    Node n;
    fillLeftright(n, left, right, b, incomplete, span);
    return n;
}
Node middle(const QString& delim, SourceSpan span) {
    return make(NodeKind::middle, span, {{Key::delim, delim}});
}
// The size is widened to qint64 before it is stored, as are the other int values given to
// builders, so a reader must ask for that type.
Node delimsize(const QString& delim, int size, AtomType atom, SourceSpan span) {
    return make(NodeKind::delimsize, span,
                {{Key::delim, delim}, {Key::size, qint64(size)}, {Key::atom, atom}});
}
Node accent(NodeId b, const QString& accent, bool stretchy, bool under, const QString& cmd, SourceSpan span,
            double skew) {
    Node n;
    fillAccent(n, b, accent, stretchy, under, cmd, span, skew);
    return n;
}
Node line(NodeId b, bool over, SourceSpan span) {
    return make(over ? NodeKind::overline : NodeKind::underline, span, {}, body(b));
}
Node brace(NodeId b, const QString& brace, bool over, SourceSpan span) {
    return make(NodeKind::brace, span, {{Key::brace, brace}, {Key::over, over}}, body(b));
}
// The slots run from top to bottom as the schema wants, while the arguments start with the base.
Node overunder(NodeId base, NodeId over, NodeId under, const QString& atom, SourceSpan span) {
    return make(NodeKind::overunder, span, {{Key::atom, textOrNone(atom)}},
                {{Key::over, over}, {Key::base, base}, {Key::under, under}});
}
Node xarrow(const QString& cmd, NodeId above, NodeId below, SourceSpan span) {
    return make(NodeKind::xarrow, span, {{Key::cmd, cmd}}, {{Key::above, above}, {Key::below, below}});
}
// Has two slots, the unnamed body and to, and the second stays present with kNoNode when it isn't
// used. Colours, pad and rule without a value keep their keys in the same way.
Node enclose(NodeId b, const QString& notation, std::optional<LatexColor> bg,
             std::optional<LatexColor> border, const QString& cmd, SourceSpan span, NodeId to,
             std::optional<Dimension> pad, std::optional<Dimension> rule) {
    return make(NodeKind::enclose, span,
                {{Key::notation, notation},
                 {Key::bg, optional(bg)},
                 {Key::border, optional(border)},
                 {Key::cmd, textOrNone(cmd)},
                 {Key::pad, optional(pad)},
                 {Key::rule, optional(rule)}},
                {{Key::none, b}, {Key::to, to}});
}
Node phantom(NodeId b, bool width, bool height, SourceSpan span) {
    return make(NodeKind::phantom, span, {{Key::width, width}, {Key::height, height}}, body(b));
}
Node smash(NodeId b, bool height, bool depth, SourceSpan span) {
    return make(NodeKind::smash, span, {{Key::height, height}, {Key::depth, depth}}, body(b));
}
Node lap(NodeId b, const QString& side, SourceSpan span) {
    return make(NodeKind::lap, span, {{Key::side, side}}, body(b));
}
Node raise(NodeId b, Dimension shift, SourceSpan span, double height, double depth, double width) {
    // A zero height, depth or width is recorded as no value, so it can't be told apart later from
    // one that was not given. The shift is stored even when it is zero.
    auto real = [](double v) { return v == 0 ? PropValue() : PropValue(v); };
    return make(NodeKind::raise, span,
                {{Key::shift, shift},
                 {Key::height, real(height)},
                 {Key::depth, real(depth)},
                 {Key::width, real(width)}},
                body(b));
}
Node reflect(NodeId b, const QString& command, SourceSpan span) {
    return make(NodeKind::reflect, span, {{Key::command, command}}, body(b));
}
Node vcenter(NodeId b, SourceSpan span) {
    return make(NodeKind::vcenter, span, {}, body(b));
}
Node style(NodeId b, const QString& style, SourceSpan span, bool cramped) {
    return make(NodeKind::style, span, {{Key::style, textOrNone(style)}, {Key::cramped, cramped}}, body(b));
}
Node size(NodeId b, int size, SourceSpan span) {
    return make(NodeKind::size, span, {{Key::size, qint64(size)}}, body(b));
}
Node font(NodeId b, const QString& font, SourceSpan span) {
    Node n;
    fillFont(n, b, font, span);
    return n;
}
Node color(NodeId b, LatexColor color, SourceSpan span) {
    return make(NodeKind::color, span, {{Key::color, color}}, body(b));
}
Node textgroup(NodeId b, const QString& cmd, SourceSpan span) {
    return make(NodeKind::textgroup, span, {{Key::cmd, textOrNone(cmd)}}, body(b));
}
Node atomClass(NodeId b, AtomType atom, SourceSpan span) {
    return make(NodeKind::atomClass, span, {{Key::atom, atom}}, body(b));
}
Node mathchoice(NodeId d, NodeId t, NodeId s, NodeId ss, SourceSpan span) {
    return make(NodeKind::mathchoice, span, {}, {{Key::d, d}, {Key::t, t}, {Key::s, s}, {Key::ss, ss}});
}
Node tag(NodeId b, bool starred, bool left, SourceSpan span) {
    return make(NodeKind::tag, span, {{Key::starred, starred}, {Key::left, left}}, body(b));
}
Node ref(const QString& name, bool eq, SourceSpan span) {
    return make(NodeKind::ref, span, {{Key::name, name}, {Key::eq, eq}});
}
Node newline(std::optional<Dimension> gap, SourceSpan span) {
    return make(NodeKind::newline, span, {{Key::gap, optional(gap)}});
}
Node lineBreak(qint64 penalty, const QString& cmd, SourceSpan span) {
    return make(NodeKind::lineBreak, span, {{Key::penalty, penalty}, {Key::cmd, cmd}});
}
Node error(const QString& code, const QString& raw, SourceSpan span) {
    return make(NodeKind::error, span, {{Key::code, code}, {Key::raw, raw}});
}
Node incomplete(const QString& partial, SourceSpan span) {
    return make(NodeKind::incomplete, span, {{Key::partial, textOrNone(partial)}});
}
Node multicolumn(int count, const QString& cols, NodeId b, SourceSpan span) {
    return make(NodeKind::multicolumn, span, {{Key::count, qint64(count)}, {Key::cols, cols}}, body(b));
}
Node cellcolor(LatexColor color, bool row, SourceSpan span) {
    return make(NodeKind::cellcolor, span, {{Key::color, color}, {Key::row, row}});
}

}  // namespace nodes

// (When the storage is full, growing it could move what the filler's arguments refer to: the node
// is then filled apart first.) The classes made here hold their props and slots by construction.
template <typename Fill>
NodeId NodeTree::addFilled(std::initializer_list<NodeId> children, Fill&& fill) {
    // The list must name each id that the filler puts into a slot, as this is the one check these
    // nodes get. Empty slots pass, and a refusal leaves the tree unchanged.
    for (NodeId c : children)
        if (c != kNoNode && !contains(c)) return kNoNode;
    if (_nodes.full()) [[unlikely]]
        return addApart([&] {
            Node n;
            fill(n);
            return n;
        });
    Node& n = _nodes.appendInRoom();
    fill(n);
    // Worked out after the filling, because it depends on the texts stored and on whether the
    // lists still fit inline.
    n.ownsNothing = ownsNothing(n);
    return NodeId(_nodes.size() - 1);
}

// This and the functions below pair a filler with the ids it uses; the filler takes its arguments
// by reference and runs before the call returns.
NodeId NodeTree::addFrac(NodeId num, NodeId den, SourceSpan span, bool hasBar, std::optional<Dimension> bar,
                         const QString& left, const QString& right, const QString& style, bool continued,
                         const QString& align) {
    return addFilled({num, den}, [&](Node& n) {
        nodes::fillFrac(n, num, den, span, hasBar, bar, left, right, style, continued, align);
    });
}

NodeId NodeTree::addOp(NodeId body, bool symbol, bool defaultLimits, const QString& cmd, SourceSpan span,
                       const QString& limits) {
    return addFilled({body},
                     [&](Node& n) { nodes::fillOp(n, body, symbol, defaultLimits, cmd, span, limits); });
}

NodeId NodeTree::addFont(NodeId body, const QString& font, SourceSpan span) {
    return addFilled({body}, [&](Node& n) { nodes::fillFont(n, body, font, span); });
}

NodeId NodeTree::addSqrt(NodeId body, NodeId index, SourceSpan span) {
    // The index is listed too, so a wrong one is refused, while kNoNode for a plain root passes.
    return addFilled({index, body}, [&](Node& n) { nodes::fillSqrt(n, body, index, span); });
}

NodeId NodeTree::addLeftright(const QString& left, const QString& right, NodeId body, bool incomplete,
                              SourceSpan span) {
    return addFilled({body}, [&](Node& n) { nodes::fillLeftright(n, left, right, body, incomplete, span); });
}

NodeId NodeTree::addAccent(NodeId body, const QString& accent, bool stretchy, bool under, const QString& cmd,
                           SourceSpan span, double skew) {
    return addFilled({body},
                     [&](Node& n) { nodes::fillAccent(n, body, accent, stretchy, under, cmd, span, skew); });
}

NodeId NodeTree::addSpace(std::optional<Dimension> width, const QString& kind, const QString& cmd,
                          SourceSpan span) {
    // A space has no children, so this call is not refused.
    return addFilled({}, [&](Node& n) { nodes::fillSpace(n, width, kind, cmd, span); });
}

}  // namespace tovik::latex
