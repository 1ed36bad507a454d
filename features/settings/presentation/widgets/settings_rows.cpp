/*
 * Builds the rows of the settings list and runs the actions behind them. makeSettingsEntryRow()
 * turns a catalog entry into a tile whose tap opens a route, shows a "Coming soon" notice or
 * starts one of the confirm flows. Those flows are coroutines: they ask in a dialog, wait, act,
 * and then report or navigate. Any widget may be deleted during a wait, so each flow holds its row
 * through a QPointer and tests it again after waiting.
 */
#include "features/settings/presentation/widgets/settings_rows.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/errors/exceptions.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/auth/auth_registration.h"
#include "features/settings/presentation/widgets/theme_selectors.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>

namespace tovik::settings {
namespace {
namespace settings_rows {

constexpr char32_t kArrowForward = 0xe5c8;
constexpr char32_t kLogout = 0xe9ba;
constexpr char32_t kDeleteOutline = 0xe92e;

// An entry with a missing or empty route shows the "Coming soon" notice instead. If a route is set
// but there is no router, the tap does nothing.
void onLinkTap(QWidget* context, const SettingsEntry& entry) {
    if (entry.route && !entry.route->isEmpty()) {
        if (auto* r = core::AppRouter::router())
            entry.routeExtra ? r->push(*entry.route, entry.routeExtra->routeExtra()) : r->push(*entry.route);
    } else if (context) {
        showSettingsComingSoon(context);
    }
}

// The guarded pointer is taken by value so that it lives in the coroutine frame across the wait.
// Navigation to home happens only if the sign-out returned true and the row still exists;
// otherwise the user stays where they are.
QCoro::Task<void> logout(QPointer<QWidget> context) {
    QCoro::Task<bool> signing = auth::signOutOfAccount(context.data());
    const bool signedOut = co_await signing;
    if (!signedOut || !context) co_return;
    if (auto* r = core::AppRouter::router()) r->go(QStringLiteral("/home"));
}

// A card that acts as a button: clicks and the keyboard reach its action.
class SettingsTileButton : public QAbstractButton {
  public:
    SettingsTileButton(QWidget* card, std::function<void()> onTap) {
        setObjectName(QStringLiteral("settings-tile"));
        // A button holds its whole width by default; the tile's texts wrap instead when the page is narrow.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
        // The 2 px margin leaves room around the card for the focus ring, which is painted on this
        // widget and would be covered wherever the card lies over it.
        ui::vbox(this, 0, QMargins(2, 2, 2, 2))->addWidget(card);
        // Without an action the tile takes no focus and so never shows the ring. This is the case
        // for a row whose only control is its trailing button.
        if (onTap) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
            connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
        } else {
            setFocusPolicy(Qt::NoFocus);
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        paint::SmoothPainter p(this);
        p.setPen(QPen(ui::schemeOf(nullptr).primary, 1.5));
        // The ring runs 1 px outside the card. At the bottom, the 2 px margin and the card's own
        // 10 px margin must be skipped: in a tile 72 px high the card's face ends at 60 and the
        // ring at 61. The 1.5 px pen covers 0.25 to 1.75 px from the top edge, inside the margin.
        // Change this offset together with either margin.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -11), 12, 12);
    }
};

}  // namespace settings_rows
}  // namespace

QWidget* makeAppSettingsTile(AppSettingsTileOptions o) {
    const auto& s = ui::schemeOf(nullptr);
    const QColor ink = o.destructive ? s.error : s.onSurface;
    auto* body = new QWidget;
    auto* row = ui::hbox(body);
    if (o.icon) {
        row->addWidget(new ui::TovikGlyph(*o.icon, 22, ink));
        row->addSpacing(12);
    }
    auto* texts = new QWidget;
    auto* tc = ui::vbox(texts, 2);
    auto* title = ui::styledText(o.title, 16, 500, ink, 1);
    title->setObjectName(QStringLiteral("settings-tile-title"));
    tc->addWidget(title);
    if (o.subtitle) {
        auto* sub = ui::styledText(*o.subtitle, 12, 400,
                                   s.onSurfaceVariant.isValid() ? s.onSurfaceVariant : s.onSurface);
        sub->setObjectName(QStringLiteral("settings-tile-subtitle"));
        tc->addWidget(sub);
    }
    row->addWidget(texts, 1, Qt::AlignVCenter);
    // A trailing widget takes the place of the arrow, even when showArrow is set. The arrow also
    // needs an action, so a tile that cannot be tapped never shows one.
    if (o.trailing) {
        row->addSpacing(12);
        row->addWidget(o.trailing, 0, Qt::AlignVCenter);
    } else if (o.onTap && o.showArrow) {
        row->addSpacing(8);
        row->addWidget(
            new ui::TovikGlyph(settings_rows::kArrowForward, 20, paint::withAlpha(s.onSurface, 0.7)), 0,
            Qt::AlignVCenter);
    }
    // The bottom margin is what separates stacked tiles, as makeAppSettingsSection() adds no
    // spacing of its own between its children. The focus ring in SettingsTileButton relies on this
    // value of 10.
    auto* card = new ui::TovikCard(body, ui::TovikCard::Options{.margin = QMargins(0, 0, 0, 10)});
    auto* tile = new settings_rows::SettingsTileButton(card, o.onTap);
    // The title is drawn by a child widget and the button has no text of its own, so its name has
    // to be given to assistive tools here.
    tile->setAccessibleName(o.title);
    return tile;
}

QWidget* makeAppSettingsSection(const QString& title, const std::optional<QString>& description,
                                const QList<QWidget*>& children) {
    const auto& s = ui::schemeOf(nullptr);
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("settings-section"));
    auto* c = ui::vbox(section);
    auto* heading = ui::styledText(title, 20, 600, s.onSurface, 1);
    heading->setObjectName(QStringLiteral("settings-heading"));
    c->addWidget(heading);
    if (description) {
        c->addSpacing(4);
        c->addWidget(ui::styledText(*description, 14, 400, s.onSurfaceVariant));
    }
    c->addSpacing(14);
    for (auto* child : children) c->addWidget(child);
    return section;
}

