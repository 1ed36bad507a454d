#include "features/coins/presentation/widgets/coins_cards.h"

#include "core/services/external_url.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "features/coins/public/coins_money.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "features/coins/presentation/widgets/coins_ui.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_input_field.h"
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

ui::TovikAppButton* primaryButton(const QString& label, std::function<void()> onPressed, char32_t icon,
                                  ui::TovikAppButtonSize size, bool expand = false) {
    ui::TovikAppButton::Options o;
    o.expand = expand;
    o.size = size;
    o.backgroundColor = coinsScheme().primary;
    o.labelColor = QColor(Qt::white);
    if (icon) o.prefix = ui::TovikIcon::material(icon);
    return ui::TovikAppButton::elevated(label, std::move(onPressed), o);
}

// A text that reacts to clicks with a pointing hand.
class LinkText : public QLabel {
  public:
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

QString welcomeText(bool compact) {
    const auto& s = coinsScheme();
    const QString lead = compact
                             ? QStringLiteral("Earn coins by browsing deals, discovering favorite shops, and claiming "
                                              "promos. Cash out directly to your PayPal account anytime. Tap ")
                             : QStringLiteral("Earn Tovik.com coins by browsing deals, discovering favorite shops, and "
                                              "claiming promos. Cash out directly to your PayPal account anytime. Tap ");
    return QStringLiteral("<span style='color:%1'>%2<a href='earn' style='color:%3;font-weight:600;"
                          "text-decoration:none'>ways to earn ↗</a> to see bonuses!</span>")
        .arg(s.onSurfaceVariant.name(), lead.toHtmlEscaped(), s.primary.name());
}

}  // namespace

void setSlotContent(QWidget* slot, QWidget* child) {
    if (!slot) return;
    auto* l = slot->layout();
    if (!l) l = coinsRow(slot);
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    l->addWidget(child);
}

CoinsDirectionBox::CoinsDirectionBox(int threshold, int spacing, QWidget* parent)
    : QWidget(parent), _threshold(threshold), _layout(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
}

void CoinsDirectionBox::add(QWidget* child, int stretch, Qt::Alignment alignment) {
    _layout->addWidget(child, stretch, alignment);
}

void CoinsDirectionBox::resizeEvent(QResizeEvent* e) {
    const auto wanted = e->size().width() >= _threshold ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_layout->direction() != wanted) _layout->setDirection(wanted);
    QWidget::resizeEvent(e);
}

QWidget* coinsWelcomeCard(bool isCompact, const QString& exchangeRateLabel, std::function<void()> onRedeem,
                          QWidget** redeemSlot) {
    const auto& s = coinsScheme();
    auto* card = new CoinsPanel(CoinsPanel::Style{.radius = 16, .shadow = true});
    card->setObjectName(QStringLiteral("coins-welcome-card"));
    const int inset = isCompact ? 16 : 24;
    auto* outer = coinsColumn(card, 10, QMargins(inset, inset, inset, inset));
    auto* intro = new QWidget;
    auto* il = coinsColumn(intro, 8);
    auto* titleRow = new QWidget;
    auto* tr = coinsRow(titleRow, 8);
    tr->addWidget(new CoinsIconView(glyph::coin, 24, s.onSurface));
    tr->addWidget(coinsText(QStringLiteral("Welcome to your Coins Dashboard"), isCompact ? 17 : 20, 700, s.onSurface));
    QPointer<QWidget> anchor = card;
    const auto openInfo = [anchor] {
        if (anchor) showCoinsInfoDialog(anchor);
    };
    if (!isCompact) {
        auto* info = ui::TovikAppButton::icon(ui::TovikIcon::material(glyph::info), openInfo);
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
    auto* box = new CoinsDirectionBox(640, 16);
    box->add(intro, 1, Qt::AlignVCenter);
    auto* actions = new QWidget;
    auto* ar = coinsRow(actions, 12);
    auto* rate = new CoinsPanel(CoinsPanel::Style{.fill = s.surface, .radius = 12});
    rate->setFixedHeight(48);
    auto* rl = coinsColumn(rate, 0, QMargins(14, 4, 14, 4));
    rl->addWidget(coinsText(QStringLiteral("EXCHANGE RATE"), 10, 600, s.onSurfaceVariant, 1));
    auto* rateRow = new QWidget;
    auto* rr = coinsRow(rateRow, 6);
    rr->addWidget(new CoinsIconView(glyph::sync, 14, s.primary));
    rr->addWidget(coinsText(exchangeRateLabel, 13, 700, s.onSurface, 1));
    rl->addWidget(rateRow);
    ar->addWidget(rate);
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("coins-redeem-slot"));
    auto* button = primaryButton(QStringLiteral("Redeem Now"), std::move(onRedeem), glyph::wallet,
                                 ui::TovikAppButtonSize::large);
    button->setObjectName(QStringLiteral("coins-redeem"));
    setSlotContent(slot, button);
    if (redeemSlot) *redeemSlot = slot;
    ar->addWidget(slot);
    box->add(actions, 0, Qt::AlignVCenter);
    outer->addWidget(box);
    return card;
}

