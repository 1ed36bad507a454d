/*
 * Shows the user's spaces in a narrow or a wide layout that follows the states of a SpaceBloc.
 * Typing, chips, pulls and confirmed dialogs become events added to the bloc; each state from its
 * stream reaches onState, which refreshes the count and chips and rebuilds the body from the
 * bloc's current state. buildLayout replaces the whole widget tree when the width crosses
 * kWideFrom or the theme's styles change, and sets anew the member pointers that refreshChrome,
 * rebuildBody and revealSearch read. Opening a space awaits its detail page, and an id that comes
 * back takes that space off the list.
 */
#include "features/space/presentation/pages/space_page.h"

#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "features/space/presentation/widgets/space_card_parts.h"
#include "features/space/presentation/widgets/space_cards.h"
#include "features/space/presentation/widgets/space_focus_shortcut.h"
#include "features/space/presentation/widgets/space_shimmers.h"
#include "features/space/presentation/widgets/space_widgets.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/app_bar/tovik_page_heading.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

namespace tovik::space {
namespace {

constexpr char32_t kSearchGlyph = 0xe8b6;
constexpr char32_t kAddGlyph = 0xe145;
// Measured on the row itself, not on the window: with the 32 px margins buildWide puts on each
// side, the page has to be at least 764 px wide before both parts stand in one row.
constexpr int kSearchRowSplit = 700;

// The search field beside the chips from 700 px, above them when narrower.
class SearchRow final : public QWidget {
  public:
    // The field must go in first, since resizeEvent addresses it as item 0. Adding both to the box
    // also makes this row their parent, whatever parent they were made with.
    SearchRow(QWidget* field, QWidget* chips, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("space-search-row"));
        _box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        _box->setContentsMargins(0, 0, 0, 0);
        _box->setSpacing(12);
        _box->addWidget(field, 1);
        _box->addWidget(chips, 0);
    }
    bool isOneRow() const { return _box->direction() == QBoxLayout::LeftToRight; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const bool row = width() >= kSearchRowSplit;
        _box->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // The stretch acts along the current direction. In a row it gives the field the spare
        // width; stacked, at 699 px for example, it would claim spare height instead, so it is
        // dropped.
        _box->setStretch(0, row ? 1 : 0);
    }

  private:
    QBoxLayout* _box = nullptr;
};

// Plain text keeps characters such as "<" or "&" from being read as markup. The style sheet names
// no font, so the font set before it stays in force.
QLabel* heading(const QString& s, const ui::AppTextStyle& style, QColor color, QWidget* parent) {
    auto* l = new QLabel(s, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(style.font());
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(paint::argbName(color)));
    return l;
}

// Both buildLayout and event go through this lookup, so the styles a layout was built with and
// those in effect later are found in the same way and can be compared.
const ui::AppTextStyles& stylesInEffect(const QWidget* page) {
    return ui::AppTheme::textStylesOrCompact(page);
}

}  // namespace

