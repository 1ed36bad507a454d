/*
 * Draws the library from one state at a time, replacing the scrolled content on each state while
 * the scroll area, the text document and the prompt bar stay for the layout's whole life. The
 * constructor builds those lasting parts and leaves the content empty until apply() is called with
 * a state. Taps, typing and scrolling go to the shared cubit, whose next state comes back through
 * apply(), which rebuilds the content and brings the prompt bar in line. A change of view, of
 * column count or of the create-image switch rebuilds from the cubit's current state without
 * waiting for a new one.
 */
#include "features/library/presentation/pages/library_layout.h"

#include "core/config/general_cubit.h"
#include "core/theme/theme_scope.h"
#include "features/library/presentation/widgets/common/eased_progress.h"
#include "features/library/presentation/widgets/common/library_metrics.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "features/library/presentation/widgets/common/selection_looks.h"
#include "features/library/presentation/widgets/creations/library_creation_card.h"
#include "features/library/presentation/widgets/creations/library_creations_header.h"
#include "features/library/presentation/widgets/creations/library_shimmers.h"
#include "features/library/presentation/widgets/desktop/library_desktop_hero.h"
#include "features/library/presentation/widgets/desktop/library_desktop_thumbnail.h"
#include "features/library/presentation/widgets/detail/library_detail_view.h"
#include "features/library/presentation/widgets/templates/library_templates_section.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::library {
namespace {

using prompt_bar::AnswerPromptTool;

// The icon of both empty looks: the bordered box in the overview and the empty widget in
// addCreations().
constexpr char32_t kPhotoLibrary = 0xe413;

}  // namespace

// Order matters here: the scroll area has to exist before its bar is connected, and the document
// before promptSettings() hands it to the prompt bar. No content is built yet, since rebuild()
// runs first from apply() or from a later change of view or switch.
LibraryLayout::LibraryLayout(std::shared_ptr<LibraryCubit> cubit, bool compact, LibrarySeams seams,
                             QWidget* parent)
    : _cubit(std::move(cubit)), _compact(compact), _seams(std::move(seams)) {
    if (parent) setParent(parent);
    setObjectName(compact ? QStringLiteral("library-compact") : QStringLiteral("library-expanded"));
    // The layout owns the document and the prompt bar edits it as its controller, so the typed
    // text is not part of what rebuild() throws away.
    _text = new QTextDocument(this);
    // A layout made anew (the window crossed to the other size) keeps what was typed.
    _text->setPlainText(_cubit->state().promptText);
    auto* outer = ui::vbox(this, 0);
    if (compact) {
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Library");
        bar.automaticallyImplyLeading = true;
        outer->addWidget(new ui::TovikAppBar(bar, this));
    }
    // The holder stays in the scroll area for good and is what a cross-fade brings in; rebuild()
    // empties and refills only the body inside it.
    auto* holder = new QWidget;
    _holder = holder;
    auto* holderCol = new QVBoxLayout(holder);
    holderCol->setContentsMargins(0, 0, 0, 0);
    _body = new QWidget(holder);
    holderCol->addWidget(_body);
    auto cubitRef = _cubit;
    auto* refresh = new ui::TovikPullToRefresh(
        holder,
        [cubitRef]() -> QCoro::Task<void> {
            // A QCoro task starts running when called, so the captured pointer is read before the
            // first suspension. The task then sits in a local of this coroutine's frame, which
            // keeps it alive while it is awaited.
            QCoro::Task<void> refreshing = cubitRef->refresh();
            co_await refreshing;
        },
        this);
    _scroll = refresh->scrollArea();
    _scroll->setWidgetResizable(true);
    outer->addWidget(refresh, 1);
    // Asks for more once the distance left to the bottom is within reach. In the compact layout
    // with a maximum of 2000, the value 1600 leaves 400 and asks, while 1599 does not. The desktop
    // overview is left out because its row reads allCreations directly and has no use for a larger
    // visible part.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (_grid) _grid->updateShownTiles();
        const bool pages = _compact || _mode == ViewMode::allCreations;
        const int reach = _compact ? 400 : 450;
        if (pages && _scroll->verticalScrollBar()->maximum() - value <= reach) _cubit->loadNextBatch();
    });

    const prompt_bar::HomePromptBar::Settings settings = promptSettings(_cubit->state());
    // The seam may supply any widget in place of the real bar, which is why later code casts
    // _prompt before using the bar's own calls. It is a child of the layout but in no box layout,
    // so it floats over the scrolled content where placePrompt() puts it.
    _prompt = _seams.makePromptBar ? _seams.makePromptBar(settings) : new prompt_bar::HomePromptBar(settings);
    _prompt->setParent(this);
    _prompt->setObjectName(QStringLiteral("library-prompt"));
    // Kept by the layout rather than by the template cards, because a pick causes a rebuild that
    // deletes the cards. It has to exist before the first rebuild(), which uses it at once.
    _templateLooks = new SelectionLooks(this, 200);
    // The view being left, a picture of it over the new one while it fades out.
    _fade.setCurves(easeOutCurve(), easeInCurve());
    _fadeOut = ui::CrossFade::pictureLabel(this, QStringLiteral("library-fading-view"));
    connect(&_fade, &ui::CrossFade::ended, this, [this] { _fadeOut->clear(); });
    // The switch's last known value is stored so the listener below can tell a change of this
    // switch from other changes in the general state, which then cost no rebuild.
    _createImage = createImageEnabled();
    if (_seams.general)
        _switches = _seams.general->stream().listen([this](const core::GeneralState&) {
            const bool on = createImageEnabled();
            if (on == _createImage) return;
            _createImage = on;
            rebuild(_cubit->state());
        });
}

