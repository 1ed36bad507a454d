/*
 * Builds the withdrawal page: two balance cards, the PayPal payout form with its one-time-code
 * step, and the paged history. The form sends the typed texts to the cubit, and
 * WithdrawView::apply() receives the resulting states, compares each with the one last shown and
 * replaces only the slots whose data differ. The form is the exception: it is kept across loaded
 * states and told what changed, so that typing survives. A full build happens for the first state,
 * for a change of kind and for a new message outside the loaded state.
 */
#include "features/settings/presentation/pages/withdraw_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "features/settings/presentation/bloc/withdraw_bloc.h"
#include "features/settings/presentation/models/settings_catalog.h"
#include "features/settings/presentation/widgets/wallet_page_parts.h"
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "features/settings/withdraw_injection.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>

namespace tovik::settings {
namespace {

constexpr char32_t kClock = 0xe8b5;
constexpr char32_t kWallet = 0xe850;
constexpr char32_t kInfoOutline = 0xe88f;
constexpr char32_t kMail = 0xe0e1;
constexpr char32_t kPin = 0xf045;
// Compared with the width of the balance row itself, not of the window, so a narrow detail pane
// counts as narrow too.
constexpr int kNarrow = 520;

// Two equal cards whose labels break into two lines and whose gap narrows below 520.
class WithdrawBalanceRow : public QWidget {
  public:
    explicit WithdrawBalanceRow(const BalanceSummary& summary) {
        setObjectName(QStringLiteral("withdraw-balance-row"));
        _row = ui::hbox(this, 16);
        add(kClock, summary.pending, QStringLiteral("Pending"),
            QStringLiteral(
                "Pending Cashback is the amount that has been tracked but not yet received. After the store "
                "confirms that the purchase was not returned or exchanged, this pending balance would "
                "become available balance."));
        add(kWallet, summary.available, QStringLiteral("Available"),
            QStringLiteral(
                "Available Cashback is the amount that may be withdrawn to your Paypal account provided "
                "it is greater than $10."));
    }

  protected:
    // Decides from the new size in the event: at 519 the gap is 8 and the labels are narrow, at
    // 520 the gap is 16 and they are not.
    void resizeEvent(QResizeEvent* e) override {
        const bool narrow = e->size().width() < kNarrow;
        _row->setSpacing(narrow ? 8 : 16);
        for (WalletSplitLabel* l : _labels) l->setNarrow(narrow);
        QWidget::resizeEvent(e);
    }

  private:
    // Builds one card and registers its label in _labels, which is how resizeEvent() reaches it.
    // Both cards join the row with stretch 1 and so share the width equally.
    void add(char32_t glyph, qint64 amount, const QString& word, const QString& info) {
        const auto [card, c] = walletBalanceCard(glyph, amount, QStringLiteral("withdraw-balance-amount"));
        card->setObjectName(QStringLiteral("withdraw-balance-card"));
        auto* line = new QWidget;
        auto* ll = ui::hbox(line, 4);
        auto* label =
            new WalletSplitLabel(word, QStringLiteral("Cashback"), QStringLiteral("withdraw-balance-label"));
        ll->addWidget(label, 0, Qt::AlignVCenter);
        auto* icon = new ui::TovikGlyph(kInfoOutline, 16, ui::schemeOf(nullptr).onSurfaceVariant);
        icon->setToolTip(info);
        // Milliseconds: the explanation stays up for eight seconds, since it is a few lines long.
        icon->setToolTipDuration(8000);
        icon->setCursor(Qt::PointingHandCursor);
        icon->setObjectName(QStringLiteral("withdraw-info"));
        ll->addWidget(icon, 0, Qt::AlignVCenter);
        ll->addStretch();
        c->addWidget(line);
        _labels.append(label);
        _row->addWidget(card, 1);
    }

    QHBoxLayout* _row;
    QList<WalletSplitLabel*> _labels;
};

// A fixed notice that checks nothing. The amount of $10 is also written in the tooltip of the
// available balance and in the line under the amount field, so the three texts have to change
// together.
QWidget* minimumBanner() {
    const auto& s = ui::schemeOf(nullptr);
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.fill = paint::withAlpha(s.primary, 0.08),
                                                         .border = QColor(Qt::transparent),
                                                         .radius = core::tokens::radius::lg});
    box->setObjectName(QStringLiteral("withdraw-minimum-banner"));
    auto* l = ui::hbox(box, 10, QMargins(14, 12, 14, 12));
    l->addWidget(new ui::TovikGlyph(kInfoOutline, 18, s.primary), 0, Qt::AlignVCenter);
    l->addWidget(
        ui::styledText(QStringLiteral("The minimum withdrawal amount is $10.00."), 14, 300, s.onSurface), 1);
    return box;
}