// The fallbacks for the clock and the detail opener, and the column, must be in place before
// buildLayout, because that call already fills the body and adds the layout to the column.
SpacePage::SpacePage(std::shared_ptr<SpaceBloc> bloc, OpenDetail openDetail, std::function<QDateTime()> clock,
                     QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _openDetail(std::move(openDetail)), _clock(std::move(clock)) {
    setObjectName(QStringLiteral("space-page"));
    setAccessibleName(QStringLiteral("Spaces"));
    if (!_clock) _clock = [] { return QDateTime::currentDateTime(); };
    // Stands in when the caller gives no opener: pushes the detail route and waits for its result.
    // The pointer form of any_cast gives null instead of throwing, so a page left without a
    // QString result, like a missing router, ends in nullopt and the list stays as it is.
    if (!_openDetail)
        _openDetail = [](SpaceEntity s) -> QCoro::Task<std::optional<QString>> {
            Router* router = core::AppRouter::router();
            if (!router) co_return std::nullopt;
            QCoro::Task<std::any> pushed = router->push(QStringLiteral("/space-detail"), std::move(s));
            const std::any result = co_await pushed;
            if (const auto* id = std::any_cast<QString>(&result)) co_return *id;
            co_return std::nullopt;
        };
    _column = ui::vbox(this, 0);
    _wide = width() >= kWideFrom;
    // The text has to be read before buildLayout runs, since that clears _search and makes a new,
    // empty field.
    _rebuild = ui::rebuildOnThemeChange(this, [this] {
        // The query the list is filtered by stays in its field.
        const QString typed = _search ? _search->text() : QString();
        buildLayout();
        if (_search && !typed.isEmpty()) _search->setText(typed);
        // Shown now rather than on the layout's posted call, so that the scroll carried over finds
        // the new list laid out.
        if (isVisible()) _layout->show();
    });
    buildLayout();

    // Holds the last state between calls of the listener; the lambda is not mutable, so it changes
    // the state through the pointer. It starts with the current state, giving the first delivery
    // something to be compared with.
    auto previous = std::make_shared<SpaceState>(_bloc->state());
    _states = _bloc->stream().listen([this, previous](const SpaceState& next) {
        // Copied out and replaced before onState runs, so a state delivered while onState is still
        // working would be compared with this one and not with an older one.
        const SpaceState before = *previous;
        *previous = next;
        onState(before, next);
    });
    // Added after the subscription above, so that the states this load brings find the listener in
    // place.
    _bloc->add(LoadSpacesEvent{});
}

// The subscription ends first, so that closing the bloc cannot bring a state to widgets that are
// being taken down. Nothing waits for the close to finish, and other holders of the shared pointer
// are left with a closed bloc.
SpacePage::~SpacePage() {
    _states.cancel();
    (void)_bloc->close();
}

// Rebuilds when the width crosses kWideFrom in either direction; other size changes are left to
// the layouts. This also corrects the choice the constructor made from the width it had then.
void SpacePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool wide = width() >= kWideFrom;
    if (wide != _wide) {
        // The other layout starts with an empty field; the state holder keeps its query.
        _wide = wide;
        buildLayout();
    }
}

// The layout keeps the colours and the type scale it was made in: a theme change makes it anew, and
// so does its placing under a window of another size class.
bool SpacePage::event(QEvent* e) {
    // Both pointers are empty until the constructor has set them, hence the checks. The styles are
    // compared by value, so an event that leaves them equal costs no rebuild, and the event still
    // goes on to QWidget.
    if (_rebuild && ui::AppTheme::changesStyles(e) && _builtStyles && *_builtStyles != stylesInEffect(this))
        _rebuild->rebuildSoon();
    return QWidget::event(e);
}

// Takes the old layout down, if there is one, and builds the one _wide asks for. The shortcut goes
// first because it was made for the old field's editor.
void SpacePage::buildLayout() {
    delete _shortcut;
    _shortcut = nullptr;
    if (_layout) {
        // Out of the page at once, so that the place carried over finds only the new layout's parts.
        _layout->hide();
        // Losing its parent also takes the widget out of _column. deleteLater keeps it alive until
        // control is back in the event loop, which matters if one of its own widgets led to this
        // call.
        _layout->setParent(nullptr);
        _layout->deleteLater();
    }
    // Cleared because a builder need not set them all: buildNarrow makes no count label, and
    // refreshChrome would otherwise write to the label of a wide layout that is about to be
    // deleted.
    _search = nullptr;
    _count = nullptr;
    _chips = nullptr;
    _bodySlot = nullptr;
    _scroll = nullptr;
    // A copy, not a reference, so that event can compare the styles as they were at build time
    // with those in effect later.
    _builtStyles = std::make_shared<const ui::AppTextStyles>(stylesInEffect(this));
    _layout = _wide ? buildWide() : buildNarrow();
    _column->addWidget(_layout);
    // Needs _search, which both builders set through searchField. The two calls after it fill the
    // count, chips and body, which the builders leave empty.
    _shortcut = new SpaceFocusShortcut(this, _search->editor(), [this] { revealSearch(); });
    refreshChrome();
    rebuildBody();
}

// Sets _search as well as returning the field, so each layout may call it once. The page is its
// first parent, until the layout that takes the field gives it another.
QWidget* SpacePage::searchField(bool withHint) {
    ui::TovikInputField::Options so;
    so.hintText = QStringLiteral("Search spaces...");
    // The page does no filtering of its own: the text goes to the bloc, and rebuildBody later
    // shows what filteredSpaces returns.
    so.onChanged = [this](const QString& text) { _bloc->add(SearchSpacesEvent{text}); };
    auto* glyph = ui::glyphLabel(kSearchGlyph, 18, ui::schemeOf(this).onSurfaceVariant, this);
    glyph->setContentsMargins(10, 0, 0, 0);
    so.prefix = glyph;
    if (withHint) so.suffix = makeSpaceShortcutHint(this);
    _search = new ui::TovikInputField(so, this);
    _search->setObjectName(QStringLiteral("space-search"));
    return _search;
}

