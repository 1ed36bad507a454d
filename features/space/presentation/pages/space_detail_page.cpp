/*
 * Shows one space and turns what the user does there into bloc events. States come back through
 * the stream to onState, which leaves the page once the space is deleted and otherwise has rebuild
 * make a new body from the bloc's current state. buildFrame makes the compact or wide surroundings
 * and has to run before rebuild, which fills its scroll area. The prompt bar is the one large
 * widget that survives both, so each moves it out before old widgets are deleted. Questions and
 * opened threads share ask, which refreshes the detail afterwards.
 */
#include "features/space/presentation/pages/space_detail_page.h"

#include "core/routes/app_router.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/space/presentation/widgets/space_card_parts.h"
#include "features/space/presentation/widgets/space_dialogs.h"
#include "features/space/presentation/widgets/space_focus_shortcut.h"
#include "features/space/presentation/widgets/space_shimmers.h"
#include "features/space/presentation/widgets/space_widgets.h"
#include "platform/paint/color_alpha.h"
#include "platform/router/router.h"
#include "platform/text/trim.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::space {
namespace {

constexpr char32_t kShareGlyph = 0xe80d;
constexpr char32_t kEditGlyph = 0xe3c9;
constexpr char32_t kTrashGlyph = 0xe872;

// Plain text, so that markup in a title or description typed by a user appears literally instead
// of being rendered. The size is in pixels.
QLabel* detailText(const QString& s, int size, int weight, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(s);
    QFont f = l->font();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    return l;
}

// Only 1 takes the singular: "0 threads", "1 thread", "2 threads".
QString threadCount(qsizetype n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" thread") : QStringLiteral(" threads"));
}

}  // namespace

// Picks the id a question is asked under: the encrypted one, then spaceId, then the entity's own
// id. Blank values count as missing, so an encryptedSpaceId of two spaces and a spaceId of " s7 "
// give "s7". The last fallback is returned untrimmed.
QString answerSpaceIdOf(const SpaceDetailEntity& space) {
    const QString encrypted = text::trim(space.encryptedSpaceId.value_or(QString()));
    if (!encrypted.isEmpty()) return encrypted;
    const QString spaceId = text::trim(space.spaceId.value_or(QString()));
    if (!spaceId.isEmpty()) return spaceId;
    return space.id;
}

