/*
 * Turns a parsed formula into an English sentence for speech output. One object walks the node
 * tree recursively from the root's children, and each construct appends its words to a shared list
 * in reading order. The list is joined into a single line only at the end, so what is said first
 * must be appended first. Symbols are looked up first in a small table of words that read well in
 * a sentence, then in a large table of character names, and are otherwise spoken as they stand.
 * Longer constructs get closing words such as "end fraction" so that a listener can hear where
 * they stop.
 */
#include "kiv_latex_ui/speech.h"

#include <QHash>
#include <QRegularExpression>

#include "kiv_latex/tex/node_fields.h"

namespace tovik::latex_ui {

using namespace tovik::latex;

namespace {

// Row type of kCharacterNames, so it has to be declared before the include below. The text is
// zero-terminated UTF-16; the name is read as Latin-1 and has to stay within that range.
struct NameEntry {
    const char16_t* text;
    const char* name;
};
#include "char_names.inc"

// Built on the first call and shared afterwards. An entry here overrides the one in the character
// name table, because name() asks this table first.
const QHash<QString, QString>& symbolWords() {
    static const QHash<QString, QString> words = [] {
        QHash<QString, QString> w;
        // Several characters may share one phrase: the variant letters U+03F5, U+03D1 and U+03D5
        // at the end read like the ordinary epsilon, theta and phi, which are added from the array
        // further down.
        const std::pair<const char16_t*, const char*> table[] = {
            {u"+", "plus"},
            {u"\u2212", "minus"},
            {u"\u00b1", "plus or minus"},
            {u"\u2213", "minus or plus"},
            {u"\u00d7", "times"},
            {u"\u22c5", "times"},
            {u"\u00f7", "divided by"},
            {u"\u2217", "times"},
            {u"/", "over"},
            {u"=", "equals"},
            {u"\u2260", "is not equal to"},
            {u"<", "is less than"},
            {u">", "is greater than"},
            {u"\u2264", "is less than or equal to"},
            {u"\u2265", "is greater than or equal to"},
            {u"\u2248", "is approximately equal to"},
            {u"\u2261", "is equivalent to"},
            {u"\u223c", "is similar to"},
            {u"\u2245", "is congruent to"},
            {u"\u221d", "is proportional to"},
            {u"\u2208", "is an element of"},
            {u"\u2209", "is not an element of"},
            {u"\u2282", "is a subset of"},
            {u"\u2286", "is a subset of or equal to"},
            {u"\u2283", "is a superset of"},
            {u"\u2223", "divides"},
            {u"\u2225", "is parallel to"},
            {u"\u22a5", "is perpendicular to"},
            {u"\u222a", "union"},
            {u"\u2229", "intersection"},
            {u"\u2216", "set minus"},
            {u"\u2192", "goes to"},
            {u"\u2190", "left arrow"},
            {u"\u21d2", "implies"},
            {u"\u27f9", "implies"},
            {u"\u21d4", "if and only if"},
            {u"\u27fa", "if and only if"},
            {u"\u21a6", "maps to"},
            {u"\u2205", "the empty set"},
            {u"\u211d", "the real numbers"},
            {u"\u2115", "the natural numbers"},
            {u"\u2124", "the integers"},
            {u"\u211a", "the rational numbers"},
            {u"\u2102", "the complex numbers"},
            {u"\u221e", "infinity"},
            {u"\u2202", "partial"},
            {u"\u2207", "nabla"},
            {u"\u2200", "for all"},
            {u"\u2203", "there exists"},
            {u"\u00ac", "not"},
            {u"\u2227", "and"},
            {u"\u2228", "or"},
            {u"\u2218", "composed with"},
            {u"\u2026", "dot dot dot"},
            {u"\u22ef", "dot dot dot"},
            {u"\u2032", "prime"},
            {u"\u00b0", "degrees"},
            {u"!", "factorial"},
            {u",", "comma"},
            {u";", "semicolon"},
            {u":", "colon"},
            {u"\u03f5", "epsilon"},
            {u"\u03d1", "theta"},
            {u"\u03d5", "phi"},
        };
        // Inserting replaces an existing key, so if a character is listed twice the later entry
        // wins.
        for (const auto& [k, v] : table) w.insert(QString::fromUtf16(k), QString::fromLatin1(v));
        // Indexed by distance from U+03B1, so the order matters: "pi" at index 15 belongs to
        // U+03C0. The null entries at 14 and 17 hold the places of U+03BF and U+03C2; removing one
        // would shift the names after it. Those two characters fall through to characterName().
        const char* small[] = {"alpha", "beta", "gamma", "delta",  "epsilon", "zeta", "eta",
                               "theta", "iota", "kappa", "lambda", "mu",      "nu",   "xi",
                               nullptr, "pi",   "rho",   nullptr,  "sigma",   "tau",  "upsilon",
                               "phi",   "chi",  "psi",   "omega"};
        // The bound has to equal the length of the array; the last index, 24, gives U+03C9, omega.
        for (int i = 0; i < 25; ++i)
            if (small[i]) w.insert(QString(QChar(0x03b1 + i)), QString::fromLatin1(small[i]));
        const std::pair<char16_t, const char*> capitals[] = {
            {0x0393, "gamma"}, {0x0394, "delta"}, {0x0398, "theta"}, {0x039b, "lambda"}, {0x039e, "xi"},
            {0x03a0, "pi"},    {0x03a3, "sigma"}, {0x03a6, "phi"},   {0x03a8, "psi"},    {0x03a9, "omega"}};
        // The prefix keeps the cases apart by ear: U+0393 is "capital gamma", U+03B3 just "gamma".
        for (const auto& [c, name] : capitals)
            w.insert(QString(QChar(c)), QStringLiteral("capital ") + QString::fromLatin1(name));
        return w;
    }();
    return words;
}

// Good for one sentence: the pieces are not cleared, so a second call would repeat the first text.
// It keeps a reference to the tree, so the parse result has to outlive it.
class Speaker {
  public:
    explicit Speaker(const ParseResult& r) : _tree(r.tree()) {}

