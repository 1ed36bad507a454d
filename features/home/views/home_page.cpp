/*
 * Builds the home page, a header, a scrolling body and a prompt bar, and turns typing and taps
 * into a move to "/answer" or a request to sign in. Taps change the quick-action cubit; its stream
 * leads to onQuickActions, which rebuilds what changed, copies the prompt into the text document
 * shared with the bar and acts on a signal. Header and body are not patched but built anew from
 * the current state, and neither is built before the first resize has set _builtShape. Prompts
 * from the bar and from quick actions meet in submit, where the guest rule is applied.
 */
#include "features/home/views/home_page.h"

#include "core/config/general_cubit.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "features/home/presentation/home_quick_actions.h"
#include "features/home/views/home_visuals.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/prompt_bar/public/home_prompt_cubit.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"
#include "platform/text/trim.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovik::home {

// Both ends of each range are included. The hours 21 to 4, and any number that is not an hour, get
// the neutral greeting.
QString greetingFor(int hour) {
    if (hour >= 5 && hour <= 11) return QStringLiteral("Good morning");
    if (hour >= 12 && hour <= 16) return QStringLiteral("Good afternoon");
    if (hour >= 17 && hour <= 20) return QStringLiteral("Good evening");
    return QStringLiteral("Welcome back");
}

// Fills rows greedily in the given order and returns indices into chipWidths, not widths. A width
// of 0 or less means no width limit. Example: {50, 60, 30} in 120 gives {{0, 1}, {2}}, since 50 +
// 10 + 60 is exactly 120 and still fits, while 30 more does not.
QList<QList<int>> packChipRows(const QList<int>& chipWidths, int width, int maxPerRow) {
    QList<QList<int>> rows;
    int rowWidth = 0;
    for (int i = 0; i < chipWidths.size(); ++i) {
        const int w = chipWidths[i];
        // Only a row that already holds a chip can be full. A chip wider than the whole width
        // therefore still gets a row, and no row is left empty.
        const bool full = !rows.isEmpty() && !rows.last().isEmpty() &&
                          (rows.last().size() >= maxPerRow || (width > 0 && rowWidth + 10 + w > width));
        if (rows.isEmpty() || full) {
            rows.append(QList<int>{});
            rowWidth = 0;
        }
        rowWidth += (rows.last().isEmpty() ? 0 : 10) + w;
        rows.last().append(i);
    }
    return rows;
}

namespace {

QFont font(int weight, double size) {
    return ui::AppTypography::textStyle(weight, size, 1.25, 0).font();
}

QLabel* label(const QString& text, int weight, double size, const QString& name, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font(weight, size));
    l->setWordWrap(true);
    return l;
}

// The quick actions' icons, drawn from the icon font.
char32_t glyphOf(const QString& key) {
    static const QHash<QString, char32_t> glyphs = {
        {"Brainstorm", 0xe0f0},  {"Get Advice", 0xe80c},     {"Analyze data", 0xe26b},
        {"Code", 0xe86f},        {"Analyze images", 0xe8f4}, {"Help me write", 0xe3c9},
        {"Surprise me", 0xe8f6}, {"Make a plan", 0xe6b1},    {"Summarize Text", 0xe8d2},
    };
    // The keys must match the actions' keys to the letter. One that is not in the table gets the
    // same glyph as the compact "More" chip.
    return glyphs.value(key, 0xe5d3);
}

}  // namespace

