/*
 * Offers the account deletion form, or an empty page that leaves by itself when the feature is
 * off. Clicks on a reason go to the DeleteAccountCubit, and its states come back through render(),
 * which sets the radio marks, the free-text box and the submit button, so the cubit holds the
 * choice and the widgets mirror it. Submitting validates the fields, asks for confirmation and
 * then calls the cubit, whose work is the sign-out function chosen in makeDeleteAccountPage.
 * Success leads to "/home" and failure to a snack bar. The view closes the cubit when it is
 * destroyed.
 */
#include "features/settings/presentation/pages/delete_account_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/errors/exceptions.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "features/auth/auth_registration.h"
#include "features/settings/presentation/cubit/delete_account_cubit.h"
#include "platform/async/stream.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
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
#include <QTimer>

namespace tovik::settings {
namespace {
namespace delete_account_page {

// One reason: a radio mark before its (wrapping) text.
class ReasonTile : public QAbstractButton {
  public:
    explicit ReasonTile(const QString& reason) {
        setObjectName(QStringLiteral("delete-account-reason"));
        // The accessible name is also the tile's key: render() compares it with the selected
        // reason, so the two texts must stay identical.
        setAccessibleName(reason);
        setCheckable(true);
        // Tiles under the same parent behave as one radio group, so checking one unchecks the
        // others without a QButtonGroup.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        // The left margin of 32 keeps the text clear of the mark, which is painted from 4 to 22.
        auto* l = ui::hbox(this, 12, QMargins(32, 8, 0, 8));
        l->addWidget(ui::styledText(reason, 14, 400, ui::schemeOf(nullptr).onSurface), 1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        // An 18 by 18 square centred on the tile's height: a tile 40 high puts its top at 11. With
        // wrapped text the mark therefore stands at the middle of the lines, not beside the first.
        const QRectF mark(4, height() / 2.0 - 9, 18, 18);
        p.setPen(QPen(isChecked() ? s.primary : s.onSurfaceVariant, 2));
        p.setBrush(Qt::NoBrush);
        // Drawn one pixel inside the square, because half of the 2-wide pen falls outside the
        // outline; the ring then fills exactly 18.
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.primary);
            // Five pixels off each side of 18 leave a dot of 8 inside the ring.
            p.drawEllipse(mark.adjusted(5, 5, -5, -5));
        }
        if (hasFocus()) {
            p.setPen(QPen(s.primary, 1, Qt::DotLine));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
};

// The form itself. It keeps no choice of its own: the selected reason and the progress live in the
// cubit, while the e-mail and the free text are read from the fields at the moment of submitting.
class DeleteAccountView : public QWidget {
  public:
    explicit DeleteAccountView(std::shared_ptr<DeleteAccountCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("delete-account-page"));
        const auto& s = ui::schemeOf(nullptr);
        auto* outer = ui::vbox(this);
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Delete Account");
        bar.leading = new ui::TovikBackButton();
        outer->addWidget(new ui::TovikAppBar(bar));
        auto* column = new QWidget;
        column->setMaximumWidth(720);
        auto* c = ui::vbox(column, 0, QMargins(20, 8, 20, 32));
        c->addWidget(ui::styledText(QStringLiteral("Want to Delete Account?"), 20, 600, s.onSurface));
        c->addSpacing(16);

