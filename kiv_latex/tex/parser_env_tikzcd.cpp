// The tikzcd environment: a grid of math cells and the arrows its cells declare with \arrow and
// the short forms, resolved into diagram arrows once the grid is read.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/parser_env_p.h"
#include "kiv_latex/tex/values.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// One arrow command as it was read, waiting for the end of the grid.
struct PendingArrow {
    Token call;
    // The cell in which the command stood, counted from 0. Relative targets are measured from it.
    int row = 0, column = 0;
    TokenList options;
    int end = 0;
    // Unset when no direction argument was read, which differs from an empty one: labels in braces
    // are read only if this is set.
    std::optional<TokenList> direction;
    std::vector<std::pair<TokenList, TokenList>> labels;  // options, content
};

// What the arrow commands of one environment share with its builder.
struct DiagramState {
    // Filled by the arrow macros while cells are parsed, and read by build() once the grid is
    // complete.
    std::vector<PendingArrow> pending;
    int row = 0, column = 0;
};

QString collapsed(const QString& s) {
    return s.simplified();
}

// The empty word is the one case callers disagree on: an option cannot be an empty direction, but
// a braced argument can.
bool isDirection(QStringView s, bool allowEmpty) {
    if (s.isEmpty()) return allowEmpty;
    for (QChar c : s)
        if (c != u'r' && c != u'l' && c != u'u' && c != u'd') return false;
    return true;
}

std::optional<double> parserEnvTikzcdNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The colour a name gives, compared in lower case; none for anything that is not a CSS name.
std::optional<LatexColor> namedColor(const QString& name) {
    return cssColor(name.trimmed().toLower());
}

// The row and column steps of a direction word ("d" and "r" count up).
std::pair<qint64, qint64> steps(QStringView direction) {
    // Letters add up and opposite ones cancel, so "ddr" gives 2 and 1, and "lr" gives 0 and 0. The
    // 64-bit sums leave the narrowing to moved().
    qint64 dr = 0, dc = 0;
    for (QChar c : direction) {
        dr += c == u'd' ? 1 : c == u'u' ? -1 : 0;
        dc += c == u'r' ? 1 : c == u'l' ? -1 : 0;
    }
    return {dr, dc};
}

// A long direction word moves no further than an int reaches.
int moved(int from, qint64 delta) {
    return int(std::clamp<qint64>(qint64(from) + delta, INT_MIN, INT_MAX));
}

// A cell written as "row-column" (from 1) or as a direction from the command's own cell.
std::optional<std::pair<int, int>> cellOf(const QString& value, int row, int column) {
    // Both "2-3", which gives row 1 and column 2 counted from 0, and "dr", which counts from the
    // given cell, are accepted. A dash at either end does not qualify as a cell number, and the
    // direction test then refuses it too. No check against the size of the grid is made.
    const QString v = value.trimmed();
    const qsizetype dash = v.indexOf(u'-');
    if (dash > 0 && dash + 1 < v.size()) {
        auto digits = [](QStringView s) {
            for (QChar c : s)
                if (c < u'0' || c > u'9') return false;
            return true;
        };
        const QStringView r = QStringView(v).left(dash), c = QStringView(v).mid(dash + 1);
        if (!digits(r) || !digits(c)) return std::nullopt;
        bool okR = false, okC = false;
        const int ri = r.toInt(&okR), ci = c.toInt(&okC);
        // A number past the range of int names no cell of any grid.
        if (!okR || !okC) return std::nullopt;
        return std::pair<int, int>(ri - 1, ci - 1);
    }
    if (!isDirection(v, false)) return std::nullopt;
    const auto [dr, dc] = steps(v);
    return std::pair<int, int>(moved(row, dr), moved(column, dc));
}

struct Tips {
    // An unset tip or line means that the option leaves the arrow's present value alone. "two
    // heads" thus changes the head and keeps a tail set earlier, while "rightarrow" sets both
    // ends.
    std::optional<DiagramTip> tail, head;
    bool doubled = false;
    std::optional<DiagramLine> line;
};

