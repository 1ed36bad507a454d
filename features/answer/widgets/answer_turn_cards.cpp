/*
 * Builds the cards and panels around an answer: the question with its source count, the progress
 * line, error and login notices, follow-up questions and the research entry. The notices, the
 * follow-ups and the research card are assembled once from constructor arguments. The question
 * card and the progress panel change afterwards: the first replaces its query text and animates
 * the height it reports when toggled, the second swaps in a new label widget and cross-fades the
 * two. Both take their duration from AnswerMotion, and a zero duration makes the change immediate.
 */
#include "features/answer/widgets/answer_turn_cards.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/answer/presentation/answer_view_cubits.h"
#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::answer {
namespace {

// An unset height leaves the style's own line height in place.
ui::AppTextStyle weighted(ui::AppTextStyle s, int weight, std::optional<double> height = std::nullopt) {
    s.fontWeight = weight;
    if (height) s.height = height;
    return s;
}

}  // namespace

// ---- question card ------------------------------------------------------------------------------

AnswerQueryCard::AnswerQueryCard(QString query, int sourceCount, bool showSourceCount, QWidget* parent)
    : AnswerFrame(
          [](const core::ColorScheme& s) {
              return decoration(s.surface, paint::scaleAlpha(s.primary, 0.2), 18);
          },
          QMargins(16, 14, 16, 14), QBoxLayout::TopToBottom, parent),
      _cubit(std::make_unique<AnswerQueryCardCubit>()),
      _sourceCount(sourceCount),
      _showSourceCount(showSourceCount) {
    const auto& t = textStylesOf(parent ? parent : this);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // A first version only: apply() replaces it at the end of this constructor, taking over its
    // text and style.
    _query = new ui::TovikText(std::move(query), weighted(t.text20, 600), {.maxLines = 2}, this);
    row->addWidget(_query, 1);
    _caret = new AnswerIcon(glyph::expandMore, 24, outlineOf, this);
    row->addWidget(_caret, 0, Qt::AlignTop);
    // Must stay the first item in the box, since apply() finds this row through itemAt(0).
    box()->addLayout(row);
    // The web-source count: a small chip with the globe, left-aligned under the query.
    _countChip = new AnswerFrame(
        [](const core::ColorScheme& s) {
            ui::BoxDecoration d;
            d.color = s.surfaceContainer.isValid() ? s.surfaceContainer : s.surface;
            d.radii = ui::CornerRadii::all(6);
            return d;
        },
        QMargins(8, 4, 8, 4), QBoxLayout::LeftToRight, this);
    _countChip->setObjectName(QStringLiteral("source-count"));
    _countChip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    _countChip->box()->setSpacing(6);
    _globe = new AnswerIcon(
        glyph::language, 13, [](const core::ColorScheme& s) { return s.primary; }, _countChip);
    _countChip->box()->addWidget(_globe, 0, Qt::AlignVCenter);
    auto countStyle = weighted(t.text12, 500);
    countStyle.color = variantOf(ui::schemeOf(parent ? parent : this));
    _count = new ui::TovikText(QString(), countStyle, {.maxLines = 1, .wrap = false}, _countChip);
    _countChip->box()->addWidget(_count, 0, Qt::AlignVCenter);
    box()->addSpacing(8);
    box()->addWidget(_countChip, 0, Qt::AlignLeft);
    // The card's own height follows the tween while it grows or shrinks; the content keeps its
    // natural height at the top and the card's edge cuts it meanwhile.
    box()->setSizeConstraint(QLayout::SetNoConstraint);
    // Runs a plain progress from 0 to 1, not a height, so heightForWidth() can aim at the natural
    // height for whatever width the card has by then.
    _resize = new QVariantAnimation(this);
    _resize->setStartValue(0.0);
    _resize->setEndValue(1.0);
    _resize->setEasingCurve(QEasingCurve::OutCubic);
    connect(_resize, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
    connect(_resize, &QVariantAnimation::finished, this, [this] {
        // -1 marks that no resize is running, and heightForWidth() then returns the natural
        // height.
        _fromHeight = -1;
        updateGeometry();
    });
    setOnTap([this] { toggle(); });
    setAccessibleName(_query->text());
    // Comes last because it touches the query row, the caret, the chip and the count, which are
    // all in place by now.
    apply();
}

// Defined here, where the cubit's type is complete, as the unique_ptr needs to delete it.
AnswerQueryCard::~AnswerQueryCard() = default;

bool AnswerQueryCard::isExpanded() const {
    return _cubit->state().expanded;
}

void AnswerQueryCard::setInputs(const QString& query, int sourceCount, bool showSourceCount) {
    // Unchanged input stops here, as apply() would replace the query widget for nothing.
    if (query == _query->text() && sourceCount == _sourceCount && showSourceCount == _showSourceCount) return;
    _query->setText(query);
    _sourceCount = sourceCount;
    _showSourceCount = showSourceCount;
    apply();
}

void AnswerQueryCard::toggle() {
    // Read before apply() changes the content. During a running resize this is the height reached
    // so far, so a second tap turns back from there without a jump.
    const int before = height();
    _cubit->toggleExpanded();
    apply();
    // From the height shown to the new one over 250 ms, anchored at the top.
    _resize->stop();
    // Stopping early emits no finished(), so the marker is cleared by hand; otherwise a skipped
    // animation would leave the card held at a height between the two.
    _fromHeight = -1;
    if (const int ms = AnswerMotion::duration(250); ms > 0 && isVisible() && before > 0) {
        _fromHeight = before;
        _resize->setDuration(ms);
        _resize->start();
    }
    updateGeometry();
}

bool AnswerQueryCard::isResizing() const {
    return _fromHeight >= 0;
}

// Names the base class explicitly: the override below calls this method, so an unqualified
// heightForWidth() would recurse without end.
int AnswerQueryCard::naturalHeight(int width) const {
    return AnswerFrame::heightForWidth(width);
}

int AnswerQueryCard::heightForWidth(int width) const {
    const int natural = naturalHeight(width);
    if (_fromHeight < 0) return natural;
    const double t = _resize->currentValue().toDouble();
    return qRound(_fromHeight + (natural - _fromHeight) * t);
}

QSize AnswerQueryCard::sizeHint() const {
    const QSize natural = AnswerFrame::sizeHint();
    // A width of 0 falls back to the natural width, so there is still something to work out a
    // height from.
    return {natural.width(), heightForWidth(width() > 0 ? width() : natural.width())};
}

QSize AnswerQueryCard::minimumSizeHint() const {
    // The animated height is also the minimum, which keeps a layout from squeezing the card below
    // it, while the zero width lets it narrow freely.
    return {0, heightForWidth(width() > 0 ? width() : AnswerFrame::sizeHint().width())};
}

void AnswerQueryCard::resizeEvent(QResizeEvent* e) {
    AnswerFrame::resizeEvent(e);
    // The content lies at its natural height from the top, whatever the card's height now.
    box()->setGeometry(QRect(0, 0, width(), std::max(height(), naturalHeight(width()))));
}

QString AnswerQueryCard::countText() const {
    // Only 1 takes the singular, so a count of 0 reads "0 web sources".
    return _sourceCount == 1 ? QStringLiteral("Searched across 1 web source")
                             : QStringLiteral("Searched across %1 web sources").arg(_sourceCount);
}

bool AnswerQueryCard::showsCount() const {
    return isExpanded() && _showSourceCount;
}

void AnswerQueryCard::apply() {
    const bool expanded = isExpanded();
    auto* caret = static_cast<AnswerIcon*>(_caret);
    caret->setGlyph(expanded ? glyph::expandLess : glyph::expandMore);
    // The line limit goes in through the options at construction, so switching it takes a new text
    // widget with the old one's text and style.
    ui::TovikText::Options o;
    o.maxLines = expanded ? 0 : 2;
    auto* old = _query;
    _query = new ui::TovikText(old->text(), old->style(), o, this);
    static_cast<QHBoxLayout*>(box()->itemAt(0)->layout())->replaceWidget(old, _query);
    // Deferred, because apply() can run inside a tap that is still being delivered.
    old->deleteLater();
    _count->setText(countText());
    _countChip->setVisible(showsCount());
    updateGeometry();
}

// ---- progress -----------------------------------------------------------------------------------

AnswerProgressPanel::AnswerProgressPanel(QString label, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(28);
    setAccessibleName(label);
    // Without a timer the arc stays still. With it, 6 degrees every 16 ms make a full turn in 60
    // ticks, about a second.
    if (!AnswerMotion::reduced()) _timer = startTimer(16);
    setLabel(label);
}

void AnswerProgressPanel::setLabel(const QString& label) {
    // The check on _text lets the first call through even when the label is empty and so equals an
    // empty _label.
    if (label == _label && _text) return;
    _label = label;
    setAccessibleName(label);
    // A live region: assistive tools hear each new label.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    const auto& scheme = ui::schemeOf(this);
    shimmer::AppShimmerText::Options o;
    o.text = label;
    o.font = weighted(textStylesOf(parentWidget() ? parentWidget() : this).text14, 500, 1.2).font();
    o.baseColor = variantOf(scheme);
    o.highlightColor = scheme.onSurface;
    // A fade still running ends first: its leaving label goes, its new one stands whole.
    if (_fade) _fade->stop();
    // Called by hand because stop() before the end emits no finished(). It has to follow stop(),
    // as the fade's value callback holds raw pointers to the effects that go away here.
    finishFade();
    shimmer::AppShimmerText* old = _text;
    _text = new shimmer::AppShimmerText(o, this);
    _text->setObjectName(QStringLiteral("progress-label"));
    _text->setGeometry(28, 4, std::max(0, width() - 28), 20);
    _text->show();
    // A new label fades in over 200 ms while the old one fades out in the same place.
    const int ms = AnswerMotion::duration(200);
    // With no old label, no duration or a hidden panel there is nothing to fade, and the new label
    // takes over at once; deleting a null old does nothing.
    if (!old || ms == 0 || !isVisible()) {
        delete old;
        return;
    }
    _leaving = old;
    old->setObjectName(QStringLiteral("progress-label-leaving"));
    auto* in = new QGraphicsOpacityEffect(_text);
    in->setOpacity(0);
    _text->setGraphicsEffect(in);
    auto* out = new QGraphicsOpacityEffect(old);
    old->setGraphicsEffect(out);
    _fade = new QVariantAnimation(this);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    _fade->setDuration(ms);
    connect(_fade, &QVariantAnimation::valueChanged, this, [in, out](const QVariant& v) {
        // The two opacities add up to 1: at 0.25 the new label stands at 0.25 and the old one at
        // 0.75.
        in->setOpacity(v.toDouble());
        out->setOpacity(1 - v.toDouble());
    });
    connect(_fade, &QVariantAnimation::finished, this, [this] { finishFade(); });
    _fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnswerProgressPanel::finishFade() {
    delete _leaving;  // its effect goes with it
    // Dropping the effect returns the label to full opacity, even when the fade was cut short.
    if (_text) _text->setGraphicsEffect(nullptr);
}

// Gives object names, not label texts: "progress-label" alone, or together with
// "progress-label-leaving" while a fade runs.
QStringList AnswerProgressPanel::shownLabels() const {
    QStringList out;
    for (auto* label : findChildren<shimmer::AppShimmerText*>(Qt::FindDirectChildrenOnly))
        out << label->objectName();
    return out;
}

void AnswerProgressPanel::timerEvent(QTimerEvent*) {
    _angle = (_angle + 6) % 360;
    // Only the strip with the arc needs repainting; the labels are widgets of their own.
    update(QRect(0, 0, 24, height()));
    for (auto* label : findChildren<shimmer::AppShimmerText*>(Qt::FindDirectChildrenOnly))
        label->setGeometry(28, 4, std::max(0, width() - 28), 20);
}

void AnswerProgressPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ui::schemeOf(this).primary, 2, Qt::SolidLine, Qt::RoundCap));
    // A 2-pixel pen around this box reaches from x 0 to 18, inside the 24-pixel strip that
    // timerEvent() repaints. drawArc() counts in sixteenths of a degree with negative meaning
    // clockwise: the span is -0.35 * 360 * 16 = -2016, or 126 degrees.
    const QRectF arc(1, 5, 16, 16);
    // A still 35% arc under reduced motion, else a turning 35% arc.
    p.drawArc(arc, -_angle * 16, int(-0.35 * 360 * 16));
}

