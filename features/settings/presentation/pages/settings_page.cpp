/*
 * Builds the settings area twice over: one scrolling list of sections for compact widths, and a
 * navigation pane beside a detail pane for the wider ones. Both read the catalog through the
 * remote switches in visibility(), and a tap either pushes a route or, on the wide layout, goes
 * through select() and rebuild() to swap the detail. Rows are not updated in place: a slot widget
 * stays put while its content is built anew whenever the user, the switches or the theme change.
 * followUserAndSwitches() ties those subscriptions to the life of the widget it refreshes.
 */
#include "features/settings/presentation/pages/settings_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/config/general_cubit.h"
#include "core/network/api_url.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "core/user/user_provider.h"
#include "features/auth/auth_registration.h"
#include "features/contact/contact_registration.h"
#include "features/settings/presentation/cubit/delete_account_cubit.h"
#include "features/settings/presentation/models/settings_catalog.h"
#include "features/settings/presentation/pages/billing_history_page.h"
#include "features/settings/presentation/pages/history_payout_page.h"
#include "features/settings/presentation/pages/withdraw_page.h"
#include "features/settings/presentation/widgets/settings_articles_view.h"
#include "features/settings/presentation/widgets/settings_rows.h"
#include "features/settings/presentation/widgets/theme_selectors.h"
#include "platform/async/stream.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/app_bar/tovik_page_heading.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