const QHash<QString, Tips>& tipTable() {
    using T = DiagramTip;
    using L = DiagramLine;
    // Filled on first use and shared afterwards. The values in a row are tail, head, doubled and
    // line, and trailing ones may be left out.
    static const QHash<QString, Tips> table = [] {
        QHash<QString, Tips> m;
        auto add = [&](std::initializer_list<const char*> names, Tips t) {
            for (const char* n : names) m.insert(QString::fromUtf8(n), t);
        };
        add({"rightarrow", "->"}, {T::none, T::arrow});
        add({"leftarrow", "<-"}, {T::arrow, T::none});
        add({"leftrightarrow", "<->"}, {T::arrow, T::arrow});
        add({"dash", "-"}, {T::none, T::none});
        add({"to head"}, {std::nullopt, T::arrow});
        add({"no head"}, {std::nullopt, T::none});
        add({"no tail"}, {T::none, std::nullopt});
        add({"maps to"}, {T::bar, std::nullopt});
        add({"mapsto", "|->"}, {T::bar, T::arrow});
        add({"mapsfrom", "<-|"}, {T::arrow, T::bar});
        add({"Rightarrow", "=>"}, {T::none, T::arrow, true});
        add({"Leftarrow", "<="}, {T::arrow, T::none, true});
        add({"Leftrightarrow", "<=>"}, {T::arrow, T::arrow, true});
        add({"equal", "equals"}, {T::none, T::none, true});
        add({"double line"}, {std::nullopt, std::nullopt, true});
        add({"Mapsto"}, {T::bar, T::arrow, true});
        add({"Mapsfrom"}, {T::arrow, T::bar, true});
        add({"hook"}, {T::hook, std::nullopt});
        add({"hook'"}, {T::hookOpposite, std::nullopt});
        add({"hookrightarrow"}, {T::hook, T::arrow});
        add({"hookleftarrow"}, {T::arrow, T::hook});
        add({"two heads"}, {std::nullopt, T::twoHeads});
        add({"twoheadrightarrow", "->>"}, {T::none, T::twoHeads});
        add({"twoheadleftarrow", "<<-"}, {T::twoHeads, T::none});
        add({"tail"}, {T::tail, std::nullopt});
        add({"rightarrowtail", ">->"}, {T::tail, T::arrow});
        add({"leftarrowtail", "<-<"}, {T::arrow, T::tail});
        add({"harpoon"}, {std::nullopt, T::harpoon});
        add({"harpoon'"}, {std::nullopt, T::harpoonOpposite});
        add({"rightharpoonup"}, {T::none, T::harpoon});
        add({"rightharpoondown"}, {T::none, T::harpoonOpposite});
        add({"leftharpoonup"}, {T::harpoon, T::none});
        add({"leftharpoondown"}, {T::harpoonOpposite, T::none});
        add({"dashrightarrow"}, {T::none, T::arrow, false, L::dashed});
        add({"dashleftarrow"}, {T::arrow, T::none, false, L::dashed});
        // The squiggly names set the tips and leave the line style unchanged.
        add({"rightsquigarrow"}, {T::none, T::arrow});
        add({"leftsquigarrow"}, {T::arrow, T::none});
        add({"leftrightsquigarrow"}, {T::arrow, T::arrow});
        add({"dashed", "densely dashed", "loosely dashed", "dash pattern"},
            {std::nullopt, std::nullopt, false, L::dashed});
        add({"dotted", "densely dotted", "loosely dotted"}, {std::nullopt, std::nullopt, false, L::dotted});
        add({"solid"}, {std::nullopt, std::nullopt, false, L::solid});
        return m;
    }();
    return table;
}

// Names the arrow options that really concern the labels. applyArrowOption passes them on instead
// of acting on them.
bool isLabelPositionOption(const QString& key) {
    static const QSet<QString> keys = {
        "'",        "swap",   "near start", "near end", "very near start", "very near end",
        "at start", "at end", "midway",     "pos"};
    return keys.contains(key);
}

