/*
 * Shows a creation's picture at a fixed size under an overlay that paints the border, a dark
 * gradient and the prompt. One HoverProgress drives both: each step places the picture and the
 * overlay together and repaints the overlay, which reads the same value for its opacity. Taps are
 * caught by an event filter on the thumbnail, so the overlay lets the pointer through.
 */
#include "features/library/presentation/widgets/desktop/library_desktop_thumbnail.h"

#include "core/theme/theme_scope.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tovik::library {
namespace {

// The thumbnail's border, gradient and caption over its picture; the pointer passes through.
class ThumbnailOverlay : public QWidget {
  public:
    // The progress is borrowed: the thumbnail creates it and passes it in, and the overlay only
    // reads its value.
    ThumbnailOverlay(QString caption, HoverProgress* hover, QWidget* parent)
        : QWidget(parent), _caption(std::move(caption)), _hover(hover) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        const double t = _hover->value();
        paint::SmoothPainter p(this);
        // Drawn in by half of the 2 px hover pen, so the thick border stays inside the widget; the
        // 1 px outline is drawn in by 0.5 below.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (t > 0) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), 14, 14);
            // The darkening starts 35 % of the way down, at 63 px for a height of 180, and leaves
            // the upper part of the picture clear.
            QLinearGradient g(0, height() * 0.35, 0, height());
            g.setColorAt(0, Qt::transparent);
            // The gradient fades in with the hover: the alpha at the bottom is 83 at t = 0.5 and
            // 166 at t = 1.
            g.setColorAt(1, QColor(0, 0, 0, qRound(255 * 0.65 * t)));
            p.fillPath(clip, g);
            QFont f = font();
            f.setPixelSize(12);
            f.setWeight(QFont::Medium);
            p.setFont(f);
            QColor white(Qt::white);
            white.setAlphaF(t);
            p.setPen(white);
            const QFontMetrics fm(f);
            // A box of two lines that ends 10 px above the bottom: with a line spacing of 15 and a
            // height of 180 it runs from y = 140 to 170.
            const QRect text(10, height() - 10 - 2 * fm.lineSpacing(), width() - 20, 2 * fm.lineSpacing());
            // At most two lines: the text is cut to what two lines hold.
            QString shown = _caption;
            // Each pass drops a tenth of what is left, so a long prompt needs few measurements:
            // 200 characters become 180, then 162. The minimum of one character makes sure that
            // short texts shrink too and the loop ends.
            while (!shown.isEmpty() &&
                   fm.boundingRect(text, Qt::TextWordWrap, shown).height() > 2 * fm.lineSpacing())
                shown.chop(std::max<qsizetype>(1, shown.size() / 10));
            if (shown.size() < _caption.size()) shown = shown.trimmed() + QStringLiteral("\u2026");
            p.drawText(text, Qt::TextWordWrap | Qt::AlignBottom | Qt::AlignLeft, shown);
        }
        QColor primary = scheme.primary;
        primary.setAlphaF(0.6);
        QColor outline = scheme.outlineVariant;
        outline.setAlphaF(0.45);
        p.setBrush(Qt::NoBrush);
        // The border does not ease: it switches from the thin outline to the primary colour once
        // the hover passes one half.
        p.setPen(t > 0.5 ? QPen(primary, 2) : QPen(outline, 1));
        p.drawRoundedRect(t > 0.5 ? r : QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

  private:
    QString _caption;
    HoverProgress* _hover;
};

}  // namespace

LibraryDesktopThumbnail::LibraryDesktopThumbnail(const LibraryCreationEntity& creation,
                                                 std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      _caption(creation.requestPrompt.value_or(QString())),
      _hover(new HoverProgress(this)) {
    // Without a callback no filter is installed, and the thumbnail just shows its picture and
    // hover.
    if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
    setObjectName(QStringLiteral("library-desktop-thumbnail"));
    setFixedSize(190, 186);  // 3 px above and below for the lift and the shadow
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    ui::TovikNetworkImage::Options o;
    o.src = creation.imageUrl.value_or(QString());
    o.width = 190;
    o.height = 180;
    o.radius = 14;
    o.errorBuilder = [prompt = creation.requestPrompt](QWidget* p, const QString&, const QString&) {
        return brokenPicture(p, prompt);
    };
    _image = new ui::TovikNetworkImage(o, this);
    _overlay = new ThumbnailOverlay(_caption, _hover, this);
    // y is rounded to whole pixels, so a step may leave the overlay where it was; the explicit
    // update() still repaints its gradient, caption and border.
    connect(_hover, &HoverProgress::changed, this, [this] {
        place();
        _overlay->update();
    });
    // No changed() comes before the first hover, so the resting position has to be set here.
    place();
}

void LibraryDesktopThumbnail::place() {
    const int y = qRound(3 - lift());
    _image->setGeometry(0, y, 190, 180);
    _overlay->setGeometry(0, y, 190, 180);
    // Keeps the caption and border above the picture.
    _overlay->raise();
}

void LibraryDesktopThumbnail::enterEvent(QEnterEvent*) {
    _hover->setHovered(true);
}

void LibraryDesktopThumbnail::leaveEvent(QEvent*) {
    _hover->setHovered(false);
}

}  // namespace tovik::library
