/*
 * Builds the pieces that stand under a reply: a one-line ticker of the latest tool step, and
 * sideways rows of cards for cited web pages and product offers. toolStepState() folds a step's
 * phase and the run's activity into three states, from which a chip takes its colours and mark
 * once, when it is made. The ticker holds up to two chips, the current and the outgoing one;
 * setSteps() decides between a plain swap and a slide, setCurrent() carries it out, and place()
 * derives both positions from one animation value. The two strips are filled in their constructors
 * and hide themselves when filtering leaves nothing.
 */
#include "rovivod_ai/src/widgets/chat/reply_strips.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/widgets/horizontal_scroll.h"
#include "rovivod_ai/src/presentation/content/chat_links.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

constexpr QRgb kAmber = 0xFFF59E0B;
// The square for the spinner or glyph. The chip's size hint, elision and painting share this value
// and the paddings below, so the measured and the painted text width agree.
constexpr int kMark = 14;
constexpr int kChipPadX = 10;
constexpr int kChipGap = 6;

// Only the style's size is used, so its colour has no effect. At a size of 12 the result is 18 +
// 10 = 28; at 15 it is 22.5, rounded to 23, + 10 = 33.
int stepsHeight(const QWidget* w) {
    // The text scaler's size for 18, plus 10.
    const ui::AppTextStyle s = chatTextStyle(w, 12, 500, Qt::black);
    return int(std::lround(18 * s.size() / 12.0)) + 10;
}

// Stands in both for a source without an icon address and for an icon that fails to load, at the
// same 14 x 14 as the real one, so the text beside it does not shift.
QWidget* globeIcon(QWidget* parent, QColor color) {
    return new IconTile(QSize(14, 14), {},
                        ui::TovikIcon::material(ChatIcons::publicGlobe).withSize(13).withColor(color),
                        parent);
}

// With an empty address the card is still shown, but without a tap action or the hand cursor.
ui::TovikCard* tappableCard(QWidget* content, int width, const QString& url, QWidget* parent) {
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = QMargins(12, 10, 12, 10);
    o.pressedScale = 0.97;
    if (!url.isEmpty()) {
        // The handler is kept for later taps, so it holds the parent weakly and does nothing once
        // the parent is gone.
        QPointer<QWidget> ctx(parent);
        o.onTap = [ctx, url] {
            if (ctx) openChatLink(ctx, url);
        };
    }
    auto* card = new ui::TovikCard(content, o, parent);
    card->setFixedWidth(width);
    card->setObjectName(u"replyStripCard"_s);
    if (!url.isEmpty()) card->setCursor(Qt::PointingHandCursor);
    return card;
}

QWidget* sideways(const QList<QWidget*>& cards, int gap, QWidget* parent) {
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(gap);
    // The layout moves the cards under the row widget. Top alignment leaves each card its own
    // height instead of stretching it to the tallest.
    for (QWidget* c : cards) l->addWidget(c, 0, Qt::AlignTop);
    auto* scroll = new widgets::HorizontalScroll(row, parent);
    return scroll;
}

}  // namespace

// The phase is compared without regard to case. "Running" gives running during the run and failed
// after it; "refused" gives failed either way; an empty or unknown phase gives done.
ToolStepState toolStepState(const AgentToolCallSummary& step, bool active) {
    const QString phase = step.phase.toLower();
    const bool open = phase == u"start"_s || phase == u"running"_s;
    if (active && open) return ToolStepState::running;
    // An open step of an active run has returned above, so only one left open by a finished run is
    // caught here.
    if (phase == u"error"_s || phase == u"failed"_s || phase == u"refused"_s || (!active && open))
        return ToolStepState::failed;
    return ToolStepState::done;
}

// A query wins over the count. Without one, 3 offers shown give "Products (3)", whatever number
// the result held before filtering.
QString shoppingHeaderText(const AgentShoppingResult& result, qsizetype visible) {
    if (!result.query.isEmpty()) return u"Shopping: "_s + result.query;
    return u"Products ("_s + QString::number(visible) + u")"_s;
}

std::optional<QString> offerRatingText(const AgentShoppingOffer& offer) {
    // Written as a negated comparison so that a rating that is not a number is refused along with
    // zero and negative ones.
    if (!offer.rating || !(*offer.rating > 0)) return std::nullopt;
    QString text = QString::number(*offer.rating, 'f', 1);
    // Tests whether a count is present, not its size: a present count of 0 still adds "(0)".
    if (offer.reviews) text += u" ("_s + QString::number(*offer.reviews) + u")"_s;
    return text;
}