// The bar, create card, search field and chips stay in place while the part below them scrolls.
// The chips widget is an empty holder until refreshChrome fills it.
QWidget* SpacePage::buildNarrow() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("space-compact"));
    auto* col = ui::vbox(page, 0);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Space");
    col->addWidget(new ui::TovikAppBar(bar, page));
    auto* fixed = new QWidget(page);
    auto* f = ui::vbox(fixed, 12, QMargins(16, 8, 16, 8));
    f->addWidget(makeCreateSpaceCard([this] { openCreate({}); }, fixed));
    f->addWidget(searchField(false));
    _chips = new QWidget(fixed);
    f->addWidget(_chips);
    col->addWidget(fixed);
    _bodySlot = new QWidget;
    auto* slot = new QVBoxLayout(_bodySlot);
    slot->setContentsMargins(16, 4, 16, 24);
    // The pull only asks for a reload; it ends at once.
    auto* refresh = new ui::TovikPullToRefresh(
        _bodySlot,
        [bloc = _bloc]() -> QCoro::Task<void> {
            bloc->add(RefreshSpacesEvent{});
            co_return;
        },
        page);
    refresh->setObjectName(QStringLiteral("space-refresh"));
    _scroll = refresh->scrollArea();
    col->addWidget(refresh, 1);
    return page;
}

// Puts everything, heading and search included, into one scroll area, so the search field can move
// out of sight; revealSearch brings it back. The content widget is made without a parent and
// setWidget takes it over at the end.
QWidget* SpacePage::buildWide() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("space-body"));
    // Lets the content follow the width of the viewport and fill at least its height; the stretch
    // at the end of the column then takes up what is left over.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* col = ui::vbox(content, 16, QMargins(32, 24, 32, 24));
    const auto& c = ui::schemeOf(this);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(heading(QStringLiteral("Spaces"), ui::TovikPageHeading::titleStyle(this, true),
                                c.onSurface, content));
    // A panel, not a style sheet: its radius is held to half its height (a sheet's would draw square).
    auto* pill = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = QColor(Qt::transparent), .border = c.outlineVariant, .radius = 12}, content);
    pill->setObjectName(QStringLiteral("space-count-pill"));
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* pillRow = ui::hbox(pill, 6, QMargins(10, 3, 10, 3));
    auto* dot = new QFrame(pill);
    dot->setObjectName(QStringLiteral("space-count-dot"));
    dot->setFixedSize(7, 7);
    // The radius of 3 stays below half of the dot's 7 px side, which is 3.5, so the style sheet
    // still draws it round.
    dot->setStyleSheet(QStringLiteral(
        "QFrame#space-count-dot { background: #FF10B981; border-radius: 3px; border: none; }"));
    pillRow->addWidget(dot);
    _count =
        ui::styledLabel(QString(), ui::sizedFont(pill->font(), 12, 500), c.onSurface, pill, {.wrap = false});
    _count->setObjectName(QStringLiteral("space-count"));
    pillRow->addWidget(_count);
    titleRow->addWidget(pill, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titles->addLayout(titleRow);
    titles->addWidget(heading(QStringLiteral("Organize threads, sources, and instructions."),
                              ui::TovikPageHeading::subtitleStyle(this), c.onSurfaceVariant, content));
    header->addLayout(titles, 1);
    ui::TovikAppButton::Options newOptions;
    newOptions.expand = false;
    newOptions.size = ui::TovikAppButtonSize::medium;
    newOptions.prefix = ui::TovikIcon::material(kAddGlyph);
    auto* create = ui::TovikAppButton::elevated(
        QStringLiteral("New Space"), [this] { openCreate({}); }, newOptions);
    create->setObjectName(QStringLiteral("space-new"));
    header->addWidget(create, 0, Qt::AlignTop);
    col->addLayout(header);

    _chips = new QWidget(content);
    col->addWidget(new SearchRow(searchField(true), _chips, content));
    col->addWidget(new SpaceHeroCard([this] { openCreate({}); },
                                     [this](const SpaceLaunchTemplate& t) {
                                         // A launch template opens the same dialog as "New Space",
                                         // with its three texts as the preset; nothing is created
                                         // until the dialog calls back.
                                         openCreate(SpaceDialogTexts{t.title, t.description, t.instructions});
                                     },
                                     content));
    _bodySlot = new QWidget(content);
    auto* slot = new QVBoxLayout(_bodySlot);
    slot->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_bodySlot);
    col->addStretch(1);
    scroll->setWidget(content);
    _scroll = scroll;
    return scroll;
}