    // Starts at the root's children, not the root itself; a root that is not in the tree gives an
    // empty string.
    QString sentence(NodeId root) {
        if (_tree.contains(root)) nodes(_tree.children(root));
        // Methods may append an empty piece when they have nothing to say, such as a picture
        // without alternative text. Dropping those here spares the callers a check.
        QStringList kept;
        for (const QString& p : _pieces)
            if (!p.isEmpty()) kept.push_back(p);
        // Text and verbatim pieces can carry line breaks or runs of spaces of their own, so white
        // space is collapsed after the join. The expression is static so that it is compiled once.
        static const QRegularExpression space(QStringLiteral("\\s+"));
        return kept.join(u' ').replace(space, QStringLiteral(" ")).trimmed();
    }

  private:
    void say(const QString& s) { _pieces.push_back(s); }
    void say(const char* s) { _pieces.push_back(QString::fromLatin1(s)); }
    void nodes(const std::vector<NodeId>& ids) {
        for (NodeId id : ids) node(id);
    }
    // Null for an absent child as well as for an id outside the tree, which lets callers pass
    // optional ids such as a missing subscript without testing them first.
    const Node* get(NodeId id) const {
        return id != kNoNode && _tree.contains(id) ? &_tree.node(id) : nullptr;
    }

    // Falls back to the text itself, so a character in neither table is still spoken rather than
    // lost.
    QString name(const QString& text) const {
        const auto it = symbolWords().constFind(text);
        if (it != symbolWords().constEnd()) return *it;
        const QString n = characterName(text);
        return n.isEmpty() ? text : n;
    }

    // Joins symbol texts through nested rows, so a braced {2} compares equal to a bare 2. A lone
    // node of another kind gives an empty string, which op() takes as the sign to use the command
    // name instead.
    QString plain(NodeId id) const {
        const Node* n = get(id);
        if (!n) return {};
        if (n->kind == NodeKind::sym) return fields::sym(*n).text;
        if (n->kind == NodeKind::row) {
            QString out;
            for (NodeId c : _tree.children(id)) out += plain(c);
            return out;
        }
        return {};
    }

