#pragma once
// The cards every stock view is drawn on: the pressable GptStockCard, the titled section card,
// the label/value info block and the pill tab bar.
#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_tokens.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QTimer>

#include <functional>

class QHBoxLayout;
class QVariantAnimation;
class QScrollArea;

namespace tovik::gpt_stock {

// Surface (or `color`), 1 px outline-variant border, corners of 16, a soft shadow. With a tap
// action the whole card (children included, in its own colour) eases to 97 % over 120 ms while
// pressed and runs the action 90 ms after the tap; without one it is inert.
class GptStockCard : public ui::TovikPanel {
  public:
    GptStockCard(QWidget* child, std::function<void()> onTap = {}, QMargins padding = {},
                 std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    bool isPressed() const { return _pressed; }
    // The scale drawn now: 1, 0.97 while pressed, in between while easing.
    double scale() const;

  protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    void setPressed(bool pressed);
    std::function<void()> _onTap;
    bool _pressed = false;
    QVariantAnimation* _scale = nullptr;
};

// A full-width box (surface, radius 20, outline border) with an optional bold title and muted
// subtitle, 14 above the child when either shows.
QWidget* gptStockSectionCard(const QString& title, const QString& subtitle, QWidget* child,
                             QMargins padding = QMargins(16, 16, 16, 16));

// The track under a meter or a range bar at `w`: the neutral tile grey on a light page, the
// theme's highest container on a dark one (the grey glared there).
QColor gptStockTrackColor(const QWidget* w);
// The panel behind a heat-map sector's tiles: `tint` (the sector's move) on a light page, the
// theme's container on a dark one, where the pale tints glared and hid the tiles.
QColor gptStockHeatmapPanelColor(const QWidget* w, const QColor& tint);
// A heat-map tile's fill: `tint` as it is on a light page; on a dark one laid over white, so the
// tile keeps its light look (and its dark ink reads) on the dark panel.
QColor gptStockHeatmapTileColor(const QWidget* w, const QColor& tint);

// Label / value lines on the low container colour, radius 14.
QWidget* gptStockInfoBlock(const QList<std::pair<QString, QString>>& entries);

// One pill per item in a strip that scrolls sideways (wheel, trackpad, drag) with no scroll bar.
// A chosen pill is scrolled into view; a page that rebuilds its bar hands the same `offset` to the
// next one, so the strip stays where the person left it and the next click lands where aimed.
class GptStockTabBar : public QWidget {
    Q_OBJECT
  public:
    // Unset: the surface colour (chosen label), on-surface (other labels), on-surface (chosen
    // fill), the highest container colour else surface (other fills).
    struct Colors {
        std::optional<QColor> selectedLabel, unselectedLabel, selectedBackground, unselectedBackground;
    };
    GptStockTabBar(QStringList labels, int current, std::function<void(int)> onTap, int sideInset,
                   int height = 44, QWidget* parent = nullptr);
    void setColors(const Colors& colors);
    int currentIndex() const { return _current; }
    void setCurrentIndex(int index);
    QWidget* pill(int index) const;
    QScrollArea* scrollArea() const { return _scroll; }
    // Where the strip is scrolled to is kept in `*offset` (owned by the caller, outliving the bar).
    void keepOffsetIn(int* offset);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void reveal(int index);
    QList<QWidget*> _pills;
    QScrollArea* _scroll = nullptr;
    int* _offset = nullptr;
    int _current;
};

}  // namespace tovik::gpt_stock