// Fills in the seams not supplied, builds the widgets and then starts the first load. The order at
// the end matters: the frame must exist and the listener be attached before the load event is
// added.
SpaceDetailPage::SpaceDetailPage(QString spaceId, std::shared_ptr<SpaceDetailBloc> bloc, Seams seams,
                                 QWidget* parent)
    : QWidget(parent), _spaceId(std::move(spaceId)), _bloc(std::move(bloc)), _seams(std::move(seams)) {
    setObjectName(QStringLiteral("space-detail-page"));
    setAccessibleName(QStringLiteral("Space"));
    if (!_seams.openAnswer)
        // The answer registers "/answer-session" over the root navigator; done when it is popped.
        _seams.openAnswer = [](prompt_bar::AnswerPrompt p) -> QCoro::Task<void> {
            Router* router = core::AppRouter::router();
            // Without a router the task ends at once, and ask goes on to its refresh as if the
            // answer had been closed.
            if (!router) co_return;
            QCoro::Task<std::any> pushed = router->push(QStringLiteral("/answer-session"), std::move(p));
            co_await pushed;
        };
    // Leaving hands the space id back as the result of the pop, so whoever opened the page can
    // tell which space is gone. With nothing to pop, it does nothing.
    if (!_seams.leave)
        _seams.leave = [](QString id) {
            if (Router* r = core::AppRouter::router(); r && r->canPop()) r->pop(std::move(id));
        };
    // Replaceable, so that the times on the thread cards can be fixed from outside.
    if (!_seams.clock) _seams.clock = [] { return QDateTime::currentDateTime(); };

    _column = ui::vbox(this, 0);

    // The prompt bar lives as long as the page; the layouts around it are rebuilt.
    _controller = new QTextDocument(this);
    _promptHolder = new QWidget(this);
    // Centred, at most 680 wide.
    auto* holder = new QHBoxLayout(_promptHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    prompt_bar::HomePromptBar::Settings s;
    s.controller = _controller;
    // The task is dropped on purpose: the coroutine carries on by itself, and ask guards against
    // the page going away.
    s.onSubmit = [this](prompt_bar::AnswerPrompt p) { (void)ask(std::move(p)); };
    s.hintText = QStringLiteral("Ask anything in this space...");
    _prompt = new prompt_bar::HomePromptBar(s, _promptHolder);
    _prompt->setObjectName(QStringLiteral("space-prompt"));
    _prompt->setMaximumWidth(680);
    // The factors 1, 100 and 1 give the bar nearly all the width until it reaches its maximum;
    // then the stretches share the rest. At 1000 wide, about 160 is left on either side.
    holder->addStretch(1);
    holder->addWidget(_prompt, 100);
    holder->addStretch(1);
    // Stays hidden until rebuild finds a loaded space, as a question needs its id.
    _promptHolder->hide();

    // The shortcut is aimed at the composer, or at the whole bar when there is none.
    _shortcut = new SpaceFocusShortcut(
        this, _prompt->composer() ? static_cast<QWidget*>(_prompt->composer()) : _prompt);
    // Decided before buildFrame, which reads it. The width may still change when the page is laid
    // out; resizeEvent then corrects the choice.
    _compact = width() < kWideFrom;
    buildFrame();
    // The body takes its colours (the crumb, Delete in the error colour) from the theme it is made
    // under: a switch makes it anew from the state.
    ui::rebuildOnThemeChange(this, [this] { rebuild(); });

    // The stream delivers only the new state, so the last one is remembered here for onState to
    // compare. It sits behind a shared pointer because the lambda's own captures are const.
    auto previous = std::make_shared<SpaceDetailState>(_bloc->state());
    _states = _bloc->stream().listen([this, previous](const SpaceDetailState& next) {
        // Copied before it is overwritten; onState needs both states.
        const SpaceDetailState before = *previous;
        *previous = next;
        onState(before, next);
    });
    _bloc->add(LoadSpaceDetailEvent{_spaceId});
}

// Only crossing kWideFrom makes a new frame. Any other resize is left to the layouts, so dragging
// the window edge does not recreate the widgets at every step.
void SpaceDetailPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool compact = width() < kWideFrom;
    if (compact == _compact) return;
    _compact = compact;
    buildFrame();
}

// The frame of the layout: compact, an app bar over a pullable list with the prompt bar fixed
// under it; wide, one scroll. The body inside is rebuilt per state.
void SpaceDetailPage::buildFrame() {
    // Taken back by the page first: as a child of the old frame or its body, the prompt bar would
    // be deleted with it.
    _promptHolder->setParent(this);
    _promptHolder->hide();
    if (_frame) {
        // Hidden at once so that two frames are not seen together, but deleted later, when events
        // still running inside it have finished.
        _frame->hide();
        _frame->deleteLater();
    }
    // The old button row goes with the old frame. In the wide layout this stays null, which is how
    // rebuild knows to put no buttons in a bar.
    _barActions = nullptr;
    _frame = new QWidget(this);
    auto* col = ui::vbox(_frame, 0);
    if (_compact) {
        auto* actions = new QWidget;
        _barActions = ui::hbox(actions, 8);
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Space Details");
        bar.actions = {actions};
        col->addWidget(new ui::TovikAppBar(bar, _frame));
        auto* host = new QWidget;
        auto* refresh = new ui::TovikPullToRefresh(
            host,
            [bloc = _bloc, id = _spaceId]() -> QCoro::Task<void> {
                // Only queues the refresh and completes, so the pull gesture does not wait for the
                // answer; that arrives as a state. The lambda holds the bloc and the id, not the
                // page.
                bloc->add(RefreshSpaceDetailEvent{id});
                co_return;
            },
            _frame);
        refresh->setObjectName(QStringLiteral("space-detail-refresh"));
        // Both layouts end with _scroll set, so rebuild can place the body without knowing which
        // frame it is in.
        _scroll = refresh->scrollArea();
        col->addWidget(refresh, 1);
    } else {
        _scroll = new QScrollArea(_frame);
        // Lets the body follow the viewport's width, which the wrapping labels depend on.
        _scroll->setWidgetResizable(true);
        _scroll->setFrameShape(QFrame::NoFrame);
        col->addWidget(_scroll, 1);
    }
    _scroll->setObjectName(QStringLiteral("space-detail-body"));
    _column->addWidget(_frame);
    // The new scroll area is empty until this runs.
    rebuild();
}