    // Decides whether a part is short enough to be heard without closing words. Rows of two or
    // three ordinary symbols pass, such as 2ab; a row with a fraction or a relation in it does
    // not. A missing node counts as simple.
    bool simple(NodeId id) const {
        const Node* n = get(id);
        if (!n) return true;
        if (n->kind == NodeKind::sym || n->kind == NodeKind::text) return true;
        if (n->kind != NodeKind::row) return false;
        const auto kids = _tree.children(id);
        if (kids.empty()) return true;
        // Unwraps nested single-child rows, so {{x}} is judged as x. A lone symbol passes here
        // whatever its atom type; the ord test below decides only for rows of two or three.
        if (kids.size() == 1 && simple(kids[0])) return true;
        if (kids.size() > 3) return false;
        for (NodeId c : kids) {
            const Node& k = _tree.node(c);
            if (k.kind != NodeKind::sym || fields::sym(k).atom != AtomType::ord) return false;
        }
        return true;
    }

    // Exponents 2 and 3 have words of their own. Otherwise a simple exponent ends by itself, as in
    // "to the power of n", and a longer one is closed so that what follows is not heard as part of
    // it.
    void power(NodeId sup) {
        const QString t = plain(sup);
        if (t == u"2") return say("squared");
        if (t == u"3") return say("cubed");
        say("to the power of");
        node(sup);
        if (!simple(sup)) say("end exponent");
    }

    // Reads an operator together with its scripts, because for sums, products, integrals and
    // limits they are ranges rather than indices. node() passes kNoNode for both when the operator
    // stands alone.
    void op(const Node& n, NodeId sub, NodeId sup) {
        const auto o = fields::op(n);
        const Node* body = get(o.body);
        const QString bodyText = body && body->kind == NodeKind::sym ? fields::sym(*body).text : QString();
        // Stays null for an operator without a phrase of its own, which then goes on to the limit
        // and named cases. The single, double, triple and contour integral signs share one phrase.
        const char* word = nullptr;
        if (bodyText == u"\u2211") word = "the sum";
        if (bodyText == u"\u220f") word = "the product";
        if (bodyText == u"\u222b" || bodyText == u"\u222c" || bodyText == u"\u222d" || bodyText == u"\u222e")
            word = "the integral";
        if (word) {
            say(word);
            if (sub != kNoNode) {
                say("from");
                node(sub);
            }
            if (sup != kNoNode) {
                say("to");
                node(sup);
            }
            // A sum reads "the sum from i equals 1 to n of", leading into its term. An integral
            // leaves out "of", and the integrand follows directly.
            if (qstrcmp(word, "the integral") != 0) say("of");
            return;
        }
        // With x → 0 below, this reads "the limit as x goes to 0 of", since the arrow is "goes to"
        // in the word table. Without a subscript the command is spoken by name further down.
        if (o.cmd && *o.cmd == u"\\lim" && sub != kNoNode) {
            say("the limit as");
            node(sub);
            say("of");
            return;
        }
        // The operator's own symbols come first, then the command without its backslash, so \sin
        // can become "sin". Only a single-symbol body is looked up in the tables; a name spelled
        // with several letters is already a word.
        QString nm = plain(o.body);
        if (nm.isEmpty())
            nm = o.cmd.value_or(QString()).remove(u'\\');
        else if (body && body->kind == NodeKind::sym)
            nm = name(nm);
        say(nm);
        if (sub != kNoNode) {
            say("sub");
            node(sub);
        }
        if (sup != kNoNode) power(sup);
    }

    void closingRoot(NodeId body) {
        if (!simple(body)) say("end root");
    }

    // Lets array() recognise a list marker even when it is wrapped in style or font nodes.
    QString cellTexts(NodeId id) const {
        // The texts of the text nodes inside a cell.
        QString out;
        std::vector<NodeId> stack{id};
        while (!stack.empty()) {
            const NodeId c = stack.back();
            stack.pop_back();
            const Node* n = get(c);
            if (!n) continue;
            if (n->kind == NodeKind::text) out += fields::text(*n).text;
            const auto kids = _tree.children(c);
            // Children go on in reverse, so the leftmost is popped first and the texts join in
            // reading order.
            stack.insert(stack.end(), kids.rbegin(), kids.rend());
        }
        return out.trimmed();
    }

