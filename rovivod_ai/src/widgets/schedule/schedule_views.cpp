/*
 * Shows the roster's selected schedule twice: in a detail view with actions and the agent, and in
 * a narrow side panel with the run count and facts. Both listen to the roster cubit, reduce each
 * state to a small key and build their whole body anew only when that key differs. The detail view
 * has a second source, the agent details cubit, whose states refill one slot of the body without a
 * rebuild. The buttons do not alter the widgets: they call a cubit or open a dialog, and the
 * outcome returns through the streams. Colours are mostly fixed at build time, so a theme change
 * also leads to a rebuild.
 */
#include "rovivod_ai/src/widgets/schedule/schedule_views.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_extensions.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/domain/entities/agent_avatar.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"
#include "rovivod_ai/src/presentation/schedule/schedule_texts.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"
#include "rovivod_ai/src/widgets/schedule/schedule_task_dialog.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

namespace st = schedule_texts;

namespace {

// A rounded card on the surface colour with a thin outline.
class PanelCard : public QWidget {
  public:
    // A fill replaces both the surface colour and the outline, which turns the card into a tinted
    // pill or tile.
    explicit PanelCard(QWidget* parent = nullptr, std::optional<QColor> fill = std::nullopt,
                       double radius = 14)
        : QWidget(parent), _fill(fill), _radius(radius) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        QPainterPath path;
        // The half pixel inset keeps the 1 px outline, centred on the path, inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
        p.fillPath(path, _fill.value_or(scheme.surface));
        if (!_fill) p.strokePath(path, QPen(scheme.outlineVariant, 1));
    }

  private:
    // Empty means the theme's surface, looked up at each paint; a given fill stays as it was when
    // the card was made.
    std::optional<QColor> _fill;
    double _radius;
};

// The box is the icon's own colour at 14 %, so one colour sets both. The callers pair 32 with an
// icon of 18, and 56 with 28.
chat::IconTile* iconBox(const QString& asset, QColor color, int box, int icon, QWidget* parent) {
    ui::BoxDecoration d;
    d.color = paint::withAlpha(color, 0.14);
    d.radii = ui::CornerRadii::all(10);
    return new chat::IconTile(QSize(box, box), d, ui::TovikIcon::svg(asset).withSize(icon).withColor(color),
                              parent);
}

// The parent both owns the label and supplies the context for its text style. The value goes
// through shownText() first, so callers pass the raw text.
ui::TovikText* text(QWidget* parent, const QString& value, int size, int weight, QColor color,
                    int maxLines = 1, Qt::Alignment align = Qt::AlignLeft) {
    return chat::chatText(st::shownText(value), chat::chatTextStyle(parent, size, weight, color), maxLines,
                          parent, align);
}

// A pill with a dot and the label in one colour, filled with it at 14 %.
QWidget* statusPill(QWidget* parent, ScheduleStatus status) {
    const QColor c = scheduleStatusColor(parent, status);
    auto* pill = new PanelCard(parent, paint::withAlpha(c, 0.14), 11);
    pill->setObjectName(u"scheduleStatusPill"_s);
    auto* h = ui::hbox(pill, 6, QMargins(10, 4, 10, 4));
    ui::BoxDecoration dot;
    dot.color = c;
    // A radius of 3 on a 6 by 6 tile makes a circle.
    dot.radii = ui::CornerRadii::all(3);
    h->addWidget(new chat::IconTile(QSize(6, 6), dot, {}, pill));
    h->addWidget(text(pill, scheduleStatusLabel(status), 12, 600, c));
    // Stops the layout from stretching the pill, so the spare width of the title row goes to the
    // title.
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}

ui::TovikAppButton* pillButton(const QString& label, const QString& asset, std::function<void()> action,
                               std::optional<QColor> color, QColor outline) {
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.size = ui::TovikAppButtonSize::medium;
    o.height = 36;
    // Half of the height of 36, which rounds the ends fully. A change of the height needs the same
    // change here.
    o.borderRadius = ui::CornerRadii::all(18);
    o.prefix = ui::TovikIcon::svg(asset).withSize(16);
    // Without a colour, the icon and the label keep the button's own colours; the outline is set
    // in both cases.
    if (color) {
        o.prefix = o.prefix.withColor(*color);
        o.labelColor = *color;
    }
    o.outlineColor = outline;
    return ui::TovikAppButton::outlined(label, std::move(action), o);
}