// Link, sign-out and delete-account rows put their action on the whole tile, a destructive row
// only on its trailing button, and the theme row is a widget of its own. The result is null for a
// kind that no case handles.
QWidget* makeSettingsEntryRow(const SettingsEntry& entry) {
    const auto& s = ui::schemeOf(nullptr);
    AppSettingsTileOptions o;
    o.title = entry.title;
    QWidget* row = nullptr;
    switch (entry.kind) {
        case SettingsRowKind::theme:
            return makeSettingsThemeSegment();
        case SettingsRowKind::destructive: {
            ui::TovikAppButton::Options b;
            b.size = ui::TovikAppButtonSize::medium;
            b.backgroundColor = s.error;
            b.labelColor = QColor(Qt::white);
            b.borderRadius = ui::CornerRadii::all(100);
            b.expand = false;
            // The button has to exist before the tile that contains it, so its handler shares a
            // holder that is filled once the tile is made. The QPointer inside becomes null when
            // the tile is deleted.
            auto context = std::make_shared<QPointer<QWidget>>();
            const QString title = entry.title;
            auto* button = ui::TovikAppButton::elevated(
                entry.actionLabel.value_or(QStringLiteral("Delete All")),
                [context, title] {
                    if (!*context) return;
                    // The action is chosen by the exact title text. Rewording that title in the
                    // catalog without changing it here would turn the button into a "Coming soon"
                    // notice.
                    if (title == u"Delete all chats")
                        settingsDeleteAllChats(*context);
                    else
                        showSettingsComingSoon(*context);
                },
                b);
            button->setObjectName(QStringLiteral("settings-destructive-button"));
            o.trailing = button;
            row = makeAppSettingsTile(o);
            *context = row;
            break;
        }
        case SettingsRowKind::link: {
            o.icon = entry.icon;
            o.showArrow = true;
            auto holder = std::make_shared<QPointer<QWidget>>();
            // The entry is captured by copy, so the tap does not depend on the caller's object
            // staying alive. The holder is filled after the tile is built, since the action must
            // be in the options first.
            o.onTap = [holder, entry] { settings_rows::onLinkTap(*holder, entry); };
            row = makeAppSettingsTile(o);
            *holder = row;
            break;
        }
        case SettingsRowKind::logout:
        case SettingsRowKind::deleteAccount: {
            o.icon = entry.icon;
            o.subtitle = entry.subtitle;
            o.destructive = entry.kind == SettingsRowKind::deleteAccount;
            const bool logoutRow = entry.kind == SettingsRowKind::logout;
            auto holder = std::make_shared<QPointer<QWidget>>();
            o.onTap = [holder, logoutRow] {
                logoutRow ? settingsConfirmLogout(*holder) : settingsConfirmDeleteAccount(*holder);
            };
            row = makeAppSettingsTile(o);
            *holder = row;
            // Replaces the general "settings-tile" name set by the button, so these two rows can
            // be found individually.
            row->setObjectName(logoutRow ? QStringLiteral("settings-sign-out")
                                         : QStringLiteral("settings-delete-account"));
            break;
        }
    }
    return row;
}

