/*
 * Draws a prompt's attachments: pictures as cropped square tiles, other files as pills. A tile
 * starts its decode on a worker thread in the constructor, and the finished signal brings the
 * image back to the UI thread, which stores it and repaints. A pill is complete once constructed
 * and leaves its painting to AnswerFrame.
 */
#include "features/answer/widgets/answer_attachment.h"

#include "features/answer/widgets/answer_style.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtConcurrentRun>

#include <cmath>

namespace tovik::answer {

AnswerAttachedImage::AnswerAttachedImage(QString path, QString name, QWidget* parent)
    : QWidget(parent), _path(std::move(path)) {
    setFixedSize(kSide, kSide);
    setAccessibleName(name);
    setAccessibleDescription(QStringLiteral("Image"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const int bound = int(std::lround(kSide * 2 * ratio));
    // Read off the UI thread; the tile shows its ground until the picture is there.
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture, so a read that ends at once cannot finish unheard.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        _image = watcher->result();
        watcher->deleteLater();
        update();
    });
    // The worker captures copies of the path and bound, not the tile, so the tile can be destroyed
    // while the read still runs.
    watcher->setFuture(QtConcurrent::run([path = _path, bound] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // This only shrinks: at ratio 1.0 the bound is 192, so a 4000 x 3000 file decodes to 192 x
        // 144 and a 100 x 80 one keeps its size.
        if (const QSize full = reader.size();
            full.isValid() && (full.width() > bound || full.height() > bound))
            reader.setScaledSize(full.scaled(bound, bound, Qt::KeepAspectRatio));
        return reader.read();
    }));
}

void AnswerAttachedImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(clip, highestOf(ui::schemeOf(this)));
    if (_image.isNull()) return;
    p.setClipPath(clip);
    // Cover: the picture's middle, cut to the tile's square.
    const QSizeF src = _image.size();
    // The larger factor fills both sides. For 192 x 144 it is 96 / 144, so the part shown is 144 x
    // 144, starting 24 in from the left.
    const double scale = std::max(width() / src.width(), height() / src.height());
    const QSizeF shown(width() / scale, height() / scale);
    const QRectF from(QPointF((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2), shown);
    p.drawImage(QRectF(rect()), _image, from);
}

AnswerAttachmentTag::AnswerAttachmentTag(const prompt_bar::AnswerAttachment& attachment, QWidget* parent)
    : AnswerFrame(
          [](const core::ColorScheme& s) {
              ui::BoxDecoration d;
              d.color = paint::scaleAlpha(s.primary, 0.08);
              d.radii = ui::CornerRadii::all(14);
              return d;
          },
          QMargins(10, 6, 12, 6), QBoxLayout::LeftToRight, parent),
      _glyph(attachment.kind == prompt_bar::AnswerAttachmentKind::image ? glyph::image : glyph::attachFile),
      _name(attachment.name()) {
    box()->setSpacing(6);
    box()->addWidget(new AnswerIcon(
                         _glyph, 14, [](const core::ColorScheme& s) { return s.primary; }, this),
                     0, Qt::AlignVCenter);
    auto st = textStylesOf(parent ? parent : this).text12;
    st.fontWeight = 500;
    box()->addWidget(new ui::TovikText(_name, st, {.maxLines = 1, .wrap = false}, this), 1, Qt::AlignVCenter);
    // The pill may shrink below its natural width but not grow past it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(_name);
}

}  // namespace tovik::answer