namespace tovik::settings {
namespace {
namespace settings_page {

// Without a router the call does nothing, so a tap is dropped quietly instead of dereferencing
// null.
void push(const QString& route, std::any extra = {}) {
    if (auto* r = core::AppRouter::router()) r->push(route, std::move(extra));
}

// Falls back to the default switches when no GeneralCubit is registered, so the page can be built
// without one. Each call reads the current state, so callers ask again on every rebuild instead of
// keeping the result.
core::GptVisibilityConfig visibility() {
    if (!locator().isRegistered<core::GeneralCubit>()) return defaultSettingsVisibility();
    return locator().get<core::GeneralCubit>()->state().gptVisibility;
}

// Calls `changed` on the widget whenever the signed-in user or the remote switches change.
template <class W>
void followUserAndSwitches(W* w, std::function<void(W*)> changed) {
    // The stream callbacks hold a guarded pointer, which turns null once the widget is destroyed;
    // an event that still arrives then does nothing.
    QPointer<W> self(w);
    auto users = core::UserProvider::userStream().listen([self, changed](const auto&) {
        if (self) changed(self);
    });
    // Stays default-constructed when there is no GeneralCubit; the destroyed handler below cancels
    // it all the same.
    StreamSubscription switches;
    if (locator().isRegistered<core::GeneralCubit>()) {
        // The last seen switches live in shared storage because the listener outlives this
        // function. Only a state whose switches differ from them leads to a rebuild; other
        // emissions of the cubit are ignored, whereas each event of the user stream above counts
        // as a change.
        auto last = std::make_shared<core::GptVisibilityConfig>(visibility());
        switches = locator().get<core::GeneralCubit>()->stream().listen(
            [self, changed, last](const core::GeneralState& st) {
                if (!self || st.gptVisibility == *last) return;
                *last = st.gptVisibility;
                changed(self);
            });
    }
    // The handler's captures keep both subscriptions until the widget dies, and cancelling there
    // ends the listening. It is mutable so that the captured copies can be cancelled.
    QObject::connect(w, &QObject::destroyed, [users, switches]() mutable {
        users.cancel();
        switches.cancel();
    });
}

QWidget* scrolled(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport, up to its own maximum width. Without it
    // the content would keep the size of its hint and the rows would not stretch. The scroll area
    // takes ownership of the content in setWidget().
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

// One row of a list or of the navigation pane: icon and title, highlighted when selected.
class SettingsTile : public QAbstractButton {
  public:
    SettingsTile(const QString& name, char32_t glyph, const QString& title, bool selected,
                 std::function<void()> onTap)
        : _selected(selected) {
        setObjectName(name);
        // The title is drawn by a child label and the button itself has no text, so assistive
        // tools get the name from here.
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        const auto& s = ui::schemeOf(nullptr);
        auto* l = ui::hbox(this, 12, QMargins(12, 10, 12, 10));
        // A glyph of 0 means no icon, and the title then starts at the left margin.
        if (glyph) l->addWidget(new ui::TovikGlyph(glyph, 20, selected ? s.onSurface : s.onSurfaceVariant));
        l->addWidget(ui::styledText(title, 14, selected ? 600 : 500, s.onSurface, 1), 1);
        // In the navigation pane the tap runs select(), which can replace the pane that holds this
        // very tile. Code that touches the tile must therefore not be added after onTap().
        connect(this, &QAbstractButton::clicked, this, [onTap] {
            if (onTap) onTap();
        });
    }
    bool isSelected() const { return _selected; }

  protected:
    void paintEvent(QPaintEvent*) override {
        // An idle tile paints nothing and lets the pane show through. A selected one gets a 6%
        // tint whether hovered or not, a merely hovered one 3%.
        if (!_selected && !underMouse()) return;
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::withAlpha(ui::schemeOf(nullptr).onSurface, _selected ? 0.06 : 0.03));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    // The hover tint is read from underMouse() at paint time, so crossing the edge in either
    // direction has to ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

  private:
    bool _selected;
};

// Where a destination opens: some push a page over the settings area, the rest show beside.
bool opensOver(const QString& id) {
    // Returns true once a route has been requested, which tells select() to leave the detail pane
    // alone. An id that is not listed here returns false and is shown beside the navigation.
    if (id == u"cashback") {
        push(QStringLiteral("/settings-main/deals"));
    } else if (id == u"coins_history") {
        push(QStringLiteral("/settings-main/coins"));
    } else if (id == u"referral") {
        // The same route as the coin history, with the query naming the referrals tab.
        push(QStringLiteral("/settings-main/coins?tab=referrals"));
    } else if (id == u"terms") {
        push(QStringLiteral("/html"),
             HtmlContentArgs{QStringLiteral("assets/html/terms.html"), QStringLiteral("Terms")}.routeExtra());
    } else if (id == u"privacy") {
        push(QStringLiteral("/html"),
             HtmlContentArgs{QStringLiteral("assets/html/privacy.html"), QStringLiteral("Privacy")}
                 .routeExtra());
    } else {
        return false;
    }
    return true;
}

QWidget* profileCard() {
    const auto& s = ui::schemeOf(nullptr);
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5),
                                                          .radius = core::tokens::radius::xl});
    card->setObjectName(QStringLiteral("settings-profile"));
    auto* r = ui::hbox(card, 16, QMargins(20, 18, 20, 18));
    // A radius of 28 is half of the fixed 56 by 56 size, which makes the panel a circle; change
    // the two together.
    auto* avatar = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = paint::withAlpha(s.primary, 0.14), .border = QColor(Qt::transparent), .radius = 28});
    avatar->setFixedSize(56, 56);
    ui::hbox(avatar)->addWidget(
        ui::styledText(core::UserProvider::initials(), 20, 600, s.primary, 1, Qt::AlignCenter));
    r->addWidget(avatar);
    auto* text = new QWidget;
    auto* tc = ui::vbox(text, 3);
    tc->addWidget(ui::styledText(settingsAccountName(), 18, 600, s.onSurface, 1));
    // An account without an e-mail gets no second line, so the name alone is centred against the
    // avatar.
    if (!settingsAccountEmail().isEmpty())
        tc->addWidget(ui::styledText(settingsAccountEmail(), 14, 300, s.onSurfaceVariant, 1));
    r->addWidget(text, 1, Qt::AlignVCenter);
    return card;
}

