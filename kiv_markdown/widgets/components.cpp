/*
 * Turns markdown text into spans and widgets by regular expression. generate joins the expressions
 * of the components in scope into one pattern, walks its matches from left to right and gives a
 * match to the first component whose own expression fits it. Text between matches goes from the
 * block list to the inline list, and from there into plain spans. Components call generate again
 * for nested text, at once or later through the MdWidget a builder makes. The component lists and
 * the compiled pattern caches are static and shared by the whole process, and the order of the
 * lists decides which component wins.
 */
#include "kiv_markdown/widgets/components.h"

#include "kiv_markdown/autolink/autolink.h"
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/widgets/block_widgets.h"
#include "kiv_markdown/widgets/element_builders.h"
#include "kiv_markdown/widgets/renderer.h"
#include "kiv_markdown/widgets/table_viewport.h"

#include <QtCore/QEvent>
#include <QtCore/QHash>

namespace tovik::markdown {

namespace {

// Applies to each of the two pattern caches below: one that holds 64 entries is emptied whole
// before the next insert. Callers hold a shared pointer or a copy, so what they already got
// outlives the clearing.
constexpr int kCacheLimit = 64;

// The letters come in a fixed order because the result is also part of a cache key in
// anchoredRegexFor. Ignoring case with multiline and dotAll on gives "ims".
QString flagsOf(bool multiline, bool dotAll, bool caseSensitive, bool unicode) {
    QString f;
    if (!caseSensitive) f += u'i';
    if (multiline) f += u'm';
    if (dotAll) f += u's';
    if (unicode) f += u'u';
    return f;
}

// The case flag is turned round here: Regex reports ignoreCase, while the overload above takes
// caseSensitive.
QString flagsOf(const Regex& r) {
    return flagsOf(r.multiline(), r.dotAll(), !r.ignoreCase(), r.unicode());
}

// A group of a match, the empty text when it did not take part.
QString groupOf(const std::optional<RegexMatch>& m, int group) {
    if (!m || !m->hasCaptured(group)) return QString();
    return m->captured(group);
}

// The pattern for lists without a unicode expression, compiled twice: the plain copy searches
// ahead for allMatches, the sticky copy ("y") matches at exactly `start` or not at all.
class RegexPattern : public ComponentPattern {
  public:
    explicit RegexPattern(Regex re) : _re(std::move(re)), _sticky(_re.source(), _re.flags() + u'y') {}
    std::optional<RegexMatch> matchAt(const QString& text, qsizetype start) const override {
        return _sticky.exec(text, start);
    }
    std::vector<RegexMatch> allMatches(const QString& text) const override { return _re.matchAll(text); }

  private:
    // The order matters: _sticky is built from _re's source and flags, so _re must be declared,
    // and thereby initialised, first.
    Regex _re, _sticky;
};

// The end of a destination that starts at `from`: the first ")" outside nested parentheses, or -1.
qsizetype destinationEnd(const QString& text, qsizetype from) {
    // Counts the parentheses still open. In "a(b)c)" from 0, the one opened at 1 is closed at 3,
    // so the result is 5; "a(b" runs out and gives -1.
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'(') {
            ++depth;
        } else if (text[i] == u')') {
            if (depth == 0) return i;
            --depth;
        }
    }
    return -1;
}

GptMarkdownConfig withStyle(const GptMarkdownConfig& c, const TextStyle& s) {
    return c.copyWith(s);
}

InlineSpan emptySpan(const GptMarkdownConfig& c) {
    return InlineSpan::plain(QString(), c.style);
}

// The builder runs later, when the caller's locals are gone, so it holds its own copies of the
// text and config.
WidgetBuilder mdWidgetBuilder(const QString& text, bool includeGlobal, const GptMarkdownConfig& c) {
    return [text, includeGlobal, c](QWidget* parent) -> QWidget* {
        return new MdWidget(text, includeGlobal, c, parent);
    };
}

// --- inline components -------------------------------------------------------------------

class SimpleInline : public InlineMd {
  public:
    SimpleInline(const QString& pattern, const QString& flags) : _exp(pattern, flags) {}
    const Regex& exp() const override { return _exp; }

  protected:
    // generate passes on the matched text without its groups, whose numbers in the joined pattern
    // would differ anyway. Running the component's own expression again brings back its groups
    // under their own numbers.
    std::optional<RegexMatch> again(const QString& text) const { return _exp.exec(text.trimmed(), 0); }
    Regex _exp;
};

