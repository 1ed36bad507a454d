#pragma once
// Small building blocks of the stock views: fixed trend colours, texts in the design system's
// type, icons, bordered panels and the 32 / 24 side inset.
#include "core/theme/theme_data.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QBoxLayout>
#include <QWidget>

#include <optional>

namespace tovik::gpt_stock {

inline const QColor kUpGreen = QColor::fromRgba(0xFF00A63E);
inline const QColor kDownRed = QColor::fromRgba(0xFFE7000B);
inline const QColor kLightGreen = QColor::fromRgba(0xFF00C951);
inline const QColor kLightRed = QColor::fromRgba(0xFFFB2C36);
inline const QColor kTimelineBlue = QColor::fromRgba(0xFF2B7FFF);
inline const QColor kLightGrey = QColor::fromRgba(0xFFE9ECEF);

namespace glyph {
inline constexpr char32_t trendingUp = 0xe8e5;
inline constexpr char32_t trendingDown = 0xe8e3;
inline constexpr char32_t business = 0xe0af;
inline constexpr char32_t northEast = 0xf1e1;
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t search = 0xe8b6;
inline constexpr char32_t clear = 0xe14c;
inline constexpr char32_t brokenImage = 0xe3ad;
}  // namespace glyph

// Sections sit 32 from the sides from a width of 600, 24 below it.
inline int sideInsetFor(int width) {
    return width >= 600 ? 32 : 24;
}

const core::ColorScheme& schemeOf(const QWidget* widget);
// The application's theme: views are rebuilt from each state, so they read it when built.
inline const core::ColorScheme& appScheme() {
    return schemeOf(nullptr);
}

ui::TovikText* stockText(const QString& text, double size, int weight, const QColor& color, int maxLines = 0,
                         Qt::Alignment alignment = Qt::AlignLeft);

// A glyph of the icon font at a fixed size.
class StockIconView : public QWidget {
  public:
    StockIconView(ui::TovikIcon icon, double size, QColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(int(_size), int(_size)); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ui::TovikIcon _icon;
    double _size;
    QColor _color;
};

// A rounded panel: fill, 1 px border, corner radius; its layout is the caller's.
class StockPanel : public QWidget {
  public:
    struct Style {
        std::optional<QColor> fill;    // none: the surface colour
        std::optional<QColor> border;  // none: outline variant; transparent for none
        double radius = 16;
    };
    explicit StockPanel(Style style, QWidget* parent = nullptr);
    void setStyle(Style style);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Style _style;
};

// A filled circle of a fixed size, with an optional child centred on it.
class StockCircle : public QWidget {
  public:
    StockCircle(int size, QColor fill, QWidget* child = nullptr, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QColor _fill;
};

// A shimmering placeholder box; width 0 takes the full width.
QWidget* gptStockShimmer(double width, double height, double radius = 4);

QVBoxLayout* column(QWidget* on, int spacing = 0, QMargins margins = {});
QHBoxLayout* row(QWidget* on, int spacing = 0, QMargins margins = {});

}  // namespace tovik::gpt_stock