// Takes a snapshot of the user at the moment of the call and does no listening of its own;
// detailFor() calls it again on each change.
QWidget* generalDetail() {
    auto* general = new QWidget;
    auto* c = ui::vbox(general);
    c->addWidget(profileCard());
    c->addSpacing(32);
    c->addWidget(makeAppSettingsSection(
        QStringLiteral("Appearance"),
        QStringLiteral("Choose how ") + core::EnvConfig::name() + QStringLiteral(".com looks for you."),
        {makeDesktopThemeSelector()}));
    c->addSpacing(32);
    QList<QWidget*> rows{makeSettingsEntryRow(settingsSignOutEntry())};
    // Sign-out is present in every case, while the deletion row depends on showDeleteAccount() at
    // build time.
    if (showDeleteAccount()) rows.append(makeSettingsEntryRow(settingsDeleteAccountEntry()));
    c->addWidget(makeAppSettingsSection(QStringLiteral("Account"),
                                        QStringLiteral("Manage your active session on this device."), rows));
    return general;
}

QWidget* detailFor(const SettingsDestination& d) {
    // These four bring a complete page with its own service scope, told by the argument that it is
    // embedded. They return before the shared column, so the heading, margins and scroll area
    // below do not apply to them.
    if (d.id == u"withdraw") return makeWithdrawScope(true);
    if (d.id == u"history_payout") return makeHistoryPayoutScope(true);
    if (d.id == u"billing") return makeBillingHistoryScope(true);
    if (d.id == u"contact") return contact::makeContactScope(true);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("settings-detail-") + d.id);
    // The text column is 720 wide and the two side margins of 32 add 64, so the widget itself
    // stops at 784.
    column->setMaximumWidth(720 + 64);
    auto* c = ui::vbox(column, 24, QMargins(32, 24, 32, 48));
    c->addWidget(new ui::TovikPageHeading(d.title, d.description, true, 600));
    if (d.id == u"general") {
        // Rebuilt on every change of the user: name, e-mail and initials follow a profile update.
        auto* slot = new QWidget;
        ui::vbox(slot)->addWidget(generalDetail());
        // Only the slot is refilled, so the heading above it and the scroll area around it stay.
        // The template argument is spelled out because a lambda cannot be deduced as
        // std::function<void(W*)>.
        followUserAndSwitches<QWidget>(slot, [](QWidget* at) { ui::replaceContent(at, generalDetail()); });
        c->addWidget(slot);
    }
    if (d.id == u"profile")
        for (const auto& entry : settingsSectionById(QStringLiteral("profile"), showDeleteAccount()).entries)
            c->addWidget(makeSettingsEntryRow(entry));
    // The tests are independent of each other, and an id that matches none of them shows its
    // heading alone.
    if (d.id == u"about") c->addWidget(makeSettingsArticleBody(settingsAboutArticle()));
    if (d.id == u"security") c->addWidget(makeSettingsArticleBody(settingsSecurityArticle()));
    if (d.id == u"faq") c->addWidget(makeSettingsFaqList());
    // Everything stays at the top: the heading and the rows never share the room left below.
    c->addStretch(1);
    return scrolled(column);
}

// The wide layout: 280 pixels of navigation, a divider of 1 and the detail in the remaining width.
// The three holders live as long as the layout and only their content is replaced. _selectedId is
// what the person asked for, _shownId what the detail pane holds; they differ when the requested
// destination is not in the current list.
class SettingsDesktopLayout : public QWidget {
  public:
    SettingsDesktopLayout() {
        setObjectName(QStringLiteral("settings-desktop"));
        auto* row = ui::hbox(this);
        _nav = new QWidget;
        _nav->setFixedWidth(280);
        ui::vbox(_nav);
        row->addWidget(_nav);
        _divider = new QWidget;
        _divider->setFixedWidth(1);
        ui::vbox(_divider);
        row->addWidget(_divider);
        _detail = new QWidget;
        ui::vbox(_detail);
        row->addWidget(_detail, 1);
        // Fills the three holders once before any listener exists; later calls come from select(),
        // the streams and the theme.
        rebuild();
        followUserAndSwitches<SettingsDesktopLayout>(this,
                                                     [](SettingsDesktopLayout* self) { self->rebuild(); });
        // The rows are built in the colours of the theme at the time: a switch (made on this very
        // page) builds them again, the destination shown included, and the person keeps their
        // place: how far each pane was scrolled, the answers they opened.
        ui::rebuildOnThemeChange(this, [this] {
            // With the id unchanged, rebuild() would renew the navigation but keep the detail in
            // its old colours. Clearing the id makes the comparison fail, so the detail is built
            // again too.
            _shownId.clear();
            rebuild();
        });
    }

