/*
 * Builds the heading over a wizard step once, in the constructor, for the step it is given; there
 * is no setter, so another step needs another header. From the result step on it lays out a fixed
 * pill and title and returns early, otherwise it looks up the step's texts and adds a caption and
 * a bar that both derive from the same step number. The bar is a small painted widget holding a
 * share between 0 and 1.
 */
#include "features/gpt_face/presentation/widgets/gpt_face_stepper_header.h"

#include "features/gpt_face/domain/face_entities.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "features/gpt_face/presentation/widgets/face_texts.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QPainter>

namespace tovik::gpt_face {
namespace {

// The share of the questions reached, in the accent over a track.
class Progress : public QWidget {
  public:
    Progress(double value, QColor track) : _value(value), _track(track) { setFixedHeight(5); }

  protected:
    // The track is painted first and the accent over it from the left: at a width of 400 and a
    // value of 0.25 the accent covers 100 px. Radius 2.5 is half the fixed height of 5, which
    // rounds the ends fully.
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(_track);
        p.drawRoundedRect(QRectF(rect()), 2.5, 2.5);
        p.setBrush(kFaceAccent);
        p.drawRoundedRect(QRectF(0, 0, width() * _value, height()), 2.5, 2.5);
    }

  private:
    double _value;
    QColor _track;
};

}  // namespace

GptFaceStepperHeader::GptFaceStepperHeader(int step, QWidget* context) {
    const auto& cs = ui::schemeOf(context);
    setObjectName(QStringLiteral("face-stepper-header"));
    auto* l = ui::vbox(this, 8);
    // The result step leaves before faceStepTexts is asked, so that lookup is made for question
    // steps alone.
    if (step >= kFaceResultStep) {
        auto* pillRow = new QWidget;
        auto* pr = ui::hbox(pillRow);
        // Equal stretches on both sides of the pill keep it centred at its natural width.
        pr->addStretch();
        auto* pill =
            new FaceBox(paint::withAlpha(kFaceSuccess, 0.12), paint::withAlpha(kFaceSuccess, 0.4), 14);
        auto* pl = ui::hbox(pill, 6, QMargins(12, 5, 12, 5));
        pl->addWidget(new ui::GlyphView(glyph::checkCircle, 16, kFaceSuccess));
        pl->addWidget(
            assistant_kit::assistantText(QStringLiteral("Look Generated"), 13, 600, kFaceSuccess, 1));
        pr->addWidget(pill);
        pr->addStretch();
        l->addWidget(pillRow);
        l->addWidget(assistant_kit::assistantText(QStringLiteral("Your Recommended Looks"), 24, 700,
                                                  cs.onSurface, 1, Qt::AlignHCenter));
        return;
    }
    const FaceStepTexts& t = faceStepTexts(step);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 8);
    // The stretch factor of 1 gives the eyebrow the free width, which pushes the percentage to the
    // right edge.
    tr->addWidget(assistant_kit::assistantText(t.eyebrow, 12, 600, kFaceAccent, 1, Qt::AlignLeft, 1.5), 1);
    auto* done = assistant_kit::assistantText(faceCompletedText(step), 12, 500, cs.onSurfaceVariant, 1);
    done->setObjectName(QStringLiteral("face-completed"));
    tr->addWidget(done);
    l->addWidget(top);
    // Dividing by 8.0 keeps the fraction, so the first step fills 0.125 of the bar while its
    // caption, cut to a whole number, says 12%.
    l->addWidget(new Progress((step + 1) / 8.0, paint::withAlpha(cs.outlineVariant, 0.6)));
    l->addSpacing(6);
    auto* title = assistant_kit::assistantText(t.title, 22, 600, cs.onSurface);
    title->setObjectName(QStringLiteral("face-step-title"));
    l->addWidget(title);
    l->addWidget(assistant_kit::assistantText(t.subtitle, 14, 300, cs.onSurfaceVariant));
}

}  // namespace tovik::gpt_face