QWidget* infoCard(QWidget* parent, const QString& asset, QColor color, const QString& label,
                  const QString& value, const QString& subtitle) {
    const auto scheme = core::ThemeScope::refOf(parent)->scheme;
    auto* card = new PanelCard(parent);
    card->setObjectName(u"scheduleInfoCard"_s);
    // Gives short cards a common height. In one row the grid can make a card taller still, and the
    // stretch at the end then keeps its content at the top.
    card->setMinimumHeight(120);
    auto* v = ui::vbox(card, 6, QMargins(14, 14, 14, 14));
    v->addWidget(iconBox(asset, color, 32, 18, card));
    v->addWidget(text(card, label, 12, 400, scheme.onSurfaceVariant));
    v->addWidget(text(card, value, 14, 700, scheme.onSurface, 2));
    // An empty subtitle is left out rather than added as a blank line.
    if (!subtitle.isEmpty()) v->addWidget(text(card, subtitle, 12, 400, scheme.onSurfaceVariant));
    v->addStretch(1);
    return card;
}

// Four cards that stack below 720 wide and share a row from 720 on.
class InfoRow : public QWidget {
  public:
    // Takes over the cards as children and starts stacked, since the real width is not known yet.
    // follow() must be called with the width later for the single row to appear.
    InfoRow(QList<QWidget*> cards, QWidget* parent) : QWidget(parent), _cards(std::move(cards)) {
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        _grid->setSpacing(12);
        for (QWidget* c : _cards) c->setParent(this);
        place(false);
    }
    bool inOneRow() const { return _row; }
    // Moves the cards only when the limit is crossed: 719 stacks them, 720 puts them in a row, and
    // going from 800 to 900 does nothing.
    void follow(int width) {
        const bool row = width >= 720;
        if (row != _row) place(row);
    }

  private:
    void place(bool row) {
        _row = row;
        // This takes the cards off the grid but leaves them as children, so the same widgets can
        // be placed again.
        for (QWidget* c : _cards) _grid->removeWidget(c);
        for (int i = 0; i < _cards.size(); ++i) {
            if (row)
                _grid->addWidget(_cards[i], 0, i);
            else
                _grid->addWidget(_cards[i], i, 0);
        }
        // A grid remembers its column stretches. When stacked, columns 1 to 3 must go back to 0,
        // or they would go on claiming width while empty. The 4 matches the number of cards handed
        // in.
        for (int i = 0; i < 4; ++i) _grid->setColumnStretch(i, row ? 1 : (i == 0 ? 1 : 0));
    }
    QList<QWidget*> _cards;
    QGridLayout* _grid;
    bool _row = true;
};

// Stands for the whole list by the address of its data mixed with its size, so no entry is
// compared. Copies of a state that share the list give the same key, while a list rebuilt in new
// memory gives another one. The selection and the two loading flags are compared as they are.
ScheduleViewKey keyOf(const RosterPanelState& s) {
    return {s.selectedScheduleId,
            qsizetype(reinterpret_cast<quintptr>(s.schedules.constData())) ^ s.schedules.size(), s.isLoading,
            s.hasLoaded};
}

QWidget* shimmerBar(QWidget* parent, double w, double h, double r = 6) {
    shimmer::AppShimmer::Options o;
    o.width = w;
    o.height = h;
    o.radius = r;
    return new shimmer::AppShimmer(o, parent);
}

}  // namespace

// Stopped leaves the switch and gets the error colour, as would a value outside the enum. With no
// default, a compiler that checks enum switches can point out a newly added status; the label
// below is built the same way.
QColor scheduleStatusColor(const QWidget* w, ScheduleStatus status) {
    const auto& theme = core::ThemeScope::of(w);
    switch (status) {
        case ScheduleStatus::active:
            return core::StatusColors::of(theme).success;
        case ScheduleStatus::paused:
            return core::StatusColors::of(theme).warning;
        case ScheduleStatus::stopped:
            break;
    }
    return theme.scheme.error;
}

QString scheduleStatusLabel(ScheduleStatus status) {
    switch (status) {
        case ScheduleStatus::active:
            return u"Active"_s;
        case ScheduleStatus::paused:
            return u"Paused"_s;
        case ScheduleStatus::stopped:
            break;
    }
    return u"Stopped"_s;
}

// Shared by the detail view and the side panel. The equal stretches above and below the content
// centre it vertically.
QWidget* scheduleEmptyMessage(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(u"scheduleEmptyMessage"_s);
    const auto scheme = core::ThemeScope::refOf(box)->scheme;
    auto* v = ui::vbox(box, 10, QMargins(24, 24, 24, 24));
    v->addStretch(1);
    v->addWidget(iconBox(u"assets/svgs/calendar.svg"_s, scheme.primary, 56, 28, box), 0, Qt::AlignHCenter);
    v->addWidget(text(box, u"No schedules yet"_s, 16, 700, scheme.onSurface, 1, Qt::AlignHCenter));
    v->addWidget(text(box, u"Set up time-based tasks to run your agents automatically."_s, 14, 400,
                      scheme.onSurfaceVariant, 0, Qt::AlignHCenter));
    v->addStretch(1);
    return box;
}