        auto* body = new QWidget;
        auto* b = ui::vbox(body);
        // Adds one paragraph to the card with the gap below it. It captures by reference, which is
        // fine because it is called only within this constructor.
        const auto text = [&](const QString& t, bool bold, int gap) {
            b->addWidget(ui::styledText(t, 14, bold ? 600 : 400, s.onSurface));
            if (gap) b->addSpacing(gap);
        };
        text(QStringLiteral(
                 "We understand that sometimes it's necessary to part ways. If you wish to delete your "
                 "account, please proceed with caution as this action is irreversible and will result in "
                 "the permanent loss of all your account data."),
             false, 12);
        text(QStringLiteral("Before you proceed, please consider the following:"), true, 8);
        text(QStringLiteral(
                 "\u2022 Deleting your account will remove all your information, including your profile, "
                 "settings, and any content associated with your account. This data cannot be recovered."),
             false, 8);
        text(QStringLiteral(
                 "\u2022 You will lose access to all services, features, and benefits associated with your "
                 "account."),
             false, 16);
        text(QStringLiteral(
                 "To ensure the security of your account, please verify your identity by entering your "
                 "credentials below."),
             true, 16);
        ui::TovikInputField::Options email;
        email.hintText = QStringLiteral("Email Address");
        email.keyboardType = ui::KeyboardType::emailAddress;
        _email = new ui::TovikInputField(email);
        _email->setObjectName(QStringLiteral("delete-account-email"));
        b->addWidget(_email);
        b->addSpacing(16);
        text(QStringLiteral("Please tell us the reason of deleting/deactivating your account:"), true, 8);
        for (const QString& reason : deleteAccountReasons()) {
            auto* tile = new ReasonTile(reason);
            // Listens to clicked, which setChecked() does not emit. When render() sets a mark, the
            // selection is therefore not sent back to the cubit.
            connect(tile, &QAbstractButton::clicked, this, [this, reason] { _cubit->selectReason(reason); });
            _reasons.append(tile);
            b->addWidget(tile);
        }
        ui::TovikInputField::Options other;
        other.hintText = QStringLiteral("Please tell your reason");
        // Equal minimum and maximum keep the field at four lines however much is typed.
        other.maxLines = 4;
        other.minLines = 4;
        _other = new ui::TovikInputField(other);
        _other->setObjectName(QStringLiteral("delete-account-other"));
        // The box carries the 8 pixel gap as its own margin, so hiding it removes the field and
        // the gap together.
        _otherBox = new QWidget;
        ui::vbox(_otherBox, 0, QMargins(0, 8, 0, 0))->addWidget(_other);
        b->addWidget(_otherBox);
        ui::TovikCard::Options card;
        card.pressedScale = 0.97;
        c->addWidget(new ui::TovikCard(body, card));
        c->addSpacing(20);
        c->addWidget(ui::styledText(QStringLiteral("Are you sure you want to delete your account?"), 14, 600,
                                    s.onSurface));
        c->addSpacing(12);
        // A fixed place for the submit button, which render() replaces. It needs its layout before
        // the first render() below.
        _buttonSlot = new QWidget;
        ui::vbox(_buttonSlot);
        c->addWidget(_buttonSlot);
        c->addStretch();
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* centre = new QWidget;
        auto* centred = ui::hbox(centre);
        centred->addStretch(1);
        // With 100 parts against 1 on each side the column takes nearly the full width, about 588
        // of 600. Once it reaches its limit of 720 the rest is split between the two stretches and
        // the column stays centred.
        centred->addWidget(column, 100, Qt::AlignTop);
        centred->addStretch(1);
        scroll->setWidget(centre);
        outer->addWidget(scroll, 1);

        // Draws the current state at once instead of waiting for the next one. It must come after
        // the tiles, the text box and the button slot exist, since render() uses them all.
        render(_cubit->state());
        QPointer<DeleteAccountView> self(this);
        // The callback checks a guarded pointer, so an event delivered after the view is gone is
        // dropped.
        _subscription = _cubit->stream().listen([self](const DeleteAccountState& st) {
            if (self) self->onState(st);
        });
    }
    // The subscription is cancelled first, so closing the cubit cannot call back into a view being
    // torn down. The closing coroutine takes the cubit as a parameter, which is stored in its
    // frame and keeps the cubit alive until close() has finished, even though the view's members
    // are gone by then.
    ~DeleteAccountView() override {
        _subscription.cancel();
        _lifetime.end();
        auto cubit = _cubit;
        [](std::shared_ptr<DeleteAccountCubit> c) -> QCoro::Task<void> { co_await c->close(); }(cubit);
    }

  private:
    void onState(const DeleteAccountState& st) {
        // The form is brought up to date before leaving or reporting. Going to another route may
        // dispose of this page, so nothing touches the view after that call.
        render(st);
        if (st.kind == DeleteAccountState::Kind::success) {
            if (auto* r = core::AppRouter::router()) r->go(QStringLiteral("/home"));
        } else if (st.kind == DeleteAccountState::Kind::failure) {
            ui::TovikSnackBar::showError(this, st.message);
        }
    }