// Bold, italic, strike-through and underline: the inner text rendered again in the new style.
class EmphasisMd : public SimpleInline {
  public:
    enum class Kind { bold, italic, strike, underline };
    EmphasisMd(Kind kind, const QString& pattern, const QString& flags)
        : SimpleInline(pattern, flags), _kind(kind) {}
    // The changed style goes into the config for the inner text, so nested emphasis adds up:
    // italic inside bold gets weight 700 and italic together.
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        const QString inner = groupOf(again(text), 1);
        TextStyle s = c.style;
        switch (_kind) {
            case Kind::bold:
                s.weight = 700;
                break;
            case Kind::italic:
                s.italic = true;
                break;
            case Kind::strike:
                s.strike = true;
                // Pins the line's colour to the text colour in force here; underline below does
                // the same.
                s.decorationColor = s.color;
                break;
            case Kind::underline:
                s.underline = true;
                s.decorationColor = s.color;
                break;
        }
        // The false picks the inline list, so a "# " or "- " at the start of the emphasised text
        // does not become a heading or a list item.
        return InlineSpan::group(MarkdownComponent::generate(inner, withStyle(c, s), false), s);
    }

  private:
    Kind _kind;
};

// Passes a run from U+E010 to U+E011 through unchanged. As the first entry of the inline list it
// wins any tie at its start, and its content is not parsed as markdown.
class InlineDirectiveMd : public SimpleInline {
  public:
    InlineDirectiveMd() : SimpleInline(u"\uE010[0-9]+:[A-Za-z0-9+/=]*\uE011"_qs, QString()) {}
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        return InlineSpan::plain(text, c.style);
    }
};

// The expression takes the destination greedily up to the last ")" before white space, so a match
// can reach past the link. span finds the real end by counting brackets and renders what follows
// separately. The lookbehind leaves "![" to the image component.
class ATagMd : public SimpleInline {
  public:
    ATagMd() : SimpleInline(QStringLiteral(R"re((?<!\!)\[.*?\]\([^\s]*\))re"), QString()) {}
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        // Finds the "]" that closes the first "[", skipping nested pairs: in "[a [b] c](d)" the
        // one at 5 only lowers the depth to 1, and the one at 8 ends the label "a [b] c".
        qsizetype close = 0;
        int depth = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'[') {
                ++depth;
            } else if (text[i] == u']') {
                if (depth == 1) {
                    close = i;
                    break;
                }
                --depth;
            }
        }
        if (close + 1 < text.size() && text[close + 1] == u'(') {
            const QString label = text.mid(1, close - 1);
            const qsizetype from = close + 2;
            const qsizetype end = destinationEnd(text, from);
            // Fails for an unclosed destination (-1) and for an empty one: "[a]()" has from and
            // end both at 4 and stays plain text.
            if (end > from) {
                const QString destination = text.mid(from, end - from).trimmed();
                SpanList children{buildLinkSpan(c, label, destination)};
                // Renders the surplus of the greedy match. "[a](b)(c)" matches whole, the link
                // ends at 5, and "(c)" goes through the inline components again.
                for (InlineSpan& s : MarkdownComponent::generate(text.mid(end + 1), c, false))
                    children.push_back(std::move(s));
                return InlineSpan::group(std::move(children), c.style);
            }
        }
        return InlineSpan::plain(text, c.style);
    }
};

class ImageMd : public SimpleInline {
  public:
    ImageMd() : SimpleInline(QStringLiteral(R"re(\!\[[^\[\]]*\]\([^\s]*\))re"), QString()) {}
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        static const Regex head(QStringLiteral(R"re(\!\[([^\[\]]*)\]\()re"));
        // Both numbers and the "x" are optional. "100x50" gives both sizes, "100" just the width,
        // "x50" just the height, and "cat" matches empty and gives neither.
        static const Regex size(QStringLiteral("^([0-9]+)?x?([0-9]+)?"));
        const QString t = text.trimmed();
        const auto h = head.exec(t, 0);
        if (!h) return emptySpan(c);
        const QString alt = groupOf(h, 1);
        const qsizetype from = h->end();
        const qsizetype end = destinationEnd(t, from);
        // Covers a missing ")" and an empty address alike; the image then leaves no visible text,
        // unlike a failed link, which keeps its source.
        if (end <= from) return emptySpan(c);
        const QString url = t.mid(from, end - from).trimmed();
        std::optional<double> width, height;
        if (!alt.isEmpty()) {
            const auto m = size.exec(alt.trimmed(), 0);
            bool ok = false;
            if (const QString w = groupOf(m, 1); !w.isEmpty()) {
                const double v = w.toDouble(&ok);
                if (ok) width = v;
            }
            if (const QString hh = groupOf(m, 2); !hh.isEmpty()) {
                const double v = hh.toDouble(&ok);
                if (ok) height = v;
            }
        }
        return imageSpan(c, width, height, url);
    }
};