// The payout form. The typed texts outlive the request step; only a confirmed payout
// (a new clearFormId) empties them.
class WithdrawFormCard : public QWidget {
  public:
    // Creates every field once, the code row included, and only shows, hides, enables or clears
    // them afterwards. Rebuilding the fields on a state change would lose what was typed. Only the
    // two buttons are made anew, in the slots left for them here.
    explicit WithdrawFormCard(std::shared_ptr<WithdrawBloc> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("withdraw-form"));
        const auto& s = ui::schemeOf(nullptr);
        auto* inner = new QWidget;
        auto* c = ui::vbox(inner, 8);
        const auto label = [&](const QString& t) { return ui::styledText(t, 14, 600, s.onSurface, 1); };
        c->addWidget(label(QStringLiteral("Withdrawal Amount")));
        ui::TovikInputField::Options amount;
        amount.hintText = QStringLiteral("Enter amount");
        amount.prefix = affix(QStringLiteral("$"), 0);
        amount.suffix = affix(QStringLiteral("USD"), 12);
        amount.keyboardType = ui::KeyboardType::number;
        // _receiver is not created yet at this point; the callback reads the member when Enter is
        // pressed, by which time it is set.
        amount.onFieldSubmitted = [this](const QString&) { focus(_receiver); };
        _amount = new ui::TovikInputField(amount);
        _amount->setObjectName(QStringLiteral("withdraw-amount"));
        c->addWidget(_amount);
        c->addWidget(ui::styledText(QStringLiteral("Minimum withdrawal amount is $10"), 12, 400,
                                    s.onSurfaceVariant, 1));
        c->addSpacing(4);
        c->addWidget(label(QStringLiteral("PayPal Account")));
        ui::TovikInputField::Options receiver;
        receiver.hintText = QStringLiteral("PayPal Account Id / Email Id");
        receiver.prefix = new ui::TovikGlyph(kMail, 20, s.onSurfaceVariant);
        receiver.keyboardType = ui::KeyboardType::emailAddress;
        // Enter moves on to the code only while that step is open. Before it the code row is
        // hidden, and the key does nothing here.
        receiver.onFieldSubmitted = [this](const QString&) {
            if (_awaiting) focus(_otp);
        };
        _receiver = new ui::TovikInputField(receiver);
        _receiver->setObjectName(QStringLiteral("withdraw-receiver"));
        c->addWidget(_receiver);
        _otpRow = new QWidget;
        _otpRow->setObjectName(QStringLiteral("withdraw-otp-row"));
        auto* oc = ui::vbox(_otpRow, 8, QMargins(0, 4, 0, 0));
        oc->addWidget(label(QStringLiteral("OTP")));
        auto* line = new QWidget;
        auto* ol = ui::hbox(line, 12);
        ui::TovikInputField::Options otp;
        otp.hintText = QStringLiteral("Enter OTP");
        otp.prefix = new ui::TovikGlyph(kPin, 20, s.onSurfaceVariant);
        otp.keyboardType = ui::KeyboardType::number;
        _otp = new ui::TovikInputField(otp);
        _otp->setObjectName(QStringLiteral("withdraw-otp"));
        ol->addWidget(_otp, 1);
        _retrySlot = new QWidget;
        ol->addWidget(_retrySlot, 0, Qt::AlignVCenter);
        oc->addWidget(line);
        c->addWidget(_otpRow);
        c->addSpacing(8);
        _submitSlot = new QWidget;
        c->addWidget(_submitSlot);
        ui::TovikCard::Options o;
        o.margin = QMargins();
        _card = new ui::TovikCard(inner, o);
        ui::vbox(this)->addWidget(_card);
        // The card sizes itself from its content's hint but has no layout to hear of a change.
        inner->installEventFilter(this);
        // Has to agree with the initial _awaiting and _submitting, both false. apply() returns
        // early when the flags are unchanged, so a first state without a pending code would not
        // hide the row or create the buttons.
        _otpRow->setVisible(false);
        buttons();
    }

    // Brings the form in line with s. `before` is empty for a form that was just built, and then
    // nothing is cleared and the focus is not moved.
    void apply(const std::optional<WithdrawState>& before, const WithdrawState& s) {
        const bool loadedBoth = before && before->isLoaded() && s.isLoaded();
        // Placed ahead of the early return below, so a new clearFormId empties the fields even
        // when neither flag changes. Between two loaded states with the same id the texts are
        // kept.
        if (loadedBoth && before->clearFormId != s.clearFormId)
            for (auto* f : {_amount, _receiver, _otp}) f->setText(QString());
        // Outside the loaded state both flags count as false, because awaitingOtp and submitting
        // are consulted for loaded states only.
        const bool awaiting = s.isLoaded() && s.awaitingOtp;
        const bool submitting = s.isLoaded() && s.submitting;
        // Turning a page of the history or a new balance also ends up here; with equal flags the
        // buttons and the focus are left alone.
        if (awaiting == _awaiting && submitting == _submitting) return;
        _awaiting = awaiting;
        _submitting = submitting;
        _otpRow->setVisible(awaiting);
        for (auto* f : {_amount, _receiver, _otp}) f->setEnabled(!submitting);
        // Comes after the two flags are stored, because buttons() chooses the actions from the
        // members.
        buttons();
        // Only the step into the code request moves the focus. It comes last because Qt ignores
        // setFocus() on a disabled widget, and the loop above may just have enabled the field.
        if (loadedBoth && !before->awaitingOtp && s.awaitingOtp) focus(_otp);
    }

  protected:
    // Showing the code row sends the inner widget a layout request; passing it on as
    // updateGeometry() makes the surrounding layout ask the card for its new size. The filter
    // reads _card, so it may be installed only after the card exists. The event itself goes on its
    // normal way.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest && watched == _card->child()) _card->updateGeometry();
        return QWidget::eventFilter(watched, e);
    }

  private:
    // A short text beside the field's editor, centred on its line.
    static QWidget* affix(const QString& text, int right) {
        auto* holder = new QWidget;
        ui::hbox(holder, 0, QMargins(0, 0, right, 0))
            ->addWidget(ui::styledText(text, 14, 500, ui::schemeOf(nullptr).onSurfaceVariant, 1), 0,
                        Qt::AlignVCenter);
        // Keeps the text at its natural size, so that the editor and not the affix takes the free
        // width of the field.
        holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return holder;
    }

    // A field whose editor is null is passed over without an effect.
    static void focus(ui::TovikInputField* f) {
        if (QWidget* e = f->editor()) e->setFocus(Qt::OtherFocusReason);
    }

    // An action is fixed when a button is created, so both are replaced whenever the flags change.
    // During a submission they get an empty action, which leaves a second press nothing to send.
    void buttons() {
        ui::TovikAppButton::Options retry;
        retry.expand = false;
        retry.size = ui::TovikAppButtonSize::medium;
        auto* r = ui::TovikAppButton::outlined(
            QStringLiteral("Retry"),
            _submitting ? ui::TovikAppButton::Action()
                        : [this] { _cubit->retryOtp(_amount->text(), _receiver->text()); },
            retry);
        r->setObjectName(QStringLiteral("withdraw-retry"));
        ui::replaceContent(_retrySlot, r);
        ui::TovikAppButton::Options submit;
        submit.size = ui::TovikAppButtonSize::medium;
        // One button serves both steps, and _awaiting is read at the press. The first step sends
        // amount and receiver; the second sends the code first and then the same two fields again,
        // so they must still hold their texts.
        auto* b = ui::TovikAppButton::elevated(
            QStringLiteral("Withdraw Money"),
            _submitting ? ui::TovikAppButton::Action() : [this] {
                if (_awaiting)
                    _cubit->submitOtp(_otp->text(), _amount->text(), _receiver->text());
                else
                    _cubit->submitMoney(_amount->text(), _receiver->text());
            },
            submit);
        b->setObjectName(QStringLiteral("withdraw-submit"));
        ui::replaceContent(_submitSlot, b);
    }

    std::shared_ptr<WithdrawBloc> _cubit;
    ui::TovikInputField* _amount = nullptr;
    ui::TovikInputField* _receiver = nullptr;
    ui::TovikInputField* _otp = nullptr;
    QWidget* _otpRow = nullptr;
    ui::TovikCard* _card = nullptr;
    QWidget* _retrySlot = nullptr;
    QWidget* _submitSlot = nullptr;
    bool _awaiting = false;
    bool _submitting = false;
};

