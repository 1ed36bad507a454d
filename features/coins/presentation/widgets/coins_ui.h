/*
 * Gives the coins views one shared set of fixed status colours, icon code points, factory
 * functions and two self-painting widgets. Views compose them: a panel carries a column or row,
 * which in turn holds texts, icons and, while loading, shimmer boxes. Colours come either from the
 * constants here or from the active scheme through coinsScheme().
 */
#pragma once
// Small building blocks of the coins views: the status colours, texts in the design system's
// type, icon glyphs and bordered panels.
#include "core/theme/theme_data.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QBoxLayout>
#include <QWidget>

#include <optional>

namespace tovik::coins {

// Written as 0xAARRGGBB, all opaque. These four are constants and do not change with the theme,
// unlike the scheme's colours.
inline const QColor kStatusGreen = QColor::fromRgba(0xFF198754);
inline const QColor kGreenTint = QColor::fromRgba(0xFFE8F5E9);
inline const QColor kStatusAmber = QColor::fromRgba(0xFFED933F);
inline const QColor kAmberTint = QColor::fromRgba(0xFFFEF3C7);

namespace glyph {
// The code points lie in Unicode's private use area, so they show as icons only when drawn with
// the icon font, as CoinsIconView does through TovikIcon::material.
inline constexpr char32_t info = 0xe88e;
inline constexpr char32_t wallet = 0xe850;
inline constexpr char32_t coin = 0xe263;
inline constexpr char32_t lock = 0xe897;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t receipt = 0xe8b0;
inline constexpr char32_t people = 0xe7fb;
inline constexpr char32_t mail = 0xe0be;
inline constexpr char32_t link = 0xe157;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t hourglass = 0xe88b;
inline constexpr char32_t calendar = 0xe935;
inline constexpr char32_t sync = 0xe627;
inline constexpr char32_t accountBalance = 0xe84f;
inline constexpr char32_t verifiedUser = 0xe8e8;
inline constexpr char32_t update = 0xe923;
inline constexpr char32_t error = 0xe000;
}  // namespace glyph

const core::ColorScheme& coinsScheme();

ui::TovikText* coinsText(const QString& text, double size, int weight, const QColor& color, int maxLines = 0,
                         Qt::Alignment alignment = Qt::AlignLeft);

class CoinsIconView : public QWidget {
  public:
    CoinsIconView(char32_t glyph, double size, QColor color, QWidget* parent = nullptr);
    // Fractions are cut off, so a size of 16.5 gives a 16 px widget. The constructor fixes the
    // widget to this size.
    QSize sizeHint() const override { return QSize(int(_size), int(_size)); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ui::TovikIcon _icon;
    double _size;
    QColor _color;
};

// A rounded panel: fill, 1 px border (transparent for none), corner radius, a soft shadow.
class CoinsPanel : public QWidget {
  public:
    // An unset colour is looked up in the scheme at every paint and so follows the theme; a set
    // one stays as given.
    struct Style {
        std::optional<QColor> fill;    // none: surface
        std::optional<QColor> border;  // none: outline variant
        double radius = 16;
        bool shadow = false;
    };
    explicit CoinsPanel(Style style, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Style _style;
};

QVBoxLayout* coinsColumn(QWidget* on, int spacing = 0, QMargins margins = {});
QHBoxLayout* coinsRow(QWidget* on, int spacing = 0, QMargins margins = {});
// A width of zero or less gives a box that stretches with its layout.
QWidget* coinsShimmer(double width, double height, double radius = 6);

}  // namespace tovik::coins