void LibraryLayout::apply(const LibraryState& s) {
    // On the first call exchange() returns false and the prompt is left as the constructor made
    // it; from the second call on it returns true and the prompt is synced after the content.
    rebuild(s);
    // The prompt bar was made from the first state; it follows the later ones.
    if (std::exchange(_applied, true)) syncPrompt(s);
}

// The listener captures this layout, so its subscription is cancelled here. Ending the lifetime
// makes the tokens given out false, which stops the delayed scroll restore in rebuild().
LibraryLayout::~LibraryLayout() {
    _lifetime.end();
    _switches.cancel();
}

// Without a general cubit the feature counts as on, so a layout made without that seam shows the
// templates.
bool LibraryLayout::createImageEnabled() const {
    return !_seams.general || _seams.general->state().gptVisibility.isOn(core::GptSwitch::createImage);
}

// Called once for the first prompt bar and again on each sync, so the settings have to be complete
// every time. The change callbacks hold the cubit by shared pointer and do not go through the
// layout.
prompt_bar::HomePromptBar::Settings LibraryLayout::promptSettings(const LibraryState& s) {
    prompt_bar::HomePromptBar::Settings p;
    p.controller = _text;
    auto cubit = _cubit;
    const auto alive = _lifetime.token();
    p.onChanged = [cubit](const QString& text) { cubit->updatePrompt(text); };
    p.onSubmit = [this, cubit, alive](prompt_bar::AnswerPrompt prompt) {
        if (alive && _prompt) _prompt->clearFocus();
        auto reload = _seams.reloadHistory;
        (void)cubit->submitPrompt(std::move(prompt), [reload] {
            if (reload) reload();
        });
    };
    p.isIncognito = false;
    // Taken from the state, so the bar's look while a picture is generated follows from the next
    // sync and needs no call of its own.
    p.isResponding = s.isGeneratingImage;
    p.hintText = QStringLiteral("Ask anything...");
    p.pinnedTools = prompt_bar::ToolSet{AnswerPromptTool::createImage, AnswerPromptTool::editImage};
    p.requireTool = true;
    p.requireToolMessage = QStringLiteral("Please select Create/Edit an Image option");
    p.showVoiceMode = false;
    // The tool and attachment come from the state as well, so a layout made anew starts with the
    // choices already made.
    p.initialTool = s.selectedTool;
    p.initialAttachment = s.selectedAttachment;
    p.onToolChanged = [cubit](AnswerPromptTool tool) { cubit->setTool(tool); };
    p.onAttachmentChanged = [cubit](const std::optional<prompt_bar::AnswerAttachment>& a) {
        cubit->setAttachment(a);
    };
    return p;
}