class AutolinkMd : public SimpleInline {
  public:
    // The "i" flag here makes combinedRegexFor compile the whole inline list without regard to
    // case. The anchored check in generate uses each component's own flags again, which restores
    // the case rule for the others. The lookbehinds stop a bare address from starting in the
    // middle of a word or of another address.
    AutolinkMd()
        : SimpleInline(
              QStringList{
                  QStringLiteral(R"re(<[A-Za-z][A-Za-z0-9+.\-]{1,31}:[^<>\x00-\x20]*>)re"),
                  QStringLiteral(
                      R"re(<[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*>)re"),
                  QStringLiteral(R"re((?<![A-Za-z0-9@.+/-])[A-Za-z][A-Za-z0-9+.\-]*://[^\s<]+)re"),
                  QStringLiteral(R"re((?<![A-Za-z0-9@.+/-])(?:mailto|xmpp):[^\s<]+)re"),
                  QStringLiteral(R"re((?<![A-Za-z0-9@.+/-])www\.[^\s<]+)re"),
                  QStringLiteral(
                      R"re((?<![A-Za-z0-9@.+/-])[A-Za-z0-9._+-]+@[A-Za-z0-9][A-Za-z0-9._-]*\.[A-Za-z0-9-]+)re"),
              }
                  .join(u'|'),
              u"i"_qs) {}
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        // The first character tells the two forms apart, as the angle alternatives begin with "<"
        // and the bare ones cannot. Text the parser rejects stays as written.
        const auto link = text.startsWith(u'<') ? parseAngleAutolink(text) : parseBareAutolink(text);
        if (!link) return InlineSpan::plain(text, c.style);
        SpanList children{buildLinkSpan(c, link->text, link->url, {}, false)};
        // The expression may take more than belongs to the link; what the parser split off is put
        // back as plain text so that no characters are lost.
        if (!link->trailing.isEmpty()) children.push_back(InlineSpan::plain(link->trailing, c.style));
        return InlineSpan::group(std::move(children), c.style);
    }
};

// The "s" flag lets a formula run over several lines: without it the anchored check in generate
// would turn such a match down and show its source.
class LatexMath : public SimpleInline {
  public:
    LatexMath() : SimpleInline(QStringLiteral(R"re(\\\((.*?)\\\))re"), u"s"_qs) {}
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        return InlineSpan::widget(formulaBuilder(groupOf(again(text), 1), false, c));
    }
};

// The content may not begin or end with a backtick, nor may another follow the closing one, so the
// fence of a longer backtick run is not taken for inline code.
class HighlightedText : public SimpleInline {
  public:
    HighlightedText() : SimpleInline(QStringLiteral(R"re(`(?!`)(.+?)(?<!`)`(?!`))re"), QString()) {}
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        return inlineCodeSpan(groupOf(again(text), 1), c);
    }
};

// A number in square brackets, together with any text from a "【" before it. It must stay behind
// ATagMd in the inline list, or "[1](u)" would lose its "[1]" to this component instead of
// becoming a link.
class SourceTag : public SimpleInline {
  public:
    SourceTag() : SimpleInline(QStringLiteral(R"re((?:【.*?)?\[(\d+?)\])re"), QString()) {}
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        const QString digits = groupOf(again(text), 1);
        if (digits.isEmpty()) return emptySpan(c);
        return sourceTagSpan(c, digits, std::nullopt);
    }
};

// Two or more newlines give a single break, however many there are. A lone newline does not match
// and stays in the text.
class NewLines : public SimpleInline {
  public:
    NewLines() : SimpleInline(u"\n\n+"_qs, QString()) {}
    InlineSpan span(const QString&, const GptMarkdownConfig& c) const override {
        return c.paragraphBreakSpan();
    }
};

