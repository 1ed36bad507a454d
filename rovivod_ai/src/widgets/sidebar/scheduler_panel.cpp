/*
 * Shows the scheduled tasks as cards below a row of status filter chips. RosterPanelCubit holds
 * the state: chips, cards and the retry button call it, and its stream leads back to render().
 * That method updates the chips and the failure line in place but builds the body of the scroll
 * area anew for each state, as placeholders, a failure, an empty message or the cards. The old
 * body is replaced in an order that lets a card's click finish and keeps the scroll position.
 */
#include "rovivod_ai/src/widgets/sidebar/scheduler_panel.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_extensions.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/presentation/schedule/schedule_texts.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/schedule/filter_chip.h"
#include "rovivod_ai/src/widgets/schedule/schedule_task_dialog.h"
#include "rovivod_ai/src/widgets/schedule/schedule_views.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

// Gives the placeholder title 62% of the row, less where the pill needs the room: 72 is the pill's
// 64 plus a gap of 8. For w = 272 the result is 168.64; for w = 100 it is 28, since 62 would run
// into the pill. Below 24 the 62% is returned directly, because std::clamp needs a lower bound
// that is not above the upper one.
double scheduleCardShimmerTitleWidth(double w) {
    const double wide = w * 0.62;
    if (wide < 24) return wide;
    return std::clamp(w - 72, 24.0, wide);
}

namespace {

// A schedule row: the title with its status pill, the schedule as text below.
class ScheduleCard : public QAbstractButton {
  public:
    // The card keeps its own copy of the entry and has no setter. A changed schedule or selection
    // reaches the screen through a new card made by render().
    ScheduleCard(ScheduleEntry entry, bool selected, QWidget* parent)
        : QAbstractButton(parent), _entry(std::move(entry)), _selected(selected) {
        setCursor(Qt::PointingHandCursor);
        setObjectName(u"scheduleCard"_s);
        setAccessibleName(schedule_texts::shownText(_entry.title));
        setFixedHeight(62);
    }
    const ScheduleEntry& entry() const { return _entry; }
    bool isSelectedCard() const { return _selected; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isDown()) {
            // A pressed card shrinks to 97% around its centre, 0.485 being half of that. A box 299
            // wide becomes about 290, and the contents move with it since they are placed relative
            // to the box.
            const QPointF c = box.center();
            box = QRectF(c.x() - box.width() * 0.485, c.y() - box.height() * 0.485, box.width() * 0.97,
                         box.height() * 0.97);
        }
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        // Selection comes before hover, so a selected card looks the same with the mouse over it.
        if (_selected) {
            p.fillPath(path, scheme.surface);
            p.strokePath(path, QPen(scheme.outlineVariant, 1));
        } else if (underMouse()) {
            QColor hover = scheme.onSurface;
            hover.setAlphaF(0.04f);
            p.fillPath(path, hover);
        }
        const QColor color = scheduleStatusColor(this, _entry.status);
        const QString label = scheduleStatusLabel(_entry.status);
        const ui::AppTextStyle pillStyle = chat::chatTextStyle(this, 11, 600, color);
        // The pill is sized from its label: 30 px are added, of which the text area gives up 20 on
        // the left for the dot and 6 on the right. A label 40 px wide gets a pill of 70 and a text
        // area of 44, which leaves 4 px to spare.
        const double pillW = ui::textWidth(label, pillStyle) + 6 + 6 + 18;
        const QRectF pill(box.right() - 12 - pillW, box.top() + 10, pillW, 20);
        QColor fill = color;
        fill.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(pill, 10, 10);
        p.setBrush(color);
        p.drawEllipse(QRectF(pill.left() + 8, pill.center().y() - 3, 6, 6));
        ui::paintSingleLine(p, pill.adjusted(20, 0, -6, 0), label, pillStyle, color,
                            Qt::AlignVCenter | Qt::AlignLeft);
        // The title starts 12 px inside the card and ends 8 px before the pill, so a longer status
        // label leaves it less room.
        ui::paintSingleLine(p, QRectF(box.left() + 12, box.top() + 10, pill.left() - box.left() - 20, 20),
                            schedule_texts::shownText(_entry.title), chat::chatTextStyle(this, 14, 600, scheme.onSurface),
                            scheme.onSurface, Qt::AlignVCenter | Qt::AlignLeft);
        ui::paintSingleLine(p, QRectF(box.left() + 12, box.top() + 34, box.width() - 24, 18),
                            schedule_texts::shownText(_entry.expression),
                            chat::chatTextStyle(this, 12, 400, scheme.onSurfaceVariant), scheme.onSurfaceVariant,
                            Qt::AlignVCenter | Qt::AlignLeft);
    }
    // The hover fill depends on underMouse(), so entering and leaving must repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

  private:
    ScheduleEntry _entry;
    bool _selected;
};