// The dialog's callback holds the bloc itself rather than the page. The address goes out as an
// event, and the outcome returns as a notification in the state.
void SpaceDetailPage::openShare(const SpaceEntity& entity) {
    auto bloc = _bloc;
    (void)showShareSpaceDialog(
        this, [bloc](QString e) { bloc->add(ShareSpaceDetailEvent{std::move(e)}); }, entity);
}

void SpaceDetailPage::openEdit(const SpaceEntity& entity) {
    auto bloc = _bloc;
    (void)showCreateOrUpdateSpaceDialog(
        this,
        [bloc](QString t, std::optional<QString> d, std::optional<QString> i) {
            // Description and instructions are passed on as they come, nullopt included. The
            // header shows the new values once the bloc has reloaded the detail.
            bloc->add(UpdateSpaceDetailInfoEvent{std::move(t), std::move(d), std::move(i)});
        },
        entity);
}

// Nothing closes the page here: a successful deletion arrives as a state with isDeleted set, and
// onState leaves then.
void SpaceDetailPage::openDelete(const SpaceEntity& entity) {
    auto bloc = _bloc;
    (void)showDeleteSpaceDialog(
        this, [bloc] { bloc->add(DeleteSpaceDetailEvent{}); }, entity);
}

// The subscription goes first, because its lambda uses this page and must not receive a state
// while the page is being destroyed. Closing the bloc then lets answers still on their way be
// dropped by its isDone checks.
SpaceDetailPage::~SpaceDetailPage() {
    _states.cancel();
    (void)_bloc->close();
}

// Opens the answer for a question in this space and refreshes the detail once it is closed.
// Without a loaded space there is no id to ask under, and the question is ignored.
QCoro::Task<void> SpaceDetailPage::ask(prompt_bar::AnswerPrompt prompt) {
    const auto* loaded = std::get_if<SpaceDetailLoaded>(&_bloc->state());
    if (!loaded) co_return;
    // Replaces whatever space id the prompt came with.
    prompt.spaceId = answerSpaceIdOf(loaded->space);
    // The page can be destroyed while the answer is open. The token tells whether it still exists,
    // and the local copies below spare the code after the await from reading members.
    const auto alive = _lifetime.token();
    auto bloc = _bloc;
    const QString id = _spaceId;
    QCoro::Task<void> opening = _seams.openAnswer(std::move(prompt));
    co_await opening;
    // The question may have added a thread or changed one, so the lists are read again.
    if (alive) bloc->add(RefreshSpaceDetailEvent{id});
}

// A thread opens as a question of the space that carries the thread's chat.
QCoro::Task<void> SpaceDetailPage::openThread(SpaceThreadEntity thread) {
    const QString chatId = text::trim(thread.chatId);
    // Without a chat id there is no conversation to continue, so the tap does nothing.
    if (chatId.isEmpty()) co_return;
    prompt_bar::AnswerPrompt prompt;
    prompt.query = thread.prompt;
    prompt.tool = prompt_bar::AnswerPromptTool::search;
    prompt.isIncognito = false;
    prompt.chatId = chatId;
    QCoro::Task<void> asking = ask(std::move(prompt));  // named before the await
    co_await asking;
}

