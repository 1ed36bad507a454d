#pragma once

#include "kiv_markdown/widgets/gpt_markdown_config.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <optional>
#include <vector>

// The builders of the markdown elements' widgets and spans that both the document renderer and
// the component set use, so an element looks the same whichever way it was found.
namespace tovik::markdown {

// A block span: a widget the streaming view may lift out of the paragraph.
InlineSpan blockSpan(WidgetBuilder build);

// A formula; bold text makes it bold, and it is drawn a fifth larger than the text around it.
WidgetBuilder formulaBuilder(const QString& source, bool display, const GptMarkdownConfig& c);
WidgetBuilder codeBlockBuilder(const QString& language, const QString& code, bool closed,
                               const GptMarkdownConfig& c);

// The configuration of a heading's content at a level (1 to 6).
GptMarkdownConfig headingConfig(int level, const GptMarkdownConfig& c);
// A heading of spans rendered under headingConfig; level 1 has a rule under it.
WidgetBuilder headingWidget(int level, const GptMarkdownConfig& headingConfig, const SpanList& content);
WidgetBuilder hrWidget(const GptMarkdownConfig& c);
// A task (checkbox) or choice (radio) line before its content.
WidgetBuilder markerWidget(bool checkbox, bool value, const GptMarkdownConfig& c, WidgetBuilder content);
// A list item: a dot, or a number and "." (or the caller's ordered item builder).
WidgetBuilder listItemWidget(bool numbered, const QString& number, const GptMarkdownConfig& c,
                             WidgetBuilder content);
WidgetBuilder blockQuoteWidget(const GptMarkdownConfig& c, WidgetBuilder body);
// An alert: its title line, then the content.
WidgetBuilder alertWidget(MarkdownAlertType type, const GptMarkdownConfig& inner, const SpanList& content);

InlineSpan inlineCodeSpan(const QString& code, const GptMarkdownConfig& c);
InlineSpan imageSpan(const GptMarkdownConfig& c, std::optional<double> width, std::optional<double> height,
                     const QString& url);
// A numbered source chip; it taps through to the link when it has an openable url.
InlineSpan sourceTagSpan(const GptMarkdownConfig& c, const QString& label, const std::optional<QString>& url);

// While one is alive, the code fields and source chips that are built take the ones it gathered
// from a view being rebuilt (same content) and give them the new look in place, instead of new
// widgets: a theme change keeps a code field's scroll position and scan, and a chip's change of
// shape animates.
class WidgetReuse {
  public:
    // Gathers (and detaches) every reusable widget under root.
    explicit WidgetReuse(QWidget* root);
    // Gives the widgets nothing took back to where they were, to go with the widgets around them.
    ~WidgetReuse();
    WidgetReuse(const WidgetReuse&) = delete;
    WidgetReuse& operator=(const WidgetReuse&) = delete;
    bool took(const QWidget* widget) const { return _taken.contains(widget); }

    // A gathered widget of that key, moved under parent; null when there is none (or no reuse).
    static QWidget* take(const QString& key, QWidget* parent);
    // Marks a new widget as one a later rebuild may take.
    static void mark(QWidget* widget, const QString& key);

  private:
    struct Gathered {
        QWidget* widget;  // null once taken
        QPointer<QWidget> parent;
    };
    std::vector<Gathered> _widgets;
    QSet<const QWidget*> _taken;
    WidgetReuse* _outer;
};

// While one is alive, a code block that is built takes `previous` when that is a code field of
// the same language whose code the new one continues (a streaming block grown by an update): the
// field's code is set in place and only its changed tail is highlighted again, in place of a new
// field each update.
class GrowingReuse {
  public:
    explicit GrowingReuse(QWidget* previous);
    ~GrowingReuse();
    GrowingReuse(const GrowingReuse&) = delete;
    GrowingReuse& operator=(const GrowingReuse&) = delete;

    // The widget offered (once: a second build in the same scope gets null).
    static QWidget* take();

  private:
    QWidget* _previous;
    GrowingReuse* _outer;
};

}  // namespace tovik::markdown
