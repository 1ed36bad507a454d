/*
 * Builds the coin widgets in code and passes user actions on through callbacks. The free builder
 * functions take finished texts or entities and return a widget without a parent, so the layout it
 * is added to becomes its owner. CoinsReferralCard also keeps a cubit and the flags it last
 * showed: clicks go out to the cubit, and their outcome appears only when a new CoinsState is
 * handed to apply. Buttons whose look changes sit in slot widgets and are replaced whole. Theme
 * colours are read at build time; only the info dialog's content registers here to refill itself
 * after a switch.
 */
#include "features/coins/presentation/widgets/coins_cards.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "features/coins/public/coins_money.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace tovik::coins {
namespace {

// Passing 0 as the icon leaves the prefix unset, so the button carries its label alone. The label
// is white whatever the theme, while the background takes the scheme's primary colour at the
// moment of the call.
ui::TovikAppButton* primaryButton(const QString& label, std::function<void()> onPressed, char32_t icon,
                                  ui::TovikAppButtonSize size, bool expand = false) {
    ui::TovikAppButton::Options o;
    o.expand = expand;
    o.size = size;
    o.backgroundColor = ui::schemeOf(nullptr).primary;
    o.labelColor = QColor(Qt::white);
    if (icon) o.prefix = ui::TovikIcon::material(icon);
    return ui::TovikAppButton::elevated(label, std::move(onPressed), o);
}

// A text that reacts to clicks with a pointing hand.
class LinkText : public QLabel {
  public:
    // QLabel leaves opening external links off by default, so a click only emits linkActivated and
    // the href is never followed as an address. The handler ignores which link was hit: a text
    // with several links would run the same callback for each of them.
    LinkText(const QString& html, std::function<void()> onLink) : _onLink(std::move(onLink)) {
        setText(html);
        setWordWrap(true);
        setTextFormat(Qt::RichText);
        connect(this, &QLabel::linkActivated, this, [this](const QString&) {
            if (_onLink) _onLink();
        });
    }

  private:
    std::function<void()> _onLink;
};

// The lead differs by width but ends in "Tap " in both cases, because the link follows directly
// and completes the sentence. The lead is escaped since it lands inside rich text.
QString welcomeText(bool compact) {
    const auto& s = ui::schemeOf(nullptr);
    const QString lead = compact
                             ? QStringLiteral(
                                   "Earn coins by browsing deals, discovering favorite shops, and claiming "
                                   "promos. Cash out directly to your PayPal account anytime. Tap ")
                             : QStringLiteral(
                                   "Earn Tovik.com coins by browsing deals, discovering favorite shops, and "
                                   "claiming promos. Cash out directly to your PayPal account anytime. Tap ");
    // One arg call with three strings fills all markers in a single pass, so a percent sign inside
    // the lead could not be mistaken for a marker. The href only has to be present for the text to
    // be clickable; LinkText does not read its value.
    return QStringLiteral(
               "<span style='color:%1'>%2<a href='earn' style='color:%3;font-weight:600;"
               "text-decoration:none'>ways to earn ↗</a> to see bonuses!</span>")
        .arg(s.onSurfaceVariant.name(), lead.toHtmlEscaped(), s.primary.name());
}

}  // namespace

// The box starts as a column and gets its real direction with the first resize event. The layout
// is created with the box as parent, so it is installed and owned from the start, and children
// passed to add are reparented to the box.
CoinsDirectionBox::CoinsDirectionBox(int threshold, int spacing, QWidget* parent)
    : QWidget(parent), _threshold(threshold), _layout(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
}

void CoinsDirectionBox::add(QWidget* child, int stretch, Qt::Alignment alignment) {
    _layout->addWidget(child, stretch, alignment);
}

void CoinsDirectionBox::resizeEvent(QResizeEvent* e) {
    // The threshold itself already counts as wide: with 640, a width of 640 gives a row and 639 a
    // column. The box measures its own width, not the window's, so margins and side panels around
    // it count against the threshold.
    const auto wanted = e->size().width() >= _threshold ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_layout->direction() != wanted) _layout->setDirection(wanted);
    QWidget::resizeEvent(e);
}

