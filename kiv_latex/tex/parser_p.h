#pragma once

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/node_tree.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/symbols.h"

namespace tovik::latex {

// The tokens that end a row.
struct Stops {
    bool untilBrace = false;
    bool cells = false;
    bool right = false;
    bool bracket = false;
    bool endgroup = false;
    bool items = false;
    bool at = false;        // a CD cell also ends at "@"
    char16_t stopChar = 0;  // a CD arrow label ends at its direction character
    QString closer;         // "$", "\\)" or "\\]"

    Stops withRight() const {
        Stops s = *this;
        s.right = true;
        return s;
    }
    bool isEmpty() const {
        return !untilBrace && !cells && !right && !bracket && !endgroup && !items && !at && !stopChar &&
               closer.isEmpty();
    }
};

enum class ArrayKind : quint8 { array, matrix, aligned, gathered, equation, multline, cases, cd, substack };
QString arrayKindName(ArrayKind k);

// The props of an array node, every key in the one order dumps print them; absent ones stay null.
struct ArrayProps {
    PropValue env, kind, cols, left, right, style, stretch, incomplete, container, pos, colsep, jot;
    std::vector<Prop> list() &&;
};

// One entry of the environment table.
struct EnvSpec {
    ArrayKind kind = ArrayKind::array;
    std::vector<QString> columns;  // default column letters
    QString left, right, style;
    bool numbered = false, numberLastRow = false;
    enum class Argument : quint8 { none, columnSpec, count } argument = Argument::none;
    bool readsAlign = false, textCells = false, readsWidth = false, skipsOption = false;
    bool readsPosition = false, dropBlankRows = false;
    QString alias;
    std::vector<int> textColumns;
};
const EnvSpec* environmentSpec(const QString& name);

struct CommandSpec;

// What the fixed tables say of a control name, looked up once for the whole process per name the
// lexer stored (the parser asks this for every control word it meets). Nothing for other names.
struct NameFacts {
    const CommandSpec* command;  // the handler table's entry
    const SymbolInfo* symbol;    // the math symbol table's entry
    bool rowCommand;             // a command that a row looks at before its atoms
};
namespace name_facts {
// One slot per stored name: written once (racing threads write the same values), then only read.
struct NameFactsSlot {
    std::atomic<bool> ready{false};
    std::atomic<const CommandSpec*> command{nullptr};
    std::atomic<const SymbolInfo*> symbol{nullptr};
    std::atomic<bool> rowCommand{false};
};
extern NameFactsSlot table[Lexer::kMaxNameIds];
// Once per stored name: out of line and cold, so that the common look-up saves no registers for it.
[[gnu::cold, gnu::noinline]] void fill(NameFactsSlot& f, const QString& name);
}  // namespace name_facts

// Inline: a row and the command dispatch ask it for every control word.
inline std::optional<NameFacts> nameFacts(const QString& name) {
    const int id = Lexer::nameId(name);
    if (id < 0 || id >= Lexer::kMaxNameIds) return std::nullopt;
    name_facts::NameFactsSlot& f = name_facts::table[id];
    if (!f.ready.load(std::memory_order_acquire)) [[unlikely]]
        name_facts::fill(f, name);
    return NameFacts{f.command.load(std::memory_order_relaxed), f.symbol.load(std::memory_order_relaxed),
                     f.rowCommand.load(std::memory_order_relaxed)};
}

// The macro table of the thread's parses, lent to one at a time and cleared when it is given back:
// building a table's layers and tearing them down cost about a tenth of a short formula's parse. A
// parse that starts while the thread's table is lent (the second reading of an aligned formula)
// gets a table of its own.
class TableLease {
  public:
    TableLease();
    ~TableLease();
    TableLease(const TableLease&) = delete;
    TableLease& operator=(const TableLease&) = delete;
    MacroTable& table() { return *_table; }