// --- step chip

AgentToolStepChip::AgentToolStepChip(AgentToolCallSummary step, bool active, QWidget* parent)
    : QWidget(parent), _step(std::move(step)), _state(toolStepState(_step, active)) {
    // The state is computed from the member _step, which is declared first and so already holds
    // the moved step. Colours, label and link are settled here; a changed step therefore needs a
    // new chip, which AgentToolStepsList::setCurrent() makes.
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const QColor accent = AgentMessageAccent::colorOf(parent ? parent : this);
    const bool failed = _state == ToolStepState::failed;
    const bool running = _state == ToolStepState::running;
    _fg = failed ? scheme.error : accent;
    _bg = failed    ? paint::withAlpha(scheme.error, 0.14)
          : running ? paint::withAlpha(scheme.surfaceContainerHighest, 0.45)
                    : paint::withAlpha(accent, 0.14);
    // While the step runs the text is neutral and only the spinner carries the accent; afterwards
    // text and mark share one colour.
    _textColor = running ? scheme.onSurface : _fg;
    _label = _step.displayLabel();
    ui::AppTextStyle style = chatTextStyle(this, 12, 500, _textColor);
    style.height = 1.0;
    _font = style.font();
    _link = webUrlInText(_label);
    if (_link) {
        setCursor(Qt::PointingHandCursor);
        // The handler may read _link without a check: it is installed only when a link was found,
        // and the class does not change the link later.
        installEventFilter(new ui::TapFilter(this, [this] { openChatLink(this, *_link); }));
    }
    if (running) {
        _spinner = new ui::TovikSpinner(kMark / 2.0 - 1, _fg, this);
        _spinner->setFixedSize(kMark, kMark);
    }
    setAccessibleName(_label);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The fixed parts take 10 + 14 + 6 + 10 = 40 pixels, so the 42 leaves 2 to spare: a width of 200
// allows 158 for the text and a chip of at most 198.
void AgentToolStepChip::setAvailableWidth(int width) {
    const int limit = std::max(0, width - 42);
    if (limit == _maxText) return;
    _maxText = limit;
    updateGeometry();
    // The chip sits in no layout, so it has to take its new size itself; otherwise it would keep
    // the old width and elide against that.
    adjustSize();
}

QSize AgentToolStepChip::sizeHint() const {
    const QFontMetrics fm(_font);
    // The advance rounded up, and a pixel more: the elision of the painted text measures in
    // fractions, and a label given its rounded-down advance lost its last letters.
    int text = int(std::ceil(QFontMetricsF(_font).horizontalAdvance(_label))) + 1;
    // The initial -1 means no limit, while 0 is a real limit that leaves only the mark.
    if (_maxText >= 0) text = std::min(text, _maxText);
    return {kChipPadX + kMark + kChipGap + text + kChipPadX, std::max(kMark, fm.height()) + 8};
}

QString AgentToolStepChip::shownText() const {
    // Elides against the actual width, not the limit, so this is exactly what paintEvent() draws.
    return QFontMetrics(_font).elidedText(_label, Qt::ElideRight,
                                          width() - kChipPadX - kMark - kChipGap - kChipPadX);
}

void AgentToolStepChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the 1-pixel outline falls on whole pixels and is not cut at
    // the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(paint::withAlpha(_fg, 0.35), 1));
    p.setBrush(_bg);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QRectF mark(kChipPadX, (height() - kMark) / 2.0, kMark, kMark);
    if (_spinner) {
        // The spinner is a child that paints itself; it is only kept on the spot where the glyph
        // would otherwise stand.
        _spinner->move(mark.topLeft().toPoint());
    } else {
        const char32_t glyph =
            _state == ToolStepState::failed ? ChatIcons::errorOutline : ChatIcons::checkCircleOutline;
        ui::TovikIcon::material(glyph).paint(p, mark, kMark, _fg);
    }
    p.setFont(_font);
    p.setPen(_textColor);
    const QRectF textBox(mark.right() + kChipGap, 0, width() - mark.right() - kChipGap - kChipPadX, height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

// --- steps list

AgentToolStepsList::AgentToolStepsList(const QList<AgentToolCallSummary>& steps, bool active, QWidget* parent)
    : QWidget(parent), _active(active), _controller(new QVariantAnimation(this)) {
    // The animation runs linearly from 0 to 1; place() applies the easing.
    _controller->setDuration(kSlideMs);
    _controller->setStartValue(0.0);
    _controller->setEndValue(1.0);
    connect(_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = v.toDouble();
        place();
    });
    // Set before the first chip, because place() centres the chip by this height.
    setFixedHeight(stepsHeight(this));
    if (!steps.isEmpty()) setCurrent(steps.last(), false);
    setVisible(!steps.isEmpty());
}

// A step with the label already shown replaces its chip without motion, and only if the step or
// the run's activity changed; another label slides in. So "Search" going from start to done just
// changes its mark, while "Read page" after it slides.
void AgentToolStepsList::setSteps(const QList<AgentToolCallSummary>& steps, bool active) {
    // Must be read before _active is overwritten, or a run that has just ended would leave its
    // open step spinning.
    const bool activeChanged = active != _active;
    _active = active;
    if (steps.isEmpty()) {
        if (_previous) _previous->deleteLater();
        _previous = nullptr;
        setCurrent(std::nullopt, false);
        hide();
        return;
    }
    const AgentToolCallSummary& latest = steps.last();
    if (_currentStep && _currentStep->displayLabel() == latest.displayLabel()) {
        // Same label: the chip changes in place (its phase may have moved on).
        if (activeChanged || !(*_currentStep == latest)) setCurrent(latest, false);
    } else {
        // The first step after an empty list has nothing to push out, so it appears at once.
        setCurrent(latest, _currentStep.has_value());
    }
    show();
}

// Replaces the chip and resets the animation. Without a slide, a slide under way jumps to its end;
// its outgoing chip then stays above the list at opacity 0 until the next slide or an empty list
// removes it.
void AgentToolStepsList::setCurrent(std::optional<AgentToolCallSummary> step, bool slide) {
    if (slide && _current) {
        // Only one chip can be on its way out: a new label arriving in mid-slide drops the older
        // one and sends out the chip that was still coming in.
        if (_previous) _previous->deleteLater();
        _previous = _current;
        _previous->setGraphicsEffect(new QGraphicsOpacityEffect(_previous));
    } else if (_current) {
        _current->deleteLater();
    }
    _current = nullptr;
    _currentStep = step;
    if (step) {
        _current = new AgentToolStepChip(*step, _active, this);
        // Before the list has a width the limit is set so high that ordinary labels stay whole;
        // resizeEvent() brings the real one.
        _current->setAvailableWidth(width() > 0 ? width() : 10000);
        // A child added to a parent already on screen stays hidden until it is shown.
        _current->show();
    }
    // Stopped before _value is set, so that the old run cannot write over the new start.
    _controller->stop();
    if (slide) {
        _value = 0;
        _controller->start();
    } else {
        _value = 1.0;
    }
    place();
    updateGeometry();
}

// For a height of 28 and a chip of 24 the resting place is y = 2. At the start the old chip is at
// 2 and the new one at 30; at the end they are at -26 and 2. The fade follows the raw value, not
// the eased one.
void AgentToolStepsList::place() {
    const int h = height();
    const double e = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(_value);
    if (_previous) {
        _previous->move(0, int(std::lround((h - _previous->height()) / 2.0 - e * h)));
        if (auto* fx = qobject_cast<QGraphicsOpacityEffect*>(_previous->graphicsEffect()))
            fx->setOpacity(std::clamp(1.0 - _value, 0.0, 1.0));
    }
    if (_current) _current->move(0, int(std::lround((h - _current->height()) / 2.0 + (1 - e) * h)));
}

void AgentToolStepsList::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (_current) _current->setAvailableWidth(width());
    if (_previous) _previous->setAvailableWidth(width());
    place();
}