    void select(const QString& id) {
        // A destination that opens over the page leaves _selectedId as it was, so the highlight
        // still matches the detail when the person comes back.
        if (opensOver(id)) return;
        _selectedId = id;
        rebuild();
    }

    // Renews the divider and the navigation each time, but the detail only when another
    // destination is due. Safe to call repeatedly: with nothing changed, the detail pane is not
    // touched.
    void rebuild() {
        ui::replaceContent(
            _divider, new ui::TovikPanel(ui::TovikPanel::Style{.fill = ui::schemeOf(nullptr).outlineVariant,
                                                               .border = QColor(Qt::transparent),
                                                               .radius = 0}));
        const QList<SettingsDestination> destinations = desktopSettingsDestinationsFor(visibility());
        // The first destination is the fallback when the selected one is not in the list, and
        // value(0) yields a default-constructed one for an empty list instead of reading past its
        // end. _selectedId is not overwritten, so a destination that drops out and later returns
        // is selected again.
        SettingsDestination shown = destinations.value(0);
        for (const auto& d : destinations)
            if (d.id == _selectedId) shown = d;
        auto* pane = new QWidget;
        auto* pc = ui::vbox(pane);
        auto* header = new QWidget;
        auto* hl = ui::hbox(header, 10, QMargins(8, 36, 16, 8));
        hl->addWidget(new ui::TovikBackButton());
        hl->addWidget(new ui::TovikPageHeading(QStringLiteral("Settings"), std::nullopt, false, 600), 1);
        pc->addWidget(header);
        auto* list = new QWidget;
        auto* lc = ui::vbox(list, 2, QMargins(12, 4, 12, 24));
        // The id is copied into the callback because d refers to an element of a list that is gone
        // when the tap comes. The highlight compares with shown, not _selectedId, so it also marks
        // the fallback.
        for (const auto& d : destinations)
            lc->addWidget(new SettingsTile(QStringLiteral("settings-nav-") + d.id, d.icon, d.title,
                                           d.id == shown.id, [this, id = d.id] { select(id); }));
        lc->addStretch();
        pc->addWidget(scrolled(list), 1);
        ui::replaceContent(_nav, pane);
        // The detail changes only with the destination: an embedded page keeps its scope meanwhile.
        if (shown.id != _shownId) {
            // On a user change with the same destination this branch is skipped; the general page
            // still follows, because its slot has a subscription of its own.
            _shownId = shown.id;
            ui::replaceContent(_detail, detailFor(shown));
        }
    }

  private:
    QWidget* _nav = nullptr;
    QWidget* _divider = nullptr;
    QWidget* _detail = nullptr;
    QString _selectedId = QStringLiteral("general");
    // Empty until the first rebuild(), which is what makes that call fill the detail pane.
    QString _shownId;
};