QWidget* coinMetricCard(char32_t icon, const QString& coinsValue, const QString& usdText, const QString& label,
                        std::optional<QColor> chipColor, std::optional<QColor> chipTextColor, QWidget* topTrailing,
                        QWidget* bottomTrailing) {
    const auto& s = coinsScheme();
    auto* card = new CoinsPanel(CoinsPanel::Style{.radius = 16, .shadow = true});
    card->setObjectName(QStringLiteral("coins-metric"));
    card->setAccessibleName(label);
    auto* c = coinsColumn(card, 10, QMargins(16, 16, 16, 16));
    auto* top = new QWidget;
    auto* tr = coinsRow(top, 0);
    auto* chip = new CoinsPanel(CoinsPanel::Style{.fill = chipColor.value_or(s.surfaceContainerLow),
                                                  .border = QColor(Qt::transparent),
                                                  .radius = 20});
    auto* cr = coinsRow(chip, 5, QMargins(10, 4, 10, 4));
    const QColor chipText = chipTextColor.value_or(s.onSurface);
    cr->addWidget(new CoinsIconView(icon, 14, chipTextColor.value_or(s.onSurfaceVariant)));
    cr->addWidget(coinsText(coinsValue, 12, 700, chipText, 1));
    tr->addWidget(chip);
    tr->addStretch();
    if (topTrailing) tr->addWidget(topTrailing);
    c->addWidget(top);
    c->addWidget(coinsText(usdText, 24, 700, s.onSurface, 1));
    auto* bottom = new QWidget;
    auto* br = coinsRow(bottom, 0);
    br->addWidget(coinsText(label, 13, 500, s.onSurfaceVariant, 1));
    br->addStretch();
    if (bottomTrailing) br->addWidget(bottomTrailing);
    c->addWidget(bottom);
    return card;
}

QString coinsEarningsText(qint64 coins) {
    return QStringLiteral("+%1 TC (%2)").arg(coins).arg(dollarsFromCoins(coins));
}

QWidget* coinsStatusBadge(CoinTransactionStatus status) {
    const bool approved = status == CoinTransactionStatus::approved;
    const bool redeemed = status == CoinTransactionStatus::redeemed;
    const QColor fg = approved || redeemed ? kStatusGreen : kStatusAmber;
    QColor border = fg;
    border.setAlphaF(0.25);
    auto* pill = new CoinsPanel(
        CoinsPanel::Style{.fill = approved || redeemed ? kGreenTint : kAmberTint, .border = border, .radius = 20});
    pill->setObjectName(QStringLiteral("coins-status"));
    const QString label = approved ? QStringLiteral("Approved") : redeemed ? QStringLiteral("Redeemed")
                                                                           : QStringLiteral("Pending");
    pill->setAccessibleName(label);
    auto* r = coinsRow(pill, 4, QMargins(8, 3, 10, 3));
    r->addWidget(new CoinsIconView(approved || redeemed ? glyph::checkCircle : glyph::hourglass, 13, fg));
    r->addWidget(coinsText(label, 12, 600, fg, 1));
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}