// --- Detail view ---------------------------------------------------------------------------------

ScheduleDetailView::ScheduleDetailView(std::shared_ptr<RosterPanelCubit> roster,
                                       std::shared_ptr<RovivodAiBloc> bloc,
                                       std::shared_ptr<ScheduleAgentDetailsCubit> details, QWidget* parent)
    : QWidget(parent),
      _roster(std::move(roster)),
      _bloc(std::move(bloc)),
      _details(details ? std::move(details) : locator().get<ScheduleAgentDetailsCubit>()),
      _scroll(new QScrollArea(this)) {
    // The agent details cubit is either handed in or taken from the locator. The view closes it in
    // both cases, so one that is passed in should not be needed afterwards.
    setObjectName(u"scheduleDetailView"_s);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the viewport, so texts and cards adapt to it and no horizontal
    // bar is needed.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the scroll area paints a background, so what lies behind the view
    // shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    v->addWidget(_scroll);
    QPointer<ScheduleDetailView> self(this);
    _rosterSub = _roster->stream().listen([self](const RosterPanelState& s) {
        if (self) self->onRoster(s);
    });
    // A change in the agent's details redraws only the agent slot; the rest of the body stays.
    _detailsSub = _details->stream().listen([self](const ScheduleAgentDetailsState&) {
        if (self) self->renderAgent();
    });
    // Draws the current state at once. The key is still empty here, so this first call both loads
    // the agent and builds a body.
    onRoster(_roster->state());
}

// Both subscriptions go before the cubit is closed, so that closing it cannot reach a view being
// destroyed.
ScheduleDetailView::~ScheduleDetailView() {
    _rosterSub.cancel();
    _detailsSub.cancel();
    _details->close();
}

// Handles two separate questions: whether the agent must be loaded, and whether the body is out of
// date. The agent is not part of the key, so a different agent alone starts a load, and its result
// arrives through the details stream.
void ScheduleDetailView::onRoster(const RosterPanelState& state) {
    const std::optional<ScheduledTask> task = state.selectedTask();
    const std::optional<QString> agentId = task ? task->agentId : std::nullopt;
    // The test for a missing key covers the first call. With nothing selected, the new agent id
    // and the stored one are both empty and would compare as equal, so the load would be skipped.
    if (!_key || agentId != _agentId) {
        _agentId = agentId;
        // A task without an agent, or no task at all, is passed on as an empty id.
        _details->load(agentId.value_or(QString()));
    }
    const ScheduleViewKey key = keyOf(state);
    // Roster states that leave the key alone keep the body, and with it the scroll position.
    if (_key == key) return;
    _key = key;
    rebuild();
}

void ScheduleDetailView::rebuild() {
    ++_builds;
    // Building also points the info row and the agent slot at the new body, so from here on they
    // no longer refer to the old one.
    QWidget* next = buildBody(_roster->state());
    // The old body may hold the button whose press led here: it goes after the event.
    if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
    _scroll->setWidget(next);
    // Must follow setWidget(), which turns the automatic background fill on.
    next->setAutoFillBackground(false);
    // Set before renderAgent(), which does nothing without a body. That call is needed because the
    // new slot starts empty, even when the agent's details were loaded long ago.
    _body = next;
    renderAgent();
    // The cast holds because only an InfoRow is ever stored in this pointer. The 48 is the body's
    // left and right margin of 24 each, so a viewport 768 wide leaves 720 and gives a single row.
    if (auto* row = static_cast<InfoRow*>(_infoRow.data())) row->follow(_scroll->viewport()->width() - 48);
}

bool ScheduleDetailView::event(QEvent* event) {
    // The body takes its colours when built: a theme change builds it anew, once every widget
    // heard of it.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] {
            // A theme change does not alter the key, so onRoster() would return early; rebuild()
            // is called directly. The timer is tied to the view and does not fire once the view is
            // gone.
            if (_key) rebuild();
        });
    return QWidget::event(event);
}

void ScheduleDetailView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (auto* row = static_cast<InfoRow*>(_infoRow.data())) row->follow(_scroll->viewport()->width() - 48);
}

