#pragma once

#include "kiv_markdown/widgets/gpt_markdown_config.h"
#include "platform/regex/regex.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <vector>

// The second way the renderer turns markdown into spans, beside the document parser: a set of
// components, each one regular expression and a builder. generate() splits a text by the
// alternation of all the components' expressions and lets the first component that accepts a
// match on its own terms render it. A link label that is read for markup (no label builder of
// its own) goes through here; so does everything the components find inside their matches.
namespace tovik::markdown {

// What generate() splits a text by: one regular expression, or a MixedFlagAlternation.
class ComponentPattern {
  public:
    virtual ~ComponentPattern() = default;
    // A match starting exactly at `start`.
    virtual std::optional<RegexMatch> matchAt(const QString& text, qsizetype start = 0) const = 0;
    // All matches, leftmost first, none overlapping.
    virtual std::vector<RegexMatch> allMatches(const QString& text) const = 0;
};

// An alternation of expressions some of which take the Unicode flag and some not (one regular
// expression holds one set of flags): the members are searched in two groups, one per flag, and
// at the earliest place either group finds, the first member in order that matches there wins.
class MixedFlagAlternation : public ComponentPattern {
  public:
    MixedFlagAlternation(const std::vector<Regex>& expressions, bool caseSensitive);
    std::optional<RegexMatch> matchAt(const QString& text, qsizetype start = 0) const override;
    std::vector<RegexMatch> allMatches(const QString& text) const override;
    const std::vector<Regex>& members() const { return _members; }
    const std::vector<Regex>& groups() const { return _groups; }

  private:
    std::vector<Regex> _members;  // sticky, for a match exactly at a place
    std::vector<Regex> _groups;   // without, then with, the Unicode flag
};

class MarkdownComponent {
  public:
    using List = std::vector<std::shared_ptr<const MarkdownComponent>>;
    virtual ~MarkdownComponent() = default;

    // The scopes the component takes part in; all four unless it says otherwise.
    virtual bool inScope(MarkdownScope) const { return true; }
    virtual const Regex& exp() const = 0;
    virtual InlineSpan span(const QString& text, const GptMarkdownConfig& config) const = 0;

    // Block constructs first, then inline markup; the components hold no state, so the lists
    // are made once.
    static const List& globalComponents();
    static const List& inlineComponents();

    static SpanList generate(const QString& text, const GptMarkdownConfig& config, bool includeGlobalComponents);

    // The alternation of the components' expressions: multi-line and dot-all, case-insensitive
    // as soon as one member is; a MixedFlagAlternation when a member takes the Unicode flag.
    // Both caches are emptied whole when they would pass 64 entries.
    static std::shared_ptr<const ComponentPattern> combinedRegexFor(const List& components);
    // The expression anchored to the whole of a text, with its own flags.
    static Regex anchoredRegexFor(const Regex& expression);
};

class InlineMd : public MarkdownComponent {};

// A component that renders a block: its expression is its pattern text between "^\ *?" and
// "$", multi-line and dot-all; a match indented by two spaces or more hangs behind a small dot.
class BlockMd : public MarkdownComponent {
  public:
    virtual QString expString() const = 0;
    virtual WidgetBuilder build(const QString& text, const GptMarkdownConfig& config) const = 0;
    const Regex& exp() const override;
    InlineSpan span(const QString& text, const GptMarkdownConfig& config) const override;

  private:
    mutable std::optional<Regex> _exp;
};

// A paragraph of generate()'s spans of a text; generated again only when the text or the
// configuration (by its sameness) changes.
class MdWidget : public QWidget {
    Q_OBJECT
  public:
    MdWidget(QString text, bool includeGlobalComponents, GptMarkdownConfig config, QWidget* parent = nullptr);
    void setContent(const QString& text, const GptMarkdownConfig& config);
    const QString& text() const { return _text; }
    const SpanList& spans() const { return _spans; }
    long long generations() const { return _generations; }
    QWidget* paragraph() const { return _paragraph; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void _generate();
    QString _text;
    bool _includeGlobal;
    GptMarkdownConfig _config;
    SpanList _spans;
    QWidget* _paragraph = nullptr;
    long long _generations = 0;
};

}  // namespace tovik::markdown