QWidget* coinsTransactionCard(const CoinTransactionEntity& t, bool isExpanded) {
    const auto& s = coinsScheme();
    auto* body = new QWidget;
    auto* r = coinsRow(body, 12);
    auto* avatar = new QLabel(t.initials);
    avatar->setFixedSize(42, 42);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:21px;font-weight:600;")
                              .arg(s.surfaceContainerHighest.name(), s.primary.name()));
    r->addWidget(avatar);
    auto* texts = new QWidget;
    auto* tc = coinsColumn(texts, 2);
    tc->addWidget(coinsText(t.storeName, 14, 600, s.onSurface, 1));
    auto* dateRow = new QWidget;
    auto* dr = coinsRow(dateRow, 4);
    if (isExpanded) dr->addWidget(new CoinsIconView(glyph::calendar, 12, s.onSurfaceVariant));
    dr->addWidget(coinsText(t.date, 12, 400, s.onSurfaceVariant, 1));
    dr->addStretch();
    tc->addWidget(dateRow);
    r->addWidget(texts, 1);
    const QString usd = dollarsFromCoins(t.coins);
    auto* earnings = new QLabel(QStringLiteral("<b style='color:%1'>+%2 TC </b><span style='color:%3'>(%4)</span>")
                                    .arg((isExpanded ? s.primary : s.onSurface).name())
                                    .arg(t.coins)
                                    .arg(s.onSurfaceVariant.name(), usd));
    earnings->setObjectName(QStringLiteral("coins-earnings"));
    earnings->setAccessibleName(coinsEarningsText(t.coins));
    if (isExpanded) {
        earnings->setFixedWidth(140);
        r->addWidget(earnings);
        auto* cell = new QWidget;
        cell->setFixedWidth(110);
        coinsRow(cell)->addWidget(coinsStatusBadge(t.status), 0, Qt::AlignLeft);
        r->addWidget(cell);
    } else {
        auto* right = new QWidget;
        auto* rc = coinsColumn(right, 6);
        rc->addWidget(earnings, 0, Qt::AlignRight);
        rc->addWidget(coinsStatusBadge(t.status), 0, Qt::AlignRight);
        r->addWidget(right);
    }
    ui::TovikCard::Options o;
    o.margin = QMargins(0, 0, 0, 10);
    o.padding = QMargins(14, 12, 14, 12);
    if (const auto uri = t.launchableUri()) o.onTap = [url = *uri] { core::openExternalUrl(url); };
    auto* card = new ui::TovikCard(body, o);
    card->setObjectName(QStringLiteral("coins-transaction"));
    card->setAccessibleName(t.storeName);
    if (o.onTap) card->setCursor(Qt::PointingHandCursor);
    return card;
}