class BlockQuote : public SimpleInline {
  public:
    BlockQuote()
        : SimpleInline(QStringLiteral(R"re((?:(?:^)\ *>[^\n]+)(?:(?:\n)\ *>[^\n]+)*)re"), u"ms"_qs) {}
    // Takes one level of ">" off the lines and renders the rest with the block list, so "> > a"
    // becomes "> a", which is matched as a quote once more inside the first.
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        static const Regex marker(QStringLiteral(R"re(^\ *>)re"));
        const auto m = _exp.exec(text, 0);
        QString body;
        for (QString line : (m ? m->text() : QString()).split(u'\n')) {
            if (marker.exec(line, 0)) {
                qsizetype i = 0;
                while (i < line.size() && line[i].isSpace()) ++i;
                // i stands on the ">" here. Just one space after it goes too, so deeper
                // indentation on later lines survives for the nested blocks: ">   x" keeps two
                // spaces.
                line = line.mid(i + 1);
                if (line.startsWith(u' ')) line.remove(0, 1);
            }
            body += line + u'\n';
        }
        body = body.trimmed();
        const qsizetype nl = body.indexOf(u'\n');
        const QString first = nl < 0 ? body : body.left(nl);
        auto render = [](const QString& t, const GptMarkdownConfig& cc) {
            return cc.getRich(InlineSpan::group(MarkdownComponent::generate(t, cc, true), cc.style));
        };
        // An alert is a quote whose first line alone is a marker. That line is dropped and the
        // rest becomes the content, empty when nothing follows.
        if (const auto type = alertFromMarker(first)) {
            const QString rest = nl < 0 ? QString() : body.mid(nl + 1).trimmed();
            return InlineSpan::widget(alertWidget(*type, c, MarkdownComponent::generate(rest, c, true)));
        }
        return InlineSpan::widget(blockQuoteWidget(c, render(body, c)));
    }
};

// --- block components ----------------------------------------------------------------------

class CodeBlockMd : public BlockMd {
  public:
    // Group 1 is the rest of the opening fence line and group 2 the code. The second alternative
    // needs no closing fence, so a block still being written already shows as code up to the end
    // of the text.
    QString expString() const override {
        return QStringLiteral("```(.*?)\n((.*?)(:?\n\\s*?```)|(.*)(:?\n```)?)$");
    }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        const auto m = exp().exec(text.trimmed(), 0);
        QString code = groupOf(m, 2);
        // Group 2 includes the closing fence when there is one, so it is cut out of the code here.
        code.remove(u"```"_qs);
        // The third argument says whether the text ends in a fence, which tells a finished block
        // from one still open.
        return codeBlockBuilder(groupOf(m, 1), code, text.trimmed().endsWith(u"```"), c);
    }
};

// Overrides exp to avoid the line anchors BlockMd adds, so a display formula can also stand in the
// middle of a line. That is what lets the inline list share this component.
class LatexMathMultiLine : public BlockMd {
  public:
    LatexMathMultiLine() : _own(expString(), u"ms"_qs) {}
    QString expString() const override { return QStringLiteral(R"re(\ *\\\[((?:.)*?)\\\])re"); }
    const Regex& exp() const override { return _own; }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        return formulaBuilder(groupOf(_own.exec(text.trimmed(), 0), 1), true, c);
    }

  private:
    Regex _own;
};

class HTag : public BlockMd {
  public:
    QString expString() const override { return QStringLiteral(R"re((?<hash>#{1,6})\ (?<data>[^\n]+?)$)re"); }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        const auto m = exp().exec(text.trimmed(), 0);
        // The number of "#" is the level: "## Title" gives 2 and the data "Title". The heading's
        // config is made before its text is rendered, so nested spans inherit the heading style.
        const int level = m ? int(m->captured(u"hash"_qs).size()) : 1;
        const GptMarkdownConfig hc = headingConfig(level, c);
        const QString data = m && m->hasCaptured(u"data"_qs) ? m->captured(u"data"_qs) : QString();
        return headingWidget(level, hc, MarkdownComponent::generate(data, hc, false));
    }
};

class UnOrderedList : public BlockMd {
  public:
    QString expString() const override { return QStringLiteral(R"re((?:\-|\*)\ ([^\n]+)$)re"); }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        const QString content = groupOf(exp().exec(text, 0), 1).trimmed();
        // The true lets the item's content hold blocks of its own: "- [x] a" becomes a bullet with
        // a task line inside.
        return listItemWidget(false, QString(), c, mdWidgetBuilder(content, true, c));
    }
};

class OrderedList : public BlockMd {
  public:
    QString expString() const override { return QStringLiteral(R"re(([0-9]+)\.\ ([^\n]+)$)re"); }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        const auto m = exp().exec(text, 0);
        // The number is passed on as text just as written, so nothing is counted here and a list
        // that starts at 7 shows 7.
        return listItemWidget(true, groupOf(m, 1).trimmed(), c,
                              mdWidgetBuilder(groupOf(m, 2).trimmed(), true, c));
    }
};

class RadioButtonMd : public BlockMd {
  public:
    QString expString() const override { return QStringLiteral(R"re(\(((?:\x|\ ))\)\ (\S[^\n]*)$)re"); }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        const auto m = exp().exec(text, 0);
        // A space in the brackets means not chosen. The first false asks for a radio marker, where
        // CheckBoxMd passes true; the one for the content limits it to the inline list.
        return markerWidget(false, groupOf(m, 1) == u"x", c, mdWidgetBuilder(groupOf(m, 2), false, c));
    }
};