// Reacts to one state change. A deleted space only leads away from the page; other states redraw
// the body, and a new message is shown after that.
void SpaceDetailPage::onState(const SpaceDetailState& previous, const SpaceDetailState& next) {
    const auto* loaded = std::get_if<SpaceDetailLoaded>(&next);
    if (loaded && loaded->isDeleted) {
        // Leaves once only: a second state with isDeleted set would otherwise pop the page
        // underneath as well.
        if (!_left) {
            _left = true;
            _seams.leave(_spaceId);
        }
        return;
    }
    rebuild();
    if (!loaded || !loaded->notificationMessage) return;
    const auto* before = std::get_if<SpaceDetailLoaded>(&previous);
    // Keeps a message repeated in consecutive states from showing twice. Removing two threads
    // still notifies twice, because the busy state between them has no message: text, nullopt,
    // text.
    if (before && before->notificationMessage == loaded->notificationMessage) return;
    showSpaceNotification(this, *loaded->notificationMessage, true);
}

// The way back to the list: a back button when the router can pop, and the "Spaces" link, which
// opens the list when there is nothing to pop (the page opened by its address alone); with a
// title, the crumb of this space after it.
QWidget* SpaceDetailPage::breadcrumb(const std::optional<QString>& title, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto* crumbs = new QHBoxLayout;
    crumbs->setSpacing(4);
    // Captures nothing, so the back button and the link can share it, and looks the router up at
    // the time of the tap.
    const auto back = [] {
        if (Router* r = core::AppRouter::router()) r->popOr(QStringLiteral("/space"));
    };
    if (Router* r = core::AppRouter::router(); r && r->canPop())
        crumbs->addWidget(new ui::TovikBackButton(back, 32, box));
    ui::TovikAppButton::Options link;
    link.expand = false;
    link.size = ui::TovikAppButtonSize::small;
    auto* spaces = ui::TovikAppButton::text(QStringLiteral("Spaces"), back, link);
    spaces->setObjectName(QStringLiteral("space-breadcrumb"));
    crumbs->addWidget(spaces);
    // One line with an ellipsis: a long title does not widen the page. Centred on the link's line
    // (the text is drawn from the top of its box).
    if (title)
        crumbs->addWidget(ui::styledText(QStringLiteral("  /  ") + *title, 13, 600, ui::schemeOf(box).onSurface, 1),
                          1, Qt::AlignVCenter);
    // Takes up the leftover width, so the crumbs stay at the left when there is no title.
    crumbs->addStretch();
    col->addLayout(crumbs);
    return box;
}

