/*
 * Loads one picture and paints it as a rounded card with text and state marks on top. Nothing is
 * loaded at construction: the first show event starts the load, which reads a local file at once
 * or fetches a web address and finishes in a callback. Either way the result lands in the picture
 * and the failure flag, followed by a repaint. Painting reads only those and the fixed options, so
 * it works before, during and after a load.
 */
#include "features/gpt_imagine/presentation/widgets/imagine_tile.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_imagine/presentation/widgets/imagine_glyphs.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_imagine {
namespace {

// A local picture decoded no wider than needed, under the provider's caps.
QImage readLocal(const QString& path, int width) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Must be set before read(), since the limit is applied when the image is allocated.
    reader.setAllocationLimit(ui::NetworkImageProvider::kMaxDecodeMegabytes);
    // The size is asked for before decoding, so an oversized picture is refused without allocating
    // its pixels. A file that reports no valid size is refused too.
    const QSize full = reader.size();
    // Widened to 64 bits before multiplying: 60000 * 60000 would overflow an int and could slip
    // under the cap.
    if (!full.isValid() || qint64(full.width()) * full.height() > ui::NetworkImageProvider::kMaxImagePixels)
        return {};
    // Only shrinks, keeping the proportions: 4000 x 3000 at width 340 becomes 340 x 255. A very
    // flat picture would round to height 0, hence the minimum of 1.
    if (width > 0 && full.width() > width)
        reader.setScaledSize(QSize(width, qMax(1, full.height() * width / full.width())));
    return reader.read();
}

// Draws text over at most the given number of lines, breaking at spaces, and ends the last line
// with an ellipsis if text remains.
void elide(QPainter& p, const QString& text, QRectF box, int lines, const QFont& font) {
    p.setFont(font);
    const QFontMetricsF m(font);
    QString rest = text;
    for (int i = 0; i < lines && !rest.isEmpty(); ++i) {
        const bool last = i == lines - 1;
        QString line = rest;
        int cut = rest.size();
        while (cut > 0 && m.horizontalAdvance(rest.left(cut)) > box.width()) {
            // Before the last line the cut jumps back to the previous space. A word too long for
            // the line, or a space at index 0, which would leave an empty line, falls back to
            // dropping one character at a time.
            const int space = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
            cut = space > 0 && !last ? space : cut - 1;
        }
        // At least one character is taken, so the loop advances even in a box narrower than a
        // single letter.
        line = rest.left(qMax(1, cut));
        // Elides the whole remainder rather than the part that fitted, otherwise no ellipsis would
        // appear.
        if (last && line.size() < rest.size()) line = m.elidedText(rest, Qt::ElideRight, box.width());
        p.drawText(QRectF(box.left(), box.top() + i * m.height(), box.width(), m.height()), Qt::AlignLeft,
                   line);
        rest = rest.mid(line.size()).trimmed();
    }
}

}  // namespace

ImagineTile::ImagineTile(ImagineTileOptions options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_o.title.isEmpty() ? _o.subtitle : _o.title);
    if (_o.onTap) installEventFilter(new ui::TapFilter(this, _o.onTap));
    if (_o.rendering) {
        // Created only for rendering tiles; elsewhere the pointer stays null and resizeEvent skips
        // it.
        _loader = ui::TovikLottie::videoLoader(this);
        _loader->setFixedSize(72, 72);
    }
}

void ImagineTile::resizeEvent(QResizeEvent*) {
    // Raised 18 px above the centre to clear the pill. In a tile 200 px high the loader covers 46
    // to 118 and the pill starts at 130.
    if (_loader) _loader->move((width() - _loader->width()) / 2, height() / 2 - _loader->height() / 2 - 18);
}

void ImagineTile::showEvent(QShowEvent*) {
    // Waiting for the first show means the decode width comes from the tile's width at that time:
    // 170 px at a device ratio of 2 decodes at 340. Hiding and showing again does not reload.
    if (!_loadStarted) load();
}

void ImagineTile::load() {
    // Set before any return, so an empty source or a failed load is not tried again at the next
    // show.
    _loadStarted = true;
    if (_o.imageSource.isEmpty()) return;
    // A rendering tile shows its source decoded small and stretched: it reads as blurred.
    const int decodeWidth = _o.rendering ? 64 : qRound(qMax(width(), 170) * devicePixelRatioF());
    if (_o.sourceIsLocal) {
        _picture = readLocal(_o.imageSource, decodeWidth);
        _failed = _picture.isNull();
        update();
        return;
    }
    // The callback holds a bare this, so the lifetime token has to travel with the request.
    assistant_kit::fetchWebPicture(QUrl(_o.imageSource), decodeWidth, _lifetime.token(),
                                   [this](QImage image) {
                                       _picture = std::move(image);
                                       _failed = _picture.isNull();
                                       update();
                                   });
}