class CheckBoxMd : public BlockMd {
  public:
    QString expString() const override { return QStringLiteral(R"re(\[((?:\x|\ ))\]\ (\S[^\n]*?)$)re"); }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        const auto m = exp().exec(text, 0);
        return markerWidget(true, groupOf(m, 1) == u"x", c, mdWidgetBuilder(groupOf(m, 2), false, c));
    }
};

class HrLine : public BlockMd {
  public:
    // Two fixed hyphens and at least one more make three the least; the single character U+2E3B
    // does as well.
    QString expString() const override { return u"\u2E3B|((--)[-]+)$"_qs; }
    WidgetBuilder build(const QString&, const GptMarkdownConfig& c) const override { return hrWidget(c); }
};

// Catches lines indented by two or more spaces that no other block claimed, so it has to stay
// last: "  - a" must reach the list component first. The dot before the line comes from
// BlockMd::span.
class IndentMd : public BlockMd {
  public:
    QString expString() const override { return QStringLiteral(R"re(^(\ \ +)([^\n]+)$)re"); }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        const QString content = groupOf(exp().exec(text, 0), 2).trimmed();
        return c.getRich(InlineSpan::group(MarkdownComponent::generate(content, c, false), c.style));
    }
};

class TableMd : public BlockMd {
  public:
    bool inScope(MarkdownScope s) const override { return s != MarkdownScope::linkLabel; }
    QString expString() const override {
        return QStringLiteral(
            R"re((((\|[^\n\|]+\|)((([^\n\|]+\|)+)?)\ *)(\n\ *(((\|[^\n\|]+\|)(([^\n\|]+\|)+)?))\ *)+)$)re");
    }
    WidgetBuilder build(const QString& text, const GptMarkdownConfig& c) const override {
        std::vector<QStringList> lines;
        for (const QString& line : text.split(u'\n')) {
            QStringList cells;
            // Splitting "| a | b |" gives an empty piece at either end, from the outer bars;
            // dropping them leaves the two cells. The expression demands text between bars, so no
            // real cell is lost.
            for (const QString& piece : line.trimmed().split(u'|'))
                if (!piece.isEmpty()) cells.push_back(piece);
            lines.push_back(cells);
        }
        const bool hasHeader = lines.size() >= 2;
        qsizetype columns = 0;
        for (const QStringList& l : lines) columns = std::max(columns, l.size());
        // Without any cell there is no grid to build, and an empty paragraph stands in.
        if (columns == 0) {
            const GptMarkdownConfig cc = c;
            return cc.getRich(InlineSpan::plain(QString(), cc.style));
        }
        QList<MdAlign> aligns;
        // The second line sets the alignment: ":-:" is centre, "--:" right, anything else left.
        // Columns it does not cover are filled up with left, so aligns has at least `columns`
        // entries.
        if (hasHeader) {
            for (const QString& cell : lines[1]) {
                const QString t = cell.trimmed();
                aligns.push_back(t.startsWith(u':') && t.endsWith(u':') ? MdAlign::center
                                 : t.endsWith(u':')                     ? MdAlign::right
                                                                        : MdAlign::left);
            }
        }
        while (aligns.size() < columns) aligns.push_back(MdAlign::left);
        std::vector<QStringList> rows;
        // Leaves out the alignment line, which has been read above and is not shown.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!(hasHeader && i == 1)) rows.push_back(lines[i]);
        const TableStyle style = c.resolvedStyleSheet().table.value_or(TableStyle()).resolve(c.render);
        const GptMarkdownConfig cellConfig = c.copyWith(std::nullopt, MarkdownScope::tableCell);
        // Everything the builder needs is captured by value, since it runs after build has
        // returned. Cells get the tableCell scope, by which components can stay out of them.
        return [rows, columns, aligns, style, cellConfig](QWidget* parent) -> QWidget* {
            static const Regex rule(QStringLiteral("^:?--+:?$"));
            std::vector<std::vector<QWidget*>> cells;
            for (const QStringList& row : rows) {
                std::vector<QWidget*> out;
                for (qsizetype k = 0; k < columns; ++k) {
                    const QString t = k < row.size() ? row[k].trimmed() : QString();
                    // A null stands for a blank cell, one missing from a short row, or one that
                    // holds just a rule such as "---", so all rows still have `columns` entries.
                    out.push_back(t.isEmpty() || rule.exec(t, 0)
                                      ? nullptr
                                      : new MdWidget(t, false, cellConfig, nullptr));
                }
                cells.push_back(std::move(out));
            }
            return new MdTableViewport(new MdTableGrid(std::move(cells), aligns, style), parent);
        };
    }
};

}  // namespace

