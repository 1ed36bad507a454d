#pragma once

#include "kiv_highlight_ui/incremental_highlight.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

// One fenced code block of an answer: a rounded panel with a language chip and a copy button
// over the code, set in JetBrains Mono, coloured by the grammar the fence names, scrolling
// sideways instead of wrapping. The highlight is kept per line, so code that grows while an
// answer streams is re-scanned only from its changed tail.
namespace tovik::highlight {

struct CodeFieldStyle {
    QColor background, border;  // border invalid: none
    double borderWidth = 1;
    double radius = 12;
    QMarginsF codePadding{16, 10, 16, 16};
    QMarginsF headerPadding{10, 8, 8, 2};
    std::optional<double> fontSize;  // unset: 14
    bool showLanguageLabel = true;
    bool showCopyButton = true;
    QColor labelColor;
    double labelSize = 11;
    QColor chipColor;    // surface-container-highest
    QColor iconColor;    // on-surface-variant
    QColor hoverTint;    // on-surface
    QString iconFamily;  // the icon font the application registered (code points of Material icons)
    QString copyLabel = QStringLiteral("Copy code");
    QString copiedLabel = QStringLiteral("Copied!");
    bool dark = false;

    // Everything but the colours: what decides the field's layout.
    bool sameLayout(const CodeFieldStyle& o) const {
        return borderWidth == o.borderWidth && radius == o.radius && codePadding == o.codePadding &&
               headerPadding == o.headerPadding && fontSize == o.fontSize &&
               showLanguageLabel == o.showLanguageLabel && showCopyButton == o.showCopyButton &&
               labelSize == o.labelSize && iconFamily == o.iconFamily && copyLabel == o.copyLabel &&
               copiedLabel == o.copiedLabel;
    }
};

class CodeField : public QWidget {
    Q_OBJECT
  public:
    // Runs `then` after `ms` milliseconds unless `context` is gone; injected in tests.
    using Scheduler = std::function<void(int ms, QObject* context, std::function<void()> then)>;

    CodeField(QString language, QString code, CodeFieldStyle style, bool highlight,
              QWidget* parent = nullptr);
    ~CodeField() override;

    // A growing text: only what changed is highlighted again.
    void setCode(const QString& code, bool highlight);
    const QString& code() const { return _code; }
    const QString& language() const { return _language; }
    bool highlighted() const { return _highlight; }
    QString label() const;
    bool copied() const { return _copied; }
    QString copyButtonLabel() const;
    // Lines the highlighter scanned for the last setCode (0 when the code is plain).
    int lastScannedLines() const;
    // The grammar in use, or null (plain text).
    GrammarPtr grammar() const { return _grammar; }
    // The colour of the code at a text position (for tests and tools).
    QColor colorAt(int position) const;
    // A new look: a change of colours alone recolours the highlighted ranges in place (no new
    // scan, the text and the scroll position stay); other changes lay the field out again.
    void setStyle(const CodeFieldStyle& style);
    void setDark(bool dark);
    const CodeFieldStyle& style() const { return _style; }
    // The highlighted ranges of a line (start, length) as they are drawn.
    std::vector<std::pair<int, int>> lineRanges(int line) const;

    void copyCode();
    // Selecting in the code: the text as laid out (line breaks as "\n"), the offset nearest to a
    // point in the field's coordinates, and the range painted as selected (empty: none).
    QString codeText() const;
    int codeOffsetAt(const QPointF& point) const;
    void setSelectedRange(int start, int end);
    void setScheduler(Scheduler scheduler) { _scheduler = std::move(scheduler); }
    QRect copyButtonRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static const LanguageRegistry& languages();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void _rebuild();
    void _applyColours();
    double _headerHeight() const;
    QFont _codeFont() const;

    QString _language;
    QString _code;
    CodeFieldStyle _style;
    bool _highlight;
    GrammarPtr _grammar;
    std::unique_ptr<IncrementalHighlight> _lines;
    std::unique_ptr<QTextDocument> _doc;
    QWidget* _scroll = nullptr;
    QWidget* _codeView = nullptr;
    bool _copied = false;
    bool _copying = false;
    bool _hoverButton = false;
    Scheduler _scheduler;
};

}  // namespace tovik::highlight
