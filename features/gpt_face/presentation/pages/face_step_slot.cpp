/*
 * Keeps the step content in a layout and floats the old step's picture above it, outside that
 * layout, so the picture has to be placed by hand.
 */
#include "features/gpt_face/presentation/pages/face_step_slot.h"

#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/cross_fade.h"

#include <QBoxLayout>
#include <QLabel>

namespace tovik::gpt_face {

FaceStepSlot::FaceStepSlot(QWidget* content) : _content(content) {
    setObjectName(QStringLiteral("face-step-slot"));
    ui::vbox(this)->addWidget(content);
}

QLabel* FaceStepSlot::showLeaving(const QPixmap& leaving) {
    if (!_leaving) _leaving = ui::CrossFade::pictureLabel(this, QStringLiteral("face-step-leaving"));
    const QSize size = leaving.deviceIndependentSize().toSize();
    // Without this, a picture taller than the new content would be cut off at the bottom.
    setMinimumHeight(size.height());
    if (_leaving->pixmap().cacheKey() != leaving.cacheKey()) _leaving->setPixmap(leaving);
    // A 400 wide picture in a 500 wide slot starts at x 50.
    _leaving->setGeometry((width() - size.width()) / 2, 0, size.width(), size.height());
    _leaving->show();
    _leaving->raise();
    return _leaving;
}

void FaceStepSlot::resizeEvent(QResizeEvent*) {
    if (_leaving) _leaving->move((width() - _leaving->width()) / 2, 0);
}

}  // namespace tovik::gpt_face