// The chrome and body are drawn from the bloc's current state; the two parameters serve to spot
// what changed, namely a finished load or a new message.
void SpacePage::onState(const SpaceState& previous, const SpaceState& next) {
    refreshChrome();
    rebuildBody();
    const bool wasLoading =
        std::holds_alternative<SpaceLoading>(previous) || std::holds_alternative<SpaceInitial>(previous);
    const bool settled =
        std::holds_alternative<SpaceLoaded>(next) || std::holds_alternative<SpaceEmpty>(next);
    // A load that ends in an error does not bring the introduction, so it waits for the first one
    // that ends in a list or an empty result.
    if (wasLoading && settled) maybeShowIntro();
    const auto* loaded = std::get_if<SpaceLoaded>(&next);
    if (!loaded || !loaded->notificationMessage) return;
    // A message stays in the state while other things change, so going from loaded with "A" to
    // loaded with "A" after a filter tap shows nothing new. If a loading state came between them,
    // there is no earlier message to compare and "A" is shown again.
    const auto* before = std::get_if<SpaceLoaded>(&previous);
    if (before && before->notificationMessage == loaded->notificationMessage) return;
    showSpaceNotification(this, *loaded->notificationMessage, false);
}

void SpacePage::maybeShowIntro() {
    if (core::isIntroduced(core::FeatureIntro::space)) return;
    // Marked first, so that closing the application while it shows does not show it again.
    core::markIntroduced(core::FeatureIntro::space);
    const QList<ui::TovikFeatureIntroItem> items{
        {ui::TovikIcon::material(0xebbd), QString(), QStringLiteral("Keep threads together"),
         QStringLiteral("Group related chats so nothing gets lost")},
        {ui::TovikIcon::material(0xe429), QString(), QStringLiteral("Teach it how to help"),
         QStringLiteral("Set instructions once for every thread inside")},
        {ui::TovikIcon::material(0xe7f0), QString(), QStringLiteral("Work better together"),
         QStringLiteral("Invite teammates and keep private threads private")}};
    const QStringList images{QStringLiteral("assets/webps/space_intro_board.webp"),
                             QStringLiteral("assets/webps/space_intro_team.webp"),
                             QStringLiteral("assets/webps/space_intro_desk.webp")};
    QPointer<QWidget> self(this);
    // A zero timer opens the dialog from the event loop, once the handling of the current state
    // has returned. With the page as its context, the call is dropped if the page is destroyed
    // first.
    QTimer::singleShot(0, this, [self, items, images] {
        if (self)
            (void)ui::TovikFeatureIntroDialog::show(
                self, items, images, QStringLiteral("one home for every project, idea and team"),
                QStringLiteral("Meet Spaces"));
    });
}