// Hands the bar fresh settings, then brings the document in line with the cubit. The settings come
// from the delivered state, but the text does not.
void LibraryLayout::syncPrompt(const LibraryState& s) {
    if (auto* bar = qobject_cast<prompt_bar::HomePromptBar*>(_prompt)) bar->setSettings(promptSettings(s));
    // The text the state holder holds now, not the one of the state delivered: states reach the
    // page a turn after the keys that made them, so with two keys in one turn the field was set
    // back to the older text, which it reported again, and the field replayed its keys for ever.
    const QString want = _cubit->state().promptText;
    // The document is written only where the texts differ. Setting equal text again would still
    // reset the cursor and the undo history, so ordinary typing, where both sides hold the same
    // text, has to leave it alone.
    const QString shown = _text->toPlainText();
    if (want.isEmpty() && !shown.isEmpty()) {
        _text->clear();
    } else if (!want.isEmpty() && want != shown) {
        _text->setPlainText(want);
        if (auto* bar = qobject_cast<prompt_bar::HomePromptBar*>(_prompt); bar && bar->composer()) {
            QTextCursor end(_text);
            end.movePosition(QTextCursor::End);
            (void)end;
        }
    }
    // New settings or text can change the height the bar asks for, and its bottom edge has to stay
    // put.
    placePrompt();
}

// Focus goes to the inner text field when there is one; a bar without a composer, or a widget from
// the seam, takes the focus itself.
void LibraryLayout::focusPrompt() {
    if (auto* bar = qobject_cast<prompt_bar::HomePromptBar*>(_prompt); bar && bar->composer())
        static_cast<QWidget*>(bar->composer())->setFocus();
    else if (_prompt)
        _prompt->setFocus();
}

// Taps are ignored while a picture is being generated. Otherwise the cubit learns of the pick
// first, then the document gets the template's prompt at once, without waiting for the state to
// come round through syncPrompt().
void LibraryLayout::onTemplateTapped(const LibraryTemplateEntity& t) {
    if (_cubit->state().isGeneratingImage) return;
    _cubit->selectTemplate(t);
    _text->setPlainText(t.prompt);
    focusPrompt();
}

// The index comes from the grid, which counts in visibleCreations, or from the overview's row,
// which counts in allCreations. One index serves both only as long as the visible creations are
// the leading part of all of them, in the same order. The detail view thus gets the full list even
// when the grid has shown just its first batch.
void LibraryLayout::openCreation(int index) {
    const LibraryState& s = _cubit->state();
    const QList<LibraryCreationEntity> list = s.allCreations.isEmpty() ? s.visibleCreations : s.allCreations;
    auto cubit = _cubit;
    LibraryDetailView::open(
        this, list, index,
        [cubit](QString id) -> QCoro::Task<void> { return cubit->deleteCreation(std::move(id)); },
        [cubit](QString url) { (void)cubit->downloadImage(std::move(url)); });
}

// The steps depend on their order: the old look has to be grabbed before finish() ends a running
// fade and before rebuild() deletes the widgets. When the fade does not animate, the pixmap stays
// null and the view changes at once.
void LibraryLayout::setViewMode(ViewMode mode) {
    if (_mode == mode) return;
    QPixmap before = _fade.animates() ? currentLook() : QPixmap();
    _fade.finish();  // the picture of what showed takes over from a change still running
    _mode = mode;
    // This has to come before rebuild(), which notes the bar's value and puts it back a turn
    // later; otherwise the new view would open at the old view's offset.
    _scroll->verticalScrollBar()->setValue(0);  // the new view starts at its top
    rebuild(_cubit->state());
    if (!before.isNull()) crossFade(std::move(before));
}