QSize AgentToolStepsList::sizeHint() const {
    const int w = _current ? _current->sizeHint().width() : 0;
    return {w, stepsHeight(this)};
}

// A minimum width of 0 lets the list become narrower than its chip, which then elides its label.
QSize AgentToolStepsList::minimumSizeHint() const {
    return {0, stepsHeight(this)};
}

// --- web sources

AgentWebSourcesStrip::AgentWebSourcesStrip(const QList<AgentWebSource>& sources, QWidget* parent)
    : QWidget(parent) {
    // Filtered first, because the header counts what is left.
    for (const AgentWebSource& s : sources)
        if (!s.isAmazon()) _visible << s;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (_visible.isEmpty()) {
        hide();
        return;
    }
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    column->addWidget(cardListHeader(ChatIcons::publicGlobe, headerText(), this));
    QList<QWidget*> cards;
    for (const AgentWebSource& s : _visible) {
        auto* body = new QWidget;
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        if (!s.favicon.isEmpty()) {
            ui::TovikNetworkImage::Options io;
            io.src = s.favicon;
            io.width = 14;
            io.height = 14;
            io.fit = ui::BoxFit::contain;
            io.useShimmer = false;
            // Runs only when loading fails, after this constructor may have returned, so the
            // colour is captured by value.
            io.errorBuilder = [color = scheme.onSurfaceVariant](QWidget* ctx, const QString&,
                                                                const QString&) {
                return globeIcon(ctx, color);
            };
            auto* fav = new ui::TovikNetworkImage(io, body);
            fav->setFixedSize(14, 14);
            top->addWidget(fav);
        } else {
            top->addWidget(globeIcon(body, scheme.onSurfaceVariant));
        }
        // Both text lines fall back to the address, so a source with neither domain nor title
        // shows it twice.
        top->addWidget(chatText(s.domain.isEmpty() ? s.url : s.domain,
                                chatTextStyle(this, 11, 400, scheme.onSurfaceVariant), 1, body),
                       1);
        l->addLayout(top);
        l->addWidget(chatText(s.title.isEmpty() ? s.url : s.title,
                              chatTextStyle(this, 12, 600, scheme.onSurface), 2, body));
        cards << tappableCard(body, 220, s.url, this);
    }
    column->addWidget(sideways(cards, 8, this));
}