// Follows the order of the loaded page, namely balances, banner, form, heading and history, with
// the same side margins and card gaps. Content then appears about where its placeholder stood; a
// change to the layout in build() should be carried over here.
QWidget* withdrawShimmer(bool compact) {
    const auto& s = ui::schemeOf(nullptr);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("withdraw-shimmer"));
    auto* c = ui::vbox(column, 0, compact ? QMargins(16, 8, 16, 24) : QMargins(32, 8, 32, 24));
    // Draws the same outlined panel around different placeholder rows. It holds the colour scheme
    // by reference and is used only inside this function.
    const auto card = [&](const std::function<void(QVBoxLayout*)>& fill) {
        auto* p = new ui::TovikPanel(ui::TovikPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5),
                                                           .radius = core::tokens::radius::xl});
        auto* pl = ui::vbox(p, 10, QMargins(16, 16, 16, 16));
        fill(pl);
        return p;
    };
    auto* balances = new QWidget;
    auto* bl = ui::hbox(balances, compact ? 8 : 16);
    for (int i = 0; i < 2; ++i)
        bl->addWidget(card([](QVBoxLayout* l) {
                          l->addWidget(shimmer::shimmerBox(34, 34, 17));
                          l->addWidget(shimmer::shimmerBox(72, 18));
                          l->addWidget(shimmer::shimmerBox(88, 12));
                      }),
                      1);
    c->addWidget(balances);
    c->addSpacing(16);
    c->addWidget(shimmer::shimmerBox(0, 44, 12));
    c->addSpacing(16);
    c->addWidget(card([](QVBoxLayout* l) {
        l->addWidget(shimmer::shimmerBox(140, 14));
        l->addWidget(shimmer::shimmerBox(0, 48, 18));
        l->addWidget(shimmer::shimmerBox(120, 14));
        l->addWidget(shimmer::shimmerBox(0, 48, 18));
        l->addWidget(shimmer::shimmerBox(0, 40, 12));
    }));
    c->addSpacing(24);
    c->addWidget(shimmer::shimmerBox(160, 16));
    c->addSpacing(12);
    c->addWidget(card([](QVBoxLayout* l) {
        l->addWidget(shimmer::shimmerBox(0, 14));
        for (int i = 0; i < 3; ++i) l->addWidget(shimmer::shimmerBox(0, 36));
    }));
    c->addStretch();
    return walletLoadingScroll(column, compact);
}

