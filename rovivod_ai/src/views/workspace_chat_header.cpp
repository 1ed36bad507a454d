/*
 * Builds the row above a chat once and refreshes it per agent through setAgent. The label may hold
 * a shortened name, so the full one is kept in its tooltip, and title() reads it back from there;
 * until setAgent has run, title() is empty.
 */
#include "rovivod_ai/src/views/workspace_chat_header.h"

#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"
#include "ui_kit/components/buttons/tovik_app_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

WorkspaceChatHeader::WorkspaceChatHeader(std::function<void()> onMoreOptions, std::function<void()> onBack,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"workspaceChatHeader"_s);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    // Created without a parent: addWidget below hands it to this header, which then owns it.
    _back = new ui::TovikBackButton([onBack] {
        if (onBack) onBack();
    }, 36.0);
    _back->setObjectName(u"chatBack"_s);
    row->addWidget(_back);
    _avatar = new AgentAvatarWidget({.size = 32, .actionState = AgentActionState::staticAvatar}, this);
    row->addWidget(_avatar);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    _name = new QLabel(this);
    // Plain text shows markup characters in an agent's name as they were typed.
    _name->setTextFormat(Qt::PlainText);
    _name->setObjectName(u"chatHeaderName"_s);
    QFont f = _name->font();
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    _name->setFont(f);
    names->addWidget(_name);
    names->addWidget(chat::chatText(u"Your personal research assistant"_s,
                                    chat::chatTextStyle(this, 12, 400, scheme.onSurfaceVariant), 1, this));
    row->addLayout(names, 1);
    ui::TovikAppButton::Options o;
    auto* more = ui::TovikAppButton::icon(ui::TovikIcon::material(0xe5d4), [onMoreOptions] {
        if (onMoreOptions) onMoreOptions();
    }, o);
    more->setToolTip(u"More Options"_s);
    more->setAccessibleName(u"More Options"_s);
    more->setObjectName(u"chatMoreOptions"_s);
    row->addWidget(more);
}

void WorkspaceChatHeader::setAgent(const AgentItem& agent, AgentActionState state) {
    // The name is cut to the width the header has at the time of the call, less 160, but is given
    // at least 120: a header 400 wide leaves 240 for it, one 200 wide leaves 120.
    _name->setText(_name->fontMetrics().elidedText(agent.name, Qt::ElideRight, std::max(120, width() - 160)));
    _name->setToolTip(agent.name);
    _avatar->setInputs({.shape = agent.shape, .color = agent.color, .size = 32, .actionState = state});
}

void WorkspaceChatHeader::setBackVisible(bool visible) { _back->setVisible(visible); }

QString WorkspaceChatHeader::title() const { return _name->toolTip(); }

}  // namespace tovik::rovivod_ai