// --- MixedFlagAlternation ---------------------------------------------------------------

MixedFlagAlternation::MixedFlagAlternation(const std::vector<Regex>& expressions, bool caseSensitive) {
    // One sticky expression per component in list order, each with its own unicode flag; these
    // decide what matches at a given position.
    for (const Regex& e : expressions)
        _members.emplace_back(e.source(), flagsOf(true, true, caseSensitive, e.unicode()) + u'y');
    // An expression has one unicode setting as a whole, so the sources are joined into at most two
    // groups, one per setting. The groups serve to find where the next match may start.
    for (bool unicode : {false, true}) {
        QStringList sources;
        for (const Regex& e : expressions)
            if (e.unicode() == unicode) sources.push_back(e.source());
        if (!sources.isEmpty())
            _groups.emplace_back(sources.join(u'|'), flagsOf(true, true, caseSensitive, unicode));
    }
}

// The first member in list order wins, even if a later one would match more, just as alternation
// behaves in a single joined expression.
std::optional<RegexMatch> MixedFlagAlternation::matchAt(const QString& text, qsizetype start) const {
    for (const Regex& m : _members)
        if (auto r = m.exec(text, start)) return r;
    return std::nullopt;
}

// Gives the matches one joined expression would find, left to right and without overlap: the
// groups supply the earliest candidate position and matchAt picks the member there.
std::vector<RegexMatch> MixedFlagAlternation::allMatches(const QString& text) const {
    std::vector<RegexMatch> out;
    std::vector<std::optional<RegexMatch>> kept(_groups.size());
    std::vector<bool> exhausted(_groups.size(), false);
    qsizetype pos = 0;
    while (pos <= text.size()) {
        std::optional<qsizetype> candidate;
        for (std::size_t g = 0; g < _groups.size(); ++g) {
            if (exhausted[g]) continue;
            // A result at or after pos still holds and is not searched again. If one group found
            // 10 and the other 4, and the match at 4 ends at 7, just the second group searches
            // from 7.
            if (!kept[g] || kept[g]->index() < pos) {
                kept[g] = _groups[g].exec(text, pos);
                if (!kept[g]) {
                    // A group that finds nothing from pos on will find nothing further right
                    // either, so it is left out from now on.
                    exhausted[g] = true;
                    continue;
                }
            }
            if (!candidate || kept[g]->index() < *candidate) candidate = kept[g]->index();
        }
        if (!candidate) break;
        const auto m = matchAt(text, *candidate);
        if (!m) {
            // Steps past a candidate no member confirms; otherwise the same position would come up
            // forever.
            pos = *candidate + 1;
            continue;
        }
        out.push_back(*m);
        // An empty match ends where it began, so one more step is needed to move on. At the end of
        // the text this takes pos beyond size and ends the loop.
        pos = m->length() == 0 ? m->end() + 1 : m->end();
    }
    return out;
}

// --- the driver ---------------------------------------------------------------------------

const MarkdownComponent::List& MarkdownComponent::globalComponents() {
    // The order is the priority among blocks that start at the same place. inlineComponents also
    // reads positions 1 and 4 by number, so inserting or moving an entry before them means
    // changing those too.
    static const List list{
        std::make_shared<CodeBlockMd>(),   std::make_shared<LatexMathMultiLine>(),
        std::make_shared<NewLines>(),      std::make_shared<BlockQuote>(),
        std::make_shared<TableMd>(),       std::make_shared<HTag>(),
        std::make_shared<UnOrderedList>(), std::make_shared<OrderedList>(),
        std::make_shared<RadioButtonMd>(), std::make_shared<CheckBoxMd>(),
        std::make_shared<HrLine>(),        std::make_shared<IndentMd>(),
    };
    return list;
}