// ---- notices ------------------------------------------------------------------------------------

AnswerTurnNotice::AnswerTurnNotice(QString message, bool isError, std::function<void()> onRetry,
                                   std::function<void()> onLogin, QWidget* parent)
    : AnswerFrame(
          [isError](const core::ColorScheme& s) {
              const QColor c = isError ? s.error : variantOf(s);
              return decoration(paint::scaleAlpha(c, 0.06), paint::scaleAlpha(c, 0.24), 16);
          },
          QMargins(14, 12, 14, 12), QBoxLayout::TopToBottom, parent),
      _message(std::move(message)),
      _isError(isError),
      _hasRetry(bool(onRetry)),
      _hasLogin(bool(onLogin)) {
    const auto& t = textStylesOf(parent ? parent : this);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(
        new AnswerIcon(
            isError ? glyph::errorOutline : glyph::infoOutline, 18,
            [isError](const core::ColorScheme& s) { return isError ? s.error : variantOf(s); }, this),
        0, Qt::AlignTop);
    auto body = t.text14;
    body.height = 1.35;
    row->addWidget(new ui::TovikText(_message, body, this), 1);
    // The callbacks are moved into their buttons from here on, so the initialiser list recorded
    // beforehand whether each was set.
    if (onRetry) {
        // A compact retry, its turning arrow before the label, both in the button's colour.
        ui::TovikAppButton::Options compact;
        compact.prefix = ui::TovikIcon::material(glyph::refresh).withSize(16);
        compact.labelStyle = weighted(t.text12, 600);
        auto* retry = ui::TovikAppButton::text(QStringLiteral("Retry"), std::move(onRetry), compact);
        retry->setParent(this);
        retry->setObjectName(QStringLiteral("retry"));
        row->addWidget(retry, 0, Qt::AlignVCenter);
    }
    box()->addLayout(row);
    if (onLogin) {
        box()->addSpacing(12);
        auto* login =
            ui::TovikAppButton::elevated(QStringLiteral("Create Account or Login"), std::move(onLogin));
        login->setParent(this);
        login->setObjectName(QStringLiteral("login"));
        box()->addWidget(login);
    }
}

