/*
 * Lays out the empty chat pane as a scrolling column of avatar, texts and cards. WelcomeFrame's
 * constructor builds the scroll area and the column first; each view's constructor then appends
 * its widgets from top to bottom and calls setCards() at the place where the cards belong. From
 * then on resizeEvent() passes the usable width to arrange(), which rebuilds the grid when the
 * cards switch between stacked and side by side. Taps leave through the callbacks given to the
 * constructors.
 */
#include "rovivod_ai/src/widgets/chat/welcome_views.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// One card of either view: icon tile, title, description; a prompt card also has the arrow,
// a hover tint and a tap.
class WelcomeCard : public QWidget {
  public:
    // The prompt flag decides the look, such as the object name and the arrow, while a non-empty
    // onTap decides the behaviour: pointing hand, tap filter and hover tint. The two are
    // independent, so a clickable prompt card needs both.
    WelcomeCard(char32_t icon, const QString& title, const QString& description, bool prompt,
                std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _onTap(std::move(onTap)) {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        _accent = scheme.primary;
        _outline = scheme.outlineVariant;
        _surface = scheme.surface;
        setObjectName(prompt ? u"welcomePromptCard"_s : u"capabilityCard"_s);
        setAttribute(Qt::WA_StyledBackground);
        setAccessibleName(title);
        if (_onTap) {
            setCursor(Qt::PointingHandCursor);
            installEventFilter(new ui::TapFilter(this, _onTap));
        }
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addWidget(
            new IconTile(QSize(34, 34),
                         {.color = paint::withAlpha(_accent, 0.12), .radii = ui::CornerRadii::all(10)},
                         ui::TovikIcon::material(icon).withSize(18).withColor(_accent), this),
            0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(chatText(title, chatTextStyle(this, 14, 600, scheme.onSurface), 1, this));
        texts->addWidget(chatText(description, chatTextStyle(this, 11, 400, scheme.onSurfaceVariant),
                                  prompt ? 2 : 0, this));
        row->addLayout(texts, 1);
        if (prompt)
            row->addWidget(new IconTile(QSize(14, 14), {},
                                        ui::TovikIcon::material(ChatIcons::arrowOutward)
                                            .withSize(14)
                                            .withColor(scheme.onSurfaceVariant),
                                        this),
                           0, Qt::AlignTop);
        restyle();
    }

  protected:
    void enterEvent(QEnterEvent*) override {
        // Without a tap _hover stays false, so a capability card keeps its surface colour under
        // the pointer.
        _hover = _onTap != nullptr;
        restyle();
    }
    void leaveEvent(QEvent*) override {
        _hover = false;
        restyle();
    }
    // A press on a card without a tap is left unaccepted, so Qt offers it to the parent widget.
    void mousePressEvent(QMouseEvent* e) override { e->setAccepted(_onTap != nullptr); }

  private:
    // The selector names this object so that the border and fill do not spread to the child labels
    // and icon tiles. The fill is written with its alpha (HexArgb), since the hover colour is the
    // accent at 0.08 opacity and would turn opaque as plain RGB.
    void restyle() {
        const QColor fill = _hover ? paint::withAlpha(_accent, 0.08) : _surface;
        setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"_s.arg(
            objectName(), fill.name(QColor::HexArgb), _outline.name()));
    }
    std::function<void()> _onTap;
    QColor _accent, _outline, _surface;
    bool _hover = false;
};

}  // namespace

// Built once on first use and shared by reference. The order matters to the layout: the first two
// items share the top row on a wide pane and the third spans the row below. The card shows title
// and description, while prompt is the text handed to onPrompt.
const QList<WelcomePromptItem>& welcomePrompts() {
    static const QList<WelcomePromptItem> items{
        {u"Browse the Web"_s, u"Open a webpage, extract content, or save as HTML"_s,
         u"Go to wikipedia.org and download the page as html on downloads folder"_s,
         ChatIcons::travelExplore},
        {u"System Performance"_s, u"Check CPU, RAM, battery, and network status"_s,
         u"Show my system info, available memory, and battery status"_s, ChatIcons::speed},
        {u"Manage Local Files"_s, u"List Downloads, search documents, or inspect directories"_s,
         u"List the files in my Downloads folder and find recent documents"_s, ChatIcons::folderOpen},
    };
    return items;
}

