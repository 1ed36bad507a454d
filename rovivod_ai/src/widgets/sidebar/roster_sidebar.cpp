/*
 * Builds the roster pane from painted tabs, a filterable agent list, the scheduler page and a user
 * tile. State enters by three routes: setInputs() brings the roster from the owner,
 * RosterPanelCubit's stream brings the tab, and the filter cubit's stream brings the search text.
 * These end in renderTab() or renderList(), which compare the new state with what is shown and
 * change the widgets to match. User actions leave through the RosterSidebarActions callbacks or
 * the cubits. Callbacks may be unset, so they are tested before the call.
 */
#include "rovivod_ai/src/widgets/sidebar/roster_sidebar.h"

#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/presentation/cubit/agent_roster_filter_cubit.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "rovivod_ai/src/widgets/sidebar/scheduler_panel.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/states/no_internet_widget.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

// --- Tabs ----------------------------------------------------------------------------------------

class RosterTabBar : public QWidget {
  public:
    // The bar reports a click through onSelect and leaves its own tab as it was. The highlight
    // moves when the sidebar's renderTab() calls setTab() with the cubit's state.
    explicit RosterTabBar(std::function<void(RosterPanelTab)> onSelect, QWidget* parent)
        : QWidget(parent), _onSelect(std::move(onSelect)) {
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        setObjectName(u"rosterTabBar"_s);
        _anim = new QVariantAnimation(this);
        _anim->setDuration(200);
        // _pos runs from 0 (Agents) to 1 (Scheduler), and paintEvent() places the highlight by it,
        // so each animation step needs a repaint.
        connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _pos = v.toDouble();
            update();
        });
    }
    void setTab(RosterPanelTab tab) {
        const double to = tab == RosterPanelTab::agents ? 0 : 1;
        // With the tab unchanged and nothing running, the highlight snaps to its place.
        // renderTab() calls this for every roster state, so an unrelated state change must not
        // start a slide.
        if (_tab == tab && _anim->state() != QAbstractAnimation::Running) {
            _pos = to;
            update();
            return;
        }
        _tab = tab;
        _anim->stop();
        // The slide starts from the painted position, not from 0 or 1. A switch back at _pos 0.4
        // returns from 0.4 without a jump.
        _anim->setStartValue(_pos);
        _anim->setEndValue(to);
        _anim->start();
    }
    RosterPanelTab tab() const { return _tab; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        // The half pixel inset centres the 1 px outline on whole pixels and keeps it inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(box, 12, 12);
        p.strokePath(outline, QPen(scheme.outlineVariant, 1));
        // The cells share what is left after a 4 px margin on both sides. At width 300 the box is
        // 299 wide and half is 145.5, so at _pos 1 the fill runs from 150 to 295.5, 4 px short of
        // the box's right edge.
        const double half = (box.width() - 8) / 2;
        const QRectF fill(box.left() + 4 + _pos * half, box.top() + 4, half, box.height() - 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF2E3136));
        p.drawRoundedRect(fill, 9, 9);
        const char* labels[] = {"Agents", "Scheduler"};
        for (int i = 0; i < 2; ++i) {
            const QRectF cell(box.left() + 4 + i * half, box.top() + 4, half, box.height() - 8);
            // The label colours follow _tab and switch at once, while the fill behind them is
            // still sliding.
            const bool selected = (i == 0) == (_tab == RosterPanelTab::agents);
            const QColor ink = selected ? QColor(Qt::white) : scheme.onSurface;
            ui::paintSingleLine(p, cell, QString::fromLatin1(labels[i]),
                                chat::chatTextStyle(this, 14, 600, ink), ink, Qt::AlignCenter);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The bar is split at its middle, margins included: at width 300, x = 149 picks Agents and
        // x = 150 picks Scheduler.
        const RosterPanelTab picked =
            e->position().x() < width() / 2.0 ? RosterPanelTab::agents : RosterPanelTab::scheduler;
        if (_onSelect) _onSelect(picked);
    }

  private:
    std::function<void(RosterPanelTab)> _onSelect;
    RosterPanelTab _tab = RosterPanelTab::agents;
    double _pos = 0;
    QVariantAnimation* _anim;
};

// --- User tile -----------------------------------------------------------------------------------