// In compact form the card ends after the intro: the rate label and onRedeem are not used and
// *redeemSlot is not written. A caller that passes redeemSlot must therefore set its pointer to
// null beforehand and test it before use.
QWidget* coinsWelcomeCard(bool isCompact, const QString& exchangeRateLabel, std::function<void()> onRedeem,
                          QWidget** redeemSlot) {
    const auto& s = ui::schemeOf(nullptr);
    auto* card = new ui::TovikPanel(
        ui::TovikPanel::Style{.radius = core::tokens::radius::xl, .shadow = ui::TovikPanel::Shadow::soft});
    card->setObjectName(QStringLiteral("coins-welcome-card"));
    const int inset = isCompact ? 16 : 24;
    auto* outer = ui::vbox(card, 10, QMargins(inset, inset, inset, inset));
    auto* intro = new QWidget;
    auto* il = ui::vbox(intro, 8);
    auto* titleRow = new QWidget;
    auto* tr = ui::hbox(titleRow, 8);
    tr->addWidget(new ui::TovikGlyph(ui::MaterialIcons::coin, 24, s.onSurface));
    tr->addWidget(ui::styledText(QStringLiteral("Welcome to your Coins Dashboard"), isCompact ? 17 : 20, 700,
                                 s.onSurface));
    // The info button and the text link share this callback, which keeps a guarded pointer and not
    // a raw one, so a call after the card's deletion does nothing. The card has no parent yet; the
    // dialog's context is looked up from it only at the click, when it has been placed in the
    // page.
    QPointer<QWidget> anchor = card;
    const auto openInfo = [anchor] {
        if (anchor) showCoinsInfoDialog(anchor);
    };
    // The compact card has no info button, which leaves the link in the text as its way into the
    // dialog.
    if (!isCompact) {
        auto* info = ui::TovikAppButton::icon(ui::TovikIcon::material(ui::MaterialIcons::info), openInfo);
        info->setToolTip(QStringLiteral("Ways to earn coins"));
        info->setObjectName(QStringLiteral("coins-ways-to-earn"));
        tr->addWidget(info);
    }
    tr->addStretch();
    il->addWidget(titleRow);
    auto* text = new LinkText(welcomeText(isCompact), openInfo);
    text->setObjectName(QStringLiteral("coins-welcome-text"));
    il->addWidget(text);
    if (isCompact) {
        outer->addWidget(intro);
        return card;
    }
    // The outer box gives the intro all spare width through stretch 1, while the actions keep
    // their own size with stretch 0. Below 640 pixels of box width the actions move under the
    // intro.
    auto* box = new CoinsDirectionBox(640, 16);
    box->add(intro, 1, Qt::AlignVCenter);
    auto* actions = new QWidget;
    auto* ar = ui::hbox(actions, 12);
    auto* rate =
        new ui::TovikPanel(ui::TovikPanel::Style{.fill = s.surface, .radius = core::tokens::radius::lg});
    rate->setFixedHeight(48);
    auto* rl = ui::vbox(rate, 0, QMargins(14, 4, 14, 4));
    rl->addWidget(ui::styledText(QStringLiteral("EXCHANGE RATE"), 10, 600, s.onSurfaceVariant, 1));
    auto* rateRow = new QWidget;
    auto* rr = ui::hbox(rateRow, 6);
    rr->addWidget(new ui::TovikGlyph(ui::MaterialIcons::sync, 14, s.primary));
    rr->addWidget(ui::styledText(exchangeRateLabel, 13, 700, s.onSurface, 1));
    rl->addWidget(rateRow);
    ar->addWidget(rate);
    // The slot stays in place while its content can change, so a caller holding *redeemSlot can
    // swap the button without rebuilding the card. It gets its layout first and is then filled
    // through replaceContent, as the referral card does with its buttons. The slot belongs to the
    // card, so the pointer handed out is valid only as long as the card lives.
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("coins-redeem-slot"));
    ui::hbox(slot);
    auto* button = primaryButton(QStringLiteral("Redeem Now"), std::move(onRedeem), ui::MaterialIcons::wallet,
                                 ui::TovikAppButtonSize::large);
    button->setObjectName(QStringLiteral("coins-redeem"));
    ui::replaceContent(slot, button);
    if (redeemSlot) *redeemSlot = slot;
    ar->addWidget(slot);
    box->add(actions, 0, Qt::AlignVCenter);
    outer->addWidget(box);
    return card;
}

