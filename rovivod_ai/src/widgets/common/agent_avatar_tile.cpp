/*
 * Paints a rounded square in a faint shade of the avatar's colour and keeps the avatar centred on
 * it, refreshing both when that colour changes.
 */
#include "rovivod_ai/src/widgets/common/agent_avatar_tile.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tovik::rovivod_ai {

AgentAvatarTile::AgentAvatarTile(AgentAvatarInputs inputs, int edge, double radius, QWidget* parent,
                                 std::unique_ptr<AvatarSettleTimer> settleTimer)
    : QWidget(parent), _avatar(new AgentAvatarWidget(inputs, this, std::move(settleTimer))), _radius(radius) {
    setFixedSize(edge, edge);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_avatar, 0, Qt::AlignCenter);
}

void AgentAvatarTile::setInputs(const AgentAvatarInputs& inputs) {
    // Compared first, because setInputs() replaces the colour that inputs() returns.
    const bool recolour = inputs.color != _avatar->inputs().color;
    _avatar->setInputs(inputs);
    if (recolour) {
        _avatar->backdropChanged();  // the tint beneath it
        update();
    }
}

void AgentAvatarTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor tint = QColor::fromRgba(_avatar->inputs().color);
    // Scales the colour's own alpha: an opaque colour is drawn at 0.14, a half transparent one at
    // 0.07.
    tint.setAlphaF(tint.alphaF() * 0.14f);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

}  // namespace tovik::rovivod_ai