// `_onSurface`: drawn in the theme's surface colour (over a background of the caller's), read at
// each paint so that a theme switch reaches it.
class UserCircle : public QAbstractButton {
  public:
    // Public so that UserProfileTile::setBackground() can change it in place. Writing it does not
    // repaint, so the writer calls update() as well.
    bool _onSurface;
    explicit UserCircle(bool onSurface, QWidget* parent) : QAbstractButton(parent), _onSurface(onSurface) {
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setToolTip(u"Settings"_s);
        setAccessibleName(u"Settings"_s);
        setObjectName(u"userCircle"_s);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(_onSurface ? scheme.surface : scheme.surfaceContainerHighest);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        ui::paintSingleLine(p, rect(), text(), chat::chatTextStyle(this, 14, 600, scheme.onSurface),
                            scheme.onSurface, Qt::AlignCenter);
    }
};

// "Connect apps" with three small app tiles at its right end.
class ConnectAppsPill : public QAbstractButton {
  public:
    bool _onSurface;
    // The label is set as the button's text, which paintEvent() draws itself. The expanding policy
    // and the row's stretch of 1 let the pill take the width that the circle leaves.
    explicit ConnectAppsPill(bool onSurface, QWidget* parent)
        : QAbstractButton(parent), _onSurface(onSurface) {
        setFixedHeight(36);
        setCursor(Qt::PointingHandCursor);
        setToolTip(u"Connect apps"_s);
        setText(u"Connect apps"_s);
        setObjectName(u"connectAppsPill"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        QPainterPath pill;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
        p.fillPath(pill, _onSurface ? scheme.surface : scheme.surfaceContainerLow);
        // The label stops 70 px before the right edge. The first app tile starts at 64 px from it,
        // which leaves a gap of 6 px.
        ui::paintSingleLine(p, box.adjusted(14, 0, -70, 0), text(),
                            chat::chatTextStyle(this, 14, 500, scheme.onSurface), scheme.onSurface,
                            Qt::AlignVCenter | Qt::AlignLeft);
        // Drive, Slack and Calendar, each in its own colour, overlapping.
        const QColor marks[] = {QColor(0xFF1FA463), QColor(0xFF611F69), QColor(0xFF4285F4)};
        const char32_t glyphs[] = {0xe2c7, 0xe0b7, 0xe935};
        for (int i = 0; i < 3; ++i) {
            // The tiles are 22 px wide but only 16 px apart, so neighbours overlap by 6 px and a
            // later tile covers the edge of the one before. The last starts 32 px from the right
            // edge and ends 10 px from it, clear of the pill's round end.
            const QRectF tile(box.right() - 64 + i * 16, box.top() + 7, 22, 22);
            p.setPen(QPen(scheme.outlineVariant, 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(tile, 6, 6);
            ui::TovikIcon::material(glyphs[i]).paint(p, tile, 14, marks[i]);
        }
    }
};

// A given background means the tile lies on the caller's colour, so both buttons switch to the
// surface colour to stand out from it. The two callbacks are copied into the click handlers and
// may be empty.
UserProfileTile::UserProfileTile(std::function<void()> onSettings, std::function<void()> onConnectApps,
                                 std::optional<QColor> background, QWidget* parent)
    : QWidget(parent), _background(background) {
    setObjectName(u"userProfileTile"_s);
    auto* row = ui::hbox(this, 10, QMargins(12, 10, 12, 10));
    _circle = new UserCircle(background.has_value(), this);
    connect(_circle, &QAbstractButton::clicked, this, [onSettings] {
        if (onSettings) onSettings();
    });
    row->addWidget(_circle);
    auto* pill = new ConnectAppsPill(background.has_value(), this);
    _pill = pill;
    connect(pill, &QAbstractButton::clicked, this, [onConnectApps] {
        if (onConnectApps) onConnectApps();
    });
    row->addWidget(pill, 1);
    // Missing initials arrive as an empty string or as "?", and both show as "G".
    auto refresh = [this] {
        const QString initials = core::UserProvider::initials();
        _circle->setText(initials.isEmpty() || initials == u"?"_s ? u"G"_s : initials);
        _circle->update();
    };
    refresh();
    QPointer<UserProfileTile> self(this);
    // User changes rerun refresh(). It captures the raw this pointer, so the QPointer is checked
    // before it runs.
    _user = core::UserProvider::userStream().listen([self, refresh](const std::optional<core::UserEntity>&) {
        if (self) refresh();
    });
}

UserProfileTile::~UserProfileTile() {
    // Ends the user stream's calls into this tile before its members go.
    _user.cancel();
}

// The colour lives in three places: this tile's own fill and the _onSurface flag of both buttons.
// They must change together, or the buttons would be drawn for the wrong background.
void UserProfileTile::setBackground(std::optional<QColor> background) {
    if (background == _background) return;
    _background = background;
    _circle->_onSurface = background.has_value();
    // The header knows the pill just as a QAbstractButton, since its class is local to this file.
    // The constructor stores a ConnectAppsPill here and nothing replaces it, which makes the cast
    // valid.
    static_cast<ConnectAppsPill*>(_pill)->_onSurface = background.has_value();
    _circle->update();
    _pill->update();
    update();
}

QString UserProfileTile::circleText() const {
    return _circle->text();
}

void UserProfileTile::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QPainter p(this);
    p.fillRect(rect(), _background.value_or(scheme.surface));
    // The 1 px line at the top separates the tile from the list when both have the surface colour.
    // On a caller's background it is left out.
    if (!_background) p.fillRect(QRect(0, 0, width(), 1), scheme.outlineVariant);
}

// --- Sidebar -------------------------------------------------------------------------------------

AgentRosterSidebar::AgentRosterSidebar(std::shared_ptr<RosterPanelCubit> roster,
                                       std::shared_ptr<RovivodAiBloc> bloc, RosterSidebarActions actions,
                                       std::function<QWidget*()> firstRun, std::optional<QColor> background,
                                       QWidget* parent)
    : QWidget(parent),
      _roster(std::move(roster)),
      _actions(std::move(actions)),
      _firstRun(std::move(firstRun)),
      _background(background),
      _filter(std::make_shared<AgentRosterFilterCubit>()) {
    setObjectName(u"agentRosterSidebar"_s);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* column = ui::vbox(this, 0);

    auto* top = ui::vbox(nullptr, 12, QMargins(16, 16, 16, 8));
    auto* back = new ui::TovikBackButton([this] {
        if (_actions.onBack) _actions.onBack();
    });
    back->setObjectName(u"rosterBack"_s);
    top->addWidget(back, 0, Qt::AlignLeft);
    // A click goes to the cubit first. The bar and the page below then follow its state through
    // renderTab(), so they cannot disagree about the tab.
    _tabs = new RosterTabBar([this](RosterPanelTab tab) { _roster->selectTab(tab); }, this);
    top->addWidget(_tabs);
    column->addLayout(top);

    auto* stackHost = new QWidget(this);
    // Page order matters: the agents page is added first (index 0) and the scheduler second (index
    // 1), and renderTab() selects them by these numbers.
    _stack = new QStackedLayout(stackHost);
    column->addWidget(stackHost, 1);

    // Agents tab.
    auto* agents = new QWidget(stackHost);
    agents->setObjectName(u"agentsPanel"_s);
    auto* av = ui::vbox(agents, 10, QMargins(16, 4, 16, 8));
    _heading = chat::chatText(u"Agents"_s, chat::chatTextStyle(this, 18, 700, scheme.onSurface), 1, agents);
    av->addWidget(_heading);
    av->addWidget(_subheading =
                      chat::chatText(u"Chat with your agents"_s,
                                     chat::chatTextStyle(this, 12, 400, scheme.onSurfaceVariant), 1, agents));
    ui::TovikAppButton::Options newOptions;
    newOptions.prefix = ui::TovikIcon::svg(u"assets/svgs/plus.svg"_s).withSize(18);
    newOptions.width = ui::kInfiniteWidth;
    auto* create = ui::TovikAppButton::elevated(
        u"New Agent"_s,
        [this] {
            if (_actions.onCreate) _actions.onCreate();
        },
        newOptions);
    create->setObjectName(u"newAgent"_s);
    av->addWidget(create);

    auto* clear = new QLabel;
    clear->setObjectName(u"clearFilter"_s);
    clear->setPixmap(ui::iconPixmap(ui::TovikIcon::svg(u"assets/svgs/x.svg"_s), 16, scheme.onSurfaceVariant,
                                    devicePixelRatioF()));
    clear->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches for the mouse release on this icon.
    clear->installEventFilter(this);
    _clear = clear;
    auto* magnifier = new QLabel;
    magnifier->setPixmap(ui::iconPixmap(ui::TovikIcon::svg(u"assets/svgs/magnifying_glass.svg"_s), 16,
                                        scheme.onSurfaceVariant, devicePixelRatioF()));
    ui::TovikInputField::Options f;
    f.hintText = u"Filter recent agents..."_s;
    f.prefix = magnifier;
    f.suffix = clear;
    // Typing changes the cubit's text, not the list. The list is redrawn when the filter stream
    // reports the new state to renderList().
    f.onChanged = [this](const QString& text) { _filter->controller().setText(text); };
    _filterField = new ui::TovikInputField(std::move(f), agents);
    _filterField->setObjectName(u"agentFilter"_s);
    av->addWidget(_filterField);
    // Starts hidden to match the empty query. From then on renderList() shows or hides it.
    clear->hide();

    auto* listHost = new QWidget(agents);
    _listStack = new QStackedLayout(listHost);
    _list = new QScrollArea(listHost);
    _list->setObjectName(u"agentList"_s);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    _list->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    auto* rows = new QWidget;
    _rows = ui::vbox(rows, 2);
    _spinner = new ui::TovikSpinner(8, scheme.onSurfaceVariant, rows);
    _spinner->setFixedSize(40, 28);
    _spinner->hide();
    // The spinner and the stretch are the fixed tail of this layout. renderList() inserts tiles at
    // indexes from 0 up, which keeps the spinner below the last tile and the rows pushed to the
    // top.
    _rows->addWidget(_spinner, 0, Qt::AlignHCenter);
    _rows->addStretch(1);
    _list->setWidget(rows);
    // The scroll area turns filling on; the rows show the sidebar's own colour between them.
    rows->setAutoFillBackground(false);
    _listStack->addWidget(_list);
    _empty = new QLabel(listHost);
    _empty->setTextFormat(Qt::PlainText);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setObjectName(u"agentListEmpty"_s);
    _empty->setStyleSheet(u"color: %1;"_s.arg(scheme.onSurfaceVariant.name()));
    _listStack->addWidget(_empty);
    av->addWidget(listHost, 1);
    _stack->addWidget(agents);

    _scheduler = new SchedulerPanel(_roster, bloc, stackHost);
    auto* schedulerBox = new QWidget(stackHost);
    auto* sv = new QVBoxLayout(schedulerBox);
    sv->setContentsMargins(16, 4, 16, 8);
    sv->addWidget(_scheduler);
    _stack->addWidget(schedulerBox);

    _userTile = new UserProfileTile(
        [this] {
            if (_actions.onSettings) _actions.onSettings();
        },
        [this] {
            if (_actions.onConnectApps) _actions.onConnectApps();
        },
        _background, this);
    column->addWidget(_userTile);

    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    // A list shorter than its viewport cannot be scrolled, so valueChanged alone would not ask for
    // more agents. A range change, such as after new rows or a resize, checks again.
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { onScroll(); });
    QPointer<AgentRosterSidebar> self(this);
    _rosterSub = _roster->stream().listen([self](const RosterPanelState&) {
        if (self) self->renderTab();
    });
    _filterSub = _filter->stream().listen([self](const AgentRosterFilterState&) {
        if (self) self->renderList();
    });
    // Both parts are drawn once by hand so that the pane does not depend on a first stream event.
    // _inputs is still at its defaults here, so the list shows the first run view or the empty
    // text until setInputs() brings agents.
    renderTab();
    renderList();
}

// The subscriptions end before the filter closes, so nothing calls back into a sidebar that is
// being destroyed. The filter was created by this object and is closed here; the roster cubit is
// shared with the caller and stays open.
AgentRosterSidebar::~AgentRosterSidebar() {
    _rosterSub.cancel();
    _filterSub.cancel();
    _filter->close();
}

// These labels hold colours fixed when they were styled, unlike the painted parts, which read the
// theme at each paint. The null checks cover a theme event that comes before the constructor has
// built them.
void AgentRosterSidebar::restyleHeading() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    if (_heading) _heading->setStyle(chat::chatTextStyle(this, 18, 700, scheme.onSurface));
    if (_subheading) _subheading->setStyle(chat::chatTextStyle(this, 12, 400, scheme.onSurfaceVariant));
    if (_empty) _empty->setStyleSheet(u"color: %1;"_s.arg(scheme.onSurfaceVariant.name()));
}