void SpacePage::refreshChrome() {
    const SpaceState& state = _bloc->state();
    const auto* loaded = std::get_if<SpaceLoaded>(&state);
    if (_count) {
        // Any state other than loaded counts as 0, which reads "0 Spaces"; just 1 takes the
        // singular, "1 Space".
        const int n = loaded ? loaded->totalCount() : 0;
        _count->setText(QString::number(n) + (n == 1 ? QStringLiteral(" Space") : QStringLiteral(" Spaces")));
    }
    if (!_chips) return;
    // "All" whenever nothing is loaded, every count 0 then.
    const SpaceFilter active = loaded ? loaded->activeFilter : SpaceFilter::all;
    const struct {
        const char* label;
        SpaceFilter filter;
        int count;
    } chips[] = {{"All", SpaceFilter::all, loaded ? loaded->totalCount() : 0},
                 {"Shared", SpaceFilter::shared, loaded ? loaded->sharedCount() : 0},
                 {"Private", SpaceFilter::private_, loaded ? loaded->privateCount() : 0}};
    // A widget accepts no second layout, so the old one must go before hbox installs the new.
    // Deleting a layout leaves its widgets alive, which is why the chips are deleted separately.
    // Direct children suffice: each deletes its own descendants, and a list that held those too
    // would lead to deleting them twice.
    delete _chips->layout();
    for (auto* old : _chips->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
    auto* row = ui::hbox(_chips, 8);
    for (const auto& chip : chips) {
        ui::TovikFilterChip::Options o;
        o.selected = chip.filter == active;
        o.count = chip.count;
        const SpaceFilter filter = chip.filter;
        // The filter is captured by value because the chip array is local to this call, while the
        // tap comes long after it has returned.
        o.onTap = [bloc = _bloc, filter] { bloc->add(FilterSpacesEvent{filter}); };
        auto* b = new ui::TovikFilterChip(QString::fromLatin1(chip.label), o, _chips);
        b->setObjectName(QStringLiteral("space-filter"));
        row->addWidget(b);
    }
    row->addStretch(1);
}

// Each callback keeps its own copy of the space, so a card acts on the entity it was built from,
// even if the bloc's list has changed since. The next rebuildBody makes new cards with new
// callbacks.
SpaceCardActions SpacePage::cardActions(const SpaceEntity& s) {
    auto bloc = _bloc;
    SpaceCardActions actions;
    actions.open = [this, s] { (void)openSpace(s); };
    actions.edit = [this, bloc, s] {
        (void)showCreateOrUpdateSpaceDialog(
            this,
            [bloc, id = s.id](QString t, std::optional<QString> d, std::optional<QString> in) {
                bloc->add(UpdateSpaceEvent{id, std::move(t), std::move(d), std::move(in)});
            },
            s);
    };
    actions.share = [this, bloc, s] {
        // Sharing prefers spaceId and falls back to the record id: with spaceId "abc" and id "7"
        // the target is "abc", with spaceId absent or empty it is "7". Editing and deleting use
        // the record id in either case.
        const QString target = s.spaceId && !s.spaceId->isEmpty() ? *s.spaceId : s.id;
        (void)showShareSpaceDialog(
            this,
            [bloc, target](QString email) {
                bloc->add(ShareSpaceEvent{target, std::move(email)});
            },
            s);
    };
    actions.remove = [this, bloc, s] {
        (void)showDeleteSpaceDialog(
            this, [bloc, id = s.id] { bloc->add(DeleteSpaceEvent{id}); }, s);
    };
    return actions;
}

// Empties the slot, picks one widget for the current state and places it according to the two
// flags. Nothing is kept from the previous body, so it can be called after any change.
void SpacePage::rebuildBody() {
    if (!_bodySlot) return;
    auto* slot = _bodySlot->layout();
    ui::clearLayout(slot);
    const SpaceState& state = _bloc->state();
    const auto* loaded = std::get_if<SpaceLoaded>(&state);
    QWidget* body = nullptr;
    bool fill = false;         // a state that fills the area rather than a list
    bool placeholder = false;  // stands still in the height there is
    if (std::holds_alternative<SpaceInitial>(state) || std::holds_alternative<SpaceLoading>(state)) {
        if (_wide) {
            body = new SpaceGridShimmer(4, 2);
        } else {
            body = new SpaceListShimmer(6);
            placeholder = true;
        }
    } else if (const auto* error = std::get_if<SpaceError>(&state)) {
        // For an error that counts as an empty response no widget is made, so neither a message
        // nor a retry button appears and body stays null.
        if (!error->isEmptySpacesResponse()) {
            ui::TovikErrorWidget::Options o;
            o.title = QStringLiteral("Failed to load spaces");
            o.message = error->message;
            o.retryLabel = QStringLiteral("Try Again");
            o.retry = [bloc = _bloc] { bloc->add(LoadSpacesEvent{}); };
            auto* e = new ui::TovikErrorWidget(o);
            e->setObjectName(QStringLiteral("space-error"));
            e->setMaximumWidth(440);
            body = e;
            fill = true;
        }
    } else if (std::holds_alternative<SpaceEmpty>(state)) {
        ui::TovikEmptyWidget::Options o;
        o.title = QStringLiteral("No Spaces Yet");
        o.message = QStringLiteral(
            "Create a space to organize relevant threads, customize AI system prompts, and invite team "
            "members.");
        o.actionLabel = QStringLiteral("Create a Space");
        o.action = [this] { openCreate({}); };
        auto* empty = new ui::TovikEmptyWidget(o);
        empty->setObjectName(QStringLiteral("space-empty"));
        empty->setMaximumWidth(420);
        body = empty;
        fill = true;
    } else if (loaded) {
        const QList<SpaceEntity> shown = loaded->filteredSpaces();
        // Read once, so that all cards of this build are given the same moment.
        const QDateTime now = _clock();
        if (shown.isEmpty()) {
            auto* none = ui::styledLabel(_wide ? QStringLiteral("No spaces match your search or filter.")
                                               : QStringLiteral("No spaces match your criteria"),
                                         ui::sizedFont(QFont(), 14, 400), ui::schemeOf(this).onSurfaceVariant,
                                         nullptr, {.wrap = false});
            none->setAlignment(Qt::AlignCenter);
            body = none;
            fill = true;
        } else if (_wide) {
            body = makeSpaceCardGrid(
                int(shown.size()),
                [&](int i) { return makeSpaceGridCard(shown[i], now, cardActions(shown[i]), this); }, 2, 16);
        } else {
            auto* list = new QWidget;
            auto* l = ui::vbox(list, 12);
            for (const SpaceEntity& s : shown) l->addWidget(makeSpaceCard(s, now, cardActions(s), this));
            body = list;
        }
    }
    if (body) {
        if (fill) {
            // The cast relies on both builders giving _bodySlot a QVBoxLayout. Stretches on either
            // side keep the widget away from the edges when the slot is higher than the widget
            // needs.
            static_cast<QVBoxLayout*>(slot)->addStretch(1);
            static_cast<QVBoxLayout*>(slot)->addWidget(body, 0, Qt::AlignHCenter);
            static_cast<QVBoxLayout*>(slot)->addStretch(1);
        } else {
            // The narrow shimmer takes the whole height through its stretch; a list or grid keeps
            // the height it needs.
            static_cast<QVBoxLayout*>(slot)->addWidget(body, placeholder ? 1 : 0);
        }
    }
    // Holds a short list at the top. A filled state in the narrow layout gets this as a third
    // stretch, so of 300 px to spare about 100 go above the widget and 200 below.
    if (!_wide && !placeholder) static_cast<QVBoxLayout*>(slot)->addStretch(1);
}

// An empty preset opens a blank form. The nullopt stands where cardActions passes the space to be
// edited, and the callback adds a create event instead of an update.
void SpacePage::openCreate(SpaceDialogTexts preset) {
    auto bloc = _bloc;
    (void)showCreateOrUpdateSpaceDialog(
        this,
        [bloc](QString title, std::optional<QString> description, std::optional<QString> instructions) {
            bloc->add(CreateSpaceEvent{std::move(title), std::move(description), std::move(instructions)});
        },
        std::nullopt, std::move(preset));
}

QCoro::Task<void> SpacePage::openSpace(SpaceEntity space) {
    // The page may be destroyed while the detail page is open. The token and the bloc are
    // therefore taken into locals before the wait, and no member is touched after it.
    const auto alive = _lifetime.token();
    auto bloc = _bloc;
    QCoro::Task<std::optional<QString>> opening = _openDetail(std::move(space));
    const std::optional<QString> deleted = co_await opening;
    // A result of nullopt or an empty id means no removal, so an ordinary return leaves the list
    // alone.
    if (alive && deleted && !deleted->isEmpty()) bloc->add(RemoveSpaceFromListEvent{*deleted});
}

void SpacePage::revealSearch() {
    // The narrow layout's field never scrolls; the wide one brings it to 5 % from the top.
    if (!_wide || !_scroll || !_search) return;
    QScrollBar* bar = _scroll->verticalScrollBar();
    // Measured within the scrolled content, so the current scroll position does not affect it.
    // With the field at 120 and a viewport 800 px high, the target is 120 - 40 = 80, then held
    // within the bar's range.
    const int fieldTop = _search->mapTo(_scroll->widget(), QPoint(0, 0)).y();
    const int target =
        std::clamp(fieldTop - int(_scroll->viewport()->height() * 0.05), bar->minimum(), bar->maximum());
    if (target == bar->value()) return;
    // Belongs to the scroll area, so a layout change that deletes the area ends the motion too;
    // otherwise it deletes itself when it stops.
    auto* motion = new QVariantAnimation(_scroll);
    motion->setDuration(180);
    motion->setEasingCurve(QEasingCurve::OutCubic);
    motion->setStartValue(bar->value());
    motion->setEndValue(target);
    QPointer<QScrollBar> guard(bar);
    connect(motion, &QVariantAnimation::valueChanged, _scroll, [guard](const QVariant& v) {
        if (guard) guard->setValue(v.toInt());
    });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tovik::space