// Shows the states of one cubit in either the compact or the wide form, fixed at construction. The
// form and the three slot pointers are set only while loaded content is on display; in the shimmer
// and error cases they are null.
class WithdrawView : public QWidget {
  public:
    WithdrawView(std::shared_ptr<WithdrawBloc> cubit, bool compact, bool embedded)
        : _cubit(std::move(cubit)), _compact(compact) {
        setObjectName(compact ? QStringLiteral("withdraw-compact") : QStringLiteral("withdraw-expanded"));
        // The frame supplies the surroundings and hands back the holder that build() fills, so
        // replacing the body leaves the frame standing.
        _body = walletViewFrame(this, QStringLiteral("Withdraw Money"), QStringLiteral("withdraw"), compact,
                                embedded, true, QStringLiteral("withdraw-back"));
    }

    void apply(const WithdrawState& s) {
        // A copy, since _shown is overwritten on the next line while the comparisons below still
        // need the old state.
        const std::optional<WithdrawState> before = _shown;
        _shown = s;
        // Rebuilding discards the form and its texts, so it is limited to the first state, a
        // change of kind, and a different message outside the loaded state. One loaded state
        // following another never comes in here.
        if (!before || before->kind != s.kind || (!s.isLoaded() && before->message != s.message)) {
            build(s);
            // A new form starts with both flags false, so it is brought up to a state that may
            // already await a code. There is no form after a shimmer or an error.
            if (_form) _form->apply(std::nullopt, s);
            return;
        }
        // The same shimmer or error with the same message is already on display.
        if (!s.isLoaded()) return;
        if (before->balance != s.balance) ui::replaceContent(_balanceSlot, new WithdrawBalanceRow(s.balance));
        // Submitting or asking for a code changes neither items nor page, so the table is not
        // rebuilt meanwhile.
        if (before->items != s.items || before->currentPage != s.currentPage) history(s);
        // Needs no null check: both states are loaded, so the last build() went past its early
        // return and created the form.
        _form->apply(before, s);
    }