CoinsReferralCard::CoinsReferralCard(std::shared_ptr<CoinsCubit> cubit, bool isExpanded, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("coins-referral-card"));
    const auto& s = coinsScheme();
    auto* outer = coinsColumn(this);
    auto* panel = new CoinsPanel(CoinsPanel::Style{.radius = 16, .shadow = true});
    outer->addWidget(panel);
    const int inset = isExpanded ? 24 : 18;
    auto* c = coinsColumn(panel, 12, QMargins(inset, inset, inset, inset));
    auto* head = new QWidget;
    auto* hr = coinsRow(head, 12);
    auto* party = new QLabel(QStringLiteral("🎉"));
    party->setFixedSize(44, 44);
    party->setAlignment(Qt::AlignCenter);
    party->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;font-size:20px;").arg(kAmberTint.name()));
    hr->addWidget(party);
    hr->addWidget(coinsText(QStringLiteral("Refer your friends & earn 100 Tovik Coins"), 16, 700, s.onSurface), 1);
    c->addWidget(head);
    c->addWidget(coinsText(QStringLiteral("Send a direct email invitation or distribute your custom referral link "
                                          "across your network to earn bonus coins instantly."),
                           13, 400, s.onSurfaceVariant));
    c->addWidget(coinsText(QStringLiteral("Invite via email"), 13, 600, s.onSurface, 1));
    auto* emailRow = new QWidget;
    auto* er = coinsRow(emailRow, 10);
    ui::TovikInputField::Options f;
    f.hintText = QStringLiteral("Enter email");
    f.prefix = new CoinsIconView(glyph::mail, 18, s.onSurfaceVariant);
    f.keyboardType = ui::KeyboardType::emailAddress;
    f.onFieldSubmitted = [this](const QString&) { send(); };
    _email = new ui::TovikInputField(f);
    _email->setObjectName(QStringLiteral("coins-invite-email"));
    er->addWidget(_email, 1);
    _sendSlot = new QWidget;
    er->addWidget(_sendSlot);
    c->addWidget(emailRow);
    c->addWidget(coinsText(QStringLiteral("Invite by sharing the link"), 13, 600, s.onSurface, 1));
    auto* linkRow = new QWidget;
    auto* lr = coinsRow(linkRow, 10);
    auto* linkBox = new ui::TovikCard(
        [&] {
            auto* w = new QWidget;
            auto* r = coinsRow(w, 8);
            r->addWidget(new CoinsIconView(glyph::link, 18, s.onSurfaceVariant));
            _link = new QLabel;
            _link->setObjectName(QStringLiteral("coins-referral-link"));
            _link->setMinimumWidth(40);
            _link->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            r->addWidget(_link, 1);
            return w;
        }(),
        ui::TovikCard::Options{.onTap = [this] { copy(); }, .margin = QMargins(), .padding = QMargins(12, 12, 12, 12)});
    linkBox->setFixedHeight(48);
    lr->addWidget(linkBox, 1);
    _copySlot = new QWidget;
    lr->addWidget(_copySlot);
    c->addWidget(linkRow);
    apply(CoinsState::initial());
}

void CoinsReferralCard::apply(const CoinsState& state) {
    const bool loaded = state.isLoaded();
    const bool sending = loaded && state.isSendingEmail;
    const bool copied = loaded && state.isCopied;
    const QString link = loaded ? state.referralLink : QString();
    const QString shown = link.isEmpty() ? QStringLiteral("Generating referral link...") : link;
    _link->setText(_link->fontMetrics().elidedText(shown, Qt::ElideRight, qMax(40, _link->width())));
    _link->setToolTip(link);
    _link->setAccessibleName(shown);
    if (_sending != sending) {
        _sending = sending;
        auto* b = primaryButton(sending ? QStringLiteral("Sending...") : QStringLiteral("Send Email"),
                                sending ? std::function<void()>() : [this] { send(); }, 0,
                                ui::TovikAppButtonSize::large);
        b->setObjectName(QStringLiteral("coins-send-email"));
        setSlotContent(_sendSlot, b);
    }
    if (_copied != copied) {
        _copied = copied;
        const auto& s = coinsScheme();
        ui::TovikAppButton::Options o;
        o.expand = false;
        o.size = ui::TovikAppButtonSize::large;
        o.backgroundColor = copied ? kStatusGreen : s.onSurface;
        o.labelColor = copied ? QColor(Qt::white) : s.surface;
        o.prefix = ui::TovikIcon::material(copied ? glyph::check : glyph::copy);
        auto* b = ui::TovikAppButton::elevated(copied ? QStringLiteral("Copied!") : QStringLiteral("Copy"),
                                               [this] { copy(); }, o);
        b->setObjectName(QStringLiteral("coins-copy-link"));
        setSlotContent(_copySlot, b);
    }
}

void CoinsReferralCard::send() {
    const QString address = _email->text().trimmed();
    if (address.isEmpty() || _sending.value_or(false)) return;
    _email->setText(QString());
    _cubit->sendReferralEmail(address);
}

void CoinsReferralCard::copy() {
    _cubit->copyReferralLink();
}

namespace {

bool animationsOff() {
    return core::PlatformAppearance::instance().animationsDisabled();
}

}  // namespace