const MarkdownComponent::List& MarkdownComponent::inlineComponents() {
    using K = EmphasisMd::Kind;
    // The order is the priority here too. Bold must come before italic, since italic's expression
    // also fits "**a**" as a whole, with "*a*" as its content.
    static const List list{
        std::make_shared<InlineDirectiveMd>(),
        std::make_shared<ATagMd>(),
        std::make_shared<ImageMd>(),
        std::make_shared<AutolinkMd>(),
        globalComponents()[4],  // the table
        std::make_shared<EmphasisMd>(
            K::strike, QStringLiteral(R"re((?<!\*)\~\~(?<!\s)(.+?)(?<!\s)\~\~(?!\*))re"), QString()),
        std::make_shared<EmphasisMd>(
            K::bold, QStringLiteral(R"re((?<!\*)\*\*(?<!\s)(.+?)(?<!\s)\*\*(?!\*))re"), u"s"_qs),
        std::make_shared<EmphasisMd>(
            K::italic, QStringLiteral(R"re((?:(?<!\*)\*(?<!\s)(.+?)(?<!\s)\*(?!\*)))re"), u"s"_qs),
        std::make_shared<EmphasisMd>(K::underline, QStringLiteral(R"re(<u>(.*?)(?:</u>|$))re"), u"ms"_qs),
        std::make_shared<LatexMath>(),
        globalComponents()[1],  // display formulas
        std::make_shared<HighlightedText>(),
        std::make_shared<SourceTag>(),
    };
    return list;
}

std::shared_ptr<const ComponentPattern> MarkdownComponent::combinedRegexFor(const List& components) {
    static QHash<QString, std::shared_ptr<const ComponentPattern>> cache;
    // A joined expression has one set of flags, so a single component that ignores case makes the
    // whole pattern do so.
    bool allCaseSensitive = true, anyUnicode = false;
    for (const auto& c : components) {
        allCaseSensitive = allCaseSensitive && !c->exp().ignoreCase();
        anyUnicode = anyUnicode || c->exp().unicode();
    }
    QString key;
    if (!anyUnicode) {
        QStringList sources;
        for (const auto& c : components) sources.push_back(c->exp().source());
        const QString source = sources.join(u'|');
        key = allCaseSensitive ? source : u"i:"_qs + source;
        if (auto it = cache.constFind(key); it != cache.cend()) return *it;
        // generate calls itself while it still uses its pattern, and a nested call may empty the
        // cache here; the shared pointer it holds keeps that pattern alive.
        if (cache.size() >= kCacheLimit) cache.clear();
        // Multiline and dotAll are on whatever the components' own flags say, so this pattern can
        // match more than a component accepts. The anchored check in generate sorts that out.
        auto p =
            std::make_shared<const RegexPattern>(Regex(source, flagsOf(true, true, allCaseSensitive, false)));
        cache.insert(key, p);
        return p;
    }
    QStringList pieces;
    std::vector<Regex> expressions;
    for (const auto& c : components) {
        // The leading digit keeps apart lists with equal sources but different unicode flags. The
        // null character between the pieces marks where one source ends.
        pieces.push_back((c->exp().unicode() ? u"1"_qs : u"0"_qs) + c->exp().source());
        expressions.push_back(c->exp());
    }
    key = u"u:"_qs + (allCaseSensitive ? QString() : u"i"_qs) + u':' + pieces.join(QChar(0));
    if (auto it = cache.constFind(key); it != cache.cend()) return *it;
    if (cache.size() >= kCacheLimit) cache.clear();
    auto p = std::make_shared<const MixedFlagAlternation>(expressions, allCaseSensitive);
    cache.insert(key, p);
    return p;
}

Regex MarkdownComponent::anchoredRegexFor(const Regex& e) {
    static QHash<QString, Regex> cache;
    const QString flags = flagsOf(e);
    const QString key = flags + QChar(0) + e.source();
    if (auto it = cache.constFind(key); it != cache.cend()) return *it;
    if (cache.size() >= kCacheLimit) cache.clear();
    // The group makes "^" and "$" hold for all alternatives: without it "a|b" would read as "^a"
    // or "b$". Being non-capturing, it leaves the component's group numbers as they are.
    Regex r(u"^(?:"_qs + e.source() + u")$"_qs, flags);
    cache.insert(key, r);
    return r;
}