// The wide layout's header, with the action buttons beside the title. Rebuilt with each body, so
// its values are those of the state being drawn.
QWidget* SpaceDetailPage::header(const SpaceDetailEntity& space, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout;
    row->addWidget(new SpaceLogo(space.toSpaceEntity(), 60, box), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    auto* title = detailText(space.title, 26, 700, box);
    title->setObjectName(QStringLiteral("space-detail-title"));
    // A long title wraps: the actions beside it keep their labels and the page its width.
    title->setWordWrap(true);
    names->addWidget(title);
    QString meta = space.isPublic ? QStringLiteral("Public Space") : QStringLiteral("Private Space");
    meta += QStringLiteral("   ") + threadCount(space.threads.size());
    // With no one invited, the contributor part is left out rather than shown as zero.
    if (!space.shareEmails.isEmpty())
        meta += QStringLiteral("   •  ") + QString::number(space.shareEmails.size()) +
                QStringLiteral(" contributors");
    auto* badge = detailText(meta, 12, 500, box);
    badge->setObjectName(QStringLiteral("space-detail-meta"));
    names->addWidget(badge);
    row->addLayout(names, 1);
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.size = ui::TovikAppButtonSize::small;
    // Copied into the button callbacks, so a dialog opens with the details this header was built
    // from, even after the state has moved on.
    const SpaceEntity entity = space.toSpaceEntity();
    o.prefix = ui::TovikIcon::material(kShareGlyph);
    auto* share = ui::TovikAppButton::outlined(
        QStringLiteral("Share"), [this, entity] { openShare(entity); }, o);
    share->setObjectName(QStringLiteral("space-detail-share"));
    row->addWidget(share, 0, Qt::AlignTop);
    // Edit and delete are offered for private spaces only.
    if (!space.isPublic) {
        o.prefix = ui::TovikIcon::material(kEditGlyph);
        auto* edit = ui::TovikAppButton::outlined(
            QStringLiteral("Edit"), [this, entity] { openEdit(entity); }, o);
        edit->setObjectName(QStringLiteral("space-detail-edit"));
        row->addWidget(edit, 0, Qt::AlignTop);
        // A copy, so the error colours stay on Delete. The small size carries over, and the glyph
        // is replaced.
        ui::TovikAppButton::Options d = o;
        const QColor error = ui::schemeOf(box).error;
        d.labelColor = error;
        d.outlineColor = paint::withAlpha(error, 0.4);
        d.prefix = ui::TovikIcon::material(kTrashGlyph).withColor(error);
        auto* remove = ui::TovikAppButton::outlined(
            QStringLiteral("Delete"), [this, entity] { openDelete(entity); }, d);
        remove->setObjectName(QStringLiteral("space-detail-delete"));
        row->addWidget(remove, 0, Qt::AlignTop);
    }
    col->addLayout(row);
    // An absent and an empty description are treated alike: no label, and so no blank gap.
    if (space.description && !space.description->isEmpty()) {
        auto* d = detailText(*space.description, 14, 400, box);
        d->setWordWrap(true);
        col->addWidget(d);
    }
    return box;
}

// The compact header has no action buttons; rebuild puts them in the app bar instead.
QWidget* SpaceDetailPage::compactHeader(const SpaceDetailEntity& space, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = ui::vbox(box, 10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new SpaceLogo(space.toSpaceEntity(), 48, box), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* title = detailText(space.title, 18, 600, box);
    title->setObjectName(QStringLiteral("space-detail-title"));
    title->setWordWrap(true);
    names->addWidget(title);
    QString meta = space.isPublic ? QStringLiteral("Public Space") : QStringLiteral("Private Space");
    // Unlike the wide header, an empty space shows no thread count here.
    if (!space.threads.isEmpty()) meta += QStringLiteral("   ") + threadCount(space.threads.size());
    auto* badge = detailText(meta, 12, 500, box);
    badge->setObjectName(QStringLiteral("space-detail-meta"));
    names->addWidget(badge);
    row->addLayout(names, 1);
    col->addLayout(row);
    if (space.description && !space.description->isEmpty()) {
        // Four lines, or twenty after a tap; each tap toggles.
        auto* d = detailText(*space.description, 14, 400, box);
        d->setObjectName(QStringLiteral("space-detail-description"));
        d->setWordWrap(true);
        // The limit is a height, not a count of lines: with a line spacing of 17 it is 4 * 17 + 2
        // = 70 pixels, or 342 when expanded. A shorter text takes only what it needs.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * (_descriptionExpanded ? 20 : 4) + 2);
        d->setCursor(Qt::PointingHandCursor);
        auto* tap = new ui::TapFilter(d, [this] {
            _descriptionExpanded = !_descriptionExpanded;
            // Waits for the next turn of the event loop, because rebuild deletes the label whose
            // tap is still being handled. With the page as context, the timer is dropped if the
            // page goes first.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        d->installEventFilter(tap);
        col->addWidget(d);
    }
    return box;
}

// Makes the whole body anew from the bloc's current state: an error with retry, a shimmer before
// anything is loaded, or the space itself. Called for a new frame, a new state, a theme change and
// a tap on the description.
void SpaceDetailPage::rebuild() {
    const SpaceDetailState& state = _bloc->state();
    const auto* loaded = std::get_if<SpaceDetailLoaded>(&state);
    // The prompt bar leaves the old body before it goes.
    _promptHolder->setParent(this);
    _promptHolder->hide();
    // These buttons belong to the frame and not to the body, so they would pile up with each
    // rebuild if they were not cleared.
    if (_barActions) ui::clearLayout(_barActions);
    // Made without a parent; the scroll area takes ownership at the end and deletes the body it
    // held before.
    auto* body = new QWidget;
    auto* col = ui::vbox(body, 14, QMargins(_compact ? QMargins(16, 8, 16, 24) : QMargins(32, 24, 32, 48)));
    if (const auto* error = std::get_if<SpaceDetailError>(&state)) {
        if (!_compact) col->addWidget(breadcrumb(std::nullopt, body));  // the compact bar has its own
        ui::TovikErrorWidget::Options o;
        o.title = QStringLiteral("Failed to load space");
        o.message = error->message;
        // A load rather than a refresh, so the shimmer replaces the error while waiting.
        o.retry = [this] { _bloc->add(LoadSpaceDetailEvent{_spaceId}); };
        col->addWidget(new ui::TovikErrorWidget(o, body));
    } else if (!loaded) {
        col->addWidget(new SpaceDetailShimmer(!_compact, _compact ? 3 : 4, body), 1);
    } else {
        const SpaceDetailEntity& space = loaded->space;
        const SpaceEntity entity = space.toSpaceEntity();
        // Null in the wide layout, where header carries the same actions.
        if (_barActions) {
            _barActions->addWidget(new ui::TovikRoundIconButton(
                ui::TovikIcon::material(kShareGlyph), [this, entity] { openShare(entity); },
                QStringLiteral("Share Space")));
            // The same rule as in the wide header: a public space can only be shared.
            if (!space.isPublic) {
                _barActions->addWidget(new ui::TovikRoundIconButton(
                    ui::TovikIcon::material(kEditGlyph), [this, entity] { openEdit(entity); },
                    QStringLiteral("Edit Space")));
                _barActions->addWidget(new ui::TovikRoundIconButton(
                    ui::TovikIcon::material(kTrashGlyph).withColor(ui::schemeOf(this).error),
                    [this, entity] { openDelete(entity); }, QStringLiteral("Delete Space")));
            }
        }
        if (!_compact) col->addWidget(breadcrumb(space.title, body));
        // Either answer is an action followed by a reload, so the banner goes away once the new
        // detail is no longer pending.
        if (space.isPendingInvitation()) {
            auto bloc = _bloc;
            col->addWidget(makeSpaceInvitationBanner([bloc] { bloc->add(RespondToInvitationEvent{true}); },
                                                     [bloc] { bloc->add(RespondToInvitationEvent{false}); },
                                                     body));
        }
        col->addWidget(_compact ? compactHeader(space, body) : header(space, body));
        if (_prompt) {
            // Starts from the present settings, so the text document and submit handler set in the
            // constructor are kept and only the hint changes.
            prompt_bar::HomePromptBar::Settings s = _prompt->settings();
            s.hintText = QStringLiteral("Ask anything in ") + space.title + QStringLiteral("...");
            _prompt->setSettings(s);
        }
        auto* holder = _promptHolder->layout();
        if (_compact) {
            // Fixed under the list.
            holder->setContentsMargins(16, 8, 16, 12);
            // Added to the frame, outside the scroll area, so the bar stays put while the list
            // moves. The frame's layout is the vertical one made in buildFrame.
            static_cast<QVBoxLayout*>(_frame->layout())->addWidget(_promptHolder);
        } else {
            holder->setContentsMargins(0, 4, 0, 4);
            col->addWidget(_promptHolder);
        }
        // Needed every time: the holder was hidden above, and Qt does not show a widget again just
        // because it has a new parent.
        _promptHolder->show();
        auto* tabs = new QHBoxLayout;
        tabs->setSpacing(8);
        const int tab = loaded->activeTabIndex;
        const struct {
            QString label;
            int index;
            qsizetype count;
        } chips[] = {{QStringLiteral("My Threads"), 0, space.threads.size()},
                     {_compact ? QStringLiteral("Shared") : QStringLiteral("Shared Threads"), 1,
                      space.sharedThreads.size()}};
        for (const auto& c : chips) {
            ui::TovikFilterChip::Options o;
            o.selected = tab == c.index;
            o.count = int(c.count);
            // Copied for the callback, which runs long after chips has gone out of scope.
            const int index = c.index;
            o.onTap = [bloc = _bloc, index] { bloc->add(SwitchDetailTabEvent{index}); };
            auto* b = new ui::TovikFilterChip(c.label, o, body);
            b->setObjectName(QStringLiteral("space-tab"));
            tabs->addWidget(b);
        }
        tabs->addStretch();
        col->addLayout(tabs);
        // Only 1 selects the shared threads; any other index shows the space's own, and the texts
        // for an empty list follow the same test.
        const QList<SpaceThreadEntity>& threads = tab == 1 ? space.sharedThreads : space.threads;
        if (threads.isEmpty()) {
            ui::TovikEmptyWidget::Options o;
            o.title = tab == 1 ? QStringLiteral("No Shared Threads") : QStringLiteral("No Threads Yet");
            o.message =
                tab == 1 ? QStringLiteral("Threads shared by other space members will appear here.")
                // The wide layout holds the prompt bar above the threads, the compact one under them.
                : _compact
                    ? QStringLiteral("Start a new conversation in this space using the prompt bar below.")
                    : QStringLiteral("Start a new conversation in this space using the prompt bar above.");
            auto* empty = new ui::TovikEmptyWidget(o, body);
            empty->setObjectName(QStringLiteral("space-thread-empty"));
            empty->setMaximumWidth(420);
            col->addWidget(empty, 0, Qt::AlignHCenter);
        }
        // Read once per rebuild, so all cards measure their age from the same moment.
        const QDateTime now = _seams.clock();
        for (const SpaceThreadEntity& t : threads) {
            auto bloc = _bloc;
            SpaceThreadActions a;
            // Holds a copy of the thread, since the loaded state it comes from can be replaced
            // before the tap.
            a.open = [this, t] { (void)openThread(t); };
            // The callbacks that change a thread need only its chat id; the space is supplied by
            // the bloc.
            a.remove = [bloc, id = t.chatId] { bloc->add(RemoveThreadFromSpaceEvent{id}); };
            a.share = [bloc, id = t.chatId] { bloc->add(ShareThreadWithSpaceEvent{id}); };
            a.makePrivate = [bloc, id = t.chatId] { bloc->add(MakeThreadPrivateEvent{id}); };
            // The card is told whether it stands in the shared list and whether the user is a
            // contributor or owner.
            col->addWidget(makeSpaceThreadCard(t, now, tab == 1, space.isContributorOrOwner(), a, body));
        }
        // Set when an action succeeded but the reload after it failed, so the cards above can
        // still show the situation before the change.
        if (loaded->isStale) {
            auto* stale =
                detailText(QStringLiteral("This view may be out of date; it refreshes when you come back."),
                           12, 400, body);
            stale->setObjectName(QStringLiteral("space-detail-stale"));
            col->addWidget(stale);
        }
    }
    col->addStretch();
    // Read before the body is exchanged and put back after, so that an action or tab switch does
    // not throw the reader to the top. The scroll bar limits the value to its range if the new
    // body is shorter.
    const int scrolled = _scroll->verticalScrollBar()->value();
    _scroll->setWidget(body);
    _scroll->verticalScrollBar()->setValue(scrolled);
}

}  // namespace tovik::space