// Sets up the parts that last as long as the page and connects them; the contents of header and
// body wait for the first resize. Both cubits take the sign-in callback from _deps, because the
// parameter has been moved from by then.
HomePage::HomePage(Deps deps, QWidget* parent)
    : QWidget(parent),
      _deps(std::move(deps)),
      _quick(std::make_shared<HomeQuickActionsCubit>(_deps.signedIn)),
      _promptCubit(std::make_shared<prompt_bar::HomePromptCubit>(
          std::nullopt, prompt_bar::AnswerPromptTool::search, _deps.signedIn)),
      _controller(new QTextDocument(this)) {
    setObjectName(QStringLiteral("home-page"));
    setAccessibleName(QStringLiteral("Home"));
    auto* column = ui::vbox(this, 8, QMargins(16, 12, 16, 16));
    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("home-header"));
    // rebuildHeader casts this layout back to QHBoxLayout, so its type must not change here alone.
    new QHBoxLayout(_header);
    _header->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_header);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("home-body"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    // See-through, so the floating orb behind the content shows.
    _scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);
    _backdrop = new HomeBackdrop(this);
    // Created after the header and the scroll area, it would otherwise be stacked above them.
    _backdrop->lower();

    prompt_bar::HomePromptBar::Settings s;
    // The bar edits this same document, so text typed there and text set by a quick action reach
    // each other without copying.
    s.controller = _controller;
    s.onSubmit = [this](prompt_bar::AnswerPrompt p) { submit(std::move(p)); };
    s.animateHints = true;
    s.promptCubit = _promptCubit;
    s.signedIn = _deps.signedIn;
    _bar = new prompt_bar::HomePromptBar(s, this);
    column->addWidget(_bar, 0, Qt::AlignHCenter);

    connect(_controller, &QTextDocument::contentsChanged, this, [this] {
        // While onQuickActions writes a prompt into the document, _suppress holds this back.
        // Otherwise the write would come back as typing and drop the action that was just chosen.
        if (!_suppress) _quick->promptChanged(_controller->toPlainText());
    });
    // The stream delivers only the new state, so the last one is kept here to compare with. It is
    // shared with the listener and lives as long as that does.
    auto previous = std::make_shared<HomeQuickActionsState>(_quick->state());
    _quickStates = _quick->stream().listen([this, previous](const HomeQuickActionsState& next) {
        const HomeQuickActionsState before = *previous;
        *previous = next;
        // previous already holds the new state at this point, so if the call changes the state
        // again, that change is compared with this one.
        onQuickActions(before, next);
    });
    _session = core::UserProvider::authStateStream().listen([this](bool in) {
        // What the person who signed out had typed, attached or chosen is not the next one's.
        if (!in) {
            _quick->reset();
            _promptCubit->clear();
        }
        // Signing in or out changes the logo, the buttons, the greeting and the canvas width, so
        // both parts are rebuilt in either case.
        rebuildHeader();
        rebuildBody();
    });
    // The cards take their colours from the theme they were made under.
    ui::rebuildOnThemeChange(this, [this] {
        rebuildHeader();
        rebuildBody();
    });
}

// Ending the lifetime first tells a promptLogin that is still waiting not to touch the page. The
// subscriptions are cancelled before the cubits close, so no late state reaches a page that is
// being destroyed.
HomePage::~HomePage() {
    _lifetime.end();
    _quickStates.cancel();
    _session.cancel();
    _quick->close();
    _promptCubit->close();
}

bool HomePage::signedIn() const {
    return _deps.signedIn ? _deps.signedIn() : core::UserProvider::isLoggedIn();
}

// An explicit setting wins, then the general settings if they are registered; without either the
// switch is on.
bool HomePage::temporaryChatSwitch() const {
    if (_deps.temporaryChatSwitch) return *_deps.temporaryChatSwitch;
    if (locator().isRegistered<core::GeneralCubit>())
        return locator().get<core::GeneralCubit>()->state().gptVisibility.isOn(
            core::GptSwitch::temporaryChat);
    return true;
}

// The choice stays in the state even when the switch is off, but then the page does not show it.
bool HomePage::effectiveIncognito() const {
    return temporaryChatSwitch() && _quick->state().isIncognito;
}

// Uses the first word of the name: "  Ada   Lovelace " at 9 gives "Good morning, Ada". With no
// name, or one made only of spaces, the greeting stands alone without a comma.
QString HomePage::greetingText() const {
    const int hour = _deps.hour ? _deps.hour() : QTime::currentTime().hour();
    const std::optional<QString> name =
        _deps.displayName ? _deps.displayName() : core::UserProvider::displayName();
    const QString trimmed = text::trim(name.value_or(QString()));
    qsizetype end = 0;
    while (end < trimmed.size() && !trimmed[end].isSpace()) ++end;
    const QString first = trimmed.left(end);
    return first.isEmpty() ? greetingFor(hour) : greetingFor(hour) + QStringLiteral(", ") + first;
}