void LibraryLayout::setPlace(const QVariant& place) {
    // At once, without the cross-fade; the scroll position follows from the place as well.
    const auto mode = ViewMode(place.toInt());
    // A number that names no view is ignored, and an unchanged mode costs no rebuild. The compact
    // layout stores the mode too, though it draws the same content for both, so place() still
    // returns it.
    if (_mode == mode || (mode != ViewMode::overview && mode != ViewMode::allCreations)) return;
    _mode = mode;
    rebuild(_cubit->state());
}

// The fading picture is a child of the layout, not of the scroll area, so a grab of the scroll
// area misses it and it has to be painted on by hand. Without that, a second change in mid-fade
// would jump to the half-shown new view. Drawing at 0, 0 fits because the label covers exactly the
// scroll area's rectangle.
QPixmap LibraryLayout::currentLook() {
    QPixmap look = _scroll->grab();
    // Mid-change, what shows is the new view with the old one fading over it.
    if (isCrossFading()) {
        QPainter p(&look);
        p.setOpacity(_fade.leavingOpacity());
        p.drawPixmap(0, 0, _fadeOut->pixmap());
    }
    return look;
}

void LibraryLayout::crossFade(QPixmap before) {
    _fadeOut->setPixmap(before);
    // The scroll area sits inside the refresh widget while the label belongs to the layout, so the
    // corner is mapped into the layout's coordinates.
    _fadeOut->setGeometry(QRect(_scroll->mapTo(this, QPoint(0, 0)), _scroll->size()));
    _fadeOut->show();
    _fadeOut->raise();
    // The label was just raised above everything, so the prompt bar is raised again to stay
    // uncovered during the fade.
    if (_prompt) _prompt->raise();
    _fade.start(_holder, _fadeOut);
}

bool LibraryLayout::isCrossFading() const {
    return _fade.isRunning();
}

double LibraryLayout::incomingOpacity() const {
    return _fade.incomingOpacity();
}

