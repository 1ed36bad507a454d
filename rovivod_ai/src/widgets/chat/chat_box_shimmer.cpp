#include "rovivod_ai/src/widgets/chat/chat_box_shimmer.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_message_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

shimmer::AppShimmer* line(int width, int height, double radius, QWidget* parent) {
    auto* s =
        new shimmer::AppShimmer({.width = double(width), .height = double(height), .radius = radius}, parent);
    // A line wider than its bubble gives way to the bubble.
    s->setMinimumWidth(0);
    // The wanted width is a ceiling, not a fixed size: together with the zero minimum it lets a
    // 340 bar shrink in a narrow bubble but never grow past 340.
    s->setMaximumWidth(width);
    s->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return s;
}

}  // namespace

const QList<ChatBoxShimmer::BubbleSpec>& ChatBoxShimmer::bubbles() {
    static const QList<BubbleSpec> specs{
        {true, {280, 220, 140}}, {false, {210, 130}}, {true, {340, 300, 260, 180}},
        {false, {160}},          {true, {290, 210}},
    };
    return specs;
}

// The avatar bar is 32 by 32, so radius 16 makes it a full circle, while 8 leaves a rounded
// square.
ChatBoxShimmer::ChatBoxShimmer(ArgbColor agentColor, AgentAvatarShape shape, QWidget* parent)
    : QWidget(parent), _avatarRadius(shape == AgentAvatarShape::circle ? 16 : 8) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* provider = new shimmer::ShimmerProvider(nullptr, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(provider);
    auto* body = new QWidget(provider);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(18);
    // HexArgb keeps the alpha in the text put into the style sheet; the default name() would drop
    // it and give opaque colours.
    const QString outline = paint::withAlpha(scheme.outline, 0.30).name(QColor::HexArgb);
    const QString agentFill = paint::withAlpha(scheme.surfaceContainerHighest, 0.35).name(QColor::HexArgb);
    const QString userFill = paint::withAlpha(QColor::fromRgba(agentColor), 0.90).name(QColor::HexArgb);
    for (const BubbleSpec& spec : bubbles()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* frame = new QWidget(body);
        frame->setObjectName(u"shimmerBubble"_s);
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setProperty("agent", spec.agent);
        // The single-corner rule follows the general radius so that it overrides it: 4px at the
        // top left for the agent, at the top right for the user, 16px elsewhere. The object name
        // selector keeps the border off the bars inside.
        frame->setStyleSheet(
            u"#shimmerBubble { background: %1; border: 1px solid %2; border-radius: 16px; %3: 4px; }"_s.arg(
                spec.agent ? agentFill : userFill, outline,
                spec.agent ? u"border-top-left-radius"_s : u"border-top-right-radius"_s));
        auto* lines = new QVBoxLayout(frame);
        lines->setContentsMargins(16, 14, 16, 14);
        lines->setSpacing(8);
        const Qt::Alignment side = spec.agent ? Qt::AlignLeft : Qt::AlignRight;
        for (int w : spec.lines) lines->addWidget(line(w, 12, 4, frame), 0, side);
        lines->addSpacing(2);  // 10 below the lines, with the spacing
        lines->addWidget(line(spec.agent ? 48 : 42, 8, 3, frame), 0, side);
        if (spec.agent) {
            auto* avatarColumn = new QVBoxLayout;
            avatarColumn->setContentsMargins(0, 2, 0, 0);
            avatarColumn->addWidget(line(32, 32, _avatarRadius, body));
            // Holds the avatar at the top when the bubble beside it is taller.
            avatarColumn->addStretch(1);
            row->addLayout(avatarColumn);
            row->addWidget(frame);
            row->addStretch(1);
        } else {
            // A stretch before the frame pushes the user's bubble right; in the agent's row it
            // comes after.
            row->addStretch(1);
            row->addWidget(frame);
        }
        _frames << frame;
        column->addLayout(row);
    }
    // Takes the spare height, so the rows stay together at the top.
    column->addStretch(1);
    auto* providerLayout = new QVBoxLayout(provider);
    providerLayout->setContentsMargins(0, 0, 0, 0);
    providerLayout->addWidget(body);
}

void ChatBoxShimmer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Each bubble is limited by the message width of the space it has.
    const int limit = int(ChatMessageLayout::messageWidth(width() - 40));
    for (QWidget* f : _frames) f->setMaximumWidth(limit);
}

}  // namespace tovik::rovivod_ai::chat