bool AgentRosterSidebar::event(QEvent* e) {
    if (e->type() == core::ThemeScope::themeChangedEvent()) restyleHeading();
    return QWidget::event(e);
}

bool AgentRosterSidebar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _clear && event->type() == QEvent::MouseButtonRelease) {
        // Both sides are cleared: the cubit's search, which decides the rows, and the text the
        // user sees in the field. Returning true ends the release event here.
        _filter->clearSearch();
        _filterField->setText(QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AgentRosterSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), _background.value_or(core::ThemeScope::refOf(this)->scheme.surface));
}

void AgentRosterSidebar::setBackground(std::optional<QColor> background) {
    // The workspace sets it on every state it shows (each step of a reply): repainting the whole
    // roster for an unchanged colour cost the chat a frame each time.
    if (background == _background) return;
    _background = background;
    // The user tile paints its own background and sets its buttons by it, so repainting the
    // sidebar alone would leave it in the old colour.
    _userTile->setBackground(background);
    update();
}

void AgentRosterSidebar::setInputs(const RosterSidebarInputs& inputs) {
    // Equal inputs are skipped only while tiles exist. Without tiles the call renders again, which
    // also rebuilds an offline or first run view.
    if (inputs == _inputs && !_tiles.isEmpty()) return;
    _inputs = inputs;
    renderList();
    // The exchange keeps the new flag and yields the old one, so that the end of a page load
    // (true, then false) can be told from a plain update.
    const bool was = std::exchange(_wasLoadingMore, inputs.isLoadingMoreAgents);
    if (was && !inputs.isLoadingMoreAgents && inputs.hasMoreAgents) {
        QPointer<AgentRosterSidebar> self(this);
        // A finished page may still leave the end of the list in view, with no scroll to trigger
        // the next one. The check waits for the event loop so that the new rows can be laid out
        // and the scroll range is up to date.
        QTimer::singleShot(0, this, [self] {
            if (self) self->onScroll();
        });
    }
}