// Returns a body without a parent, which the scroll area then takes over. It reads the state it is
// given and leaves the agent slot empty for renderAgent().
QWidget* ScheduleDetailView::buildBody(const RosterPanelState& state) {
    auto* body = new QWidget;
    body->setObjectName(u"scheduleDetailBody"_s);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* column = ui::vbox(body, 16, QMargins(24, 24, 24, 24));
    // Cleared first because the paths without a selected schedule return early. Null pointers then
    // tell renderAgent() and the resize code that there is nothing to fill.
    _infoRow = nullptr;
    _agentSlot = nullptr;
    const std::optional<ScheduleEntry> entry = state.selectedSchedule();
    if (!entry) {
        // Without a selected schedule there are three outcomes: an empty list that has loaded
        // shows the message, an empty list still loading shows the shimmer, and the rest, such as
        // a filled list with nothing selected, stays blank.
        if (state.hasLoaded && !state.isLoading && state.schedules.isEmpty()) {
            column->addWidget(scheduleEmptyMessage(body), 1);
        } else if (state.isLoading && state.schedules.isEmpty()) {
            auto* shimmer = new QWidget(body);
            shimmer->setObjectName(u"scheduleDetailShimmer"_s);
            auto* sv = new QVBoxLayout(shimmer);
            sv->setSpacing(12);
            auto* top = new QHBoxLayout;
            top->addWidget(shimmerBar(shimmer, 220, 16));
            top->addWidget(shimmerBar(shimmer, 64, 22, 11));
            top->addStretch(1);
            sv->addLayout(top);
            sv->addWidget(shimmerBar(shimmer, 280, 12));
            auto* pills = new QHBoxLayout;
            // The bars copy the outline of the real content: three pills for the actions here, and
            // four tall blocks for the cards below.
            for (int w : {88, 84, 80}) pills->addWidget(shimmerBar(shimmer, w, 36, 18));
            pills->addStretch(1);
            sv->addLayout(pills);
            sv->addWidget(shimmerBar(shimmer, 110, 14));
            for (int i = 0; i < 4; ++i) sv->addWidget(shimmerBar(shimmer, 400, 120, 14));
            column->addWidget(shimmer);
            column->addStretch(1);
        } else {
            column->addStretch(1);
        }
        return body;
    }
    const ScheduleEntry e = *entry;

    // Heading: title with the status pill, the instruction, Delete at the right.
    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* title = text(body, e.title, 21, 700, scheme.onSurface);
    title->setObjectName(u"scheduleTitle"_s);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(statusPill(body, e.status));
    titles->addLayout(titleRow);
    auto* summary = text(body, e.description, 14, 400, scheme.onSurfaceVariant, 2);
    titles->addWidget(summary);
    heading->addLayout(titles, 1);
    QPointer<ScheduleDetailView> self(this);
    // Copies for the button actions, which run long after this function has returned.
    const QString id = e.id;
    const QString taskTitle = e.title;
    auto* del = pillButton(
        u"Delete"_s, u"assets/svgs/trash.svg"_s,
        [self, id, taskTitle] {
            // The returned task is dropped; the coroutine runs on by itself while the question is
            // open.
            if (self) self->confirmDelete(id, taskTitle);
        },
        scheme.error, paint::withAlpha(scheme.error, 0.6));
    del->setObjectName(u"scheduleDelete"_s);
    heading->addWidget(del, 0, Qt::AlignTop);
    column->addLayout(heading);

    // Actions, none for a stopped task.
    if (e.status != ScheduleStatus::stopped) {
        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        // The actions hold the shared cubit itself, so it lives as long as the buttons do. Pause
        // is given an empty action unless the task is active; it keeps its place in the row for a
        // paused one.
        auto roster = _roster;
        const QColor muted = scheme.outlineVariant;
        // Pause and Stop in the text colour (an outlined button's own is the primary, blue in dark).
        auto* pause = pillButton(u"Pause"_s, u"assets/svgs/pause.svg"_s,
                                 e.status == ScheduleStatus::active
                                     ? std::function<void()>([roster, id] { roster->pauseSchedule(id); })
                                     : std::function<void()>(),
                                 scheme.onSurface, muted);
        pause->setObjectName(u"schedulePause"_s);
        auto* stop = pillButton(
            u"Stop"_s, u"assets/svgs/stop.svg"_s, [roster, id] { roster->stopSchedule(id); }, scheme.onSurface,
            muted);
        stop->setObjectName(u"scheduleStop"_s);
        ui::TovikAppButton::Options eo;
        eo.expand = false;
        eo.size = ui::TovikAppButtonSize::medium;
        eo.height = 36;
        eo.borderRadius = ui::CornerRadii::all(18);
        eo.prefix = ui::TovikIcon::svg(u"assets/svgs/pencil_simple.svg"_s).withSize(16);
        auto bloc = _bloc;
        auto* edit = ui::TovikAppButton::elevated(
            u"Edit"_s,
            [self, roster, bloc] {
                // Read at the press, not when the button was built, so the dialog opens with the
                // task as it is now. If the selection has gone by then, nothing opens.
                const std::optional<ScheduledTask> task = roster->state().selectedTask();
                if (self && task) ScheduleTaskDialog::show(self, roster, bloc, task);
            },
            eo);
        edit->setObjectName(u"scheduleEdit"_s);
        actions->addWidget(pause);
        actions->addWidget(stop);
        actions->addWidget(edit);
        // An active task has Pause, Stop and Edit; a paused one gets Resume as a fourth button.
        if (e.status == ScheduleStatus::paused) {
            auto* resume = pillButton(
                u"Resume"_s, u"assets/svgs/play.svg"_s, [roster, id] { roster->resumeSchedule(id); },
                scheme.primary, muted);
            resume->setObjectName(u"scheduleResume"_s);
            actions->addWidget(resume);
        }
        actions->addStretch(1);
        column->addLayout(actions);
    }

    const auto& cardColors = core::ScheduleCardColors::of(core::ThemeScope::of(this));
    // Instruction.
    auto* description = new PanelCard(body);
    description->setObjectName(u"scheduleInstructionCard"_s);
    auto* dv = ui::vbox(description, 8, QMargins(16, 14, 16, 14));
    auto* dh = new QHBoxLayout;
    dh->setSpacing(8);
    dh->addWidget(new chat::IconTile(
        QSize(18, 18), {},
        ui::TovikIcon::svg(u"assets/svgs/note_text.svg"_s).withSize(18).withColor(cardColors.schedule),
        description));
    dh->addWidget(text(description, u"Instruction"_s, 14, 700, cardColors.schedule));
    dh->addStretch(1);
    dv->addLayout(dh);
    // The instruction in its own card, while the heading above limits the same text to two lines.
    dv->addWidget(text(description, e.description, 14, 400, scheme.onSurfaceVariant, 0));
    column->addWidget(description);

    // Facts.
    auto* info = new InfoRow({infoCard(body, u"assets/svgs/calendar.svg"_s, cardColors.schedule,
                                       u"Schedule"_s, e.expression, e.cadenceLabel),
                              infoCard(body, u"assets/svgs/globe.svg"_s, cardColors.timezone, u"Timezone"_s,
                                       e.timezoneLabel, QString()),
                              infoCard(body, u"assets/svgs/play.svg"_s, cardColors.nextRun, u"Next run"_s,
                                       e.nextRunLabel, e.nextRunHint),
                              infoCard(body, u"assets/svgs/arrow_clockwise.svg"_s, cardColors.lastRun,
                                       u"Last run"_s, e.lastRunLabel, QString())},
                             body);
    info->setObjectName(u"scheduleInfoRow"_s);
    // Kept so that rebuild() and resizeEvent() can pass the width on. The row starts stacked and
    // changes only through them.
    _infoRow = info;
    column->addWidget(info);

    // Holds the place of the agent section, between the cards and the closing stretch, until
    // renderAgent() fills it.
    auto* agentSlot = new QVBoxLayout;
    agentSlot->setSpacing(10);
    column->addLayout(agentSlot);
    _agentSlot = agentSlot;
    column->addStretch(1);
    return body;
}

