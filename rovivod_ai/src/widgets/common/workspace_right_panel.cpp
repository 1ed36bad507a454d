/*
 * Shows a fixed 300 px side column with two cards in a scroll area: pills that hand their text to
 * one callback, and agent rows that hand their agent to the other. Data comes in through
 * setInputs, which works out what the pills and rows should show, compares that with what was last
 * shown and rebuilds just the part that differs. Cards, titles and pills read the theme as they
 * paint, while a row restyles its snippet on the theme event.
 */
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/presentation/workspace/workspace_panel_rules.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_tile.h"
#include "rovivod_ai/src/widgets/common/raised_card.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::rovivod_ai {

namespace {

// A card of the panel: surface, radius 16, a faint outline and shadow, inset 14.
class RightPanelCard : public QWidget {
  public:
    // The inset is set by the layout the panel puts on the card; the card itself only paints
    // behind its children.
    explicit RightPanelCard(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRaisedCard(p, this, {.radius = 16, .shadowAlpha = 10, .outlineOpacity = 0.6});
    }
};

// A card's header: its icon in the text colour, drawn at each paint so that a theme switch reaches
// it, 8 before the bold title.
class CardTitle : public QWidget {
  public:
    CardTitle(const QString& iconAsset, const QString& text, QWidget* parent)
        : QWidget(parent), _icon(ui::TovikIcon::svg(iconAsset)) {
        setObjectName(QStringLiteral("rightPanelCardTitle"));
        auto* row = new QHBoxLayout(this);
        // The left margin of 16 + 8 = 24 keeps the label clear of the icon, which is painted and
        // so unknown to the layout.
        row->setContentsMargins(kIcon + 8, 0, 0, 0);
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        f.setPixelSize(14);
        f.setBold(true);
        l->setFont(f);
        row->addWidget(l);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _icon.paint(p, QRectF(0, (height() - kIcon) / 2.0, kIcon, kIcon), kIcon,
                    core::ThemeScope::refOf(this)->scheme.onSurface);
    }

  private:
    static constexpr int kIcon = 16;
    ui::TovikIcon _icon;
};

// Its colours come from the agent's accent and the theme at each paint (a theme switch reaches it).
class SuggestionPill : public QAbstractButton {
  public:
    SuggestionPill(const QString& text, QColor accent, QWidget* parent)
        : QAbstractButton(parent), _accent(accent) {
        // The button's text stays whole here: painting shortens a copy, and suggestionTexts()
        // reads back the full string.
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Medium);
        setFont(f);
        setFixedHeight(34);
        // With its width ignored, a long suggestion cannot widen the card; it is cut with an
        // ellipsis when painted.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto [bg, fg] =
            chat::AgentMessageAccent::suggestionColors(_accent, core::ThemeScope::refOf(this)->scheme);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? bg.darker(106) : bg);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        ui::TovikIcon::svg(QStringLiteral("assets/svgs/arrow_bend_up_left.svg"))
            .paint(p, QRectF(10, (height() - 14) / 2.0, 14, 14), 14, fg);
        p.setPen(fg);
        // The text starts 6 px after the icon (10 + 14 + 6 = 30) and ends 10 px before the right
        // edge, hence 40 off the width: a pill 243 wide leaves 203 for the text.
        p.drawText(QRectF(30, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, width() - 40));
    }

  private:
    QColor _accent;
};