  private:
    MacroTable* _table = nullptr;
    std::optional<MacroTable> _own;
    bool _lent = false;
};

// Reads one formula into a node tree. Serves one parse.
class LatexParser {
  public:
    // The options must outlive the parser.
    LatexParser(const QString& text, const ParseOptions& options);
    ParseResult parse();

    // Names every table of the parser knows, in the order suggestions prefer them.
    static const QStringList& allCommandNames();
    bool isDefinedName(const QString& name);

    // Token access; after an abort every read is the end of the input. A peeked reference stays
    // valid until the next read or push.
    // The parser reads every token several times: a waiting token that needs no expansion is
    // given inline, without the call and the handler for the limits an expansion could pass.
    const Token& peek() {
        if (!_aborted)
            if (const Token* t = _x->plainTop()) [[likely]]
                return *t;
        return peekExpanding();
    }
    Token pop() {
        if (!_aborted && _x->plainTop()) [[likely]]
            return _x->takePlainTop();
        return popExpanding();
    }
    // pop() for a token the caller has read already and does not keep. Most are characters, dropped
    // inline; a control word's test asks the table, out of line.
    void drop() {
        if (!_aborted && _x->plainTop()) [[likely]] {
            _x->dropTop();
            return;
        }
        dropSettled();
    }
    const Token& peekRaw();
    Token popRaw();
    void skipSpaces();
    void skipRawSpaces();
    // The blanks where the lexer stands, when nothing waits: for readers that drop space tokens.
    // The test is inline (most places have none), the skip is not.
    void skipBlanks() {
        if (_aborted || !_x->readsText()) return;
        const char16_t c = _x->lexer().unitAhead(0);
        if (c == u' ' || c == u'\t') skipBlankRun();
    }
    void skipBlankRun();
    Token eofToken() const { return Token::eofAt(_length); }

    // Nesting, limits and reports.
    void enter(const Token& t);
    void leave() { --_depth; }
    // The body one nesting level deeper; a limit passed there ends in an error node. A template:
    // every command runs its body through here, and a std::function would allocate for most.
    template <typename Body>
    NodeId nestedOrNull(const Token& t, Body&& body) {
        try {
            enter(t);
        } catch (const LimitExceeded& e) {
            return limitNode(e);
        }
        NodeId r = kNoNode;
        try {
            r = body();
        } catch (const LimitExceeded& e) {
            leave();
            return limitNode(e);
        }
        leave();
        return r;
    }
    void countAtom(const Token& t) {
        if (++_nodeCount > _opts.maxNodes) [[unlikely]]
            tooManyNodes(t);
    }
    // The reports are cold: the paths that lead to them (and build their messages) are laid out
    // apart from the parser's hot code, which then takes fewer instruction cache lines.
    [[gnu::cold, noreturn]] void tooManyNodes(const Token& t);
    [[gnu::cold]] void abort(const LimitExceeded& e);
    [[gnu::cold]] void error(const QString& code, const QString& message, SourceSpan span);
    [[gnu::cold]] void nonstrict(const QString& code, const QString& message, SourceSpan span);
    [[gnu::cold]] NodeId errorNode(const QString& code, const QString& message, const Token& t);
    [[gnu::cold]] void incomplete(const QString& expected, SourceSpan span);
    bool typedAtEnd(const Token& t) const;
    bool isPartialAtEnd(const Token& t);
    NodeId add(Node n) { return _tree.add(std::move(n)); }
    const Node& node(NodeId id) const { return _tree.node(id); }
    SourceSpan spanOf(NodeId id) const { return _tree.contains(id) ? _tree.node(id).span : SourceSpan(); }