// Empties the slot and fills it from the details cubit's state. It runs after each rebuild and
// each change of the details, so it must start from a clean slot every time.
void ScheduleDetailView::renderAgent() {
    if (!_agentSlot || !_body) return;
    // takeAt() gives up the item but does not delete the widget it wraps, so both are disposed of.
    // The widget goes later, because the button in it may be the one whose press is being handled;
    // the bare item can go at once.
    while (QLayoutItem* item = _agentSlot->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const ScheduleAgentDetailsState& s = _details->state();
    if (std::holds_alternative<ScheduleAgentDetailsLoading>(s)) {
        auto* shimmer = new QWidget(_body);
        shimmer->setObjectName(u"scheduleAgentShimmer"_s);
        auto* h = new QHBoxLayout(shimmer);
        h->addWidget(shimmerBar(shimmer, 36, 36, 18));
        h->addWidget(shimmerBar(shimmer, 160, 14));
        h->addStretch(1);
        _agentSlot->addWidget(shimmer);
        return;
    }
    const auto* ready = std::get_if<ScheduleAgentDetailsReady>(&s);
    // States other than loading and ready leave the slot empty, heading included.
    if (!ready) return;
    const ScheduleAgentDetails& d = ready->details;
    auto* heading = new QWidget(_body);
    heading->setObjectName(u"scheduleAgentHeading"_s);
    auto* hh = ui::hbox(heading, 8);
    hh->addWidget(new chat::IconTile(
        QSize(18, 18), {},
        ui::TovikIcon::svg(u"assets/svgs/sparkle.svg"_s).withSize(18).withColor(scheme.primary), heading));
    hh->addWidget(text(heading, u"Tasks (Agent)"_s, 14, 700, scheme.onSurface));
    hh->addStretch(1);
    _agentSlot->addWidget(heading);

    auto* card = new PanelCard(_body);
    card->setObjectName(u"scheduleAgentCard"_s);
    auto* h = ui::hbox(card, 12, QMargins(14, 12, 14, 12));
    AgentAvatarInputs avatar;
    avatar.shape = avatarShapeFromText(d.shape);
    avatar.color = AgentAvatarPalette::fromName(d.color);
    avatar.size = 36;
    avatar.actionState = AgentActionState::staticAvatar;
    h->addWidget(new AgentAvatarWidget(avatar, card));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = text(card, d.displayName(), 14, 700, scheme.onSurface);
    name->setObjectName(u"scheduleAgentName"_s);
    names->addWidget(name);
    // The title gets its own line only when it differs from the shown name, so the same words do
    // not appear twice.
    if (d.title != d.displayName()) {
        auto* sub = text(card, d.title, 12, 400, scheme.onSurfaceVariant, 2);
        sub->setObjectName(u"scheduleAgentTitle"_s);
        names->addWidget(sub);
    }
    h->addLayout(names, 1);
    QPointer<ScheduleDetailView> self(this);
    auto* open = pillButton(
        u"Open Agent"_s, u"assets/svgs/arrow_square_out.svg"_s,
        [self] {
            // Nothing about the agent is captured: openAgent() reads the details as they are at
            // the press.
            if (self) self->openAgent();
        },
        std::nullopt, scheme.outlineVariant);
    open->setObjectName(u"scheduleOpenAgent"_s);
    h->addWidget(open);
    _agentSlot->addWidget(card);
}

// Builds a list item from the loaded details, so the agent can be opened without looking it up in
// the agent list.
void ScheduleDetailView::openAgent() {
    const auto* ready = std::get_if<ScheduleAgentDetailsReady>(&_details->state());
    // The details may have left the ready state since the button was drawn; the press then does
    // nothing.
    if (!ready) return;
    const ScheduleAgentDetails& d = ready->details;
    AgentItem item;
    item.id = d.id;
    item.name = d.displayName();
    item.snippet = d.title;
    item.icon = AgentIcon::robot;
    item.color = AgentAvatarPalette::fromName(d.color);
    item.shape = avatarShapeFromText(d.shape);
    // The roster changes to the agents tab before the selection is sent. Without a bloc, the
    // change of tab is all that happens.
    _roster->selectTab(RosterPanelTab::agents);
    if (_bloc) _bloc->add(AgentSelected(item, false));
}

// The id and the title are taken by value because the coroutine outlives the call. References to
// the caller's strings could be dead after the await.
QCoro::Task<void> ScheduleDetailView::confirmDelete(QString id, QString title) {
    QPointer<ScheduleDetailView> self(this);
    ui::TovikAppDialog::Confirmation options;
    options.isDestructive = true;
    options.maxWidth = 480;
    const QString heading = u"Delete "_s + st::shownText(title) + u"?"_s;
    // Named before the await.
    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
        this, heading, u"This will permanently delete the scheduled task and stop future runs"_s,
        u"Delete scheduled task"_s, options);
    const std::optional<bool> yes = co_await std::move(asking);
    // Only an explicit yes goes on. A dismissed question gives an empty optional, which differs
    // from true just as false does.
    if (!self || yes != true) co_return;
    // The last use of the view: nothing after this await touches it, so it may go away while the
    // deletion runs.
    co_await self->_roster->deleteSchedule(id);
}