// One button made of child widgets that let the mouse through, so a click anywhere on the row
// reaches it. The row keeps its own copy of the agent and has no way to take a new one: the panel
// replaces the row when the agent or its thinking state changes.
class RecentAgentRow : public QAbstractButton {
  public:
    RecentAgentRow(const AgentItem& agent, bool thinking, QWidget* parent)
        : QAbstractButton(parent), _agent(agent) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(agent.name);
        setFixedHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        _tile = new AgentAvatarTile(
            {.shape = agent.shape,
             .color = agent.color,
             .size = 22,
             .actionState = thinking ? AgentActionState::thinking : AgentActionState::staticAvatar},
            34, 10, this);
        _tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(_tile);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        // One line each, cut with an ellipsis: a long snippet ran past the panel's edge.
        auto* name = chat::chatText(agent.name, nameStyle(), 1, this);
        // An agent without a snippet gets a fixed phrase, so the row still has two lines.
        _snippet = chat::chatText(agent.snippet.isEmpty() ? QStringLiteral("Active agent") : agent.snippet,
                                  snippetStyle(), 1, this);
        _snippet->setObjectName(QStringLiteral("recent-agent-snippet"));
        for (QWidget* l : {static_cast<QWidget*>(name), static_cast<QWidget*>(_snippet)}) {
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        texts->addWidget(name);
        texts->addWidget(_snippet);
        row->addLayout(texts, 1);
    }
    const AgentItem& agent() const { return _agent; }

  protected:
    // QAbstractButton leaves this pure virtual, so it must be defined; the children draw all there
    // is to see.
    void paintEvent(QPaintEvent*) override {}
    bool event(QEvent* e) override {
        // The event still goes on to the base class after the restyle.
        if (e->type() == core::ThemeScope::themeChangedEvent()) restyle();
        return QAbstractButton::event(e);
    }

  private:
    // The name in the theme's text colour (none of its own), the snippet dimmed.
    ui::AppTextStyle nameStyle() const {
        // The invalid colour is a filler that reset() takes out again. With no colour of its own
        // in the style, the name is left out of restyle().
        ui::AppTextStyle style = chat::chatTextStyle(this, 12, 600, QColor());
        style.color.reset();
        return style;
    }
    ui::AppTextStyle snippetStyle() const {
        return chat::chatTextStyle(this, 11, 400, core::ThemeScope::refOf(this)->scheme.onSurfaceVariant);
    }
    void restyle() {
        // Events can arrive while the constructor is still running, before the snippet is made;
        // its null initialiser is what makes this test valid then.
        if (_snippet) _snippet->setStyle(snippetStyle());
    }

    AgentItem _agent;
    AgentAvatarTile* _tile;
    ui::TovikText* _snippet = nullptr;
};

}  // namespace

AgentWorkspaceRightPanel::AgentWorkspaceRightPanel(std::function<void(const QString&)> onSuggestion,
                                                   std::function<void(const AgentItem&)> onAgent,
                                                   QWidget* parent)
    : QWidget(parent), _onSuggestion(std::move(onSuggestion)), _onAgent(std::move(onAgent)) {
    setObjectName(QStringLiteral("workspace-right-panel"));
    setFixedWidth(300);
    auto* outer = new QVBoxLayout(this);
    // The 1 px on the left is where paintEvent draws the divider; the scroll area must not cover
    // it.
    outer->setContentsMargins(1, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Made without a parent, as setWidget() below takes ownership of it.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 18);
    column->setSpacing(14);
    _suggestionsCard = new RightPanelCard(body);
    auto* sc = new QVBoxLayout(_suggestionsCard);
    sc->setContentsMargins(14, 14, 14, 14);
    sc->setSpacing(12);
    sc->addWidget(new CardTitle(QStringLiteral("assets/svgs/lightbulb.svg"), QStringLiteral("Suggestions"),
                                _suggestionsCard));
    _pillList = new QVBoxLayout;
    _pillList->setSpacing(8);
    sc->addLayout(_pillList);
    column->addWidget(_suggestionsCard);
    auto* recent = new RightPanelCard(body);
    auto* rc = new QVBoxLayout(recent);
    rc->setContentsMargins(14, 14, 14, 14);
    rc->setSpacing(12);
    rc->addWidget(new CardTitle(QStringLiteral("assets/svgs/sparkle.svg"),
                                QStringLiteral("Recent Active Agents"), recent));
    _rowList = new QVBoxLayout;
    _rowList->setSpacing(10);
    rc->addLayout(_rowList);
    column->addWidget(recent);
    // Keeps the cards at the top when the panel is taller than they are.
    column->addStretch(1);
    scroll->setWidget(body);
    // The scroll area turns filling on; the column's own surface shows around the cards.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Gives the cards a defined state before any caller sets inputs. _built is still false here,
    // so the equality test does not skip this call.
    setInputs({});
}

