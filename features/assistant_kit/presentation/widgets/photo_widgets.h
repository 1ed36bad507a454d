#pragma once
// Small widgets the photo assistants share: a picture decoded at the width it is shown (a local
// file or a web address), a round icon button with a tooltip, and plain-text labels.
#include "platform/async/lifetime_guard.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace tovik::ui {
class TovikRoundIconButton;
}

namespace tovik::assistant_kit {

// Server texts and file names are shown as they are, never read as markup.
QLabel* plainLabel(const QString& text, double scale = 1.0, int weight = QFont::Normal);
void paintGlyph(QPainter& p, char32_t glyph, const QRectF& box, double size, const QColor& color);
// A mark on a tint (the drop zones' upload disc, the drive's tiles): a `side` px square picture at
// `dpr` of `glyph` (`glyphSize` px) in `color` over `color` at `tint`, a disc or, with a radius, a
// rounded square.
QPixmap glyphOnTint(char32_t glyph, int side, double glyphSize, const QColor& color, qreal dpr,
                    double tint = 0.12, std::optional<double> radius = std::nullopt);

// The picture at a web address through the shared image cache, decoded at most `width` wide, handed
// to `done` unless `alive` has ended by then: a null image when it cannot be had.
void fetchWebPicture(QUrl url, int width, LifetimeGuard::Token alive, std::function<void(QImage)> done);

// A local file (any format Qt's readers know) or a web address through the shared image cache;
// a broken-image glyph when it cannot be read (its "broken" property is then true).
class PictureView final : public QWidget {
    Q_OBJECT
  public:
    enum class Fit { contain, cover };
    PictureView(std::optional<QString> file, std::optional<QString> url, Fit fit, int decodeWidth = 0,
                double radius = 0);
    bool failed() const { return _failed; }
    bool loaded() const { return !_image.isNull(); }
    const QImage& image() const { return _image; }
    // Called once the picture is known (its size is then that of image()).
    void onLoaded(std::function<void()> f) { _onLoaded = std::move(f); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void finish(QImage image);
    QImage _image;
    bool _failed = false;
    Fit _fit;
    double _radius;
    std::function<void()> _onLoaded;
    LifetimeGuard _lifetime;
};

// The photo assistants' round button: the glyph at 18 px on a lifted disc `size` across, no ink;
// highlighted, the disc is primary and the glyph white; disabled, the glyph takes the outline colour.
ui::TovikRoundIconButton* roundButton(char32_t glyph, const QString& tip, std::function<void()> press,
                                      bool highlighted = false, int size = 36);
// A disc or glyph colour of its own in place of the highlighted and enabled ones (none keeps those).
void setRoundButtonColors(ui::TovikRoundIconButton* button, std::optional<QColor> fill,
                          std::optional<QColor> ink);

}  // namespace tovik::assistant_kit