// Collects the measures the body is built from, so that resizeEvent can compare them and rebuild
// only when one has changed.
HomePage::BodyShape HomePage::bodyShape() const {
    BodyShape shape;
    shape.compact = isCompact();
    // The 32 is the page's left and right margins of 16, so two columns start at a page width of
    // 672.
    shape.suggestionColumns = !shape.compact && width() - 32 >= 640 ? 2 : 1;
    const bool wideGuest = !shape.compact && !signedIn();
    // The grid's room is the scroll area's, less its bar: a grid wider than that scrolled sideways.
    const int inner = _scroll->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _scroll);
    // The guest canvas is capped at 960, as in rebuildBody; 100000 stands for no cap.
    const int available = std::min(inner, wideGuest ? 960 : 100000);
    shape.suggestedColumns = available >= 720 ? 4 : 2;
    // Shares out what the 14-pixel gaps leave. For 720 that is (720 - 42) / 4 = 169; for 1000 it
    // is 239, which is cut to 220.
    shape.cardWidth = std::min(220, (available - (shape.suggestedColumns - 1) * 14) / shape.suggestedColumns);
    return shape;
}

// Empties the row and fills it for the current visitor and size: a menu button for a signed-in
// user on a compact window, the logo and the get-started button for a guest, and the private-chat
// button for a signed-in user while the switch is on.
void HomePage::rebuildHeader() {
    if (!_builtShape) return;  // the first resize builds it
    auto* row = static_cast<QHBoxLayout*>(_header->layout());
    ui::clearLayout(row);
    const bool in = signedIn();
    if (in && isCompact()) {
        auto* menu =
            ui::TovikAppButton::icon(ui::TovikIcon::material(ui::MaterialIcons::menu).withSize(22), [this] {
                _bar->clearFocus();
                routes::toggleShellChrome();
            });
        menu->setParent(_header);
        menu->setObjectName(QStringLiteral("home-menu"));
        menu->setToolTip(QStringLiteral("Menu"));
        menu->setAccessibleName(QStringLiteral("Menu"));
        row->addWidget(menu);
    } else if (!in) {
        auto* logo = label(QStringLiteral("Tovik.com"), 700, 18, QStringLiteral("home-logo"), _header);
        logo->setAccessibleName(QStringLiteral("Tovik.com"));
        row->addWidget(logo);
    }
    row->addStretch();
    if (!in) {
        row->addWidget(routes::getStartedButton());
    } else if (temporaryChatSwitch()) {
        // The design system's outlined button; highlighted in the primary colour while the chat
        // is temporary, the icon alone on compact windows.
        const bool on = effectiveIncognito();
        const auto& scheme = core::ThemeScope::of(this).scheme;
        const ui::TovikIcon icon = ui::TovikIcon::material(ui::MaterialIcons::visibilityOff).withSize(18);
        ui::TovikAppButton::Options o;
        o.expand = false;
        o.size = ui::TovikAppButtonSize::small;
        o.borderRadius = ui::CornerRadii::all(999);
        if (on) {
            o.outlineColor = scheme.primary;
            o.labelColor = scheme.primary;
            o.backgroundColor =
                QColor::fromRgbF(scheme.primary.redF(), scheme.primary.greenF(), scheme.primary.blueF(), 0.1);
        }
        const auto toggle = [this] { _quick->toggleIncognito(); };
        ui::TovikAppButton* priv = nullptr;
        if (isCompact()) {
            priv = ui::TovikAppButton::icon(on ? icon.withColor(scheme.primary) : icon, toggle, o);
        } else {
            o.prefix = icon;
            priv = ui::TovikAppButton::outlined(QStringLiteral("Private chat"), toggle, o);
        }
        priv->setParent(_header);
        priv->setObjectName(QStringLiteral("private-chat"));
        priv->setCheckable(true);
        // The mark comes from the state, not from the click. A click only toggles the cubit, and
        // the changed flag leads through onQuickActions to a header with a new button.
        priv->setChecked(on);
        priv->setToolTip(on ? QStringLiteral("Exit temporary chat") : QStringLiteral("Private chat"));
        priv->setAccessibleName(QStringLiteral("Private chat"));
        row->addWidget(priv);
    }
}