AnswerGuestLimitNotice::AnswerGuestLimitNotice(QString message, std::function<void()> onLogin,
                                               QWidget* parent)
    : AnswerFrame(
          [](const core::ColorScheme& s) {
              return decoration(paint::scaleAlpha(highestOf(s), 0.45), outlineVariantOf(s), 16);
          },
          QMargins(16, 14, 16, 14), QBoxLayout::TopToBottom, parent) {
    auto body = textStylesOf(parent ? parent : this).text14;
    body.height = 1.4;
    box()->addWidget(new ui::TovikText(std::move(message), body, this));
    box()->addSpacing(12);
    // This notice gets its login button in every case, where AnswerTurnNotice adds one only for a
    // callback that is set.
    auto* login = ui::TovikAppButton::elevated(QStringLiteral("Create Account or Login"), std::move(onLogin));
    login->setParent(this);
    login->setObjectName(QStringLiteral("login"));
    box()->addWidget(login);
}

// ---- related ------------------------------------------------------------------------------------

AnswerRelatedSection::AnswerRelatedSection(QList<QString> questions,
                                           std::function<void(const QString&)> onAsk, QWidget* parent)
    : QWidget(parent), _questions(std::move(questions)), _onAsk(std::move(onAsk)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(8);
    // No questions means no header either: just the layout and its margins remain.
    if (_questions.isEmpty()) return;
    const auto& t = textStylesOf(parent ? parent : this);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new AnswerIcon(
        glyph::forum, 18, [](const core::ColorScheme& s) { return s.primary; }, this));
    header->addWidget(new ui::TovikText(QStringLiteral("You might also ask"), weighted(t.text14, 600), this),
                      1);
    column->addLayout(header);
    for (int i = 0; i < _questions.size(); ++i) {
        // A pressable card: it sinks to 0.97 while held.
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new ui::TovikText(_questions[i], weighted(t.text14, 500, 1.35), content), 1);
        row->addWidget(new AnswerIcon(glyph::arrowForward, 18, outlineOf, content), 0, Qt::AlignVCenter);
        ui::TovikCard::Options o;
        // Captures the index, not the text; ask() looks the question up in _questions and checks
        // the range.
        o.onTap = [this, i] { ask(i); };
        o.margin = QMargins();
        o.padding = QMargins(14, 12, 14, 12);
        o.pressedScale = 0.97;
        o.decorationOf = [](const core::ColorScheme& s) {
            return decoration(s.surface, paint::scaleAlpha(outlineVariantOf(s), 0.5), 18);
        };
        auto* card = new ui::TovikCard(content, std::move(o), this);
        card->setObjectName(QStringLiteral("related-question"));
        card->setAccessibleName(_questions[i]);
        column->addWidget(card);
    }
}