// The token pieces of an option list: split at commas outside braces and quotes, trimmed.
std::vector<TokenList> splitTokens(const TokenList& tokens) {
    // Starts with one open piece, to which tokens are added until a separating comma opens the
    // next. For r, "f,g", {a,b} the commas in the quotes and braces do not split, which leaves
    // three pieces.
    std::vector<TokenList> pieces(1);
    int depth = 0;
    bool quoted = false;
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::character) {
            if (t.isChar(u'{')) ++depth;
            // A stray closing brace is held at depth 0. A negative depth would stop later commas
            // and quotes from being recognised.
            if (t.isChar(u'}')) depth = std::max(0, depth - 1);
            if (t.isChar(u'"') && depth == 0) quoted = !quoted;
            if (t.isChar(u',') && depth == 0 && !quoted) {
                pieces.emplace_back();
                continue;
            }
        }
        pieces.back().push_back(t);
    }
    for (TokenList& p : pieces) {
        while (!p.empty() && p.front().isSpace()) p.erase(p.begin());
        while (!p.empty() && p.back().isSpace()) p.pop_back();
    }
    // No piece is empty after this, and resolve() depends on it when it looks at the front token
    // without a test.
    std::erase_if(pieces, [](const TokenList& p) { return p.empty(); });
    return pieces;
}

struct RawLabel {
    // A label in one form, whether it came from a quoted option or from a braced argument after
    // the command. The two spans place the braces that labelMath adds around the content.
    TokenList content;
    QStringList options;
    SourceSpan open, close;
};

}  // namespace

// ---- key lists

QString diagramTokensText(const TokenList& tokens) {
    return collapsed(tokenText(tokens));
}

// The counterpart of splitTokens for plain text, with the same treatment of braces, quotes and
// empty pieces, but stricter about the last piece.
QStringList splitKeys(const QString& text) {
    QStringList out;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{') ++depth;
        if (c == u'}') depth = std::max(0, depth - 1);
        if (c == u'"' && depth == 0) quoted = !quoted;
        if (c == u',' && depth == 0 && !quoted) {
            const QString piece = text.mid(start, i - start).trimmed();
            if (!piece.isEmpty()) out << piece;
            start = i + 1;
        }
    }
    // The last piece stays only when it was closed properly.
    int balance = 0;
    // Counts the braces of the whole text, so "dashed, bend={" keeps "dashed" and loses the
    // unfinished rest. This matters while the user is still typing the list.
    for (QChar c : text) balance += c == u'{' ? 1 : c == u'}' ? -1 : 0;
    if (balance == 0 && !quoted) {
        const QString piece = text.mid(start).trimmed();
        if (!piece.isEmpty()) out << piece;
    }
    return out;
}

std::pair<QString, std::optional<QString>> keyValue(const QString& text) {
    // Splits at the first equals sign and strips one outer pair of braces: "row sep={1cm}" gives
    // "row sep" and "1cm". A key without the sign has no value, which differs from the empty value
    // of "draw=".
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) return {collapsed(text), std::nullopt};
    QString value = text.mid(eq + 1).trimmed();
    if (value.startsWith(u'{') && value.endsWith(u'}') && value.size() >= 2)
        value = value.mid(1, value.size() - 2).trimmed();
    return {collapsed(text.left(eq)), value};
}

// Turns a value such as "large, between origins" into a length and a flag, here 2.7em for rows or
// 3.6em for columns, and true. The size must be the first piece. A first piece that is no size
// name is parsed as a length, and the result may be unset.
std::pair<std::optional<Dimension>, bool> separation(const QString& text, bool rows) {
    static const char* const names[] = {"tiny", "small", "scriptsize", "normal", "large", "huge"};
    static const double rowEm[] = {0.45, 0.9, 1.35, 1.8, 2.7, 3.6};
    static const double columnEm[] = {0.6, 1.2, 1.8, 2.4, 3.6, 4.8};
    const QStringList pieces = splitKeys(text);
    const bool origins = pieces.contains(QStringLiteral("between origins"));
    const QString first = pieces.value(0);
    for (int i = 0; i < 6; ++i)
        if (first == QLatin1StringView(names[i]))
            return {Dimension{rows ? rowEm[i] : columnEm[i], LengthUnit::em}, origins};
    return {parseDimension(first), origins};
}