// Coins, dollars and label arrive as finished texts; nothing is converted here. The trailing
// widgets are optional, and a null one is skipped. Those given are reparented by the layouts and
// die with the card, so one widget must not be passed to two cards.
QWidget* coinMetricCard(char32_t icon, const QString& coinsValue, const QString& usdText,
                        const QString& label, std::optional<QColor> chipColor,
                        std::optional<QColor> chipTextColor, QWidget* topTrailing, QWidget* bottomTrailing) {
    const auto& s = ui::schemeOf(nullptr);
    auto* card = new ui::TovikPanel(
        ui::TovikPanel::Style{.radius = core::tokens::radius::xl, .shadow = ui::TovikPanel::Shadow::soft});
    card->setObjectName(QStringLiteral("coins-metric"));
    card->setAccessibleName(label);
    auto* c = ui::vbox(card, 10, QMargins(16, 16, 16, 16));
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 0);
    auto* chip = new ui::TovikPanel(ui::TovikPanel::Style{.fill = chipColor.value_or(s.surfaceContainerLow),
                                                          .border = QColor(Qt::transparent),
                                                          .radius = core::tokens::radius::xxl});
    auto* cr = ui::hbox(chip, 5, QMargins(10, 4, 10, 4));
    const QColor chipText = chipTextColor.value_or(s.onSurface);
    // Without a chip text colour the icon is drawn in the muted onSurfaceVariant and the value in
    // onSurface. A given colour applies to both, so a tinted chip stays in one tone.
    cr->addWidget(new ui::TovikGlyph(icon, 14, chipTextColor.value_or(s.onSurfaceVariant)));
    cr->addWidget(ui::styledText(coinsValue, 12, 700, chipText, 1));
    tr->addWidget(chip);
    tr->addStretch();
    if (topTrailing) tr->addWidget(topTrailing);
    c->addWidget(top);
    c->addWidget(ui::styledText(usdText, 24, 700, s.onSurface, 1));
    auto* bottom = new QWidget;
    auto* br = ui::hbox(bottom, 0);
    br->addWidget(ui::styledText(label, 13, 500, s.onSurfaceVariant, 1));
    br->addStretch();
    if (bottomTrailing) br->addWidget(bottomTrailing);
    c->addWidget(bottom);
    return card;
}

QString coinsEarningsText(qint64 coins) {
    // The count is inserted without digit grouping, and the plus sign is part of the pattern and
    // not derived from the value. The transaction card uses this same wording as the accessible
    // name of its earnings.
    return QStringLiteral("+%1 TC (%2)").arg(coins).arg(dollarsFromCoins(coins));
}

// Approved and redeemed share the green colours and the check mark and differ only in their label.
// Every other status falls through to amber, the hourglass and "Pending", so a new enum value
// would show as pending until it gets a branch here.
QWidget* coinsStatusBadge(CoinTransactionStatus status) {
    const bool approved = status == CoinTransactionStatus::approved;
    const bool redeemed = status == CoinTransactionStatus::redeemed;
    const QColor fg =
        approved || redeemed ? core::tokens::color::statusGreen : core::tokens::color::statusAmber;
    // The outline is the text colour at a quarter of its opacity, so it follows the green or amber
    // choice without a colour of its own.
    QColor border = fg;
    border.setAlphaF(0.25);
    auto* pill = new ui::TovikPanel(ui::TovikPanel::Style{.fill = approved || redeemed
                                                                      ? core::tokens::color::statusGreenTint
                                                                      : core::tokens::color::statusAmberTint,
                                                          .border = border,
                                                          .radius = core::tokens::radius::xxl});
    pill->setObjectName(QStringLiteral("coins-status"));
    const QString label = approved   ? QStringLiteral("Approved")
                          : redeemed ? QStringLiteral("Redeemed")
                                     : QStringLiteral("Pending");
    pill->setAccessibleName(label);
    auto* r = ui::hbox(pill, 4, QMargins(8, 3, 10, 3));
    r->addWidget(new ui::TovikGlyph(
        approved || redeemed ? ui::MaterialIcons::checkCircle : ui::MaterialIcons::hourglass, 13, fg));
    r->addWidget(ui::styledText(label, 12, 600, fg, 1));
    // A fixed policy in both directions keeps the pill at the size of its content; a layout with
    // spare room would otherwise stretch the coloured background.
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}