// The name is trimmed before the test, so "  Ada " gives "How can Ada help you?" and a name of
// spaces counts as blank.
QString welcomeTitle(const QString& agentName) {
    const QString name = text::trim(agentName);
    return u"How can "_s + (name.isEmpty() ? u"AI Assistant"_s : name) + u" help you?"_s;
}

QString welcomeSubtitle(const QString& snippet) {
    const QString s = text::trim(snippet);
    return s.isEmpty()
               ? u"Select a sample prompt below or type your request to automate tasks, browse the web, "
                 u"and manage files."_s
               : s;
}

bool welcomeCardsSideBySide(int availableWidth) {
    return availableWidth > 520;
}

// --- frame

WelcomeFrame::WelcomeFrame(QWidget* parent) : QWidget(parent), _content(new QWidget), _cardArea(nullptr) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 32, 24, 32);
    centre->addStretch(1);
    _content->setMaximumWidth(640);
    _content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The content outweighs the two stretches 100 to 1, so it takes nearly all the width until it
    // reaches 640; the rest is then split evenly and keeps it centred.
    centre->addWidget(_content, 100);
    centre->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll);
}

// Adds the card area at the current end of the column, so a view must append what belongs above
// before this call and what belongs below after it. Reparenting hands the cards to the area, which
// then owns them.
void WelcomeFrame::setCards(QList<QWidget*> cards) {
    _cards = std::move(cards);
    _cardArea = new QWidget(_content);
    _cardArea->setObjectName(u"welcomeCardArea"_s);
    static_cast<QVBoxLayout*>(_content->layout())->addWidget(_cardArea);
    for (QWidget* c : _cards) c->setParent(_cardArea);
    // Width 0 is not above 520, so the cards start stacked and have a layout before the first
    // resize brings the real width.
    arrange(0);
}

