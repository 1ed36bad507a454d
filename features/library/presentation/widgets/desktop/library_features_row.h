#pragma once
// The desktop hero's features: one card per feature, and the card of the four.
#include "features/library/presentation/widgets/common/eased_progress.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace tovik::library {

// One feature of the desktop hero: a tinted icon tile, a bold title and a text. Hovering lifts
// it by 2.5 px, tints it with the feature's colour at 5 %, strengthens the tile's border and
// adds a glow.
class LibraryFeatureCard : public QWidget {
    Q_OBJECT
  public:
    LibraryFeatureCard(char32_t glyph, QString title, QString text, QColor color, QWidget* parent = nullptr);
    double lift() const { return 2.5 * _hover->value(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {120, heightForWidth(120)}; }

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    QFont titleFont() const;
    QFont textFont() const;
    char32_t _glyph;
    QString _title, _text;
    QColor _color;
    HoverProgress* _hover;
};

// The hero's card of the four features: one row from 850 px of width, two rows of two from 500,
// else one column; thin dividers between them.
class LibraryFeaturesRow : public QWidget {
    Q_OBJECT
  public:
    explicit LibraryFeaturesRow(QWidget* parent = nullptr);
    static int columnsFor(int width) { return width >= 850 ? 4 : width >= 500 ? 2 : 1; }
    int columns() const { return _columns; }

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void arrange(int columns);
    QList<LibraryFeatureCard*> _cards;
    int _columns = 0;
};

}  // namespace tovik::library
