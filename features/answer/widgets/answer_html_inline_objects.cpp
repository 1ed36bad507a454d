// The text objects of the answer documents: the inline pills (references, marks, advertisers) and
// the picture thumbnails, drawn by one handler for the process.
#include "features/answer/widgets/answer_html_parts.h"
#include "features/answer/widgets/answer_images.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace tovik::answer::html_build {

namespace {

// Draws the inline pills and thumbnails of every answer document.
class InlineObjects final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    // One handler serves every document because it holds no state of its own: what a pill looks
    // like comes from the format passed with each call.
    static InlineObjects* instance() {
        static auto* handler = new InlineObjects;  // lives for the process
        return handler;
    }

    // The layout reserves this box in the line and drawObject later gets it as rect, so the
    // padding here must match the insets used there. A label 40 px wide takes 43 as ref, 48 as
    // mark and 56 as advertiser.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        if (format.objectType() == kThumbObject) return {28, 28};
        const QTextCharFormat cf = format.toCharFormat();
        const QFontMetricsF fm(cf.font());
        const QString label = format.property(kPillLabel).toString();
        const auto kind = PillKind(format.intProperty(kPillKind));
        const double w = fm.horizontalAdvance(label);
        switch (kind) {
            case PillKind::ref:
                return {w + 3, fm.height()};
            case PillKind::mark:
                return {w + 8, fm.height() + 2};
            case PillKind::advertiser:
                return {w + 16, fm.height() + 4};
        }
        // The switch has no default, so only a stored number outside the enum gets here. A format
        // without the property reads as 0, which is ref.
        return {w, fm.height()};
    }

    // The painter is shared with the rest of the document, so both ways out restore it; otherwise
    // the pen, font or thumbnail clip would carry over into the text drawn next.
    void drawObject(QPainter* p, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (format.objectType() == kThumbObject) {
            drawThumb(p, rect, format.property(kImageSrc).toString(),
                      format.property(kPillBackground).value<QColor>());
            p->restore();
            return;
        }
        const QTextCharFormat cf = format.toCharFormat();
        QFont f = cf.font();
        // The format's font may already be underlined, so the line is cleared for all kinds and
        // set again for ref alone.
        f.setUnderline(false);
        const auto kind = PillKind(format.intProperty(kPillKind));
        const QColor color = format.property(kPillColor).value<QColor>();
        const QString label = format.property(kPillLabel).toString();
        QRectF box = rect;
        if (kind == PillKind::mark) {
            p->setPen(Qt::NoPen);
            p->setBrush(format.property(kPillBackground).value<QColor>());
            p->drawRoundedRect(box.adjusted(0, 1, 0, -1), 4, 4);
            // intrinsicSize measured the label at the format's own weight, so any width the medium
            // weight adds comes out of the 8 px of padding.
            f.setWeight(QFont::Medium);
        } else if (kind == PillKind::advertiser) {
            p->setPen(QPen(format.property(kPillBorder).value<QColor>(), 1));
            p->setBrush(Qt::NoBrush);
            // The half pixel keeps the 1 px border inside the box and sharp. In a box 20 px high
            // the pill is 17 high, and its radius of 8.5 makes the ends full half circles.
            const QRectF pill = box.adjusted(0.5, 1.5, -0.5, -1.5);
            p->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        } else {
            // Skips the 3 px that intrinsicSize added, which become a gap before the label.
            box.adjust(3, 0, 0, 0);
            f.setUnderline(true);
        }
        p->setFont(f);
        p->setPen(color);
        p->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
        p->restore();
    }

  private:
    static void drawThumb(QPainter* p, const QRectF& rect, const QString& src, const QColor& ground) {
        QImage image;
        // Asks again on each paint. Any status other than ready or failed leaves just the ground
        // colour; 56 is twice the side of the box that intrinsicSize reserves.
        const auto status = AnswerImageStore::instance().request(src, &image, 56);
        QPainterPath clip;
        clip.addRoundedRect(rect, 4, 4);
        // Cuts off what a cover fit lets reach past rect and rounds the corners. The caller's
        // restore takes the clip away.
        p->setClipPath(clip);
        p->fillRect(rect, ground);
        if (status == AnswerImageStore::Status::ready) {
            const QRectF target = ui::fittedRect(image.size(), rect, ui::BoxFit::cover, Qt::AlignCenter);
            p->drawImage(target, image);
        } else if (status == AnswerImageStore::Status::failed) {
            ui::TovikIcon::material(glyph::imageNotSupported).paint(*p, rect, 16, Qt::gray);
        }
    }
};

}  // namespace

// Handlers belong to a document's layout, so each document needs this call, and needs it again if
// its layout is replaced. Without it the layout has no size or drawing for these objects.
void registerInlineObjects(QTextDocument& doc) {
    doc.documentLayout()->registerHandler(kPillObject, InlineObjects::instance());
    doc.documentLayout()->registerHandler(kThumbObject, InlineObjects::instance());
}

}  // namespace tovik::answer::html_build

#include "answer_html_inline_objects.moc"
