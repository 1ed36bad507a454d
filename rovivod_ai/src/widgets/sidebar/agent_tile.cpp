/*
 * Paints one selectable agent row by hand around a single child widget, the avatar. All that is
 * shown comes from _inputs: setInputs replaces it, passes the avatar its share and schedules a
 * repaint, and paintEvent reads it back. Painting goes from the back forward: row background,
 * badge, then the texts, which are skipped when the repaint touches only the left part.
 */
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_tile.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPaintEvent>
#include <QPainter>

namespace tovik::rovivod_ai {

namespace {

constexpr int kPadding = 10;
constexpr int kTileEdge = 36;
constexpr int kGap = 10;

// Used by both the constructor and setInputs so that the two derive the avatar alike. Thinking
// overrides avatarState.
AgentAvatarInputs avatarInputs(const AgentTileInputs& in) {
    return {.shape = in.agent.shape,
            .color = in.agent.color,
            .size = 24,
            .actionState = in.thinking ? AgentActionState::thinking : in.avatarState,
            .followPointer = false};
}

}  // namespace

// _inputs is declared before _avatar and so is initialised first; the avatar must read the member,
// since the parameter has been moved from by then.
AgentTile::AgentTile(AgentTileInputs inputs, QWidget* parent)
    : QAbstractButton(parent),
      _inputs(std::move(inputs)),
      _avatar(new AgentAvatarTile(avatarInputs(_inputs), kTileEdge, 10, this)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);  // the hover tint
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _avatar->move(kPadding, kPadding);
    setText(_inputs.agent.name);
}

void AgentTile::setInputs(const AgentTileInputs& inputs) {
    // Equal values stop here, so repeated updates cost no repaint.
    if (inputs == _inputs) return;
    _inputs = inputs;
    _avatar->setInputs(avatarInputs(_inputs));
    // paintEvent draws the name from _inputs; the button's text has to be kept in step for
    // accessibility, which reads it.
    setText(_inputs.agent.name);
    _avatar->avatar()->backdropChanged();  // selection and badges are painted beneath it
    update();
}

// A request for input wins over completion, and completion is not shown on the selected row.
AgentTile::Badge AgentTile::badge() const {
    if (_inputs.needsInput) return Badge::needsInput;
    if (_inputs.completed && !_inputs.selected) return Badge::completed;
    return Badge::none;
}

QSize AgentTile::sizeHint() const {
    return {240, kTileEdge + 2 * kPadding};
}

void AgentTile::paintEvent(QPaintEvent* event) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const auto& styles = ui::AppTheme::textStylesOrCompact(this);
    paint::SmoothPainter p(this);
    // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (_inputs.selected) {
        p.setPen(QPen(scheme.outlineVariant, 1));
        p.setBrush(scheme.surface);
        p.drawRoundedRect(box, 12, 12);
    } else if (underMouse() || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(scheme.onSurface, 0.04));
        p.drawRoundedRect(box, 12, 12);
    }

    // The badge sits on the avatar square's top right corner, ringed in the surface colour.
    const Badge b = badge();
    if (b != Badge::none) {
        const QColor fill = b == Badge::needsInput ? scheme.error : QColor::fromRgba(0xFF10B981);
        const double d = b == Badge::needsInput ? 14 : 9;
        // The centre is at (44, 12), so the 14 px dot spans x 37 to 51 and y 5 to 19.
        const QPointF centre(kPadding + kTileEdge - 2, kPadding + 2);
        const QRectF dot(centre.x() - d / 2, centre.y() - d / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(fill, 0.25));
        p.drawEllipse(dot.adjusted(-2.5, -1.5, 2.5, 3.5));
        p.setPen(QPen(scheme.surface, 1.5));
        p.setBrush(fill);
        p.drawEllipse(dot);
        if (b == Badge::needsInput) {
            QFont f = p.font();
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(dot, Qt::AlignCenter, QStringLiteral("!"));
        }
    }

    const double left = kPadding + kTileEdge + kGap;
    // The avatar's every frame repaints the tile behind it: its texts are shaped only when the
    // repaint reaches them.
    if (!event->rect().intersects(QRect(int(left), 0, width(), height()))) return;
    const double right = width() - kPadding;
    const double lineH = kTileEdge / 2.0;
    ui::AppTextStyle timeStyle = styles.text11;
    const double timeW = _inputs.agent.time.isEmpty() ? 0 : ui::textWidth(_inputs.agent.time, timeStyle) + 1;
    const QColor muted = scheme.onSurfaceVariant;
    if (timeW > 0)
        ui::paintSingleLine(p, QRectF(right - timeW, kPadding, timeW, lineH), _inputs.agent.time, timeStyle,
                            paint::scaleAlpha(muted, 0.8), Qt::AlignRight | Qt::AlignVCenter);
    ui::AppTextStyle nameStyle = styles.text14;
    nameStyle.fontWeight = _inputs.selected ? 600 : 500;
    // At width 240 the right edge is 230; a timeW of 31 ends the name at 193, and without a time
    // it runs to 230.
    const double nameRight = timeW > 0 ? right - timeW - 6 : right;
    ui::paintSingleLine(p, QRectF(left, kPadding, std::max(0.0, nameRight - left), lineH), _inputs.agent.name,
                        nameStyle, scheme.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
    ui::paintSingleLine(p, QRectF(left, kPadding + lineH, std::max(0.0, right - left), lineH),
                        _inputs.agent.snippet, styles.text12, muted, Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace tovik::rovivod_ai