// The compact list's header: the avatar with its badge, the name and the e-mail.
QWidget* accountHeader() {
    const auto& s = ui::schemeOf(nullptr);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("settings-account-header"));
    auto* c = ui::vbox(header);
    auto* square = new QWidget;
    square->setFixedSize(96, 96);
    // A scheme may leave this colour unset, in which case the plain surface colour is used.
    auto* avatar = new ui::TovikPanel(ui::TovikPanel::Style{
        .fill = s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface,
        .border = QColor(Qt::transparent),
        .radius = 40});
    // Avatar and badge are placed by hand in the fixed square, since a box layout would not let
    // them overlap. The avatar's 80 pixels at offset 8 leave an even rim of 8, and the radius of
    // 40 makes it round.
    avatar->setParent(square);
    avatar->setGeometry(8, 8, 80, 80);
    ui::hbox(avatar)->addWidget(
        ui::styledText(core::UserProvider::initials(), 28, 600, s.onSurface, 1, Qt::AlignCenter));
    auto* badge = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = s.surface,
                              .border = s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground,
                              .radius = 13});
    badge->setParent(square);
    // The badge is inset 6 from the right and 8 from the bottom: 96 - 6 - 26 = 64 and 96 - 8 - 26
    // = 62. It thus ends at 90 across, 2 beyond the avatar, and at 88 down, level with its lower
    // edge.
    badge->setGeometry(96 - 6 - 26, 96 - 8 - 26, 26, 26);
    ui::hbox(badge)->addWidget(new ui::TovikGlyph(ui::MaterialIcons::link, 14, s.onSurface), 0,
                               Qt::AlignCenter);
    c->addWidget(square, 0, Qt::AlignHCenter);
    c->addSpacing(12);
    auto* name = ui::styledText(settingsAccountName(), 20, 600, s.onSurface, 1, Qt::AlignCenter);
    name->setObjectName(QStringLiteral("settings-account-name"));
    c->addWidget(name);
    if (!settingsAccountEmail().isEmpty()) {
        c->addSpacing(4);
        c->addWidget(ui::styledText(settingsAccountEmail(), 14, 300, s.onSurfaceVariant, 1, Qt::AlignCenter));
    }
    return header;
}

QWidget* compactBody() {
    auto* column = new QWidget;
    column->setMaximumWidth(720);
    auto* c = ui::vbox(column, 0, QMargins(20, 8, 20, 32));
    c->addWidget(accountHeader());
    c->addSpacing(28);
    bool first = true;
    for (const auto& section : settingsSections(showDeleteAccount(), visibility())) {
        // The gap belongs between sections; the first one already has the 28 that follows the
        // account header.
        if (!first) c->addSpacing(28);
        first = false;
        QList<QWidget*> rows;
        for (const auto& entry : section.entries) rows.append(makeSettingsEntryRow(entry));
        auto* s = makeAppSettingsSection(section.title, std::nullopt, rows);
        s->setObjectName(QStringLiteral("settings-section-") + section.id);
        c->addWidget(s);
    }
    c->addStretch();
    auto* centre = new QWidget;
    // Stretches of 1, 100 and 1 give the column nearly the whole width until it reaches its
    // maximum of 720; the rest then goes to the sides. At 1020 the 300 left over become 150 on
    // each side.
    auto* centred = ui::hbox(centre);
    centred->addStretch(1);
    centred->addWidget(column, 100, Qt::AlignTop);
    centred->addStretch(1);
    return scrolled(centre);
}

QWidget* compactPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("settings-compact"));
    auto* outer = ui::vbox(page);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Settings");
    bar.leading = new ui::TovikBackButton();
    outer->addWidget(new ui::TovikAppBar(bar));
    // The bar stays outside the slot, so a renewal replaces the list beneath it and leaves the bar
    // in place.
    auto* slot = new QWidget;
    ui::vbox(slot)->addWidget(compactBody());
    outer->addWidget(slot, 1);
    const auto renew = [](QWidget* at) { ui::replaceContent(at, compactBody()); };
    followUserAndSwitches<QWidget>(slot, renew);
    // The rows keep the colours they were built in.
    ui::rebuildOnThemeChange(slot, [slot, renew] { renew(slot); });
    return page;
}

}  // namespace settings_page
}  // namespace

// Hands over builders instead of finished widgets, so an arrangement is created when the adaptive
// layout calls for it. The middle and the widest class share the desktop layout.
QWidget* makeSettingsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("settings-page"));
    ui::vbox(page)->addWidget(
        new ui::AppAdaptiveLayout([] { return settings_page::compactPage(); },
                                  [] { return new settings_page::SettingsDesktopLayout(); },
                                  [] { return new settings_page::SettingsDesktopLayout(); }));
    return page;
}

}  // namespace tovik::settings
