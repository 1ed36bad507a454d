#pragma once

#include "app_shimmer_kit/shimmer_cubit.h"

#include <QColor>
#include <QLinearGradient>
#include <QTransform>
#include <QWidget>
#include <optional>

namespace tovik::shimmer {

// Places the sweep's gradient for a box: tilted 25 degrees about the box's centre and shifted
// along its axis by `slidePercent` box widths.
struct SlidingGradientTransform {
    double slidePercent = 0;
    QTransform transform(const QRectF& bounds) const;
};

struct ShimmerColors {
    QColor base, highlight, background;
};
// The defaults for the theme in effect at `widget` (dark or light brightness).
ShimmerColors defaultShimmerColors(const QWidget* widget);
// Base, highlight, base at 0.1, 0.3 and 0.4 from the left edge to the right edge of `bounds`.
QBrush shimmerBrush(const QRectF& bounds, const QColor& base, const QColor& highlight, double slidePercent);

// Owns the one ShimmerCubit of the placeholders below it and drives its controller.
class ShimmerProvider : public QWidget {
    Q_OBJECT
  public:
    explicit ShimmerProvider(QWidget* child = nullptr, QWidget* parent = nullptr);
    ~ShimmerProvider() override;

    ShimmerCubit& cubit() { return *_cubit; }
    // The provider nearest above `widget`, or null.
    static ShimmerProvider* of(const QWidget* widget);

    QWidget* child() const { return _child; }
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    std::unique_ptr<ShimmerCubit> _cubit;
    QWidget* _child = nullptr;
};

// Shared behaviour of the placeholders: registered with the nearest provider's cubit while on
// screen, repainted on each tick of the shared sweep while registered.
class ShimmerClient {
  protected:
    explicit ShimmerClient(QWidget* self) : _self(self) {}
    ~ShimmerClient();
    void attach();  // registers (once) and follows the ticks
    void detach();
    bool isAttached() const { return _cubit != nullptr; }
    double slidePercent() const { return _cubit ? _cubit->slidePercent() : ShimmerController::kStart; }

  private:
    QWidget* _self;
    ShimmerCubit* _cubit = nullptr;
    QPointer<ShimmerProvider> _provider;
    QMetaObject::Connection _tick;
};

// A grey placeholder box with the sweep across it.
class AppShimmer : public QWidget, private ShimmerClient {
    Q_OBJECT
  public:
    struct Options {
        double width = 0;
        double height = 0;
        double radius = 4;
        std::optional<QColor> baseColor;
        std::optional<QColor> highlightColor;
        std::optional<QColor> backgroundColor;
    };
    explicit AppShimmer(Options options, QWidget* parent = nullptr);
    ~AppShimmer() override;

    const Options& options() const { return _options; }
    ShimmerColors colors() const;
    QSize sizeHint() const override;

  protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    Options _options;
};

// A placeholder box of `width` x `height` (a width of 0 or less takes the whole width it is given).
AppShimmer* shimmerBox(double width, double height, double radius = 4);

// A line of text whose glyphs take the sweep's colours; plain text in the base colour while the
// platform asks for no animations.
class AppShimmerText : public QWidget, private ShimmerClient {
    Q_OBJECT
  public:
    struct Options {
        QString text;
        QFont font;
        QColor baseColor;
        QColor highlightColor;
        int maxLines = 1;
    };
    explicit AppShimmerText(Options options, QWidget* parent = nullptr);
    ~AppShimmerText() override;

    bool isRegistered() const { return isAttached(); }
    QSize sizeHint() const override;

  protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void updateRegistration();
    Options _options;
};

}  // namespace tovik::shimmer