QString AgentWebSourcesStrip::headerText() const {
    return u"Sources ("_s + QString::number(_visible.size()) + u")"_s;
}

// --- shopping offers

AgentShoppingOffersStrip::AgentShoppingOffersStrip(const AgentShoppingResult& result, QWidget* parent)
    : QWidget(parent) {
    for (const AgentShoppingOffer& o : result.offers)
        if (!o.isAmazon()) _visible << o;
    // Set before the check for an empty list, so headerText() also answers for a hidden strip.
    _header = shoppingHeaderText(result, _visible.size());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (_visible.isEmpty()) {
        hide();
        return;
    }
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    column->addWidget(cardListHeader(ChatIcons::shoppingBag, _header, this));
    QList<QWidget*> cards;
    for (const AgentShoppingOffer& o : _visible) {
        auto* body = new QWidget;
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        // An offer without an image gets no placeholder; its card starts with the title. Price,
        // seller and rating are likewise left out when absent.
        if (!o.image.isEmpty()) {
            ui::TovikNetworkImage::Options io;
            io.src = o.image;
            io.height = 90;
            io.fit = ui::BoxFit::contain;
            io.radius = 8;
            io.errorBuilder = [color = scheme.onSurfaceVariant](QWidget* ctx, const QString&,
                                                                const QString&) {
                // The 176 is the card's width of 200 less its side paddings of 12 each.
                return new IconTile(
                    QSize(176, 90), {},
                    ui::TovikIcon::material(ChatIcons::shoppingBag).withSize(28).withColor(color), ctx);
            };
            auto* image = new ui::TovikNetworkImage(io, body);
            image->setObjectName(u"offerImage"_s);
            image->setFixedHeight(90);
            l->addWidget(image);
        }
        auto* title = chatText(o.title, chatTextStyle(this, 12, 600, scheme.onSurface), 2, body);
        title->setObjectName(u"offerTitle"_s);
        l->addWidget(title);
        if (const QString price = o.formattedPrice(); !price.isEmpty()) {
            auto* p = chatText(price, chatTextStyle(this, 14, 700, QColor::fromRgba(kChatGreen)), 1, body);
            p->setObjectName(u"offerPrice"_s);
            l->addWidget(p);
        }
        if (const QString seller = o.merchant.isEmpty() ? o.domain : o.merchant; !seller.isEmpty()) {
            auto* m = chatText(seller, chatTextStyle(this, 11, 400, scheme.onSurfaceVariant), 1, body);
            m->setObjectName(u"offerMerchant"_s);
            l->addWidget(m);
        }
        if (const auto rating = offerRatingText(o)) {
            auto* row = new QHBoxLayout;
            row->setSpacing(4);
            row->addWidget(new IconTile(
                QSize(14, 14), {},
                ui::TovikIcon::material(ChatIcons::star).withSize(14).withColor(QColor::fromRgba(kAmber)),
                body));
            auto* r = chatText(*rating, chatTextStyle(this, 11, 500, scheme.onSurfaceVariant), 1, body);
            r->setObjectName(u"offerRating"_s);
            row->addWidget(r, 1);
            l->addLayout(row);
        }
        l->addStretch(1);
        cards << tappableCard(body, 200, o.productUrl, this);
    }
    column->addWidget(sideways(cards, 10, this));
}

}  // namespace tovik::rovivod_ai::chat