QStringList AgentWorkspaceRightPanel::suggestionTexts() const {
    QStringList out;
    // The cast holds because setInputs puts nothing but SuggestionPill objects into _pills.
    for (QWidget* p : _pills) out << static_cast<QAbstractButton*>(p)->text();
    return out;
}

// Passes three gates in order: equal inputs return at once, then the pills and then the rows are
// each compared with what was last shown.
void AgentWorkspaceRightPanel::setInputs(const RightPanelInputs& in) {
    if (_built && in == _inputs) return;
    // Read before _built changes. The first pass must go through even if its results equal the
    // empty initial values: with no suggestions, the card still has to be hidden.
    const bool first = !_built;
    _built = true;
    _inputs = in;
    // The messages change with every streamed word; the pills and rows are built again only when
    // what they show changed (a row's avatar is a mascot, slow to make).
    const QStringList suggestions = workspace::suggestionsOf(in.messages);
    // Part of the comparison because a pill takes its accent at construction: another selected
    // agent can change the colour while the texts stay the same.
    const quint32 accent = workspace::suggestionAccent(in.agents, in.selectedAgentId);
    if (first || suggestions != _shownSuggestions || accent != _shownAccent) {
        _shownSuggestions = suggestions;
        _shownAccent = accent;
        // Deleting a widget also takes it out of its layout, so only the list of pointers is left
        // to clear.
        qDeleteAll(_pills);
        _pills.clear();
        for (const QString& s : suggestions) {
            auto* pill = new SuggestionPill(s, QColor::fromRgba(accent), _suggestionsCard);
            connect(pill, &QAbstractButton::clicked, this, [this, s] {
                if (_onSuggestion) _onSuggestion(s);
            });
            _pillList->addWidget(pill);
            _pills << pill;
        }
        // With nothing to suggest the whole card goes, title included; the agents' card has no
        // such rule and stays.
        _suggestionsCard->setVisible(!suggestions.isEmpty());
    }
    QList<std::pair<AgentItem, bool>> rows;
    // The thinking flag is kept beside the agent because the row's avatar depends on it: an agent
    // that starts thinking gives a different pair, and so new rows.
    for (const AgentItem& a : workspace::recentActiveAgents(in.agents, in.selectedAgentId, in.thinking,
                                                            in.needsInput, in.completed))
        rows.append({a, in.thinking.contains(a.id)});
    // This leaves the function, so a step added after the row loop would not run when the rows are
    // unchanged.
    if (!first && rows == _shownRows) return;
    _shownRows = rows;
    qDeleteAll(_rows);
    _rows.clear();
    for (const auto& [a, thinking] : rows) {
        // The layout moves the row under the card that holds it, so this parent is only the first
        // one.
        auto* row = new RecentAgentRow(a, thinking, this);
        // The handler holds its own copy of the agent, since `rows` is gone by the time of a
        // click.
        connect(row, &QAbstractButton::clicked, this, [this, agent = a] {
            if (_onAgent) _onAgent(agent);
        });
        _rowList->addWidget(row);
        _rows << row;
    }
}

void AgentWorkspaceRightPanel::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QPainter p(this);
    p.fillRect(rect(), scheme.surface);
    // Drawn after the surface, in the strip the layout's left margin leaves free.
    p.fillRect(QRect(0, 0, 1, height()), paint::withAlpha(scheme.outlineVariant, 0.8));
}

}  // namespace tovik::rovivod_ai