    void render(const DeleteAccountState& st) {
        for (auto* tile : _reasons) {
            const bool on = st.selectedReason == tile->accessibleName();
            if (tile->isChecked() != on) {
                // Qt refuses to uncheck the checked button of an exclusive group. Lifting the
                // exclusivity for a moment lets a tile be set to exactly what the state says,
                // including no selection at all.
                tile->setAutoExclusive(false);
                tile->setChecked(on);
                tile->setAutoExclusive(true);
            }
        }
        // The last reason in the list is the one that asks for free text, so the order of
        // deleteAccountReasons() matters: a reason appended after it would take over this role.
        _otherBox->setVisible(st.selectedReason == deleteAccountReasons().last());
        const bool submitting = st.kind == DeleteAccountState::Kind::submitting;
        // The button is rebuilt only when submitting starts or ends. Picking a reason leaves it
        // alone; the first call always builds it because `_button` is still null.
        if (_button && _submitting == submitting) return;
        _submitting = submitting;
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        o.backgroundColor = ui::schemeOf(nullptr).error;
        o.labelColor = ui::schemeOf(nullptr).onError;
        auto* button = ui::TovikAppButton::elevated(
            QStringLiteral("Delete My Account"),
            submitting ? ui::TovikAppButton::Action() : [this] { onDelete(); }, o);
        button->setObjectName(QStringLiteral("delete-account-submit"));
        if (_button) {
            // deleteLater() waits for the event loop, so the old button is hidden now to avoid
            // showing both in the slot.
            _button->hide();
            _button->deleteLater();
        }
        _button = button;
        _buttonSlot->layout()->addWidget(button);
    }

    // Stops at the first error the cubit reports, shows its text and moves the focus to the field
    // concerned. An error that belongs to neither field leaves the focus where it is.
    void onDelete() {
        const auto error = _cubit->validate(_email->text(), _other->text());
        if (error) {
            ui::TovikSnackBar::showInfo(this, deleteAccountFieldErrorText(*error));
            QWidget* target = *error == DeleteAccountFieldError::email         ? _email->editor()
                              : *error == DeleteAccountFieldError::otherReason ? _other->editor()
                                                                               : nullptr;
            if (target) target->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The lambda captures nothing and gets its values as parameters, since a coroutine copies
        // those into its frame. Captures would live in this temporary closure, which is gone after
        // the first suspension.
        [](QPointer<DeleteAccountView> self, std::shared_ptr<DeleteAccountCubit> cubit) -> QCoro::Task<void> {
            ui::TovikAppDialog::Confirmation options;
            options.isDestructive = true;
            options.cancelLabel = QStringLiteral("No");
            QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
                self, QStringLiteral("Are you sure?"),
                QStringLiteral("Please check back later as we are currently refining your options."),
                QStringLiteral("Yes"), options);
            const std::optional<bool> answer = co_await asking;
            // An empty answer counts as a no, just like false. The view may also have been
            // destroyed while the dialog was open, and then nothing more happens.
            if (answer != true || !self) co_return;
            // Nothing of the view is used from here on; the outcome arrives through the state
            // stream in onState().
            co_await cubit->confirmDelete();
        }(QPointer<DeleteAccountView>(this), _cubit);
    }

    std::shared_ptr<DeleteAccountCubit> _cubit;
    ui::TovikInputField* _email = nullptr;
    ui::TovikInputField* _other = nullptr;
    QWidget* _otherBox = nullptr;
    // The tiles belong to the widget tree; this list just lets render() reach them.
    QList<ReasonTile*> _reasons;
    QWidget* _buttonSlot = nullptr;
    ui::TovikAppButton* _button = nullptr;
    bool _submitting = false;
    StreamSubscription _subscription;
    LifetimeGuard _lifetime;
};

// With the switch off: an empty page that leaves after its first frame when there is a page to
// go back to.
class DeleteAccountUnavailable : public QWidget {
  public:
    DeleteAccountUnavailable() {
        setObjectName(QStringLiteral("delete-account-unavailable"));
        QPointer<DeleteAccountUnavailable> self(this);
        // The zero delay lets the caller put the page in place before it is popped. Because `this`
        // is the timer's context, Qt drops the call if the widget is destroyed first.
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            auto* r = core::AppRouter::router();
            if (r && r->canPop()) r->pop();
        });
    }
};

}  // namespace delete_account_page
}  // namespace

// The returned widget has no parent, so the caller takes ownership. An explicit `enabled` wins
// over the application's switch, and an empty `signOut` is replaced before the cubit is made, so
// the cubit always receives a callable function.
QWidget* makeDeleteAccountPage(std::optional<bool> enabled, std::function<QCoro::Task<void>()> signOut) {
    using namespace delete_account_page;
    if (!enabled.value_or(showDeleteAccount())) return new DeleteAccountUnavailable;
    if (!signOut)
        signOut = []() -> QCoro::Task<void> {
            // The account's sign-out reports its own failure; the form only hears that it failed.
            QCoro::Task<bool> signing = auth::signOutOfAccount(nullptr);
            // Turns a false result into an exception, because the function's type returns nothing
            // through which failure could be told.
            if (!co_await signing) throw core::Failure(QStringLiteral("Unable to logout at the moment"));
        };
    return new DeleteAccountView(std::make_shared<DeleteAccountCubit>(std::move(signOut)));
}

}  // namespace tovik::settings