  private:
    void build(const WithdrawState& s) {
        // The old widgets go away with the old body, so the pointers are cleared before anything
        // can return and leave them dangling.
        _form = nullptr;
        _balanceSlot = _historySlot = _pagesSlot = nullptr;
        // True means that the body now holds the shimmer or the error and there is no loaded
        // content to build.
        if (walletShowsPending(
                _body, s, [this] { return withdrawShimmer(_compact); }, _cubit,
                QStringLiteral("withdraw-error"), this))
            return;
        const auto& sc = ui::schemeOf(nullptr);
        auto* column = new QWidget;
        auto* c = ui::vbox(column, 0, _compact ? QMargins(16, 8, 16, 32) : QMargins(32, 8, 32, 32));
        // An empty holder keeps the balance row's place in the column, so apply() can exchange the
        // row without disturbing its neighbours. The history and its page bar are held the same
        // way.
        _balanceSlot = new QWidget;
        ui::replaceContent(_balanceSlot, new WithdrawBalanceRow(s.balance));
        c->addWidget(_balanceSlot);
        c->addSpacing(16);
        c->addWidget(minimumBanner());
        c->addSpacing(16);
        _form = new WithdrawFormCard(_cubit);
        c->addWidget(_form);
        c->addSpacing(24);
        c->addWidget(ui::styledText(QStringLiteral("Withdrawal History"), 16, 600, sc.onSurface, 1));
        c->addSpacing(12);
        _historySlot = new QWidget;
        c->addWidget(_historySlot);
        c->addSpacing(8);
        _pagesSlot = new QWidget;
        c->addWidget(_pagesSlot);
        c->addStretch();
        // Fills both history slots, so it has to come after they are created. The column is
        // finished before it replaces the body's previous content on the next line.
        history(s);
        ui::replaceContent(_body,
                           walletRefreshable(column, _compact, _cubit, QStringLiteral("withdraw-refresh")));
    }

    // Renews the rows and the page bar together, so that the bar cannot show another page than the
    // rows.
    void history(const WithdrawState& s) {
        const QList<WithdrawalItem> page = s.pageItems();
        // The table also receives the number of entries before this page: 0 for a currentPage of
        // 0, twice kPageSize for 2. The compact list takes the rows alone.
        ui::replaceContent(_historySlot,
                           _compact ? withdrawalHistoryList(page)
                                    : withdrawalHistoryTable(page, s.currentPage * WithdrawState::kPageSize));
        ui::replaceContent(_pagesSlot, walletPageBar(s, _cubit));
    }

    std::shared_ptr<WithdrawBloc> _cubit;
    bool _compact;
    QWidget* _body = nullptr;
    QWidget* _balanceSlot = nullptr;
    QWidget* _historySlot = nullptr;
    QWidget* _pagesSlot = nullptr;
    WithdrawFormCard* _form = nullptr;
    // Empty until the first apply(), which is why the first state leads to a full build whatever
    // its kind.
    std::optional<WithdrawState> _shown;
};

}  // namespace

// The page shares ownership of the cubit with the caller. The template arguments bind the shared
// wallet page to this view and its cubit.
QWidget* makeWithdrawPage(std::shared_ptr<WithdrawBloc> cubit, bool embedded) {
    return new WalletPage<WithdrawView, WithdrawBloc>(std::move(cubit), embedded,
                                                      QStringLiteral("withdraw-page"));
}

// Registration runs at once, while the argument is evaluated, and its result is handed to the
// scope widget. makeWithdrawPage is passed as a function, so the page itself is made by the scope
// with the same embedded flag. The settings detail pane calls this with true.
QWidget* makeWithdrawScope(bool embedded) {
    return new WalletScope<WithdrawBloc>(registerWithdrawScope(), QStringLiteral("withdraw-scope"),
                                         makeWithdrawPage, embedded);
}

}  // namespace tovik::settings