// Stands in for a ScheduleCard while loading, with the same height of 62 so that rows keep their
// size when the cards arrive. The shimmer widths are fixed from the given width when it is built.
QWidget* shimmerCard(QWidget* parent, double width) {
    auto* card = new QWidget(parent);
    card->setObjectName(u"scheduleCardShimmer"_s);
    card->setFixedHeight(62);
    auto* v = ui::vbox(card, 8, QMargins(12, 10, 12, 10));
    auto* top = new QHBoxLayout;
    // 24 is the sum of the two side margins. A width of 200 leaves 176, which gives a title of 104
    // beside the pill of 64 and a second line of 123.2. The lower bound of 0 keeps a narrow width
    // from turning negative.
    const double content = std::max(0.0, width - 24);
    shimmer::AppShimmer::Options title;
    title.width = scheduleCardShimmerTitleWidth(content);
    title.height = 14;
    top->addWidget(new shimmer::AppShimmer(title, card));
    top->addStretch(1);
    shimmer::AppShimmer::Options pill;
    pill.width = 64;
    pill.height = 18;
    pill.radius = 9;
    top->addWidget(new shimmer::AppShimmer(pill, card));
    v->addLayout(top);
    shimmer::AppShimmer::Options line;
    line.width = content * 0.7;
    line.height = 12;
    v->addWidget(new shimmer::AppShimmer(line, card));
    return card;
}

}  // namespace

SchedulerPanel::SchedulerPanel(std::shared_ptr<RosterPanelCubit> roster, std::shared_ptr<RovivodAiBloc> bloc,
                               QWidget* parent)
    : QWidget(parent), _roster(std::move(roster)), _bloc(std::move(bloc)) {
    setObjectName(u"schedulerPanel"_s);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* column = ui::vbox(this, 10);
    column->addWidget(_heading = chat::chatText(
                          u"Schedulers"_s, chat::chatTextStyle(this, 18, 700, scheme.onSurface), 1, this));
    column->addWidget(
        _subheading = chat::chatText(u"Automate your agents with schedules"_s,
                                     chat::chatTextStyle(this, 12, 400, scheme.onSurfaceVariant), 1, this));
    ui::TovikAppButton::Options o;
    o.prefix = ui::TovikIcon::svg(u"assets/svgs/plus.svg"_s).withSize(18);
    o.width = ui::kInfiniteWidth;
    QPointer<SchedulerPanel> self(this);
    auto* add = ui::TovikAppButton::elevated(
        u"New Schedule"_s,
        [self] {
            // The button's callback holds a QPointer, so a click that comes after the panel is
            // gone does nothing.
            if (self) ScheduleTaskDialog::show(self, self->_roster, self->_bloc, std::nullopt);
        },
        o);
    add->setObjectName(u"newSchedule"_s);
    column->addWidget(add);

    auto* chipsBox = new ChipWrap(6, this);
    struct ChipDef {
        const char* label;
        ScheduleStatusFilter filter;
        std::optional<ScheduleStatus> status;
    };
    // The order must match the filters array in render(), which addresses the chips by index. A
    // chip added or moved here has to be added or moved there too.
    const ChipDef defs[] = {{"All", ScheduleStatusFilter::all, std::nullopt},
                            {"Active", ScheduleStatusFilter::active, ScheduleStatus::active},
                            {"Paused", ScheduleStatusFilter::paused, ScheduleStatus::paused},
                            {"Stopped", ScheduleStatusFilter::stopped, ScheduleStatus::stopped}};
    for (const ChipDef& d : defs) {
        FilterChip::Look look;
        // "All" has no status and so keeps the default look without a dot. The others take their
        // status colour for both the dot and the selected fill.
        if (d.status) {
            look.selectedFill = scheduleStatusColor(this, *d.status);
            look.dot = look.selectedFill;
        }
        auto* chip = new FilterChip(QString::fromLatin1(d.label), look, chipsBox);
        chip->setObjectName(u"statusChip-"_s + QString::fromLatin1(d.label));
        const ScheduleStatusFilter filter = d.filter;
        // The click only tells the cubit. The chip is marked as selected when render() sees the
        // new statusFilter.
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { _roster->selectStatusFilter(filter); });
        _chips << chip;
        chipsBox->addChip(chip);
    }
    column->addWidget(chipsBox);

    _failure = new QLabel(this);
    _failure->setTextFormat(Qt::PlainText);
    _failure->setWordWrap(true);
    _failure->setObjectName(u"scheduleFailureLine"_s);
    _failure->setStyleSheet(u"color: %1;"_s.arg(scheme.error.name()));
    column->addWidget(_failure);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    column->addWidget(_scroll, 1);

    _sub = _roster->stream().listen([self](const RosterPanelState& s) {
        if (self) self->render(s);
    });
    // Draws the current state at once, so the panel is filled without waiting for a stream event.
    // It comes last because render() uses the chips, the failure label and the scroll area.
    render(_roster->state());
}

SchedulerPanel::~SchedulerPanel() { _sub.cancel(); }

// isVisible() also depends on the parents, so this is empty while the panel itself is off screen,
// for example behind the Agents tab.
QString SchedulerPanel::failureLine() const { return _failure->isVisible() ? _failure->text() : QString(); }

QStringList SchedulerPanel::cardIds() const { return _cardIds; }