// Builds a whole new body and swaps it in. The order matters: pictures of the old sections are
// taken first, then the new ones are built, then setWidget deletes the old body, and only then are
// the chips and the bar placed.
void HomePage::rebuildBody() {
    if (!_builtShape) return;  // the first resize builds it
    const BodyShape shape = bodyShape();
    _builtShape = shape;
    const HomeQuickActionsState& st = _quick->state();
    const core::ColorScheme& scheme = core::ThemeScope::of(this).scheme;
    const bool compact = shape.compact;
    const bool wideGuest = !compact && !signedIn();
    const bool incognito = effectiveIncognito();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("home-canvas"));
    if (wideGuest) body->setMaximumWidth(960);
    auto* col = ui::vbox(body, 16, QMargins(0, 24, 0, 24));
    const Qt::Alignment align = wideGuest ? Qt::AlignHCenter : Qt::AlignLeft;

    // The sections present before this build, as they looked, to close them in place.
    const bool animate = std::exchange(_animateSections, false) && _body && _body->isVisible();
    // Pictures of the old sections by object name. A section that is built again takes its picture
    // out through opened; one that is not leaves it for closeInPlace.
    QHash<QString, QPixmap> closing;
    if (animate)
        for (const char* name : {"home-hero", "home-suggestions", "home-suggested-for-you"})
            if (auto* old = _body->findChild<QWidget*>(QLatin1String(name)); old && old->isVisible())
                closing.insert(QLatin1String(name), old->grab());
    const auto opened = [&](QWidget* section) {
        // remove returns true when the section was already on screen, so that one stays still and
        // only a new one is animated open.
        if (animate && !closing.remove(section->objectName())) revealOpen(section);
    };
    // Called where the section would have been added, so the picture closes at that section's
    // place in the column.
    const auto closeInPlace = [&](const char* name) {
        if (const auto it = closing.constFind(QLatin1String(name)); it != closing.constEnd())
            col->addWidget(new ClosingSection(*it, body));
    };

    // On a compact window a chosen action's suggestions take the place of the hero.
    if (!(compact && st.selected())) {
        auto* hero = new QWidget(body);
        hero->setObjectName(QStringLiteral("home-hero"));
        auto* heroCol = ui::vbox(hero, 16);
        if (incognito) {
            heroCol->addWidget(
                label(QStringLiteral("Temporary Chat"), 600, 13, QStringLiteral("home-greeting"), hero));
            heroCol->addWidget(
                label(QStringLiteral("Temporary Chat"), 700, 34, QStringLiteral("home-hero-title"), hero));
            heroCol->addWidget(
                label(QStringLiteral("Your messages in this chat won’t be saved. Once you close "
                                     "it, everything disappears."),
                      400, 15, QStringLiteral("home-hero-subtitle"), hero));
        } else {
            heroCol->addWidget(label(greetingText(), 500, 15, QStringLiteral("home-greeting"), hero));
            heroCol->addWidget(label(QStringLiteral("Your thoughts.\nBetter answers."), 700, 34,
                                     QStringLiteral("home-hero-title"), hero));
            heroCol->addWidget(
                label(QStringLiteral("Ask, explore, and get instant, reliable answers — powered by AI."), 400,
                      15, QStringLiteral("home-hero-subtitle"), hero));
        }
        // The texts take the block's width and align themselves, so that wrapped lines get their height.
        for (auto* l : hero->findChildren<QLabel*>()) l->setAlignment(align);
        col->addWidget(hero);
        opened(hero);
    } else {
        closeInPlace("home-hero");
    }

    // These pointers lead to widgets of the old body, which is about to be deleted. With a prompt
    // in the bar no new row is made, and the null _chips makes layoutChips return at once.
    _chipButtons.clear();
    _chips = nullptr;
    if (st.prompt.isEmpty()) {
        _chips = new QWidget(body);
        _chips->setObjectName(QStringLiteral("home-quick-actions"));
        QList<HomeQuickAction> actions = compact ? st.visibleActions() : HomeQuickAction::all();
        for (const auto& a : actions) {
            ui::TovikFilterChip::Options o;
            o.selected = st.selectedKey == a.key;
            o.leading = ui::TovikIcon::material(glyphOf(a.key)).withColor(a.accent);
            // The action is captured by value, since the list it comes from ends with this build
            // while the chip lives on.
            o.onTap = [this, a] {
                _bar->clearFocus();
                _quick->selectTool(a);
            };
            auto* chip = new ui::TovikFilterChip(a.key, o, _chips);
            chip->setObjectName(QStringLiteral("quick-action"));
            _chipButtons.append(chip);
        }
        if (compact) {
            ui::TovikFilterChip::Options o;
            o.leading = ui::TovikIcon::material(st.showAll ? 0xe5d6 : 0xe5d3);
            o.onTap = [this] { _quick->toggleTools(); };
            auto* more = new ui::TovikFilterChip(st.showAll ? QStringLiteral("Less") : QStringLiteral("More"),
                                                 o, _chips);
            more->setObjectName(QStringLiteral("quick-action-more"));
            _chipButtons.append(more);
        }
        col->addWidget(_chips);
        // The row has no layout of its own, so a change in its width has to reach layoutChips
        // through eventFilter.
        _chips->installEventFilter(this);
    }

    if (const auto selected = st.selected()) {
        auto* section = new QWidget(body);
        section->setObjectName(QStringLiteral("home-suggestions"));
        auto* grid = new QGridLayout(section);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        grid->addWidget(
            label(compact ? QStringLiteral("SUGGESTED PROMPTS") : QStringLiteral("Suggested prompts"), 600,
                  13, QStringLiteral("suggestions-heading"), section),
            0, 0, 1, 2);
        const int columns = shape.suggestionColumns;
        for (int i = 0; i < selected->suffixes.size(); ++i) {
            auto* card = new QPushButton(selected->promptFor(i), section);
            {
                // The "use this prompt" mark at the card's right end.
                auto* row = new QHBoxLayout(card);
                row->setContentsMargins(12, 0, 12, 0);
                row->addStretch();
                auto* mark = new QLabel(card);
                mark->setPixmap(
                    ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::subdirectoryArrowLeft), 18,
                                   scheme.onSurfaceVariant, devicePixelRatioF()));
                // Lets a click on the mark through to the button beneath it.
                mark->setAttribute(Qt::WA_TransparentForMouseEvents);
                row->addWidget(mark);
            }
            card->setObjectName(QStringLiteral("suggested-prompt"));
            card->setFlat(true);
            card->setStyleSheet(
                QStringLiteral(
                    "QPushButton{text-align:left;padding:12px;border:1px solid %1;border-radius:12px;"
                    "color:%2;}QPushButton:focus{border:2px solid %3;}")
                    .arg(scheme.outlineVariant.name(), scheme.onSurface.name(), scheme.primary.name()));
            // The :focus rule above already draws a thicker border, so a ring on top would mark
            // the card twice.
            ui::FocusRing::setDrawsOwnFocusRing(card);
            connect(card, &QPushButton::clicked, this, [this, i] { _quick->selectSuggestion(i); });
            // Row 0 is the heading. With two columns, suggestion 3 lands in row 2, column 1.
            grid->addWidget(card, 1 + i / columns, i % columns);
        }
        col->addWidget(section);
        opened(section);
    } else {
        closeInPlace("home-suggestions");
    }

    const bool showSuggested = !compact && !incognito && st.prompt.isEmpty();
    if (showSuggested) {
        // Drawn once for the page and then kept, so that a resize or a theme change does not swap
        // the cards under the reader.
        if (!_suggested) _suggested = std::make_shared<QList<HomeSuggestedItem>>(HomeSuggestedItem::pick());
        auto* section = new QWidget(body);
        section->setObjectName(QStringLiteral("home-suggested-for-you"));
        auto* grid = new QGridLayout(section);
        grid->setContentsMargins(0, 8, 0, 0);
        grid->setSpacing(14);
        const int columns = shape.suggestedColumns;
        // Over the grid's own columns: empty spanned ones would still add their spacing.
        grid->addWidget(
            label(QStringLiteral("Suggested for you"), 600, 15, QStringLiteral("suggested-heading"), section),
            0, 0, 1, columns);
        const int cardWidth = shape.cardWidth;
        for (int i = 0; i < _suggested->size(); ++i) {
            const HomeSuggestedItem item = _suggested->at(i);
            auto* card = new HomeSuggestedCard(
                item, cardWidth, [this, item] { _quick->selectSuggestedPrompt(item.prompt); }, section);
            grid->addWidget(card, 1 + i / columns, i % columns, wideGuest ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        col->addWidget(section, 0, align);
        opened(section);
        // One stretch below keeps this longer content at the top; the other branch puts one on
        // each side, which centres the content vertically. There the first goes in at index 0,
        // because the sections are already in the column.
        col->addStretch();
    } else {
        closeInPlace("home-suggested-for-you");
        col->insertStretch(0);
        col->addStretch();
    }
    // The scroll area stretches its widget to the full width, so the capped guest canvas needs a
    // frame around it to be centred in.
    auto* frame = new QWidget;
    auto* frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(0, 0, 0, 0);
    if (wideGuest)
        frameRow->addWidget(body, 1, Qt::AlignHCenter | Qt::AlignTop);
    else
        frameRow->addWidget(body, 1);
    _body = body;
    _scroll->setWidget(frame);            // deletes the old body
    frame->setAutoFillBackground(false);  // the scroll area fills it; the orb shows through
    layoutChips();
    placeBar();
    prompt_bar::HomePromptBar::Settings s = _bar->settings();
    // The settings are handed over only when the flag differs, so other rebuilds leave the bar as
    // it is.
    if (s.isIncognito != incognito) {
        s.isIncognito = incognito;
        _bar->setSettings(s);
    }
}

// On a compact window the bar fills the width. On a wide one it is centred, and a centred widget
// gets only its preferred width, so the minimum is what makes it wide: 740 on a page of 1100, 668
// on one of 700.
void HomePage::placeBar() {
    const bool compact = isCompact();
    _bar->setMaximumWidth(compact ? QWIDGETSIZE_MAX : 740);
    static_cast<QVBoxLayout*>(layout())->setAlignment(_bar, compact ? Qt::Alignment() : Qt::AlignHCenter);
    _bar->setMinimumWidth(compact ? 0 : std::min(740, width() - 32));
}

// Places the chips by hand, row by row, and gives their container the height they need. A negative
// chipsWidth means the caller does not know the width.
void HomePage::layoutChips(int chipsWidth) {
    if (!_chips) return;
    // The chips' own width once laid out; before that the page less its margins, no wider than the
    // canvas (the wide guest canvas is capped: rows centred on the page's width ran past its edge).
    if (chipsWidth < 0 && _chips->isVisible()) chipsWidth = _chips->width();
    int available = chipsWidth;
    if (available <= 0) {
        available = std::max(100, width() - 32 - 20);
        // A page of 1100 gives 1048 here, which the guest canvas cuts to 960; without a cap the
        // maximum is too large to matter.
        if (_body) available = std::min(available, _body->maximumWidth());
    }
    QList<int> widths;
    for (auto* c : _chipButtons) widths.append(c->sizeHint().width());
    const bool compact = isCompact();
    // 1000 means that on compact windows only the width breaks a row. The guest canvas ends at
    // 960, so its rows stop at four chips.
    const int maxPerRow = compact ? 1000 : (available >= 980 ? 5 : 4);
    const auto rows = packChipRows(widths, available, maxPerRow);
    const bool centered = !compact && !signedIn();
    int y = 0;
    // packChipRows counts 10 between chips, so a compact row placed with 8 is never wider than it
    // was measured.
    const int gap = compact ? 8 : 10;
    for (const auto& r : rows) {
        int rowWidth = 0, rowHeight = 0;
        for (int i : r) {
            rowWidth += (rowWidth ? gap : 0) + widths[i];
            rowHeight = std::max(rowHeight, _chipButtons[i]->sizeHint().height());
        }
        // A chip wider than the row starts at 0 instead of at a negative position.
        int x = centered ? std::max(0, (available - rowWidth) / 2) : 0;
        for (int i : r) {
            const QSize h = _chipButtons[i]->sizeHint();
            _chipButtons[i]->setGeometry(x, y + (rowHeight - h.height()) / 2, h.width(), h.height());
            x += h.width() + gap;
        }
        y += rowHeight + gap;
    }
    // After the last row y is one gap too far. With no chips y is 0, and the max keeps the height
    // from going negative.
    _chips->setMinimumHeight(std::max(0, y - gap));
}

// Reacts only to a new width. layoutChips changes the row's height itself, so answering height
// changes as well would make it run again because of its own work. The event is passed on, not
// swallowed.
bool HomePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _chips && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() !=
            static_cast<QResizeEvent*>(event)->size().width())
        layoutChips(static_cast<QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

void HomePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _backdrop->place();
    // The header depends on compactness too, so crossing that boundary rebuilds both parts, as
    // does the first resize.
    if (!_builtShape || _builtShape->compact != isCompact()) {
        // Assigned, not emplaced: clang 14 (./dev fuzz) finds no default constructor for a nested
        // struct with member initializers through std::optional's emplace.
        _builtShape = BodyShape{};
        rebuildHeader();
        rebuildBody();
    } else if (bodyShape() != *_builtShape) {
        // Only the columns or the card width changed, so the header can stay. _animateSections is
        // not set here, so a resize does not start the opening and closing animations.
        rebuildBody();
    } else {
        placeBar();  // the chips follow their own row's width
    }
}