// Deletes the whole content and builds it anew for the given state. What the user would notice
// losing is read beforehand and restored afterwards: the vertical position and the sideways
// position of the templates row. Pointers to widgets in the old content are invalid after this
// call.
void LibraryLayout::rebuild(const LibraryState& s) {
    const int keep = _scroll->verticalScrollBar()->value();
    // The row is looked up by object name because each rebuild makes a new one. A view without
    // such a row counts as position 0, which skips the restore below.
    auto* oldRow = _body->findChild<QScrollArea*>(QStringLiteral("library-templates-scroll"));
    const int keepTemplates = oldRow ? oldRow->horizontalScrollBar()->value() : 0;
    const QString selectedId = s.selectedTemplate ? s.selectedTemplate->templateId : QString();
    // The flag is false for the first build and while the layout is hidden, so a selection that
    // was there from the start is told apart from one that changes before the user's eyes.
    _templateLooks->select(selectedId, _looksShown && isVisible());
    _looksShown = true;
    // Cleared before the old grid is deleted: the scroll handler calls into _grid whenever it is
    // set, and the bar may move while the content changes. Views without a grid leave it null and
    // the column count at 0.
    _grid = nullptr;
    _shownColumns = 0;
    // A widget takes no second layout while it has one, so the old one goes first. Deleting a
    // layout does not delete the widgets it arranged, so they follow separately. Only direct
    // children are listed, since each takes its own descendants along and a recursive list would
    // hold pointers already deleted.
    delete _body->layout();
    for (QWidget* child : _body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
    auto* col = ui::vbox(_body, _compact ? 16 : 0, QMargins(0, _compact ? 8 : 0, 0, 0));
    if (_compact)
        buildCompact(s, col);
    else if (_mode == ViewMode::overview)
        buildOverview(s, col);
    else
        buildAllCreations(s, col);
    // Empty room at the end lets the last row scroll clear of the floating prompt bar; the stretch
    // after it keeps short content at the top.
    col->addSpacing(_compact ? 130 : 140);
    col->addStretch(1);
    // The templates row stays where the user had scrolled it (a pick rebuilds it).
    auto restoreRow = [this, keepTemplates] {
        if (auto* row = _body->findChild<QScrollArea*>(QStringLiteral("library-templates-scroll")))
            row->horizontalScrollBar()->setValue(keepTemplates);
    };
    if (keepTemplates > 0) {
        // Laying out now gives the new row its scroll range before the value is set, since a
        // scroll bar clamps a value to its current range. The row therefore need not show at its
        // start first.
        col->activate();
        restoreRow();
    }
    // The vertical range is settled only after the event loop has laid out the new content; set
    // right away, a position of 900 could be clamped to a smaller maximum. If the new content
    // really is shorter, the value ends at its bottom. The row is restored once more for the same
    // reason.
    QTimer::singleShot(0, this, [this, keep, keepTemplates, restoreRow, alive = _lifetime.token()] {
        if (!alive) return;
        _scroll->verticalScrollBar()->setValue(keep);
        if (keepTemplates > 0) restoreRow();
    });
    placePrompt();
}

// Also records the column count, which resizeEvent() compares with the one the new width calls
// for.
void LibraryLayout::addGrid(const LibraryState& s, QVBoxLayout* col, bool compact) {
    const int columns = compact ? 2 : desktopGridColumns(window() ? window()->width() : width());
    _shownColumns = columns;
    _grid = new ui::TovikMasonryGrid(columns, compact ? 12 : 16, _body);
    _grid->setObjectName(QStringLiteral("library-grid"));
    // The placeholder goes in first, ahead of the newest tiles, and is not counted in the index
    // below. With three creations the grid has four tiles, yet the cards still carry 0 to 2, as
    // openCreation() expects.
    if (s.isGeneratingImage)
        _grid->addTile(makePlaceholderCard(0, compact ? 220 : 280, 16), compact ? 220 : 280);
    for (int i = 0; i < s.visibleCreations.size(); ++i) {
        // The height depends on the position, not on the picture, so a card keeps its height
        // across rebuilds while its index stays the same. The card and the grid have to be given
        // the same value.
        const int h = compact ? compactCardHeight(i) : desktopCardHeight(i);
        _grid->addTile(new LibraryCreationCard(s.visibleCreations[i], h, [this, i] { openCreation(i); }), h);
    }
    auto* wrap = new QWidget(_body);
    auto* w = new QVBoxLayout(wrap);
    w->setContentsMargins(compact ? 16 : 32, compact ? 0 : 16, compact ? 16 : 32, 0);
    w->addWidget(_grid);
    if (s.isLoadingMore) w->addWidget(new ui::TovikSpinner(12), 0, Qt::AlignHCenter);
    col->addWidget(wrap);
}

// Uses the same columns and margins as addGrid(), so the real tiles take over the space of the
// placeholders. The count is recorded here too, which lets a resize during the first load rebuild
// them.
void LibraryLayout::addGridShimmer(QVBoxLayout* col, bool compact) {
    const int columns = compact ? 2 : desktopGridColumns(window() ? window()->width() : width());
    _shownColumns = columns;
    auto* wrap = new QWidget(_body);
    auto* w = new QVBoxLayout(wrap);
    w->setContentsMargins(compact ? 16 : 32, compact ? 0 : 16, compact ? 16 : 32, 0);
    w->addWidget(makeCreationsShimmer(columns, !compact, wrap));
    col->addWidget(wrap);
}

// The templates are left out when the create-image switch is off. Their loading look needs an
// empty list as well as isLoading, so a refresh keeps the templates already there on screen.
void LibraryLayout::buildCompact(const LibraryState& s, QVBoxLayout* col) {
    auto* self = this;
    if (_createImage)
        col->addWidget(new LibraryTemplatesSection(
            s.templates, s.selectedTemplate ? s.selectedTemplate->templateId : QString(),
            s.isLoading && s.templates.isEmpty(), !s.isGeneratingImage,
            [self](const LibraryTemplateEntity& t) { self->onTemplateTapped(t); }, _templateLooks, _body));
    // The header gets the size of the full list, not of the visible part: with 75 creations and a
    // first batch of 30 it is given 75.
    col->addWidget(new LibraryCreationsHeader(int(s.allCreations.size()), false, {}, _body));
    addCreations(
        s, col, true, QStringLiteral("Create Images & Get It Here"),
        QStringLiteral("Instantly transform any idea into image, diagram, or visual\u2014only on Tovik.com."),
        QStringLiteral("library-empty"));
}

// Stacks the hero, the templates and a single row of recent creations. The row reads allCreations,
// so its content does not depend on how far the grid has been paged.
void LibraryLayout::buildOverview(const LibraryState& s, QVBoxLayout* col) {
    auto* self = this;
    col->addWidget(new LibraryDesktopHero(_body));
    col->addSpacing(24);
    if (_createImage) {
        col->addWidget(new LibraryDesktopTemplatesRow(
            s.templates, s.selectedTemplate ? s.selectedTemplate->templateId : QString(),
            s.isLoading && s.templates.isEmpty(), !s.isGeneratingImage,
            [self](const LibraryTemplateEntity& t) { self->onTemplateTapped(t); }, _body));
        col->addSpacing(36);
    }
    const int count = int(s.allCreations.size());
    col->addWidget(new LibraryCreationsHeader(
        count, true, [self] { self->setViewMode(ViewMode::allCreations); }, _body));
    col->addSpacing(12);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // The order of the cases matters: a picture being generated rules out both the shimmer and the
    // empty box, so its placeholder shows even when there are no creations yet.
    if (s.isLoading && s.allCreations.isEmpty() && !s.isGeneratingImage) {
        col->addWidget(makeRecentShimmer(_body));
    } else if (count > 0 || s.isGeneratingImage) {
        auto* scroll = new QScrollArea(_body);
        scroll->setObjectName(QStringLiteral("library-recent"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setFixedHeight(204);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Made without a parent because setWidget() below hands it to the scroll area, which then
        // owns it.
        auto* host = new QWidget;
        auto* row = ui::hbox(host, 14, QMargins(32, 0, 32, 0));
        if (s.isGeneratingImage) row->addWidget(makePlaceholderCard(190, 180, 14, host));
        // At most 20 thumbnails: 75 creations give 20 and 7 give 7, with the placeholder on top of
        // that number.
        for (int i = 0; i < std::min(20, count); ++i) {
            row->addWidget(new LibraryDesktopThumbnail(
                s.allCreations[i], [this, i] { openCreation(i); }, host));
        }
        row->addStretch();
        scroll->setWidget(host);
        col->addWidget(scroll);
    } else {
        auto* none = new QWidget(_body);
        none->setObjectName(QStringLiteral("library-no-creations"));
        // The rule is tied to the object name because a style sheet also reaches child widgets;
        // without the name the icon and both texts would get a border of their own.
        none->setStyleSheet(QStringLiteral("#library-no-creations{border:1px solid %1;border-radius:16px;}")
                                .arg(scheme.outlineVariant.name()));
        auto* c = new QVBoxLayout(none);
        c->setContentsMargins(24, 28, 24, 28);
        auto* icon = new QLabel(none);
        icon->setPixmap(
            ui::iconPixmap(ui::TovikIcon::material(kPhotoLibrary), 36, scheme.onSurfaceVariant, 2));
        c->addWidget(icon, 0, Qt::AlignHCenter);
        auto* t = wrappedLabel(QStringLiteral("No creations yet"), 16, 700, scheme.onSurface, none);
        t->setAlignment(Qt::AlignCenter);
        c->addWidget(t);
        auto* x = wrappedLabel(
            QStringLiteral("Pick a template above or type a prompt below to create your first image."), 13,
            400, scheme.onSurfaceVariant, none);
        x->setAlignment(Qt::AlignCenter);
        c->addWidget(x);
        // The border is drawn at the box's own edge, so an outer widget is needed to hold it away
        // from the sides.
        auto* wrap = new QWidget(_body);
        auto* w = new QVBoxLayout(wrap);
        w->setContentsMargins(32, 0, 32, 0);
        w->addWidget(none);
        col->addWidget(wrap);
    }
}

void LibraryLayout::buildAllCreations(const LibraryState& s, QVBoxLayout* col) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    auto* header = new QWidget(_body);
    auto* h = ui::hbox(header, 12, QMargins(32, 28, 32, 0));
    auto* back = new ui::TovikBackButton([this] { setViewMode(ViewMode::overview); });
    back->setObjectName(QStringLiteral("library-overview-back"));
    h->addWidget(back, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(wrappedLabel(QStringLiteral("Your creations"), 28, 800, scheme.onSurface, header));
    // The badge is left out at zero, where the empty state below already says it.
    if (!s.allCreations.isEmpty()) {
        titleRow->addWidget(countBadge(int(s.allCreations.size()), header), 0, Qt::AlignVCenter);
    }
    titleRow->addStretch();
    texts->addLayout(titleRow);
    texts->addWidget(wrappedLabel(QStringLiteral("All your generated images in one place."), 14, 400,
                                  scheme.onSurfaceVariant, header));
    h->addLayout(texts, 1);
    col->addWidget(header);
    addCreations(s, col, false, QStringLiteral("No Creations Yet"),
                 QStringLiteral("Transform your ideas into images using the prompt field below."), QString());
}

// Shared by the compact layout and the desktop grid view. The shimmer needs an empty visible list,
// so a refresh over 30 shown creations keeps the grid in place, and a running generation shows the
// grid even with nothing else to put in it.
void LibraryLayout::addCreations(const LibraryState& s, QVBoxLayout* col, bool compact,
                                 const QString& emptyTitle, const QString& emptyMessage,
                                 const QString& emptyName) {
    if (s.isLoading && s.visibleCreations.isEmpty() && !s.isGeneratingImage) {
        addGridShimmer(col, compact);
    } else if (!s.visibleCreations.isEmpty() || s.isGeneratingImage) {
        addGrid(s, col, compact);
    } else {
        ui::TovikEmptyWidget::Options e;
        e.title = emptyTitle;
        e.message = emptyMessage;
        e.icon = ui::TovikIcon::material(kPhotoLibrary);
        // The button is offered only where images can be created. It stores the tool in the cubit,
        // and the next state carries it to the prompt bar through syncPrompt().
        if (_createImage) {
            e.actionLabel = QStringLiteral("Create an Image");
            e.action = [this] {
                _cubit->setTool(AnswerPromptTool::createImage);
                focusPrompt();
            };
        }
        auto* empty = new ui::TovikEmptyWidget(e, _body);
        if (!emptyName.isEmpty()) empty->setObjectName(emptyName);
        col->addWidget(empty);
    }
}

// Centres the bar at the bottom, at most 680 wide. A compact layout 400 wide gives 384 with 8 on
// each side; a desktop one 1000 wide gives 680 starting at 160. The inner max keeps the width from
// going negative in a very narrow window.
void LibraryLayout::placePrompt() {
    if (!_prompt) return;
    const int w = std::min(680, std::max(0, width() - (_compact ? 16 : 64)));
    // The width is fixed before the height is asked for, because wrapped text needs more lines in
    // a narrower bar.
    _prompt->setFixedWidth(w);
    _prompt->adjustSize();
    const int h = _prompt->sizeHint().height();
    _prompt->setGeometry((width() - w) / 2, height() - h - (_compact ? 8 : 16), w, h);
    // Widgets made after the bar would otherwise lie over it.
    _prompt->raise();
}

// The bar is placed on every resize, but the content is rebuilt only when the width crosses into
// another column count. A count of 0 means no grid or shimmer is showing, and the compact grid has
// two columns at any width.
void LibraryLayout::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placePrompt();
    // The grid, and its placeholders during the first load, follow the window's width.
    if (_shownColumns > 0 && !_compact &&
        desktopGridColumns(window() ? window()->width() : width()) != _shownColumns)
        rebuild(_cubit->state());
}

// Both named layouts differ from the base in nothing but the fixed compact flag, so a change to
// the base reaches both widths.
LibraryCompactLayout::LibraryCompactLayout(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams,
                                           QWidget* parent)
    : LibraryLayout(std::move(cubit), true, std::move(seams), parent) {}

LibraryExpandedLayout::LibraryExpandedLayout(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams,
                                             QWidget* parent)
    : LibraryLayout(std::move(cubit), false, std::move(seams), parent) {}

}  // namespace tovik::library