// The expanded form is a table-like row with earnings and status in columns of their own. The
// other form stacks both at the right edge and leaves out the calendar icon. Avatar, texts and tap
// handling are the same in both.
QWidget* coinsTransactionCard(const CoinTransactionEntity& t, bool isExpanded) {
    const auto& s = ui::schemeOf(nullptr);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* avatar = new QLabel(t.initials);
    avatar->setFixedSize(42, 42);
    avatar->setAlignment(Qt::AlignCenter);
    // The radius is half of the 42 pixel side, which makes the square label a circle. Both numbers
    // have to change together.
    avatar->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:21px;font-weight:600;")
                              .arg(s.surfaceContainerHighest.name(), s.primary.name()));
    r->addWidget(avatar);
    auto* texts = new QWidget;
    auto* tc = ui::vbox(texts, 2);
    tc->addWidget(ui::styledText(t.storeName, 14, 600, s.onSurface, 1));
    auto* dateRow = new QWidget;
    auto* dr = ui::hbox(dateRow, 4);
    if (isExpanded) dr->addWidget(new ui::TovikGlyph(ui::MaterialIcons::calendar, 12, s.onSurfaceVariant));
    dr->addWidget(ui::styledText(t.date, 12, 400, s.onSurfaceVariant, 1));
    dr->addStretch();
    tc->addWidget(dateRow);
    r->addWidget(texts, 1);
    const QString usd = dollarsFromCoins(t.coins);
    auto* earnings =
        new QLabel(QStringLiteral("<b style='color:%1'>+%2 TC </b><span style='color:%3'>(%4)</span>")
                       .arg((isExpanded ? s.primary : s.onSurface).name())
                       .arg(t.coins)
                       .arg(s.onSurfaceVariant.name(), usd));
    earnings->setObjectName(QStringLiteral("coins-earnings"));
    // The label's text is HTML, so the plain wording is set as the accessible name to keep the
    // markup out of what assistive tools read.
    earnings->setAccessibleName(coinsEarningsText(t.coins));
    if (isExpanded) {
        // A large count breaks before its dollars rather than being cut inside the cell.
        earnings->setWordWrap(true);
        // Each row is a separate card without a shared grid, so columns line up only through fixed
        // widths: 140 for earnings and 110 for the status cell. The texts take the rest through
        // their stretch. A different width in one row would shift its columns against the others.
        earnings->setFixedWidth(140);
        r->addWidget(earnings);
        auto* cell = new QWidget;
        cell->setFixedWidth(110);
        ui::hbox(cell)->addWidget(coinsStatusBadge(t.status), 0, Qt::AlignLeft);
        r->addWidget(cell);
    } else {
        auto* right = new QWidget;
        auto* rc = ui::vbox(right, 6);
        rc->addWidget(earnings, 0, Qt::AlignRight);
        rc->addWidget(coinsStatusBadge(t.status), 0, Qt::AlignRight);
        r->addWidget(right);
    }
    ui::TovikCard::Options o;
    // The gap between cards in a list is part of each card as a bottom margin of 10, so a list
    // that adds spacing of its own would widen it.
    o.margin = QMargins(0, 0, 0, 10);
    o.padding = QMargins(14, 12, 14, 12);
    // A tap handler exists only when the transaction yields a launchable address. The address is
    // copied into the lambda because both the optional and the entity reference may be gone by the
    // time of the click.
    if (const auto uri = t.launchableUri()) o.onTap = [url = *uri] { core::openExternalUrl(url); };
    auto* card = new ui::TovikCard(body, o);
    card->setObjectName(QStringLiteral("coins-transaction"));
    card->setAccessibleName(t.storeName);
    // The hand cursor depends on the same handler, so a card without an address does not look
    // clickable.
    if (o.onTap) card->setCursor(Qt::PointingHandCursor);
    return card;
}