void SchedulerPanel::clickCard(const QString& id) {
    // render() puts nothing but ScheduleCard objects into _cards, which makes the static cast
    // valid. The QPointer turns null once a card is deleted, and such entries are passed over.
    for (const QPointer<QWidget>& c : _cards)
        if (auto* card = static_cast<ScheduleCard*>(c.data()); card && card->entry().id == id) card->click();
}

bool SchedulerPanel::event(QEvent* event) {
    // The heading and the cards take their colours when built: a theme change restyles the one and
    // builds the others anew, once every widget heard of it.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] {
            const auto scheme = core::ThemeScope::refOf(this)->scheme;
            _heading->setStyle(chat::chatTextStyle(this, 18, 700, scheme.onSurface));
            _subheading->setStyle(chat::chatTextStyle(this, 12, 400, scheme.onSurfaceVariant));
            render(_roster->state());
        });
    return QWidget::event(event);
}

void SchedulerPanel::render(const RosterPanelState& s) {
    const ScheduleStatusFilter filters[] = {ScheduleStatusFilter::all, ScheduleStatusFilter::active,
                                            ScheduleStatusFilter::paused, ScheduleStatusFilter::stopped};
    for (int i = 0; i < 4; ++i) {
        _chips[i]->setSelected(s.statusFilter == filters[i]);
        _chips[i]->setCount(s.countFor(filters[i]));
    }
    // A failure counts only with a text: a missing and an empty message are treated alike.
    const bool failed = s.failureMessage && !s.failureMessage->isEmpty();
    _failure->setText(failed ? *s.failureMessage : QString());
    // The line above the list is for a failure while schedules are still shown. With none to show,
    // the message goes into the body together with a retry button, so it does not appear twice.
    _failure->setVisible(failed && !s.schedules.isEmpty());

    auto* body = new QWidget;
    body->setObjectName(u"scheduleList"_s);
    auto* v = ui::vbox(body, 6);
    _cards.clear();
    _cardIds.clear();
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const QList<ScheduleEntry> visible = s.visibleSchedules();
    // Placeholders appear only while there is nothing to show. A reload with known schedules keeps
    // the cards, and loading wins over an older failure.
    if (s.isLoading && s.schedules.isEmpty()) {
        _listState = u"shimmer"_s;
        // During construction the viewport has not been laid out and may be very narrow, so at
        // least 200 px is assumed.
        for (int i = 0; i < 4; ++i) v->addWidget(shimmerCard(body, std::max(200, _scroll->viewport()->width())));
        v->addStretch(1);
    } else if (failed && s.schedules.isEmpty()) {
        _listState = u"failure"_s;
        v->addStretch(1);
        auto* message = new QLabel(*s.failureMessage, body);
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        v->addWidget(message);
        QPointer<SchedulerPanel> self(this);
        ui::TovikAppButton::Options o;
        o.expand = false;
        auto* retry = ui::TovikAppButton::outlined(
            u"Retry"_s,
            [self] {
                if (self) self->_roster->loadTasks();
            },
            o);
        retry->setObjectName(u"scheduleRetry"_s);
        v->addWidget(retry, 0, Qt::AlignHCenter);
        v->addStretch(1);
    } else if (visible.isEmpty()) {
        // Two cases end up without cards: no schedules exist, or the chosen status filter hides
        // the ones that do. The second gets its own text so that it is not taken for an empty
        // scheduler.
        if (s.schedules.isEmpty()) {
            _listState = u"empty"_s;
            v->addWidget(scheduleEmptyMessage(body), 1);
        } else {
            _listState = u"filtered"_s;
            v->addStretch(1);
            v->addWidget(chat::chatText(u"No schedules"_s, chat::chatTextStyle(body, 14, 400, scheme.onSurfaceVariant),
                                        1, body, Qt::AlignHCenter));
            v->addStretch(1);
        }
    } else {
        _listState = u"list"_s;
        for (const ScheduleEntry& e : visible) {
            auto* card = new ScheduleCard(e, s.selectedScheduleId == e.id, body);
            // The handler captures a copy of the id, since e refers to an element of the local
            // list, which is gone when the click comes.
            const QString id = e.id;
            connect(card, &QAbstractButton::clicked, this, [this, id] { _roster->selectSchedule(id); });
            _cards << card;
            _cardIds << id;
            v->addWidget(card);
        }
        v->addStretch(1);
    }
    // A rebuilt list keeps where it was scrolled to.
    const int at = _scroll->verticalScrollBar()->value();
    // setWidget() would delete the old body at once. This may run from the click of a card inside
    // it, through selectSchedule() and the stream, so the body is taken out first and deleted
    // later, when the click has returned.
    if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
    _scroll->setWidget(body);
    // This must follow setWidget(), which turns background filling on. Without it the body would
    // cover the sidebar's colour.
    body->setAutoFillBackground(false);
    QPointer<QScrollArea> scroll(_scroll);
    // The new range is known only after layout, so the position is restored on the next pass of
    // the event loop. The scroll bar limits it: a saved 400 becomes 250 if the new list scrolls no
    // further than that.
    QTimer::singleShot(0, this, [scroll, at] {
        if (scroll) scroll->verticalScrollBar()->setValue(at);
    });
}

}  // namespace tovik::rovivod_ai