// For the prompt only empty or not counts towards a rebuild, since that decides whether the chips
// and cards are shown. Going from "a" to "ab" leaves the body alone.
void HomePage::onQuickActions(const HomeQuickActionsState& previous, const HomeQuickActionsState& next) {
    const bool bodyChanged =
        previous.selectedKey != next.selectedKey || previous.isIncognito != next.isIncognito ||
        previous.prompt.isEmpty() != next.prompt.isEmpty() || previous.showAll != next.showAll;
    if (previous.isIncognito != next.isIncognito) rebuildHeader();
    if (bodyChanged) {
        _animateSections = true;
        rebuildBody();
    }
    // The signalId is compared as well as the prompt, so submitting the same text twice still
    // counts as something new.
    if (previous.prompt == next.prompt && previous.signalId == next.signalId) return;
    // Typed text is already in the document. Setting it again would reset the cursor and the undo
    // history at every key.
    if (_controller->toPlainText() != next.prompt) {
        _suppress = true;
        _controller->setPlainText(next.prompt);
        _suppress = false;
    }
    if (next.signal == HomeQuickActionSignal::none) return;
    const HomeQuickActionSignal signal = next.signal;
    const QString prompt = next.prompt;
    const bool incognito = next.isIncognito;
    // What is needed has been copied out above, because this changes the state. It comes before
    // the action, so that the signal is acted on once.
    _quick->consumeSignal();
    if (signal == HomeQuickActionSignal::loginRequired) {
        promptLogin();
        return;
    }
    prompt_bar::AnswerPrompt p;
    p.query = prompt;
    p.tool = prompt_bar::AnswerPromptTool::search;
    p.isIncognito = incognito;
    submit(p);
}