// The card stores the cubit but does not subscribe to it; whoever owns the card must call apply
// for each new state. Without those calls the buttons still reach the cubit, but the link, the
// sending state and the copied state stay as they were first shown.
CoinsReferralCard::CoinsReferralCard(std::shared_ptr<CoinsCubit> cubit, bool isExpanded, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("coins-referral-card"));
    const auto& s = ui::schemeOf(nullptr);
    auto* outer = ui::vbox(this);
    auto* panel = new ui::TovikPanel(
        ui::TovikPanel::Style{.radius = core::tokens::radius::xl, .shadow = ui::TovikPanel::Shadow::soft});
    outer->addWidget(panel);
    const int inset = isExpanded ? 24 : 18;
    auto* c = ui::vbox(panel, 12, QMargins(inset, inset, inset, inset));
    auto* head = new QWidget;
    auto* hr = ui::hbox(head, 12);
    auto* party = new QLabel(QStringLiteral("🎉"));
    party->setFixedSize(44, 44);
    party->setAlignment(Qt::AlignCenter);
    party->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;font-size:20px;")
                             .arg(core::tokens::color::statusAmberTint.name()));
    hr->addWidget(party);
    hr->addWidget(
        ui::styledText(QStringLiteral("Refer your friends & earn 100 Tovik Coins"), 16, 700, s.onSurface), 1);
    c->addWidget(head);
    c->addWidget(ui::styledText(
        QStringLiteral("Send a direct email invitation or distribute your custom referral link "
                       "across your network to earn bonus coins instantly."),
        13, 400, s.onSurfaceVariant));
    c->addWidget(ui::styledText(QStringLiteral("Invite via email"), 13, 600, s.onSurface, 1));
    auto* emailRow = new QWidget;
    auto* er = ui::hbox(emailRow, 10);
    ui::TovikInputField::Options f;
    f.hintText = QStringLiteral("Enter email");
    f.prefix = new ui::TovikGlyph(ui::MaterialIcons::mail, 18, s.onSurfaceVariant);
    f.keyboardType = ui::KeyboardType::emailAddress;
    // Enter in the field takes the same path as the button, so the checks in send cover both.
    f.onFieldSubmitted = [this](const QString&) { send(); };
    _email = new ui::TovikInputField(f);
    _email->setObjectName(QStringLiteral("coins-invite-email"));
    er->addWidget(_email, 1);
    // The two slots stay empty during construction. Their buttons are created by apply, which
    // keeps all label and colour choices in one place.
    _sendSlot = new QWidget;
    ui::hbox(_sendSlot);
    er->addWidget(_sendSlot);
    c->addWidget(emailRow);
    c->addWidget(ui::styledText(QStringLiteral("Invite by sharing the link"), 13, 600, s.onSurface, 1));
    auto* linkRow = new QWidget;
    auto* lr = ui::hbox(linkRow, 10);
    // The lambda runs while the card's arguments are evaluated, so _link is set before the card
    // exists and well before apply uses it. A tap anywhere on the box copies the link, just like
    // the button next to it.
    auto* linkBox = new ui::TovikCard(
        [&] {
            auto* w = new QWidget;
            auto* r = ui::hbox(w, 8);
            r->addWidget(new ui::TovikGlyph(ui::MaterialIcons::link, 18, s.onSurfaceVariant));
            _link = new QLabel;
            _link->setObjectName(QStringLiteral("coins-referral-link"));
            _link->setMinimumWidth(40);
            // Ignored makes the layout disregard the text's own width; a long link would otherwise
            // push the Copy button aside. The minimum of 40 keeps the label from collapsing and
            // matches the lower bound used when apply elides the text.
            _link->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            r->addWidget(_link, 1);
            return w;
        }(),
        ui::TovikCard::Options{
            .onTap = [this] { copy(); }, .margin = QMargins(), .padding = QMargins(12, 12, 12, 12)});
    linkBox->setFixedHeight(48);
    lr->addWidget(linkBox, 1);
    _copySlot = new QWidget;
    ui::hbox(_copySlot);
    lr->addWidget(_copySlot);
    c->addWidget(linkRow);
    // This has to come last: apply writes to the label and both slots, which must exist by then.
    // The two flags are still empty optionals, which differ from true as well as false, so this
    // first call builds both buttons.
    apply(CoinsState::initial());
}