    void array(const Node& n) {
        const auto a = fields::array(n);
        // The conditional yields a temporary vector, which the reference keeps alive to the end of
        // the function. A node without an array body gives no rows.
        const auto& rows = n.array ? n.array->rows : std::vector<ArrayRow>{};
        if (a.kind == u"cases") {
            say("cases");
            for (const auto& r : rows) nodes({r.cells.begin(), r.cells.end()});
            return;
        }
        if (a.env == u"itemize" || a.env == u"enumerate" || a.env == u"description") {
            say("list");
            for (const auto& r : rows) {
                // In a list row of two or more cells the first is the marker. Common bullets
                // become "item"; a number or a custom label is read as written. A row with a
                // single cell has no separate marker and is read whole.
                if (r.cells.size() >= 2) {
                    const QString mark = cellTexts(r.cells[0]);
                    if (mark == u"\u2022" || mark == u"\u2013" || mark == u"\u2217" || mark == u"\u00b7")
                        say("item");
                    else
                        node(r.cells[0]);
                    nodes({r.cells.begin() + 1, r.cells.end()});
                } else {
                    nodes({r.cells.begin(), r.cells.end()});
                }
            }
            return say("end list");
        }
        // Only tables and matrices announce their size or rows. Other arrays fall through to the
        // loop and are read row after row without extra words.
        const bool table = a.env == u"tabular" || a.env == u"table" || a.env == u"table*";
        const bool matrix = a.kind == u"matrix" || a.kind == u"array";
        if (table) say("table");
        if (!table && matrix) {
            // Rows may differ in length, so the widest one counts: rows of 1 and 3 cells read "2
            // by 3 matrix".
            size_t cols = 0;
            for (const auto& r : rows) cols = std::max(cols, r.cells.size());
            say(QStringLiteral("%1 by %2 matrix").arg(rows.size()).arg(cols));
        }
        int i = 1;
        for (const auto& r : rows) {
            if (table || matrix) say(QStringLiteral("row %1").arg(i++));
            nodes({r.cells.begin(), r.cells.end()});
        }
        if (table)
            say("end table");
        else if (matrix)
            say("end matrix");
    }

    // A cell that is a row of spaces only (or empty) is no object.
    bool emptyCell(NodeId id) const {
        const Node* n = get(id);
        if (!n) return true;
        // Only rows can be blank; a single node of another kind counts as an object. A row without
        // children passes the loop below and is empty.
        if (n->kind != NodeKind::row) return false;
        for (NodeId c : _tree.children(id))
            if (_tree.node(c).kind != NodeKind::space) return false;
        return true;
    }

    // Announces the counts first, then reads each visible arrow with its ends and labels. An
    // object that no arrow touches is counted but not read.
    void diagram(const Node& n) {
        if (!n.diagram) return;
        const DiagramBody& d = *n.diagram;
        int objects = 0;
        for (const auto& row : d.rows)
            for (NodeId c : row)
                if (!emptyCell(c)) ++objects;
        std::vector<const DiagramArrow*> arrows;
        for (const DiagramArrow& a : d.arrows) {
            const bool hidden = !a.drawn || a.options.contains(QStringLiteral("draw=none")) ||
                                a.options.contains(QStringLiteral("phantom"));
            // Hidden arrows and arrows from a cell to itself are left out here, before counting,
            // so the number announced matches the arrows read below.
            if (!hidden && (a.fromRow != a.toRow || a.fromColumn != a.toColumn)) arrows.push_back(&a);
        }
        say(QStringLiteral("commutative diagram with %1 %2 and %3 %4")
                .arg(objects)
                .arg(objects == 1 ? u"object"_qs : u"objects"_qs)
                .arg(arrows.size())
                .arg(arrows.size() == 1 ? u"arrow"_qs : u"arrows"_qs));
        // An arrow may point outside the grid, and rows may differ in length, so both indices are
        // checked and a missing cell adds nothing. The sign test has to come before the cast,
        // which would turn -1 into a huge index.
        auto cell = [&](int r, int c) {
            if (r >= 0 && size_t(r) < d.rows.size() && c >= 0 && size_t(c) < d.rows[size_t(r)].size())
                node(d.rows[size_t(r)][size_t(c)]);
        };
        for (const DiagramArrow* a : arrows) {
            say("from");
            cell(a->fromRow, a->fromColumn);
            say("to");
            cell(a->toRow, a->toColumn);
            for (const DiagramLabel& l : a->labels) {
                say("labelled");
                node(l.content);
            }
        }
        say("end diagram");
    }