// --- Side panel ----------------------------------------------------------------------------------

ScheduleSidePanel::ScheduleSidePanel(std::shared_ptr<RosterPanelCubit> roster, int width, QWidget* parent)
    : QWidget(parent), _roster(std::move(roster)), _column(new QVBoxLayout(this)) {
    setObjectName(u"scheduleSidePanel"_s);
    setFixedWidth(width);
    // The left margin of 1 keeps the content off the dividing line that paintEvent() draws there.
    _column->setContentsMargins(1, 0, 0, 0);
    QPointer<ScheduleSidePanel> self(this);
    _sub = _roster->stream().listen([self](const RosterPanelState& s) {
        if (self) self->rebuild(s);
    });
    // The first build, from the current state; the key is empty, so it cannot be skipped.
    rebuild(_roster->state());
}

ScheduleSidePanel::~ScheduleSidePanel() {
    _sub.cancel();
}

bool ScheduleSidePanel::event(QEvent* event) {
    // As the detail view: built in the theme of its time, built anew after a theme change.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] {
            // The theme is not part of the key, so the key is cleared; otherwise rebuild() would
            // find it unchanged and keep the old colours.
            _key.reset();
            rebuild(_roster->state());
        });
    return QWidget::event(event);
}

void ScheduleSidePanel::paintEvent(QPaintEvent*) {
    // With nothing to show, the panel leaves out its dividing line too.
    if (!_body) return;
    QPainter p(this);
    p.fillRect(QRect(0, 0, 1, height()), core::ThemeScope::refOf(this)->scheme.outlineVariant);
}