// The _arranged flag lets the first call build the grid even though its result equals the initial
// _sideBySide of false; later calls do work only when the mode flips. A resize before setCards()
// finds no area and returns.
void WelcomeFrame::arrange(int width) {
    if (!_cardArea) return;
    const bool side = welcomeCardsSideBySide(width);
    if (_arranged && side == _sideBySide) return;
    _arranged = true;
    _sideBySide = side;
    // A widget holds one layout, so the old grid goes first. Deleting it leaves the cards alive,
    // because they are children of _cardArea.
    delete _cardArea->layout();
    auto* grid = new QGridLayout(_cardArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(side ? 12 : 10);
    // With three cards side by side, card 0 goes to row 0 column 0, card 1 to row 0 column 1, and
    // card 2 to row 1 across both columns. Stacked, they take rows 0, 1 and 2, each across both
    // columns.
    for (qsizetype i = 0; i < _cards.size(); ++i) {
        if (side && i < 2)
            grid->addWidget(_cards[i], 0, int(i));
        else if (side)
            grid->addWidget(_cards[i], int(i) - 1, 0, 1, 2);
        else
            grid->addWidget(_cards[i], int(i), 0, 1, 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

// The 48 is the left and right margin of 24 that the constructor sets. A frame 568 wide leaves 520
// and stacks; 569 leaves 521 and goes side by side; 800 leaves 752, cut to 640.
void WelcomeFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The card area gets the content width: at most 640, less the side insets.
    arrange(std::min(640, width() - 48));
}

// --- views

AgentWelcomeView::AgentWelcomeView(const QString& name, const QString& subtitle, ArgbColor color,
                                   AgentAvatarShape shape, std::function<void(const QString&)> onPrompt,
                                   QWidget* parent)
    : WelcomeFrame(parent), _title(welcomeTitle(name)), _subtitle(welcomeSubtitle(subtitle)) {
    setObjectName(u"agentWelcomeView"_s);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* column = static_cast<QVBoxLayout*>(content()->layout());
    auto* avatar = new AgentAvatarWidget({.shape = shape,
                                          .color = color,
                                          .size = 72,
                                          .actionState = AgentActionState::idle,
                                          .followPointer = true},
                                         content());
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto* title =
        chatText(_title, chatTextStyle(this, 18, 700, scheme.onSurface), 0, content(), Qt::AlignHCenter);
    title->setObjectName(u"welcomeTitle"_s);
    column->addWidget(title);
    column->addSpacing(8);
    auto* sub = chatText(_subtitle, chatTextStyle(this, 16, 400, paint::withAlpha(scheme.onSurface, 0.6)), 0,
                         content(), Qt::AlignHCenter);
    sub->setObjectName(u"welcomeSubtitle"_s);
    column->addWidget(sub);
    column->addSpacing(32);
    auto* header = new QWidget(content());
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addStretch(1);
    h->addWidget(new IconTile(
        QSize(15, 15), {},
        ui::TovikIcon::material(ChatIcons::autoAwesome).withSize(15).withColor(scheme.primary), header));
    h->addWidget(chatText(u"SUGGESTED PROMPTS"_s,
                          chatTextStyle(this, 11, 700, paint::withAlpha(scheme.onSurface, 0.6)), 1, header));
    h->addStretch(1);
    column->addWidget(header);
    column->addSpacing(16);
    QList<QWidget*> cards;
    for (const WelcomePromptItem& item : welcomePrompts()) {
        // The callback holds copies of the prompt and of onPrompt, since it outlives this
        // constructor. It is not empty itself, so the card stays clickable even if onPrompt is
        // empty, and the tap then does nothing.
        const QString prompt = item.prompt;
        cards << new WelcomeCard(
            item.icon, item.title, item.description, true,
            [onPrompt, prompt] {
                if (onPrompt) onPrompt(prompt);
            },
            content());
    }
    setCards(cards);
    column->addStretch(1);
}

AgentFirstRunView::AgentFirstRunView(std::function<void()> onCreate, QWidget* parent) : WelcomeFrame(parent) {
    setObjectName(u"agentFirstRunView"_s);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* column = static_cast<QVBoxLayout*>(content()->layout());
    // No agent exists yet to supply a colour, so the avatar takes the theme's primary.
    column->addWidget(new AgentAvatarWidget({.shape = AgentAvatarShape::circle,
                                             .color = scheme.primary.rgba(),
                                             .size = 72,
                                             .actionState = AgentActionState::idle,
                                             .followPointer = true},
                                            content()),
                      0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(chatText(u"Create your first agent"_s, chatTextStyle(this, 18, 700, scheme.onSurface),
                               0, content(), Qt::AlignHCenter));
    column->addSpacing(8);
    column->addWidget(
        chatText(u"An agent can browse the web, work with your files, and run tasks on this device."_s,
                 chatTextStyle(this, 16, 400, paint::withAlpha(scheme.onSurface, 0.6)), 0, content(),
                 Qt::AlignHCenter));
    column->addSpacing(28);
    const std::tuple<QString, QString, char32_t> capabilities[] = {
        {u"Browse the web"_s, u"Open pages, pull content, and save what you find."_s,
         ChatIcons::travelExplore},
        {u"Manage local files"_s, u"Search folders, read documents, and organize downloads."_s,
         ChatIcons::folderOpen},
        {u"Check this device"_s, u"Look up memory, battery, apps, and running tasks."_s, ChatIcons::speed},
    };
    QList<QWidget*> cards;
    // With prompt false and an empty callback these cards have no arrow, hand cursor or hover
    // tint: they inform and do not act.
    for (const auto& [title, description, icon] : capabilities)
        cards << new WelcomeCard(icon, title, description, false, {}, content());
    setCards(cards);
    column->addSpacing(28);
    ui::TovikAppButton::Options o;
    o.width = 220;
    o.height = 44;
    o.expand = false;
    o.borderRadius = ui::CornerRadii::all(12);
    o.prefix = ui::TovikIcon::material(ChatIcons::add).withSize(18);
    o.labelStyle = chatTextStyle(this, 14, 500, scheme.onPrimary);
    auto* create = ui::TovikAppButton::elevated(u"Create agent"_s, std::move(onCreate), o);
    create->setParent(content());
    create->setObjectName(u"createAgentButton"_s);
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace tovik::rovivod_ai::chat