// Until the state is loaded, both flags count as false and the link as empty, whatever else the
// state carries. The link texts are set on every call, while a button is replaced only when its
// flag changes, so repeated states do not destroy a button the user may be pressing.
void CoinsReferralCard::apply(const CoinsState& state) {
    const bool loaded = state.isLoaded();
    const bool sending = loaded && state.isSendingEmail;
    const bool copied = loaded && state.isCopied;
    const QString link = loaded ? state.referralLink : QString();
    const QString shown = link.isEmpty() ? QStringLiteral("Generating referral link...") : link;
    // Only the visible text is shortened. The tooltip keeps the complete link, and the accessible
    // name holds the complete link or the waiting text.
    _link->setText(_link->fontMetrics().elidedText(shown, Qt::ElideRight, qMax(40, _link->width())));
    _link->setToolTip(link);
    _link->setAccessibleName(shown);
    if (_sending != sending) {
        // The address goes once it was sent; a refused one stays to be mended.
        if (_sending.value_or(false) && !sending && loaded && !state.actionError) _email->setText(QString());
        // Stored only after the check above, which needs the previous value to recognise the step
        // from sending to done. On the first call value_or(false) reads as not sending, so
        // building the first button never clears the field.
        _sending = sending;
        // While an e-mail is on its way the new button gets an empty callback, so a press starts
        // nothing. For example, the states false, true, false build "Send Email", "Sending..." and
        // "Send Email" again, and the last step may also clear the field.
        auto* b = primaryButton(
            sending ? QStringLiteral("Sending...") : QStringLiteral("Send Email"),
            sending ? std::function<void()>() : [this] { send(); }, 0, ui::TovikAppButtonSize::large);
        b->setObjectName(QStringLiteral("coins-send-email"));
        ui::replaceContent(_sendSlot, b);
    }
    if (_copied != copied) {
        _copied = copied;
        const auto& s = ui::schemeOf(nullptr);
        ui::TovikAppButton::Options o;
        o.expand = false;
        o.size = ui::TovikAppButtonSize::large;
        // The normal look swaps the scheme's text and surface colours, which keeps the contrast in
        // light and dark themes alike. The button stays active while it says "Copied!", so the
        // link can be copied again.
        o.backgroundColor = copied ? core::tokens::color::statusGreen : s.onSurface;
        o.labelColor = copied ? QColor(Qt::white) : s.surface;
        o.prefix = ui::TovikIcon::material(copied ? ui::MaterialIcons::check : ui::MaterialIcons::copy);
        auto* b = ui::TovikAppButton::elevated(
            copied ? QStringLiteral("Copied!") : QStringLiteral("Copy"), [this] { copy(); }, o);
        b->setObjectName(QStringLiteral("coins-copy-link"));
        ui::replaceContent(_copySlot, b);
    }
}

void CoinsReferralCard::send() {
    const QString address = _email->text().trimmed();
    // Blank input is dropped without a message, and so is a second submit while one is running.
    // The running check relies on the flag set by apply, so it takes effect once a state with
    // isSendingEmail has arrived. No address format is checked here.
    if (address.isEmpty() || _sending.value_or(false)) return;
    _cubit->sendReferralEmail(address);
}