// Callers do not wait for this. The token is kept in the coroutine, so it can still be asked after
// the page is gone.
QCoro::Task<void> HomePage::promptLogin() {
    const auto alive = _lifetime.token();
    bool accepted = false;
    if (_deps.loginPrompt) {
        QCoro::Task<bool> asking = _deps.loginPrompt();
        accepted = co_await asking;
    } else {
        QCoro::Task<bool> asking = prompt_bar::showHomeLoginPrompt(this);
        accepted = co_await asking;
    }
    // The page may have been destroyed while the question was open; no member may be touched
    // before this check.
    if (!alive) co_return;
    // Done whatever the answer, so a declined prompt does not stay in the bar either.
    _quick->reset();
    if (accepted)
        if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/login"));
}

void HomePage::submit(prompt_bar::AnswerPrompt prompt) {
    // The rule looks at the text, so a guest who types a blocked prompt by hand is asked to sign
    // in just like one who taps it.
    if (!signedIn() && HomeQuickAction::guestPromptBlocked(prompt.query)) {
        promptLogin();
        return;
    }
    _bar->clearFocus();
    // Either flag is enough: a prompt already marked temporary stays so, and the state can mark
    // one that was not.
    prompt.isIncognito = prompt.isIncognito || _quick->state().isIncognito;
    // A given callback takes the place of the app router; with neither, nothing happens.
    if (_deps.go) {
        _deps.go(QStringLiteral("/answer"), prompt);
        return;
    }
    if (auto* r = core::AppRouter::router()) r->go(QStringLiteral("/answer"), prompt);
}

}  // namespace tovik::home