    // Reads each inference after those its premises rest on. If C follows from A and B, and A from
    // D, the result is "from D infer A from A and B infer C".
    void proof(const Node& n) {
        if (!n.proof) return;
        const ProofBody& b = *n.proof;
        const int count = int(b.steps.size());
        // Does no range check; callers test the index first.
        auto formula = [&](int i) {
            node(b.steps[size_t(i)].before);
            node(b.steps[size_t(i)].conclusion);
        };
        say("proof tree");
        for (int root : b.roots) {
            if (root < 0 || root >= count) continue;
            // The loop below speaks only steps that have premises, so a root without them would
            // stay silent if it were not read here.
            if (b.steps[size_t(root)].premises.empty()) formula(root);
            // Premises first, depth first and left to right, with an explicit stack; a step
            // reached twice (not a tree) is spoken once.
            std::vector<std::pair<int, bool>> stack{{root, false}};
            // Fresh for each root, so a step shared by two roots is read under both. Within one
            // root it also stops a cycle of premises from looping forever.
            std::vector<bool> seen(size_t(count), false);
            while (!stack.empty()) {
                // Copied, not bound by reference, because the entry is popped at once and the
                // stack grows below.
                auto [i, expanded] = stack.back();
                stack.pop_back();
                const ProofStep& st = b.steps[size_t(i)];
                if (!expanded) {
                    if (seen[size_t(i)]) continue;
                    seen[size_t(i)] = true;
                    // The step goes back marked as expanded, under its premises, so it is popped
                    // again only once they are done. The premises are pushed in reverse to come
                    // off left to right.
                    stack.push_back({i, true});
                    for (auto it = st.premises.rbegin(); it != st.premises.rend(); ++it)
                        if (*it >= 0 && *it < count) stack.push_back({*it, false});
                    continue;
                }
                // A step without premises says nothing itself; the step that uses it names it.
                if (!st.premises.empty()) {
                    bool firstPremise = true;
                    for (int pr : st.premises) {
                        if (pr < 0 || pr >= count) continue;
                        say(firstPremise ? "from" : "and");
                        // Cleared only after a valid premise, so the first one actually spoken
                        // gets "from" even when an invalid index stands before it.
                        firstPremise = false;
                        formula(pr);
                    }
                    say("infer");
                    formula(i);
                    // The label on the right is preferred; the left one is read only when there is
                    // none.
                    const NodeId label = st.right != kNoNode ? st.right : st.left;
                    if (label != kNoNode) {
                        say("by");
                        node(label);
                    }
                }
            }
        }
        say("end proof tree");
    }