void ImagineTile::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The 1 px inset leaves room for the accent border, whose 1.5 px stroke reaches 0.75 px
    // outside the box.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, _o.radius, _o.radius);
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, scheme.surfaceContainerHighest);
    if (!_picture.isNull()) {
        p.drawImage(ui::fittedRect(_picture.size(), box, ui::BoxFit::cover, Qt::AlignCenter), _picture);
    } else {
        // The broken image icon needs a finished, failed load; a pending load, an empty source and
        // a rendering tile show the movie icon.
        const char32_t icon =
            _failed && !_o.rendering ? ui::MaterialIcons::brokenImageOutlined : glyph::movie;
        ui::TovikIcon::material(icon).paint(p, box, 36, scheme.onSurfaceVariant);
    }
    if (_o.rendering) {
        p.fillRect(box, QColor(0, 0, 0, 140));
    } else {
        // The shade starts 45 % of the way down and is darkest at the bottom, where the text sits;
        // above the start it stays transparent.
        QLinearGradient shade(box.topLeft() + QPointF(0, box.height() * 0.45), box.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 190));
        p.fillRect(box, shade);
    }
    if (_o.playMark && !_o.rendering) {
        const QRectF circle(box.center() - QPointF(26, 26), QSizeF(52, 52));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(circle);
        ui::TovikIcon::material(glyph::play).paint(p, circle, 30, Qt::white);
    }
    // Text is stacked upwards from here, subtitle first, then title. In a tile 200 px high this is
    // 187; two subtitle lines of 15 px move it to 157, the gap to 155 and a 17 px title to 138.
    double bottom = box.bottom() - 12;
    const QRectF textBox(box.left() + 12, 0, box.width() - 24, 0);
    if (!_o.subtitle.isEmpty()) {
        QFont f = font();
        f.setPixelSize(12);
        const double h = QFontMetricsF(f).height();
        const int lines = QFontMetricsF(f).horizontalAdvance(_o.subtitle) > textBox.width() ? 2 : 1;
        bottom -= lines * h;
        p.setPen(QColor(255, 255, 255, 210));
        elide(p, _o.subtitle, QRectF(textBox.left(), bottom, textBox.width(), lines * h), lines, f);
        bottom -= 2;
    }
    if (!_o.title.isEmpty()) {
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        const double h = QFontMetricsF(f).height();
        bottom -= h;
        p.setPen(Qt::white);
        elide(p, _o.title, QRectF(textBox.left(), bottom, textBox.width(), h), 1, f);
    }
    if (_o.rendering) {
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        const QString text = QStringLiteral("Rendering...");
        // The 40 px cover 28 before the text (8 margin, 16 icon, 4 gap) and 8 after it, leaving 4
        // px to spare so the text is not cut.
        const double w = QFontMetricsF(f).horizontalAdvance(text) + 40;
        const QRectF pill(box.center().x() - w / 2, box.center().y() + 30, w, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 160));
        p.drawRoundedRect(pill, 13, 13);
        ui::TovikIcon::material(ui::MaterialIcons::autoAwesomeRounded)
            .paint(p, QRectF(pill.left() + 8, pill.top(), 16, pill.height()), 14, scheme.primary);
        p.setPen(Qt::white);
        p.setFont(f);
        p.drawText(pill.adjusted(28, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    // Ends the rounded clip before the border is drawn; the clip would cut off the outer half of
    // each stroke.
    p.restore();
    if (_o.rendering) {
        // The accent border with a soft glow.
        for (int i = 3; i >= 1; --i) {
            // From wide and faint to narrow and strong: widths 6, 4 and 2 with alphas 40, 80 and
            // 120, so the overlap grows denser towards the edge line.
            QColor glow = scheme.primary;
            glow.setAlpha(40 * (4 - i));
            p.setPen(QPen(glow, i * 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, _o.radius, _o.radius);
        }
        p.setPen(QPen(scheme.primary, 1.5));
        p.drawRoundedRect(box, _o.radius, _o.radius);
    }
}

}  // namespace tovik::gpt_imagine
