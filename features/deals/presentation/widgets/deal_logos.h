#pragma once
// The store logos of one view, which paints its stores itself: each address fetched once through
// the image provider and kept decoded. A view asks while it paints, draws the logo when loaded,
// the shimmer while it loads and its own fallback (the name, the initial) when there is none or
// it failed; it repaints on `changed`, which also ticks the shimmer while any logo loads.
#include "platform/async/lifetime_guard.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <optional>

class QPainter;
class QRectF;
class QWidget;

namespace tovik::deals {

class DealLogos : public QObject {
    Q_OBJECT
  public:
    enum class Phase { none, loading, loaded, failed };
    struct Logo {
        Phase phase = Phase::none;
        QImage image;
    };
    // `view` repaints; logos are decoded `decodeWidth` pixels wide.
    DealLogos(QWidget* view, int decodeWidth);
    ~DealLogos() override;
    // A blank or absent address is `none`; the first ask for an address starts its fetch.
    Logo logo(const std::optional<QString>& url);
    int loadingCount() const { return _loading; }
    // The loading look: the sweep across `box` (still while motion is off).
    void paintShimmer(QPainter& p, const QRectF& box, double radius) const;
    // The logo contained in `box`, centred, its corners rounded by `radius`.
    static void paintLogo(QPainter& p, const QImage& image, const QRectF& box, double radius);

  signals:
    void changed();

  private:
    QWidget* _view;
    int _decodeWidth;
    QHash<QString, Logo> _logos;
    int _loading = 0;
    QTimer _tick;
    QElapsedTimer _clock;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::deals
