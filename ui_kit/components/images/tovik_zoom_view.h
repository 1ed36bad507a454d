#pragma once
// A picture that can be zoomed and panned: the wheel or a pinch zooms about the pointer, a double
// click toggles between the fitted view and twice that, a drag pans a zoomed picture. Scales are
// factors of the fit (contained: 1 shows the whole picture; covering: 1 fills the view, and a
// drag pans to the parts cut off). Until a picture is set it shows its
// loading view, after a failure its error view.
#include "platform/async/lifetime_guard.h"

#include <QImage>
#include <QPointF>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace tovik::ui {

class TovikZoomView : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        double minScale = 1.0;
        double maxScale = 3.5;
        bool cover = false;
        std::function<QWidget*(QWidget* parent)> loadingBuilder;
        std::function<QWidget*(QWidget* parent, const QString& error)> errorBuilder;
    };
    explicit TovikZoomView(Options options, QWidget* parent = nullptr);

    void setImage(QImage image);
    void setError(const QString& error);
    // The picture, or "Failed to load image" when it is null.
    void setImageOrError(QImage image);
    // Fetches `url` through the network image provider (decoded `decodeWidth` wide) and shows it,
    // or its error.
    void load(QUrl url, int decodeWidth);
    const QImage& image() const { return _image; }
    double scale() const { return _scale; }
    // Zooms to `scale` (clamped) keeping the picture point under `anchor` (widget pixels) in place.
    void zoomTo(double scale, QPointF anchor);
    QRectF imageRect() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    bool event(QEvent*) override;

  private:
    void setOverlay(QWidget* w);
    void clampOffset();
    QRectF fitted() const;

    Options _options;
    QImage _image;
    double _scale = 1.0;
    QPointF _offset;  // of the scaled picture's centre from the widget's centre
    QPointF _dragFrom;
    QWidget* _overlay = nullptr;
    LifetimeGuard _lifetime;

  public:
    ~TovikZoomView() override { _lifetime.end(); }
};

}  // namespace tovik::ui