CoinsTabSelector::CoinsTabSelector(CoinsTab selected, std::function<void(CoinsTab)> onChanged, QWidget* parent)
    : QWidget(parent),
      _selected(selected),
      _onChanged(std::move(onChanged)),
      _thumb(selected == CoinsTab::referrals ? 1 : 0),
      _slide(new QVariantAnimation(this)),
      _crossFade(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("coins-tab-selector"));
    setFixedHeight(46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    _slide->setDuration(240);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _thumb = v.toDouble();
        update();
    });
    _crossFade->setDuration(180);
    _crossFade->setStartValue(0.0);
    _crossFade->setEndValue(1.0);
    connect(_crossFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _fade = v.toDouble();
        update();
    });
}

void CoinsTabSelector::setSelected(CoinsTab tab) {
    if (tab == _selected) return;
    _selected = tab;
    const double target = tab == CoinsTab::referrals ? 1 : 0;
    _slide->stop();
    _crossFade->stop();
    if (!isVisible() || animationsOff()) {
        _thumb = target;
        _fade = 1;
    } else {
        // From wherever the thumb is, also from the middle of the previous slide.
        _slide->setStartValue(_thumb);
        _slide->setEndValue(target);
        _slide->start();
        _fade = 0;
        _crossFade->start();
    }
    update();
}

bool CoinsTabSelector::isAnimating() const {
    return _slide->state() == QAbstractAnimation::Running || _crossFade->state() == QAbstractAnimation::Running;
}

void CoinsTabSelector::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Nothing runs for a switch nobody sees: it lands where it was going.
    _slide->stop();
    _crossFade->stop();
    _thumb = _selected == CoinsTab::referrals ? 1 : 0;
    _fade = 1;
}