// Replaces the whole body when the key has changed. The body may end up null, and the other
// methods must allow for that.
void ScheduleSidePanel::rebuild(const RosterPanelState& state) {
    const ScheduleViewKey key = keyOf(state);
    if (_key == key) return;
    _key = key;
    // Deleted later rather than at once, since the call may come from an event inside the old
    // body.
    if (_body) _body->deleteLater();
    _body = nullptr;
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const std::optional<ScheduleEntry> entry = state.selectedSchedule();
    QWidget* body = nullptr;
    if (!entry) {
        // The same message and shimmer cases as in the detail view. In the remaining case no body
        // is made at all, so the panel is left bare.
        if (state.hasLoaded && !state.isLoading && state.schedules.isEmpty()) {
            body = scheduleEmptyMessage(this);
        } else if (state.isLoading && state.schedules.isEmpty()) {
            body = new QWidget(this);
            body->setObjectName(u"scheduleSidePanelShimmer"_s);
            auto* v = ui::vbox(body, 12, QMargins(16, 16, 16, 16));
            for (int w : {160, 160, 160}) {
                v->addWidget(shimmerBar(body, w, 14));
                v->addWidget(shimmerBar(body, width() - 40, 64, 12));
            }
            v->addStretch(1);
        }
    } else {
        const ScheduleEntry e = *entry;
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        // Has no parent until setWidget() further down gives it to the scroll area.
        auto* inner = new QWidget;
        auto* v = ui::vbox(inner, 12, QMargins(16, 16, 16, 16));
        // Makes a titled card, adds it to the column and returns it with its layout for the caller
        // to fill. The cards therefore stand in the order of the calls. It captures by reference,
        // so it must not be used outside this block.
        auto section = [&](const QString& asset, const QString& title) {
            auto* card = new PanelCard(inner);
            auto* cv = ui::vbox(card, 12, QMargins(14, 14, 14, 14));
            auto* head = new QHBoxLayout;
            head->setSpacing(8);
            head->addWidget(new chat::IconTile(
                QSize(16, 16), {}, ui::TovikIcon::svg(asset).withSize(16).withColor(scheme.onSurface), card));
            head->addWidget(text(card, title, 14, 700, scheme.onSurface));
            head->addStretch(1);
            cv->addLayout(head);
            v->addWidget(card);
            return std::pair{card, cv};
        };
        // Run overview.
        {
            auto [card, cv] = section(u"assets/svgs/chart_bar.svg"_s, u"Run Overview"_s);
            card->setObjectName(u"scheduleRunOverview"_s);
            const QColor ok = core::StatusColors::of(core::ThemeScope::of(this)).success;
            // Has its own fill, so it shows no outline inside the outlined card.
            auto* tile = new PanelCard(card, paint::withAlpha(ok, 0.14), 12);
            auto* th = ui::hbox(tile, 8, QMargins(12, 10, 12, 10));
            th->addWidget(new chat::IconTile(
                QSize(18, 18), {}, ui::TovikIcon::svg(u"assets/svgs/check.svg"_s).withSize(18).withColor(ok),
                tile));
            auto* count = text(tile, QString::number(e.runCount), 16, 700, ok);
            count->setObjectName(u"scheduleRunCount"_s);
            // One row centred on its middle: the smaller label stood at the top of the row.
            th->addWidget(count, 0, Qt::AlignVCenter);
            auto* label = text(tile, u"Successful"_s, 12, 500, ok);
            label->setObjectName(u"scheduleRunLabel"_s);
            th->addWidget(label, 1, Qt::AlignVCenter);
            cv->addWidget(tile);
        }
        // Schedule details.
        {
            auto [card, cv] = section(u"assets/svgs/info_circle.svg"_s, u"Schedule Details"_s);
            card->setObjectName(u"scheduleDetails"_s);
            // C++17 does not let a lambda capture structured bindings, so the card and its layout
            // are copied into named captures; both are plain pointers.
            auto row = [&, card = card, cv = cv](const QString& asset, const QString& label, QWidget* value) {
                auto* h = new QHBoxLayout;
                h->setSpacing(8);
                h->addWidget(new chat::IconTile(
                    QSize(16, 16), {},
                    ui::TovikIcon::svg(asset).withSize(16).withColor(scheme.onSurfaceVariant), card));
                h->addWidget(text(card, label, 12, 400, scheme.onSurfaceVariant));
                // The value takes the spare width, which lets its right-aligned text end at the
                // card's inner edge.
                h->addWidget(value, 1);
                cv->addLayout(h);
            };
            auto plain = [&, card = card](const QString& value, const QString& name) {
                auto* t = text(card, value, 12, 600, scheme.onSurface, 1, Qt::AlignRight);
                t->setObjectName(name);
                return t;
            };
            QWidget* type;
            // A type that is missing, or already given as a dash, is shown as plain text; a
            // coloured chip is made only for a real label.
            if (e.typeLabel.isEmpty() || e.typeLabel == u"—"_s) {
                type = plain(u"—"_s, u"scheduleTypeValue"_s);
            } else {
                auto* holder = new QWidget(card);
                auto* hl = new QHBoxLayout(holder);
                hl->setContentsMargins(0, 0, 0, 0);
                // The stretch on the left pushes the chip to the right, in line with the plain
                // values of the other rows.
                hl->addStretch(1);
                auto* chip = new PanelCard(holder, paint::withAlpha(scheme.primary, 0.14), 10);
                auto* cl = new QHBoxLayout(chip);
                cl->setContentsMargins(10, 3, 10, 3);
                auto* t = text(chip, e.typeLabel, 12, 600, scheme.primary);
                t->setObjectName(u"scheduleTypeChip"_s);
                cl->addWidget(t);
                hl->addWidget(chip);
                type = holder;
            }
            row(u"assets/svgs/calendar.svg"_s, u"Type"_s, type);
            row(u"assets/svgs/arrow_clockwise.svg"_s, u"Repeat"_s,
                plain(e.cadenceLabel.isEmpty() ? u"—"_s : e.cadenceLabel, u"scheduleRepeatValue"_s));
            row(u"assets/svgs/clock.svg"_s, u"Time"_s, plain(e.timeLabel, u"scheduleTimeValue"_s));
            row(u"assets/svgs/globe.svg"_s, u"Timezone"_s,
                plain(e.timezoneLabel, u"scheduleTimezoneValue"_s));
            row(u"assets/svgs/calendar.svg"_s, u"Ends at"_s, plain(e.endsAtLabel, u"scheduleEndsValue"_s));
            row(u"assets/svgs/calendar.svg"_s, u"Created at"_s,
                plain(e.createdAtLabel, u"scheduleCreatedValue"_s));
        }
        // Next run.
        {
            auto [card, cv] = section(u"assets/svgs/calendar.svg"_s, u"Next Run"_s);
            card->setObjectName(u"scheduleNextRun"_s);
            auto* next = text(card, e.nextRunLabel, 14, 700, scheme.onSurface, 2);
            next->setObjectName(u"scheduleNextRunValue"_s);
            cv->addWidget(next);
            // Without a hint, the card ends with the next run itself and has no blank line.
            if (!e.nextRunHint.isEmpty()) {
                auto* hint = text(card, e.nextRunHint, 12, 400, scheme.onSurfaceVariant);
                hint->setObjectName(u"scheduleNextRunHint"_s);
                cv->addWidget(hint);
            }
        }
        v->addStretch(1);
        scroll->setWidget(inner);
        body = scroll;
    }
    // Only an existing body is added and remembered; otherwise the pointer stays null, which
    // paintEvent() takes as the sign to draw nothing.
    if (body) {
        _column->addWidget(body);
        _body = body;
    }
    // The dividing line comes and goes with the body, so the panel itself has to be repainted as
    // well.
    update();
}

}  // namespace tovik::rovivod_ai