QList<ui::TovikCard*> AnswerRelatedSection::cards() const {
    // Relies on the object name set in the constructor, so the two strings must match.
    return findChildren<ui::TovikCard*>(QStringLiteral("related-question"));
}

void AnswerRelatedSection::ask(int index) {
    // An index out of range or an unset callback does nothing.
    if (index >= 0 && index < _questions.size() && _onAsk) _onAsk(_questions[index]);
}

// ---- research card ------------------------------------------------------------------------------

AnswerExpandableCard::AnswerExpandableCard(QString title, QString description, bool isCanvas,
                                           bool isAnswering, std::function<void()> onOpen, QWidget* parent)
    : AnswerFrame(
          [](const core::ColorScheme& s) {
              return decoration(paint::scaleAlpha(highestOf(s), 0.6),
                                paint::scaleAlpha(outlineVariantOf(s), 0.7), 12);
          },
          QMargins(14, 12, 14, 12), QBoxLayout::TopToBottom, parent),
      _title(std::move(title)),
      _isCanvas(isCanvas),
      _isAnswering(isAnswering) {
    const auto& t = textStylesOf(parent ? parent : this);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new AnswerIcon(
        isCanvas ? glyph::description : glyph::travelExplore, 18,
        [](const core::ColorScheme& s) { return s.primary; }, this));
    // Answering with no title yet: the text from shownTitle() is then set in italics and without
    // the heavier weight, to tell it from a real title.
    const bool placeholder = _isAnswering && _title.isEmpty();
    ui::AppTextStyle st = placeholder ? t.text14 : weighted(t.text14, 600);
    auto* titleText = new ui::TovikText(shownTitle(), st, {.maxLines = 1}, this);
    if (placeholder) {
        QFont f = titleText->font();
        f.setItalic(true);
        titleText->setFont(f);
    }
    row->addWidget(titleText, 1);
    // onOpen is copied here, not moved, because setOnTap() at the end still needs it for a tap on
    // the card itself.
    auto* expand =
        ui::TovikAppButton::icon(ui::TovikIcon::material(glyph::openInNew).withSize(16), onOpen, {});
    expand->setParent(this);
    expand->setToolTip(QStringLiteral("Expand"));
    row->addWidget(expand);
    box()->addLayout(row);
    if (!description.isEmpty()) {
        auto d = t.text12;
        d.height = 1.4;
        box()->addSpacing(6);
        box()->addWidget(new ui::TovikText(description, d, {.maxLines = 2}, this));
    }
    setOnTap(std::move(onOpen));
}

// A real title wins in either state. Without one, an answer in progress gets the generating text,
// and otherwise the card is named by its kind.
QString AnswerExpandableCard::shownTitle() const {
    if (!_isAnswering || !_title.isEmpty()) {
        if (!_title.isEmpty()) return _title;
        return _isCanvas ? QStringLiteral("Canvas Document") : QStringLiteral("Deep Research Report");
    }
    return QStringLiteral("Analyzing and generating research...");
}

}  // namespace tovik::answer