void CoinsTabSelector::paintEvent(QPaintEvent*) {
    const auto& s = coinsScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(s.outlineVariant, 1));
    p.setBrush(s.surfaceContainerLow);
    p.drawRoundedRect(track, 14, 14);
    const double half = (width() - 8) / 2.0;
    const QRectF thumb(4 + _thumb * half, 4, half, 38);
    QColor shade = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    shade.setAlphaF(0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(thumb.translated(0, 1), 11, 11);
    p.setPen(QPen(s.outlineVariant, 1));
    p.setBrush(s.surface);
    p.drawRoundedRect(thumb, 11, 11);
    const struct {
        CoinsTab tab;
        char32_t icon;
        const char* label;
    } segments[] = {{CoinsTab::transactions, glyph::receipt, "Transactions"},
                    {CoinsTab::referrals, glyph::people, "Referrals & Earn"}};
    for (const auto& seg : segments) {
        const bool on = seg.tab == _selected;
        const QRectF cell(4 + (seg.tab == CoinsTab::referrals ? half : 0), 4, half, 38);
        const QColor color = on ? s.primary : s.onSurfaceVariant;
        const QColor iconColor = paint::mix(on ? s.onSurfaceVariant : s.primary, color, _fade);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(on ? QFont::DemiBold : QFont::Medium);
        const QString label = QString::fromUtf8(seg.label);
        const QFontMetricsF fm(f);
        const double textWidth = qMin(fm.horizontalAdvance(label), cell.width() - 32);
        const double start = cell.center().x() - (textWidth + 22) / 2;
        ui::TovikIcon::material(seg.icon).paint(p, QRectF(start, cell.center().y() - 8, 16, 16), 16, iconColor);
        p.setFont(f);
        p.setPen(color);
        p.drawText(QRectF(start + 22, cell.top(), textWidth + 2, cell.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(label, Qt::ElideRight, textWidth + 1));
    }
}

void CoinsTabSelector::mouseReleaseEvent(QMouseEvent* e) {
    const CoinsTab hit = e->position().x() < width() / 2.0 ? CoinsTab::transactions : CoinsTab::referrals;
    if (hit == _selected) return;
    setSelected(hit);
    if (_onChanged) _onChanged(hit);
}

CoinsPinnedHeader::CoinsPinnedHeader(QScrollArea* area, QWidget* slot, CoinsTabSelector* selector)
    : QWidget(area->viewport()), _area(area), _slot(slot), _selector(selector) {
    setObjectName(QStringLiteral("coins-pinned-header"));
    setFixedHeight(kHeight);
    coinsRow(this, 0, QMargins(16, 8, 16, 8))->addWidget(selector);
    slot->setFixedHeight(kHeight);
    slot->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    if (QWidget* content = area->widget()) content->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    place();
    show();
}

bool CoinsPinnedHeader::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
        case QEvent::Show:
            if (watched != this) place();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void CoinsPinnedHeader::place() {
    if (!_slot) return;
    QWidget* viewport = _area->viewport();
    const int natural = _slot->mapTo(viewport, QPoint(0, 0)).y();
    const bool pinned = natural < 0;
    setGeometry(0, qMax(0, natural), viewport->width(), kHeight);
    raise();
    if (pinned != _pinned) {
        _pinned = pinned;
        update();
    }
}

void CoinsPinnedHeader::paintEvent(QPaintEvent*) {
    const auto& theme = core::ThemeScope::of(this);
    QPainter p(this);
    p.fillRect(rect(), theme.pageBackground.isValid() ? theme.pageBackground : theme.scheme.surface);
    if (!_pinned) return;
    QColor line = theme.scheme.outlineVariant;
    line.setAlphaF(line.alphaF() * 0.6);
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
}

void showCoinsInfoDialog(QWidget* context) {
    const auto builder = []() -> QWidget* {
        const auto& s = coinsScheme();
        auto* content = new QWidget;
        auto* c = coinsColumn(content, 14);
        const struct {
            const char* emoji;
            const char* title;
            const char* description;
        } steps[] = {
            {"💰", "10 Coins per Click:", "Explore the All Deals section and click any link."},
            {"🎁", "Signup Bonus:", "Instantly receive 5,000 Coins when you sign up."},
            {"📥", "Download Bonus:",
             "Install our browser extension or our app and sign in there to earn an extra 5,000 Coins."},
            {"💵", "Redeem Rewards:", "Exchange 20,000 Coins for $20 in your Tovik Wallet (1,000 Coins = $1)."},
            {"🎉", "Referral Bonus:", "Earn 100 Tovik Coins for every friend you refer."},
        };
        for (const auto& step : steps) {
            auto* rowWidget = new QWidget;
            auto* r = coinsRow(rowWidget, 12);
            auto* emoji = new QLabel(QString::fromUtf8(step.emoji));
            emoji->setStyleSheet(QStringLiteral("font-size:24px;"));
            r->addWidget(emoji, 0, Qt::AlignTop);
            auto* texts = new QWidget;
            auto* tc = coinsColumn(texts, 2);
            tc->addWidget(coinsText(QString::fromUtf8(step.title), 14, 600, s.onSurface));
            tc->addWidget(coinsText(QString::fromUtf8(step.description), 13, 300, s.onSurfaceVariant));
            r->addWidget(texts, 1);
            c->addWidget(rowWidget);
        }
        auto* okaySlot = new QWidget;
        c->addWidget(okaySlot);
        ui::TovikAppDialog::Options o;
        o.title = QStringLiteral("Earn Tovik Coins Effortlessly!");
        o.showClose = true;
        o.content = content;
        o.maxWidth = 440;
        auto* dialog = new ui::TovikAppDialog(o);
        dialog->setObjectName(QStringLiteral("coins-info-dialog"));
        // "Okay" closes the dialog like its close button.
        auto* okay = primaryButton(
            QStringLiteral("Okay"),
            [guard = QPointer<QWidget>(dialog)] {
                if (guard) ui::popRoute(guard);
            },
            0, ui::TovikAppButtonSize::large, true);
        okay->setObjectName(QStringLiteral("coins-info-okay"));
        setSlotContent(okaySlot, okay);
        return dialog;
    };
    QCoro::Task<std::optional<std::any>> shown = ui::TovikAppDialog::show(context, builder, true);
    Q_UNUSED(shown);
}

}  // namespace tovik::coins
