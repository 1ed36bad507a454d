#pragma once

#include "kiv_markdown/widgets/gpt_markdown_config.h"

#include <QtWidgets/QWidget>

// The markdown renderer's entry for the rest of the application: one widget per markdown
// segment of an answer. It normalises the text, builds the root render configuration and hands
// both to the streaming view, with streaming and dollar math off.
namespace tovik::markdown {

class IncrementalMdView;

struct GptMarkdownOptions {
    TextStyle style;
    LinkCallback onLinkTapped;
    InlineCodeSpanBuilder inlineCodeSpanBuilder;
    OrderedItemBuilder orderedItemBuilder;
    MarkerChangedCallback onMarkerChanged;  // heard only when the sheet makes markers interactive
    GptMarkdownStyleSheet styleSheet;
    RenderConfig render;  // the application's look, filled from its theme
};

struct NormalizedMarkdown {
    QString text;
    bool dollarMath = false;  // dollar-delimited math is never enabled from here
};
// CR LF and lone CR become LF; the result is trimmed.
NormalizedMarkdown normalizeMarkdownSource(const QString& text);

class GptMarkdown : public QWidget {
    Q_OBJECT
  public:
    GptMarkdown(const QString& text, GptMarkdownOptions options, QWidget* parent = nullptr);
    void setText(const QString& text);
    // A rebuild with new options: the view keeps its caches unless the look changed (a new theme
    // comes in this way).
    void setOptions(GptMarkdownOptions options);
    IncrementalMdView* view() const { return _view; }
    const GptMarkdownConfig& config() const { return _config; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    static GptMarkdownConfig _configOf(const GptMarkdownOptions& options);
    GptMarkdownConfig _config;
    IncrementalMdView* _view;
};

}  // namespace tovik::markdown
