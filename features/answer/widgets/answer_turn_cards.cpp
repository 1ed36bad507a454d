#include "features/answer/widgets/answer_turn_cards.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/answer/presentation/answer_view_cubits.h"
#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace tovik::answer {
namespace {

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
    _query = new ui::TovikText(std::move(query), weighted(t.text20, 600), {.maxLines = 2}, this);
    row->addWidget(_query, 1);
    _caret = new AnswerIcon(glyph::expandMore, 24, outlineOf, this);
    row->addWidget(_caret, 0, Qt::AlignTop);
    box()->addLayout(row);
    _count = new ui::TovikText(QString(), weighted(t.text12, 500), {.maxLines = 1}, this);
    box()->addSpacing(8);
    box()->addWidget(_count);
    setOnTap([this] { toggle(); });
    setAccessibleName(_query->text());
    apply();
}

AnswerQueryCard::~AnswerQueryCard() = default;

bool AnswerQueryCard::isExpanded() const {
    return _cubit->state().expanded;
}

void AnswerQueryCard::setInputs(const QString& query, int sourceCount, bool showSourceCount) {
    if (query == _query->text() && sourceCount == _sourceCount && showSourceCount == _showSourceCount) return;
    _query->setText(query);
    _sourceCount = sourceCount;
    _showSourceCount = showSourceCount;
    apply();
}

void AnswerQueryCard::toggle() {
    _cubit->toggleExpanded();
    apply();
}

QString AnswerQueryCard::countText() const {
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
    ui::TovikText::Options o;
    o.maxLines = expanded ? 0 : 2;
    auto* old = _query;
    _query = new ui::TovikText(old->text(), old->style(), o, this);
    static_cast<QHBoxLayout*>(box()->itemAt(0)->layout())->replaceWidget(old, _query);
    old->deleteLater();
    _count->setText(countText());
    _count->setVisible(showsCount());
    updateGeometry();
}

// ---- progress -----------------------------------------------------------------------------------

AnswerProgressPanel::AnswerProgressPanel(QString label, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(28);
    setAccessibleName(label);
    if (!AnswerMotion::reduced()) _timer = startTimer(16);
    setLabel(label);
}

void AnswerProgressPanel::setLabel(const QString& label) {
    if (label == _label && _text) return;
    _label = label;
    setAccessibleName(label);
    const auto& scheme = ui::schemeOf(this);
    shimmer::AppShimmerText::Options o;
    o.text = label;
    o.font = weighted(textStylesOf(parentWidget() ? parentWidget() : this).text14, 500, 1.2).font();
    o.baseColor = variantOf(scheme);
    o.highlightColor = scheme.onSurface;
    delete _text;
    _text = new shimmer::AppShimmerText(o, this);
    _text->setGeometry(28, 4, std::max(0, width() - 28), 20);
    _text->show();
}

void AnswerProgressPanel::timerEvent(QTimerEvent*) {
    _angle = (_angle + 6) % 360;
    update(QRect(0, 0, 24, height()));
    if (_text) _text->setGeometry(28, 4, std::max(0, width() - 28), 20);
}

void AnswerProgressPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ui::schemeOf(this).primary, 2, Qt::SolidLine, Qt::RoundCap));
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
    if (onRetry) {
        auto* retry = ui::TovikAppButton::text(QStringLiteral("Retry"), std::move(onRetry));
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
        auto* card = new AnswerFrame(
            [](const core::ColorScheme& s) {
                return decoration(s.surface, paint::scaleAlpha(outlineVariantOf(s), 0.5), 18);
            },
            QMargins(14, 12, 14, 12), QBoxLayout::LeftToRight, this);
        card->box()->setSpacing(8);
        card->box()->addWidget(new ui::TovikText(_questions[i], weighted(t.text14, 500, 1.35), card), 1);
        card->box()->addWidget(new AnswerIcon(glyph::arrowForward, 18, outlineOf, card), 0, Qt::AlignVCenter);
        card->setOnTap([this, i] { ask(i); });
        card->setAccessibleName(_questions[i]);
        column->addWidget(card);
    }
}

void AnswerRelatedSection::ask(int index) {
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
    const bool placeholder = _isAnswering && _title.isEmpty();
    ui::AppTextStyle st = placeholder ? t.text14 : weighted(t.text14, 600);
    auto* titleText = new ui::TovikText(shownTitle(), st, {.maxLines = 1}, this);
    if (placeholder) {
        QFont f = titleText->font();
        f.setItalic(true);
        titleText->setFont(f);
    }
    row->addWidget(titleText, 1);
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

QString AnswerExpandableCard::shownTitle() const {
    if (!_isAnswering || !_title.isEmpty()) {
        if (!_title.isEmpty()) return _title;
        return _isCanvas ? QStringLiteral("Canvas Document") : QStringLiteral("Deep Research Report");
    }
    return QStringLiteral("Analyzing and generating research...");
}

}  // namespace tovik::answer