void showSettingsComingSoon(QWidget* context) {
    ui::TovikSnackBar::showInfo(context, QStringLiteral("Coming soon"));
}

// The returned task need not be kept: a QCoro task starts at once and runs on after its handle is
// dropped, which is how the button's handler uses it.
QCoro::Task<void> settingsDeleteAllChats(QWidget* at) {
    QPointer<QWidget> context(at);
    ui::TovikAppDialog::Confirmation options;
    options.isDestructive = true;
    options.icon = ui::TovikIcon::svg(QStringLiteral("assets/svgs/trash.svg"));
    options.icon->size = 22;
    options.icon->color = ui::schemeOf(nullptr).error;
    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
        context, QStringLiteral("Delete Confirmation"),
        QStringLiteral("Are you sure you want to delete chat history?"), QStringLiteral("Ok"), options);
    const std::optional<bool> answer = co_await asking;
    // The answer is optional, so comparing with true treats both "no" and a dialog closed without
    // an answer as a refusal.
    if (answer != true || !context) co_return;
    ui::TovikBusyOverlay::show();
    std::optional<QString> failure;
    bool otherError = false;
    try {
        // This is a copy, which keeps the callable alive while its coroutine is awaited. It is
        // empty when the hooks are not registered, and the throw below then leads to the general
        // error message instead of a false success.
        const auto deleteAll = locator().isRegistered<answer::AnswerHistoryHooks>()
                                   ? locator().get<answer::AnswerHistoryHooks>()->deleteAll
                                   : nullptr;
        if (!deleteAll) throw std::runtime_error("no conversation history");
        QCoro::Task<void> deleting = deleteAll();
        // Both outcomes of a failure are only recorded in the handlers and reported later, so
        // every path reaches the single dismiss() below.
        co_await deleting;
    } catch (const core::Failure& f) {
        failure = f.message();
    } catch (...) {
        otherError = true;
    }
    // Comes before the check of the row, because the overlay must go away even if the page was
    // closed during the deletion.
    ui::TovikBusyOverlay::dismiss();
    if (!context) co_return;
    if (failure)
        ui::TovikSnackBar::showError(context, *failure);
    else if (otherError)
        ui::TovikSnackBar::showError(context, QStringLiteral("Something went wrong"));
    else
        ui::TovikSnackBar::showSuccess(context, QStringLiteral("Chat history deleted"));
}

QCoro::Task<void> settingsConfirmLogout(QWidget* at) {
    QPointer<QWidget> context(at);
    ui::TovikAppDialog::Confirmation options;
    options.icon = ui::TovikIcon::material(settings_rows::kLogout);
    options.icon->size = 22;
    options.icon->color = ui::schemeOf(nullptr).primary;
    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
        context, QStringLiteral("Log out"), QStringLiteral("Are you sure you want to log out?"),
        QStringLiteral("Log out"), options);
    const std::optional<bool> answer = co_await asking;
    // Only an explicit yes with the row still present goes on to logout(), which tests the row
    // once more after its own wait.
    if (answer != true || !context) co_return;
    co_await settings_rows::logout(context);
}

QCoro::Task<void> settingsConfirmDeleteAccount(QWidget* at) {
    QPointer<QWidget> context(at);
    ui::TovikAppDialog::Confirmation options;
    options.isDestructive = true;
    options.cancelLabel = QStringLiteral("Cancel");
    options.icon = ui::TovikIcon::material(settings_rows::kDeleteOutline);
    options.icon->size = 22;
    options.icon->color = ui::schemeOf(nullptr).error;
    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
        context, QStringLiteral("Delete Account"),
        QStringLiteral("Are you sure you want to delete your account?"), QStringLiteral("Delete"), options);
    const std::optional<bool> answer = co_await asking;
    // A cancelled or dismissed dialog, or a row deleted while it was open, ends the flow here with
    // the user still signed in.
    if (answer != true || !context) co_return;
    // The row signs out; nothing is deleted.
    co_await settings_rows::logout(context);
}

}  // namespace tovik::settings