void AgentRosterSidebar::renderTab() {
    const RosterPanelTab tab = _roster->state().tab;
    _tabs->setTab(tab);
    // The page is switched only on a real change. _shownTab starts at -1, which matches no tab, so
    // the first call sets the page.
    if (_shownTab == int(tab)) return;
    _shownTab = int(tab);
    _stack->setCurrentIndex(tab == RosterPanelTab::agents ? 0 : 1);
}

QString AgentRosterSidebar::emptyText() const {
    // The label keeps its last text while another page is shown, so the text counts only when the
    // label is the current page.
    return _listStack->currentWidget() == _empty ? _empty->text() : QString();
}

bool AgentRosterSidebar::showsLoadMoreSpinner() const {
    // Asks whether the spinner itself was hidden, not whether it is on screen. The answer
    // therefore holds even when the sidebar is not shown.
    return !_spinner->isHidden();
}

// Brings the list in line with _inputs and the filter in four steps: update or create tiles, drop
// those no longer listed, reorder the layout if needed, then choose the page. It is run again for
// each change, so it reuses tiles instead of building them anew.
void AgentRosterSidebar::renderList() {
    const QString typed = _filter->state().query;
    // The raw text decides the clear icon and the trimmed text the rest. Two typed spaces show the
    // icon, yet count here as no query.
    _clear->setVisible(!typed.isEmpty());
    const QString query = typed.trimmed();
    const QList<AgentItem> filtered = _filter->state().filterAgents(_inputs.agents);
    // The spinner is left out during a search, so a search without matches gets its message even
    // while a page loads.
    const bool loader = _inputs.isLoadingMoreAgents && query.isEmpty();

    // Rows are kept by agent id, so that an avatar's thinking ends in its burst.
    QList<AgentTile*> order;
    QSet<QString> ids;
    for (const AgentItem& agent : filtered) {
        // An id gets one tile. If the roster holds the same id twice, the first entry wins; a
        // second would put the same widget into the order twice.
        if (ids.contains(agent.id)) continue;
        ids.insert(agent.id);
        const bool selected = agent.id == _inputs.selectedAgentId;
        // An agent thinks if its id is in the set, or if it is the selected one and the selected
        // agent's own flag is set.
        const bool thinking = _inputs.thinkingIds.contains(agent.id) || (selected && _inputs.thinking);
        const AgentTileInputs in{.agent = agent,
                                 .selected = selected,
                                 .thinking = thinking,
                                 .needsInput = _inputs.needsInputIds.contains(agent.id),
                                 .completed = _inputs.completedIds.contains(agent.id)};
        AgentTile* tile = _tiles.value(agent.id);
        if (tile) {
            tile->setInputs(in);
        } else {
            tile = new AgentTile(in, _list->widget());
            // The agent is read from the tile at click time. A tile outlives many updates, so a
            // copy taken at creation could be out of date.
            connect(tile, &AgentTile::clicked, this, [this, tile] {
                if (_actions.onAgent) _actions.onAgent(tile->inputs().agent);
            });
            _tiles.insert(agent.id, tile);
        }
        order << tile;
    }
    for (auto it = _tiles.begin(); it != _tiles.end();) {
        if (!ids.contains(it.key())) {
            // Deletion is deferred because this may run from inside the tile's own click. It also
            // keeps the pointer valid for the removeWidget() loop below, since _shown still lists
            // the tile.
            it.value()->deleteLater();
            it = _tiles.erase(it);
        } else {
            ++it;
        }
    }
    // The layout is touched only when the sequence of tiles differs. A dropped tile cannot be in
    // the new order, so the lists then differ and _shown is replaced before the tile is gone.
    if (order != _shown) {
        for (AgentTile* t : _shown) _rows->removeWidget(t);
        for (qsizetype i = 0; i < order.size(); ++i) {
            _rows->insertWidget(int(i), order[i]);
            // A new child of a parent that is already visible stays hidden until it is shown.
            order[i]->show();
        }
        _shown = order;
    }
    _spinner->setVisible(loader);

    // The offline or first run view of the last call is discarded, and the branches below build a
    // new one if it is still due. No more than one such view is in the stack.
    if (_alternate) {
        _listStack->removeWidget(_alternate);
        _alternate->deleteLater();
        _alternate = nullptr;
    }
    if (!filtered.isEmpty() || loader) {
        // The branches go by priority. Rows, or a page being loaded without a query, win over the
        // rest, so agents that are already known stay listed while offline.
        _listState = u"list"_s;
        _listStack->setCurrentWidget(_list);
    } else if (_inputs.offline && _inputs.agents.isEmpty()) {
        _listState = u"offline"_s;
        ui::NoInternetWidget::Options o;
        o.compact = true;
        o.title = u"Internet not found"_s;
        o.message = u"Connect to Wi-Fi or mobile data."_s;
        o.retryLabel = u"Retry"_s;
        o.offlineBadge = false;
        o.maxWidth = 320;
        auto retry = _actions.onRetry;
        // The callback is copied into the task's lambda, so it does not read _actions later. With
        // no callback set, the task finishes at once.
        o.retry = [retry]() -> QCoro::Task<void> {
            if (retry) co_await retry();
        };
        _alternate = new ui::NoInternetWidget(std::move(o));
        _listStack->addWidget(_alternate);
        _listStack->setCurrentWidget(_alternate);
    } else if (QWidget* firstRun =
                   query.isEmpty() && _inputs.agents.isEmpty() && _firstRun ? _firstRun() : nullptr) {
        // The builder is called only with no query and no agents, and the widget it returns
        // belongs to the sidebar from here on. A null result falls through to the plain text
        // below.
        _listState = u"firstRun"_s;
        _alternate = firstRun;
        _listStack->addWidget(_alternate);
        _listStack->setCurrentWidget(_alternate);
    } else {
        _listState = u"empty"_s;
        // The message quotes the trimmed query: typing " bob " without a match gives: No agents
        // matching "bob".
        _empty->setText(query.isEmpty() ? u"No agents yet"_s : u"No agents matching \"%1\""_s.arg(query));
        _listStack->setCurrentWidget(_empty);
    }
}

// Asks for the next page within 150 px of the end. With a maximum of 1000 that starts at 850; with
// a maximum of 0, where the rows fit the viewport, the test holds at once. Further changes in that
// zone ask again until setInputs() brings isLoadingMoreAgents.
void AgentRosterSidebar::onScroll() {
    if (!_inputs.hasMoreAgents || _inputs.isLoadingMoreAgents) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    if (bar->value() >= bar->maximum() - 150 && _actions.onLoadMore) _actions.onLoadMore();
}

}  // namespace tovik::rovivod_ai
