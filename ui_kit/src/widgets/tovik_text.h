#pragma once

#include "ui_kit/src/theme/typography/app_text_style.h"

#include <QStringList>
#include <QWidget>

namespace tovik::ui {

// Painted text in one style: line height and letter spacing as the style gives them, wrapping
// or a single line, a line limit with an ellipsis at the end. Without a colour of its own the
// style takes onSurface of the theme in effect.
class TovikText : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        int maxLines = 0;  // 0: no limit
        bool wrap = true;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    TovikText(QString text, AppTextStyle style, Options options, QWidget* parent = nullptr);
    TovikText(QString text, AppTextStyle style, QWidget* parent = nullptr)
        : TovikText(std::move(text), std::move(style), Options{}, parent) {}

    const QString& text() const { return _text; }
    void setText(const QString& text);
    const AppTextStyle& style() const { return _style; }
    void setStyle(const AppTextStyle& style);
    QColor effectiveColor() const;
    // True when the last paint had to cut the text.
    bool isElided(int width) const;
    // The lines it shows at its present width.
    QStringList shownLines() const { return layoutLines(width()).lines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _options.wrap; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

  private:
    struct Laid {
        QList<QString> lines;
        bool elided = false;
    };
    Laid layoutLines(double width) const;

    QString _text;
    AppTextStyle _style;
    Options _options;
};

// `text` broken at spaces into lines of `width`, at most `maxLines` (0: no limit). A word is never
// cut across two lines: one wider than a line ends in an ellipsis on its own line, as does the
// rest of the text on the last allowed line.
struct FittedLines {
    QStringList lines;
    bool elided = false;
};
FittedLines fitTextLines(const QString& text, const QFont& font, double width, int maxLines = 0);

// Draws `text` in `style` in `rect`, one line, elided at the end; returns whether it was cut.
bool paintSingleLine(QPainter& painter, const QRectF& rect, const QString& text, const AppTextStyle& style,
                     const QColor& color, Qt::Alignment alignment = Qt::AlignCenter);
double textWidth(const QString& text, const AppTextStyle& style);

}  // namespace tovik::ui