void CoinsReferralCard::copy() {
    // Nothing changes on the card at this point; the button turns to "Copied!" when apply receives
    // a state with isCopied set.
    _cubit->copyReferralLink();
}

namespace {

// The steps and the button of the coins' info dialog in the colours of the theme in effect: a
// switch under the open dialog builds them anew (once every widget heard of it).
class CoinsInfoContent : public QWidget {
  public:
    CoinsInfoContent() {
        // The layout must be installed before fill, which reaches it through layout() and adds
        // every row to it. Later refills keep this layout and exchange only its content.
        ui::vbox(this, 14);
        fill();
        ui::rebuildOnThemeChange(this, [this] { fill(); });
    }

  private:
    void fill() {
        // Clearing first makes fill repeatable; without it, a theme switch would add a second set
        // of steps and another button below the old ones.
        ui::clearLayout(layout());
        const auto& s = ui::schemeOf(this);
        // The amounts are fixed text and are not computed from the rate used elsewhere, so a
        // changed rate or bonus has to be edited here too. The figures must agree with each other:
        // 20,000 Coins at 1,000 per dollar make the $20 named in the same line.
        const struct {
            const char* emoji;
            const char* title;
            const char* description;
        } steps[] = {
            {"💰", "10 Coins per Click:", "Explore the All Deals section and click any link."},
            {"🎁", "Signup Bonus:", "Instantly receive 5,000 Coins when you sign up."},
            {"📥", "Download Bonus:",
             "Install our browser extension or our app and sign in there to earn an extra 5,000 Coins."},
            {"💵",
             "Redeem Rewards:", "Exchange 20,000 Coins for $20 in your Tovik Wallet (1,000 Coins = $1)."},
            {"🎉", "Referral Bonus:", "Earn 100 Tovik Coins for every friend you refer."},
        };
        for (const auto& step : steps) {
            auto* rowWidget = new QWidget;
            auto* r = ui::hbox(rowWidget, 12);
            auto* emoji = new QLabel(QString::fromUtf8(step.emoji));
            emoji->setStyleSheet(QStringLiteral("font-size:24px;"));
            r->addWidget(emoji, 0, Qt::AlignTop);
            auto* texts = new QWidget;
            auto* tc = ui::vbox(texts, 2);
            tc->addWidget(ui::styledText(QString::fromUtf8(step.title), 14, 600, s.onSurface));
            tc->addWidget(ui::styledText(QString::fromUtf8(step.description), 13, 300, s.onSurfaceVariant));
            r->addWidget(texts, 1);
            layout()->addWidget(rowWidget);
        }
        // "Okay" closes the dialog like its close button.
        auto* okay = primaryButton(
            QStringLiteral("Okay"),
            [guard = QPointer<QWidget>(this)] {
                // The content serves as the starting point for finding the route to close, and the
                // guard turns the callback into a no-op if the content has been deleted.
                if (guard) ui::popRoute(guard);
            },
            0, ui::TovikAppButtonSize::large, true);
        okay->setObjectName(QStringLiteral("coins-info-okay"));
        layout()->addWidget(okay);
    }

};

}  // namespace

void showCoinsInfoDialog(QWidget* context) {
    // The builder captures nothing and creates the dialog with fresh content on each run, so it
    // does not depend on the caller's variables still being there when it is called.
    const auto builder = []() -> QWidget* {
        ui::TovikAppDialog::Options o;
        o.title = QStringLiteral("Earn Tovik Coins Effortlessly!");
        o.showClose = true;
        o.content = new CoinsInfoContent;
        o.maxWidth = 440;
        auto* dialog = new ui::TovikAppDialog(o);
        dialog->setObjectName(QStringLiteral("coins-info-dialog"));
        return dialog;
    };
    // QCoro tasks start running when called, so the dialog opens without being awaited and this
    // function returns without waiting for it to close. The result is dropped because the dialog
    // only informs.
    QCoro::Task<std::optional<std::any>> shown = ui::TovikAppDialog::show(context, builder, true);
    Q_UNUSED(shown);
}

}  // namespace tovik::coins