    // Rows and atoms.
    // With groupStart (the offset of an opening brace), the row is the group's braced row: it
    // spans from the brace through the stop, and is incomplete when the input ends first.
    std::pair<NodeId, Token> parseRow(const Stops& stops, bool braced = false, int groupStart = -1);
    bool stopsRow(const Token& t, const Stops& s) const;
    // With `next`, the caller's copy of the token a peek would give now (saves peeking it again).
    NodeId parseAtom(const Token* next = nullptr);
    // The scripts, primes and limits after a base already made, as parseAtom reads them.
    NodeId scriptsAfter(NodeId base);
    // A plain character's symbol (see plainAtom), its token dropped; with count, the atom is counted
    // here (the caller made sure it is within the bound).
    NodeId plainSymbol(const Token& t, AtomType atom, bool count = true);
    // Whether the token ends an atom before its scripts loop would look at anything.
    static bool endsAtom(const Token& next);
    // Whether the text goes on with ^ or _ where the lexer stands, nothing waiting.
    bool scriptAhead() {
        if (!_x->readsText()) return false;
        const char16_t c = _x->lexer().unitAhead(0);
        return c == u'^' || c == u'_';
    }
    NodeId parseBase();
    NodeId parseBase(const Token& next);
    NodeId character(const Token& t);
    NodeId group();
    // A group of plain characters and its closing brace, read past the row's loop; kNoNode
    // (nothing read) for any other group.
    NodeId plainGroup(int groupStart);
    NodeId mathArgument(const Token& command);
    NodeId scriptArg(const Token& script);
    void refuseDefinitionArgument(const Token& command);
    NodeId textArgument(const Token& command);
    bool stopsArgument(const Token& t) const;
    NodeId command(const Token& t);
    NodeId symbolNode(const Token& t, const SymbolInfo& info);
    NodeId namedOperator(const Token& t, const QString& name, bool defaultLimits);
    NodeId emptyRow(int at) { return add(nodes::row({}, {at, at})); }
    NodeId asRow(NodeId n);
    std::vector<NodeId> rowChildren(NodeId n) const;

    // Arguments.
    std::optional<QString> rawStringArg(bool optional = false);
    std::optional<QString> rawArgumentFromText(bool bracket);
    std::optional<NodeId> optionalArgument();
    std::optional<LatexColor> colorArg(const Token& cmd, const QString& model = QString());
    std::optional<Dimension> lengthArg(const Token& cmd, bool optional = false);
    std::optional<Dimension> scanLength(const Token& cmd, bool mu);
    std::optional<Dimension> optionalGap();
    QString delimiter(const Token& cmd, bool& ok);
    // Lengths and numbers of the box, rule and space commands (parser_commands_boxes.cpp).
    std::optional<TexGlue> glueArg(const Token& cmd, bool box = false, bool glue = false,
                                   bool optional = false);
    std::optional<TexGlue> scanGlueTokens(const Token& cmd, const TokenList& tokens, bool box);
    std::optional<Dimension> sizeArg(const Token& cmd, bool optional = false);
    Dimension clampSize(Dimension d, const Token* cmd);
    std::optional<Dimension> dimensionOf(const QString& text, const Token* cmd);
    std::optional<double> factor(const QString& text, const Token& cmd);
    TokenList rawGroupTokens(bool optional = false);

    // Text mode (parser_text.cpp): a control word text mode takes itself, with the text it
    // appends; the ligature and quote pass over a finished text run; a composed text accent.
    bool textModeControl(const Token& t, QString& out);
    NodeId finishText(NodeId text);
    NodeId composeTextAccent(const Token& t, NodeId body);
    SourceSpan through(const Token& t, NodeId last) const;

    // Numbering.
    struct Numbering {
        NodeId tag = kNoNode;
        std::optional<QString> label;
        bool notag = false;
    };
    Numbering takeNumbering();
    void putNumbering(Numbering n);
    bool countsEquations();
    NodeId nextEquationTag(int offset);

    // Environments.
    NodeId begin(const Token& t);
    NodeId arrayNode(const Token& t, const QString& name, ArrayKind kind, const EnvSpec* spec,
                     const QString& style, bool untilBrace, bool untilEnd,
                     std::optional<std::vector<ColumnSpec>> given = std::nullopt,
                     const QString& position = QString());
    std::vector<ColumnSpec> columnSpec(const Token& t);
    std::vector<HLine> hlines();
    // The arrow after an "@" that ended a CD cell (parser_env_cd.cpp).
    NodeId cdArrow(const Token& at);
    void setMode(Mode m) { _x->mode = m; }
    Mode mode() const { return _x->mode; }