SpanList MarkdownComponent::generate(const QString& text, const GptMarkdownConfig& config,
                                     bool includeGlobalComponents) {
    List components;
    for (const auto& c : includeGlobalComponents ? globalComponents() : inlineComponents())
        if (c->inScope(config.scope)) components.push_back(c);
    if (components.empty()) return {InlineSpan::plain(text, config.style)};
    const auto pattern = combinedRegexFor(components);
    SpanList out;
    // Handles the text between two matches. In the block pass it goes through the inline list with
    // the same config; in the inline pass it becomes plain text, which ends the recursion. For "#
    // A" followed by a line "x **b**", the heading matches first and the rest reaches the bold
    // component this way.
    auto stretch = [&](qsizetype from, qsizetype to) {
        if (to <= from) return;
        const QString t = text.mid(from, to - from);
        if (includeGlobalComponents) {
            for (InlineSpan& s : generate(t, config.copyWith(), false)) out.push_back(std::move(s));
        } else {
            out.push_back(InlineSpan::plain(t, config.style));
        }
    };
    qsizetype last = 0;
    for (const RegexMatch& m : pattern->allMatches(text)) {
        // An empty match covers no text; as last stays put, the characters around it still go out
        // with the next stretch.
        if (m.length() == 0) continue;
        stretch(last, m.index());
        const QString matched = m.text();
        bool rendered = false;
        for (const auto& c : components) {
            // The components see the matched text alone, so a negative lookbehind at its start or
            // lookahead at its end has nothing to object to. The joined pattern has already tested
            // the real surroundings.
            if (anchoredRegexFor(c->exp()).exec(matched, 0)) {
                out.push_back(c->span(matched, config));
                rendered = true;
                break;
            }
        }
        // Reached when the joined flags allowed more than any component does: "[a](b)" with a line
        // break in its label matches there, but ATagMd's own "." stops at a newline. The source
        // text is then shown unchanged.
        if (!rendered) out.push_back(InlineSpan::plain(matched, config.style));
        last = m.end();
    }
    stretch(last, text.size());
    return out;
}

// --- BlockMd ------------------------------------------------------------------------------

const Regex& BlockMd::exp() const {
    // Compiled on first use, because expString is virtual and a base constructor could not reach
    // the derived version. The prefix allows leading spaces, and "$" with "m" ends the block at a
    // line end.
    if (!_exp) _exp.emplace(u"^\\ *?"_qs + expString() + u'$', u"ms"_qs);
    return *_exp;
}

InlineSpan BlockMd::span(const QString& text, const GptMarkdownConfig& config) const {
    static const Regex indent(QStringLiteral(R"re(^(?<spaces>\ \ +).*)re"));
    const auto m = indent.exec(text, 0);
    // Two spaces are the least that count; a single one gives 0 and no marker. Without the "m"
    // flag just the first line of the block is looked at.
    const int spaces = m && m->hasCaptured(u"spaces"_qs) ? int(m->captured(u"spaces"_qs).size()) : 0;
    WidgetBuilder widget = build(text, config);
    if (spaces > 0) {
        widget = [widget, spaces](QWidget* parent) -> QWidget* {
            HangingItem::Marker dot;
            dot.dotSize = 4;
            dot.leading = 12;
            // The gap follows the indentation up to 4: two spaces give 2, six give 4.
            dot.gap = std::min(spaces, 4);
            return new HangingItem(dot, widget(nullptr), parent);
        };
    }
    return InlineSpan::widget(std::move(widget));
}

// --- MdWidget -----------------------------------------------------------------------------

MdWidget::MdWidget(QString text, bool includeGlobalComponents, GptMarkdownConfig config, QWidget* parent)
    : QWidget(parent),
      _text(std::move(text)),
      _includeGlobal(includeGlobalComponents),
      _config(std::move(config)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth just when the policy says so, and wrapped text needs its
    // height worked out from its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _generate();
}

void MdWidget::setContent(const QString& text, const GptMarkdownConfig& config) {
    // Equal content keeps the present paragraph widget instead of building it anew. The choice of
    // component list stays as the constructor set it.
    if (text == _text && config.isSame(_config)) return;
    _text = text;
    _config = config;
    _generate();
}

void MdWidget::_generate() {
    ++_generations;
    _spans = MarkdownComponent::generate(_text, _config, _includeGlobal);
    // The old paragraph goes before its replacement is made, so pointers to it or its children
    // must not be kept across setContent.
    delete _paragraph;
    _paragraph = _config.getRich(InlineSpan::group(_spans, _config.style))(this);
    // Qt leaves a child hidden when it is added to a parent already on screen, so it must be shown
    // explicitly.
    _paragraph->show();
    // Rebuilding does not resize this widget, so no resizeEvent would come to place the new child.
    _paragraph->setGeometry(rect());
    updateGeometry();
}

QSize MdWidget::sizeHint() const {
    return _paragraph->sizeHint();
}

QSize MdWidget::minimumSizeHint() const {
    return _paragraph->minimumSizeHint();
}

// Passed straight on, as the paragraph fills this widget without margins.
int MdWidget::heightForWidth(int width) const {
    return _paragraph->heightForWidth(width);
}

void MdWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _paragraph->setGeometry(rect());
}

bool MdWidget::event(QEvent* event) {
    // There is no QLayout here to react when the paragraph's size hint changes. Qt sends the
    // request to this widget, and updateGeometry carries it on to the parent.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

}  // namespace tovik::markdown