    // Central dispatch: the other methods come back here for their parts, so nesting in the
    // formula becomes call depth. An id that does not resolve is silent.
    void node(NodeId id) {
        const Node* np = get(id);
        if (!np) return;
        const Node& n = *np;
        switch (n.kind) {
            case NodeKind::row:
                return nodes(_tree.children(id));
            case NodeKind::sym:
                return say(name(fields::sym(n).text));
            case NodeKind::text:
                return say(fields::text(n).text.trimmed());
            // These return without visiting children, so a phantom's hidden content is not read
            // out.
            case NodeKind::space:
            case NodeKind::lineBreak:
            case NodeKind::newline:
            case NodeKind::cellcolor:
            case NodeKind::phantom:
            case NodeKind::incomplete:
            case NodeKind::error:
            case NodeKind::rule:
                return;
            case NodeKind::frac: {
                const auto f = fields::frac(n);
                // A fraction without a rule and with an opening parenthesis is taken as a binomial
                // and reads "n choose k".
                if (!f.hasRule && f.left && *f.left == u"(") {
                    node(f.num);
                    say("choose");
                    return node(f.den);
                }
                // The short form is used only when both parts are simple: "a over b". With a
                // longer part, "over" would leave unclear where the numerator starts or the
                // denominator ends, so the long form marks both.
                if (simple(f.num) && simple(f.den)) {
                    node(f.num);
                    say("over");
                    return node(f.den);
                }
                say("the fraction with numerator");
                node(f.num);
                say("and denominator");
                node(f.den);
                return say("end fraction");
            }
            case NodeKind::scripts: {
                const auto s = fields::scripts(n);
                const Node* base = get(s.base);
                // Scripts on an operator are handed over before the base is spoken, because op()
                // decides how they read. For other bases the subscript comes first: "x sub i
                // squared".
                if (base && base->kind == NodeKind::op) return op(*base, s.sub, s.sup);
                node(s.base);
                if (s.sub != kNoNode) {
                    say("sub");
                    node(s.sub);
                }
                if (s.sup != kNoNode) power(s.sup);
                return;
            }
            case NodeKind::op:
                return op(n, kNoNode, kNoNode);
            case NodeKind::sqrt: {
                const auto s = fields::sqrt(n);
                if (s.index == kNoNode) {
                    say("the square root of");
                } else if (plain(s.index) == u"3") {
                    say("the cube root of");
                } else {
                    say("the root of index");
                    node(s.index);
                    say("of");
                }
                node(s.body);
                return closingRoot(s.body);
            }
            case NodeKind::accent: {
                // The mark follows its body, as in "x hat". An accent not listed here adds no
                // word, but its body is still read.
                const auto a = fields::accent(n);
                node(a.body);
                if (a.accent == u"^")
                    say("hat");
                else if (a.accent == u"\u02c9")
                    say("bar");
                else if (a.accent == u"\u20d7" || a.accent == u"\u2192")
                    say("vector");
                else if (a.accent == u"\u02d9")
                    say("dot");
                else if (a.accent == u"~")
                    say("tilde");
                return;
            }
            case NodeKind::delimsize: {
                const QString d = fields::delimsize(n).delim;
                if (d == u"(" || d == u"[")
                    say("open paren");
                else if (d == u")" || d == u"]")
                    say("close paren");
                return;
            }
            case NodeKind::leftright: {
                const auto lr = fields::leftright(n);
                // The left delimiter decides for both words, so an opening word is matched by a
                // closing one.
                const bool paren = lr.left == u"(" || lr.left == u"[";
                if (paren) say("open paren");
                node(lr.body);
                if (paren) say("close paren");
                return;
            }
            case NodeKind::middle:
                return say(name(fields::middle(n).delim));
            case NodeKind::array:
                return array(n);
            case NodeKind::mathchoice:
                return node(fields::mathchoice(n).d);
            case NodeKind::xarrow: {
                const auto x = fields::xarrow(n);
                say(name(QStringLiteral("\u2192")));
                node(x.above);
                return node(x.below);
            }
            case NodeKind::overunder: {
                const auto o = fields::overunder(n);
                node(o.base);
                node(o.over);
                return node(o.under);
            }
            case NodeKind::cdarrow:
                return say(name(QStringLiteral("\u2192")));
            case NodeKind::ref:
                return say(fields::ref(n).name);
            case NodeKind::verb:
                return say(fields::verb(n).text);
            case NodeKind::graphics:
                return say(fields::graphics(n).alt.value_or(QString()));
            case NodeKind::tikzcd:
                return diagram(n);
            case NodeKind::prooftree:
                return proof(n);
            // Because of this default, a node kind added later gets no compiler warning for a
            // missing case. It reads its children in order, so a kind that keeps its words
            // elsewhere needs its own case.
            default:
                // Style, size, font, colour, class, link and the other wrappers: their body.
                return nodes(_tree.children(id));
        }
    }

    const NodeTree& _tree;
    // Words in spoken order; methods only append, so nothing already said can be changed by a
    // later node.
    QStringList _pieces;
};

}  // namespace

// Gives an empty string for a text without an entry, which name() relies on to fall back to the
// text itself. The table is built on the first call and then reused.
QString characterName(QStringView text) {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        h.reserve(int(std::size(kCharacterNames)));
        for (const NameEntry& e : kCharacterNames)
            h.insert(QString::fromUtf16(e.text), QString::fromLatin1(e.name));
        return h;
    }();
    return names.value(text.toString());
}

// Language and verbosity are accepted but do not affect the wording. Each call makes a new
// Speaker, so the list of pieces starts empty.
QString toSpeech(const ParseResult& result, SpeechLanguage, SpeechVerbosity) {
    return Speaker(result).sentence(result.root());
}

}  // namespace tovik::latex_ui