    const ParseOptions& options() const { return _opts; }
    MacroTable& table() { return _table; }
    MacroExpander& expander() { return *_x; }
    NodeTree& tree() { return _tree; }
    int length() const { return _length; }

    NodeId registerCommand(const Token& t, const RegisterRef& ref);
    NodeId mathIslandFor(const Token& t, const QString& closer) { return mathIsland(t, closer); }
    bool isSwitch(const QString& name) const;

    NodeId tag = kNoNode;
    std::optional<QString> label;
    int lastDelimEnd = 0;             // end of the last delimiter read
    const Stops* rowStops = nullptr;  // the stops of the row being read, for \left to honour
    int lastArgEnd = 0;               // end of the last raw argument read
    bool notag = false;
    bool rawArgumentCut = false;
    int vboxDepth = 0;
    int listDepth = 0;                 // list environments being read; picks the default item labels
    bool ligatures = true;             // off while the body of \texttt is read
    qint64 rootIndexTokens = 0;        // collected by \root so far (limits::kMaxRootIndexTokens)
    QHash<QString, TagForm> tagForms;  // defined by \newtagform
    std::optional<TagForm> tagForm;    // chosen by \usetagform
    void addDiagnostic(Diagnostic d) { _diagnostics.push_back(std::move(d)); }
    const QString& normalizedText() const { return _source.text(); }

  private:
    const Token& peekExpanding();
    // The read that expands a macro first, with the limits that can stop it.
    const Token& peekMacro();
    Token popExpanding();
    [[gnu::noinline]] void dropSettled();
    [[gnu::cold]] NodeId limitNode(const LimitExceeded& e);
    NodeId alignedRoot();
    // Where a formula whose every backslash is doubled shows it; the formula text holds "\\\\".
    [[gnu::cold]] std::optional<SourceSpan> doubledSpan();
    NodeId beginSwitch(const Token& t, NodeId row);
    NodeId misplaced(const Token& t, const Stops& stops, bool& took);
    NodeId dollarInMath(const Token& t);
    NodeId mathIsland(const Token& t, const QString& closer);
    NodeId combiningAccent(const Token& t);
    using RowKids = InlineList<NodeId, 16>;
    NodeId makeRow(const RowKids& kids, SourceSpan span, bool braced, bool incomplete);
    // Adds the text run a row gathered as a node of the row, and empties the run.
    [[gnu::noinline]] void addTextRun(RowKids& kids, QString& text, SourceSpan span);

    const ParseOptions& _opts;  // the caller's, which outlive the parse (copying them allocated)
    SourceText _source;
    TableLease _lease;
    MacroTable& _table;
    std::optional<MacroExpander> _x;  // made once the input is looked at, inside the parser
    NodeTree _tree;
    std::vector<Diagnostic> _diagnostics;
    std::optional<SourceSpan> _doubledSpan;
    bool _needsAlignedRoot = false;
    bool _rootIsAligned = false;
    int _depth = 0;
    int _nodeCount = 0;
    bool _aborted = false;
    std::optional<LimitExceeded> _limitError;
    int _length = 0;
    Token _eof;  // the end of the input, which peeks return after an abort
    static constexpr int kMaxSuggestions = 64;
    QHash<QString, std::optional<QString>> _suggestions;
};

QString protectQuotes(const QString& text);
QString applyLigatures(const QString& text);

// "Did you mean": the nearest candidate within a small edit distance, or nothing. The static list is
// searched by length without copying it.
std::optional<QString> suggestCommand(const QString& name, const QStringList& candidates);
// The restricted Damerau distance (adjacent transpositions) when it is at most bound, else bound + 1.
int editDistance(QStringView a, QStringView b, int bound);

}  // namespace tovik::latex