// ---- the environment

namespace {

// Reads one environment. options() stores the settings, defineCommands() installs macros that
// record arrows, build() reads the grid, and resolve() then turns the recorded arrows into diagram
// arrows with their labels. One builder serves one environment, because build() moves the body
// away.
class TikzcdBuilder {
  public:
    explicit TikzcdBuilder(LatexParser& p) : _p(p), _state(std::make_shared<DiagramState>()) {}

    NodeId build(const Token& begin);

  private:
    void options(const QString& text);
    void defineCommands(const QString& ampersand);
    DiagramArrow resolve(const PendingArrow& a);
    void applyArrowOption(DiagramArrow& arrow, const PendingArrow& a, const QString& option,
                          QStringList& labelOptions, bool& toSet, bool& phantom);
    DiagramLabel label(const RawLabel& raw, const QStringList& arrowLabelOptions, bool phantom);
    NodeId labelMath(const TokenList& tokens, SourceSpan open, SourceSpan close);

    LatexParser& _p;
    // Shared with the closures of the arrow macros, so the state lives as long as any macro that
    // writes to it.
    std::shared_ptr<DiagramState> _state;
    DiagramBody _body;
    // Settings for all arrows and labels of the environment, applied before those of the single
    // arrow or label.
    QStringList _arrowOptions, _labelOptions;
};

void TikzcdBuilder::options(const QString& text) {
    _body.options = splitKeys(text);
    for (const QString& piece : _body.options) {
        const auto [key, value] = keyValue(piece);
        if (!value) continue;
        // The key "sep" matches this test and the next, so it sets both directions, each from its
        // own size table. A later key overrides an earlier one.
        if (key == "row sep"_L1 || key == "sep"_L1)
            std::tie(_body.rowSep, _body.rowSepBetweenOrigins) = separation(*value, true);
        if (key == "column sep"_L1 || key == "sep"_L1)
            std::tie(_body.columnSep, _body.columnSepBetweenOrigins) = separation(*value, false);
        // The value is a list of its own: keyValue has removed the braces of arrows={dashed,red},
        // and the split gives two options.
        if (key == "arrows"_L1) _arrowOptions += splitKeys(*value);
        if (key == "labels"_L1) _labelOptions += splitKeys(*value);
    }
}

void TikzcdBuilder::defineCommands(const QString& ampersand) {
    MacroTable& table = _p.table();
    // The macros expand to no tokens, so an arrow leaves nothing in its cell and just adds an
    // entry to the shared state. An empty direction stands for the long forms, which read their
    // direction from the input.
    auto arrowCommand = [state = _state](QString direction) {
        return Macro::function([state, direction](MacroExpander& x, const Token& t) {
            // The readers keep no more than the token limit of an argument; an arrow resolved from
            // the part kept would point somewhere else, so such an argument ends as the limit.
            auto whole = [&x, &t](const TokenList& tokens) {
                if (qint64(tokens.size()) > qint64(x.maxTokens)) x.produce(qint64(tokens.size()), t);
            };
            PendingArrow a;
            a.call = t;
            // The position is taken during expansion. This works because build() moves the
            // counters on only after parseRow has returned the cell.
            a.row = state->row;
            a.column = state->column;
            a.end = t.span.end;
            if (auto o = x.readOptionalArgument()) {
                whole(o->tokens);
                a.options = std::move(o->tokens);
                a.end = o->end;
            }
            if (direction.isEmpty()) {
                x.skipRawSpaces();
                if (x.peekRaw().isChar(u'{')) {
                    MacroArgument d = x.readArgument();
                    whole(d.tokens);
                    a.direction = std::move(d.tokens);
                    a.end = d.end;
                }
            } else {
                TokenList d;
                // A short form behaves as if its letters had been typed as an argument, so
                // resolve() needs no separate case for it.
                for (QChar c : direction) d.push_back(Token(TokenKind::character, QString(c), t.span));
                a.direction = std::move(d);
            }
            // Reads label pairs such as [swap]{f}, with the options being optional, until no
            // opening brace follows. Without a direction the loop does not start, and braces after
            // the command remain cell content.
            while (a.direction) {
                x.skipRawSpaces();
                TokenList labelOptions;
                if (x.peekRaw().isChar(u'[')) {
                    std::optional<MacroArgument> o = x.readOptionalArgument();
                    if (o) {
                        whole(o->tokens);
                        labelOptions = std::move(o->tokens);
                        a.end = o->end;
                    }
                    x.skipRawSpaces();
                }
                if (!x.peekRaw().isChar(u'{')) break;
                MacroArgument content = x.readArgument();
                whole(content.tokens);
                a.end = content.end;
                a.labels.emplace_back(std::move(labelOptions), std::move(content.tokens));
                // Content flagged as missing is still stored as a label, but no further one is
                // looked for.
                if (content.missing) break;
            }
            state->pending.push_back(std::move(a));
            return TokenList();
        });
    };
    table.set(QStringLiteral("\\arrow"), arrowCommand(QString()));
    table.set(QStringLiteral("\\ar"), arrowCommand(QString()));
    for (const char* d : {"r", "l", "d", "u", "ur", "ul", "dr", "dl"})
        table.set(QStringLiteral("\\%1ar").arg(QLatin1StringView(d)), arrowCommand(QString::fromLatin1(d)));
    // A replacement such as \& becomes a macro for a plain ampersand, which the cell loop then
    // sees as a separator. One that does not begin with a backslash cannot be a macro and is
    // ignored.
    if (ampersand.startsWith(u'\\'))
        table.set(ampersand, Macro::function([](MacroExpander&, const Token& t) {
                      return TokenList{Token(TokenKind::character, QStringLiteral("&"), t.span)};
                  }));
}

NodeId TikzcdBuilder::build(const Token& begin) {
    const QString text = _p.rawStringArg(true).value_or(QString());
    options(text);
    // If the key occurs more than once, the last value counts.
    QString ampersand;
    for (const QString& piece : _body.options)
        if (const auto [key, value] = keyValue(piece); key == "ampersand replacement"_L1 && value)
            ampersand = *value;

    // Holds the macro group and math mode for the environment. close() may come early to end the
    // group alone, and the flag keeps the destructor from ending it twice.
    struct Scope {
        LatexParser& p;
        Mode saved;
        bool open = true;
        explicit Scope(LatexParser& parser) : p(parser), saved(parser.mode()) {
            p.setMode(Mode::math);
            p.table().beginGroup();
        }
        void close() {
            if (open) p.table().endGroup();
            open = false;
        }
        ~Scope() {
            close();
            p.setMode(saved);
        }
    } scope(_p);
    // Must follow the opening of the scope, so that \arrow and its relatives disappear with the
    // group.
    defineCommands(ampersand);

    Stops cells;
    cells.cells = true;
    bool incomplete = false;
    int end = begin.span.end;
    for (;;) {
        std::vector<NodeId> row;
        Token stop;
        for (;;) {
            // A group per cell keeps definitions made in one cell from reaching the next.
            _p.table().beginGroup();
            NodeId cell;
            try {
                std::tie(cell, stop) = _p.parseRow(cells);
            } catch (...) {
                // The cell's group has to be ended before the exception leaves, because the
                // scope's destructor ends one more group and the two must stay paired.
                _p.table().endGroup();
                throw;
            }
            _p.table().endGroup();
            _p.countAtom(stop);
            row.push_back(cell);
            if (stop.isChar(u'&') && !stop.noexpand) {
                _p.pop();
                // Raised after the cell is complete, so its arrows have already been recorded with
                // the old column.
                ++_state->column;
                continue;
            }
            break;
        }
        _body.rows.push_back(std::move(row));
        if (stop.isEof()) {
            _p.incomplete(QStringLiteral("\\end{tikzcd}"), stop.span);
            incomplete = true;
            end = _p.length();
            break;
        }
        if (stop.isControl() && stop.text == "\\end"_L1) {
            end = endEnvironment(_p, stop, QStringLiteral("tikzcd"), incomplete);
            break;
        }
        // Any other stop token ends the row. The gap that may follow a double backslash, as in
        // \\[1ex], is read here so that it does not land in the next cell, and its value is not
        // used.
        _p.pop();
        end = stop.span.end;
        if (stop.text == "\\\\"_L1) _p.optionalGap();
        ++_state->row;
        _state->column = 0;
    }
    // Labels are parsed in resolve() after this point, so the arrow commands and the ampersand
    // replacement are no longer defined for them. Math mode stays on until the scope is destroyed.
    scope.close();
    // A double backslash before \end leaves a last row with a single empty cell, which is removed.
    // It stays if an arrow was declared there, since that arrow refers to the row by number. A
    // grid of one row is kept even when empty.
    if (_body.rows.size() >= 2) {
        const std::vector<NodeId>& last = _body.rows.back();
        const int lastRow = int(_body.rows.size()) - 1;
        const bool arrowThere = std::any_of(_state->pending.begin(), _state->pending.end(),
                                            [&](const PendingArrow& a) { return a.row == lastRow; });
        if (last.size() == 1 && _p.node(last[0]).kind == NodeKind::row &&
            _p.node(last[0]).childSlots.empty() && !arrowThere)
            _body.rows.pop_back();
    }
    for (const PendingArrow& a : _state->pending) _body.arrows.push_back(resolve(a));
    const SourceSpan span(begin.span.start, std::max(end, begin.span.end));
    const NodeId n = _p.tree().addDiagram(span, std::move(_body), incomplete);
    // If the tree refuses the diagram, an empty row with the same span takes its place, so the
    // caller still gets a node.
    return n != kNoNode ? n : _p.add(nodes::row({}, span));
}

// Sorts the recorded tokens into direction, options and labels, then applies the environment's
// options followed by the arrow's own, and finally works out the target and parses the labels. The
// later stages depend on the earlier ones.
DiagramArrow TikzcdBuilder::resolve(const PendingArrow& a) {
    DiagramArrow arrow;
    arrow.fromRow = a.row;
    arrow.fromColumn = a.column;
    QString direction;
    std::vector<RawLabel> labels;
    for (const TokenList& piece : splitTokens(a.options)) {
        if (!piece.front().isChar(u'"')) {
            const QString text = diagramTokensText(piece);
            // The first direction word sets the direction, and a further one is kept as an
            // ordinary option.
            if (direction.isEmpty() && isDirection(text, false))
                direction = text;
            else
                arrow.options << text;
            continue;
        }
        RawLabel l;
        l.open = piece.front().span;
        // Used if the closing quote is missing. Otherwise the span of that quote replaces it
        // below.
        l.close = piece.back().span;
        size_t i = 1;
        int depth = 0;
        for (; i < piece.size(); ++i) {
            const Token& t = piece[i];
            if (t.isChar(u'{')) ++depth;
            if (t.isChar(u'}')) depth = std::max(0, depth - 1);
            // A quote inside braces belongs to the label, so only one at depth 0 ends it.
            if (t.isChar(u'"') && depth == 0) break;
            l.content.push_back(t);
        }
        if (i < piece.size()) {
            l.close = piece[i].span;
            // What follows the closing quote belongs to this label alone: "f"' gives the option ',
            // and "f"{near start, swap} gives two options after its braces are removed.
            QString rest = diagramTokensText(TokenList(piece.begin() + qsizetype(i) + 1, piece.end()));
            if (rest.startsWith(u'\'')) {
                l.options << QStringLiteral("'");
                rest = rest.mid(1).trimmed();
            }
            if (rest.startsWith(u'{') && rest.endsWith(u'}') && rest.size() >= 2)
                rest = rest.mid(1, rest.size() - 2);
            l.options += splitKeys(rest);
        }
        labels.push_back(std::move(l));
    }
    if (a.direction) {
        const QString text = diagramTokensText(*a.direction);
        // A direction in braces replaces one from the option list. Text that is not a direction is
        // added to the options instead, and an empty argument changes nothing.
        if (!isDirection(text, true))
            arrow.options << text;
        else if (!text.isEmpty())
            direction = text;
    }
    for (const auto& [options, content] : a.labels) {
        RawLabel l;
        l.content = content;
        l.options = splitKeys(diagramTokensText(options));
        // Empty content has no tokens to take a position from, so the arrow command itself
        // supplies it.
        l.open = content.empty() ? a.call.span : content.front().span;
        l.close = content.empty() ? a.call.span : content.back().span;
        labels.push_back(std::move(l));
    }
    QStringList labelOptions = _labelOptions;
    bool toSet = false, phantom = false;
    // The environment's options go first so that the arrow's own, applied next, can override them.
    for (const QString& o : _arrowOptions) applyArrowOption(arrow, a, o, labelOptions, toSet, phantom);
    const QStringList own = arrow.options;
    for (const QString& o : own) applyArrowOption(arrow, a, o, labelOptions, toSet, phantom);
    // Without a usable "to", the direction counts from the arrow's start, which "from" may have
    // moved: from=2-1 with direction r starts at row 1, column 0 and ends at row 1, column 1. With
    // no direction the arrow ends where it starts.
    if (!toSet) {
        const auto [dr, dc] = steps(direction);
        arrow.toRow = moved(arrow.fromRow, dr);
        arrow.toColumn = moved(arrow.fromColumn, dc);
    }
    // Labels come last because labelOptions and phantom are complete only after all options have
    // been applied.
    for (const RawLabel& l : labels) arrow.labels.push_back(label(l, labelOptions, phantom));
    arrow.span = {a.call.span.start, std::max(a.call.span.end, a.end)};
    return arrow;
}

void TikzcdBuilder::applyArrowOption(DiagramArrow& arrow, const PendingArrow& a, const QString& option,
                                     QStringList& labelOptions, bool& toSet, bool& phantom) {
    // The tests run in order and the first match ends the call. An option matching none of them
    // has no effect here but stays listed in arrow.options if it was the arrow's own.
    const auto [key, value] = keyValue(option);
    if (auto it = tipTable().constFind(key); it != tipTable().cend()) {
        if (it->tail) arrow.tail = *it->tail;
        if (it->head) arrow.head = *it->head;
        if (it->doubled) arrow.doubled = true;
        if (it->line) arrow.line = *it->line;
        return;
    }
    if ((key == "to"_L1 || key == "from"_L1) && value) {
        // Relative cells count from the cell of the command, not from a start set by "from". A
        // value that names no cell leaves the arrow as it is, and toSet stays false so that the
        // direction still applies.
        if (auto cell = cellOf(*value, a.row, a.column)) {
            if (key == "to"_L1) {
                std::tie(arrow.toRow, arrow.toColumn) = *cell;
                toSet = true;
            } else {
                std::tie(arrow.fromRow, arrow.fromColumn) = *cell;
            }
        }
        return;
    }
    if (key == "bend left"_L1 || key == "bend right"_L1) {
        // A missing angle means 30 degrees, while a value that is no finite number is ignored.
        // Bends to the right are stored as negative angles.
        const std::optional<double> angle = value ? parserEnvTikzcdNumber(*value) : std::optional<double>(30);
        if (angle && std::isfinite(*angle)) arrow.bend = key == "bend left"_L1 ? *angle : -*angle;
        return;
    }
    if (key == "shift left"_L1 || key == "shift right"_L1) {
        const QString amount = value.value_or(QStringLiteral("1"));
        std::optional<Dimension> d;
        // A bare number counts in units of 0.56ex, so "shift left=2" gives 1.12ex and "shift
        // right=2" gives -1.12ex. Anything else is read as a length with its unit.
        if (auto n = parserEnvTikzcdNumber(amount); n && std::isfinite(*n))
            d = Dimension{*n * 0.56, LengthUnit::ex};
        else
            d = parseDimension(amount.trimmed());
        if (d) arrow.shift = key == "shift left"_L1 ? *d : -*d;
        return;
    }
    if (key == "phantom"_L1) {
        arrow.drawn = false;
        phantom = true;
        return;
    }
    // Has to come before the colour test below, which also accepts "draw" and would look up "none"
    // as a colour name.
    if (key == "draw"_L1 && value && value->trimmed() == "none"_L1) {
        arrow.drawn = false;
        return;
    }
    if (key == "crossing over"_L1) {
        arrow.crossingOver = true;
        return;
    }
    if (isLabelPositionOption(key)) {
        // Passes on the whole option and not just the key, because "pos=0.3" needs its value in
        // label().
        labelOptions << option;
        return;
    }
    if ((key == "color"_L1 || key == "draw"_L1) && value) {
        if (auto c = namedColor(*value)) arrow.color = c;
        return;
    }
    // A bare word such as "red" sets the colour if it is a known name. This comes last, so keys
    // with their own meaning are not looked up as colours.
    if (!value)
        if (auto c = namedColor(key)) arrow.color = c;
}

DiagramLabel TikzcdBuilder::label(const RawLabel& raw, const QStringList& arrowLabelOptions, bool phantom) {
    DiagramLabel l;
    l.options = raw.options;
    // Set before the options are read, so an explicit placement can still override the centring of
    // a phantom arrow's label.
    if (phantom) l.placement = DiagramLabelPlacement::center;
    // Options from the environment and the arrow come before the label's own, so the label's
    // position, placement and colour win.
    for (const QString& o : arrowLabelOptions + raw.options) {
        const auto [key, value] = keyValue(o);
        static const QHash<QString, double> positions = {
            {"near start", 0.25},     {"near end", 0.75}, {"very near start", 0.125},
            {"very near end", 0.875}, {"at start", 0.0},  {"midway", 0.5},
            {"at end", 1.0}};
        if (key == "'"_L1 || key == "swap"_L1) {
            // Toggles instead of setting, so a swap on the arrow and another on the label cancel
            // out.
            l.swap = !l.swap;
        } else if (key == "description"_L1) {
            l.placement = DiagramLabelPlacement::description;
        } else if (key == "marking"_L1) {
            l.placement = DiagramLabelPlacement::center;
        } else if (key == "above"_L1 || key == "below"_L1 || key == "left"_L1 || key == "right"_L1) {
            l.placement = *parseLabelPlacement(key);
        } else if (auto it = positions.constFind(key); it != positions.cend()) {
            l.position = *it;
        } else if (key == "pos"_L1) {
            // Text that is no number keeps the former position, and a NaN becomes 1. The clamp
            // then holds the result between 0 and 1, so "pos=1.5" gives 1.
            if (value)
                if (auto n = parserEnvTikzcdNumber(*value)) l.position = std::isnan(*n) ? 1.0 : *n;
            l.position = std::clamp(l.position, 0.0, 1.0);
        } else if (key == "color"_L1 && value) {
            if (auto c = namedColor(*value)) l.color = c;
        } else if (!value) {
            if (auto c = namedColor(key)) l.color = c;
        }
    }
    l.content = labelMath(raw.content, raw.open, raw.close);
    return l;
}

// Puts braces around the content and returns it to the input, so that mathArgument reads exactly
// this label and does not run on into the text after the environment. Empty content works the same
// way as an empty group.
NodeId TikzcdBuilder::labelMath(const TokenList& tokens, SourceSpan open, SourceSpan close) {
    const Token brace(TokenKind::character, QStringLiteral("{"), open);
    TokenList all;
    all.reserve(tokens.size() + 2);
    all.push_back(brace);
    all.insert(all.end(), tokens.begin(), tokens.end());
    all.push_back(Token(TokenKind::character, QStringLiteral("}"), close));
    _p.expander().pushAll(std::move(all));
    // The pushed tokens are consumed at once, so labels have to be parsed one after another, as
    // resolve() does.
    const NodeId n = _p.mathArgument(brace);
    if (!_p.tree().contains(n)) return _p.add(nodes::row({}, open));
    const Node& node = _p.node(n);
    // A row is built anew from its children and span alone, while other nodes are returned
    // unchanged.
    if (node.kind == NodeKind::row && node.span.length() >= 0)
        return _p.add(nodes::row(_p.rowChildren(n), node.span));
    return n;
}

}  // namespace

NodeId tikzcdNode(LatexParser& p, const Token& begin) {
    TikzcdBuilder b(p);
    return b.build(begin);
}

}  // namespace tovik::latex
