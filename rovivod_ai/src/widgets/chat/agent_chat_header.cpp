/*
 * Builds one row of widgets in the constructor, then changes its content through setInputs, which
 * ignores inputs equal to the last and otherwise passes them on to the avatar, name, pill and
 * indexing controls. Clicks go the other way, to the callbacks in _actions. Theme colours take
 * their own path: restyle reads them at construction and again on a theme event, while the pill
 * gets its colour with the status. StatusPill and ElidingLabel are local types, so the header
 * holds them as QWidget and QLabel and casts back where it needs their own methods.
 */
#include "rovivod_ai/src/widgets/chat/agent_chat_header.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/presentation/workspace/workspace_panel_rules.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::rovivod_ai {

namespace {

// The status pill: a tinted capsule with a dot and the label, both in the status colour; a change
// of status fades the colour over 250 ms.
class StatusPill : public QWidget {
  public:
    explicit StatusPill(QWidget* parent) : QWidget(parent), _fade(new QVariantAnimation(this)) {
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        _fade->setDuration(250);
        connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _shown = v.value<QColor>();
            update();
        });
    }
    // The label changes at once and only the colour fades. An empty label marks the first status,
    // which takes its colour directly because _shown holds no valid colour to fade from.
    void setStatus(const workspace::HeaderStatus& s) {
        const QColor target = QColor::fromRgba(s.color);
        const bool first = _label.isEmpty();
        _label = s.label;
        setAccessibleName(s.label);
        updateGeometry();
        if (first) {
            _shown = target;
        } else if (target != _target) {
            // Starting from _shown, not from the old target, lets a change in mid-fade carry on
            // from the colour on screen instead of jumping. An unchanged target never gets here,
            // so it leaves a running fade alone.
            _fade->stop();
            _fade->setStartValue(_shown);
            _fade->setEndValue(target);
            _fade->start();
        }
        _target = target;
        update();
    }
    const QString& label() const { return _label; }
    // Padding 8, dot 6, gap 6, text, padding 8: a label 60 px wide gives 88 by 20. paintEvent uses
    // the same offsets (dot from 8 to 14, text from 20), so the two must change together.
    QSize sizeHint() const override { return {8 + 6 + 6 + fontMetrics().horizontalAdvance(_label) + 8, 20}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::withAlpha(_shown, 0.12));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setBrush(_shown);
        p.drawEllipse(QPointF(8 + 3, height() / 2.0), 3, 3);
        p.setPen(_shown);
        p.drawText(QRectF(8 + 6 + 6, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
    }

  private:
    QVariantAnimation* _fade;
    QString _label;
    // _shown is the colour on screen, possibly midway in a fade; _target is the one it is heading
    // for.
    QColor _shown, _target;
};

// One line, cut with an ellipsis at the width it is given; shorter forms, when it has them, stand
// in first, the first one that fits.
class ElidingLabel : public QLabel {
  public:
    using QLabel::QLabel;
    void setShorterTexts(const QStringList& shorter) {
        _shorter = shorter;
        update();
    }
    // Tries the full text, then the shorter forms in the order given, so they must run from
    // longest to shortest. With forms 180, 60 and 25 px wide, a label 100 wide shows the second,
    // and one 20 wide shows the third cut with an ellipsis.
    QString shownText() const {
        const QFontMetrics metrics = fontMetrics();
        for (const QString& form : QStringList{text()} + _shorter)
            if (metrics.horizontalAdvance(form) <= width()) return form;
        return metrics.elidedText(_shorter.isEmpty() ? text() : _shorter.last(), Qt::ElideRight, width());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QString shown = shownText();
        p.drawText(rect(), int(alignment()), shown);
        // A cut text is whole in the tooltip, as letters (tooltips would read markup).
        const QString tip =
            shown == text() ? QString() : QStringLiteral("<p>%1</p>").arg(text().toHtmlEscaped());
        // Compared first because this runs on each paint and setToolTip sends a change event even
        // for the same text.
        if (toolTip() != tip) setToolTip(tip);
    }

  private:
    QStringList _shorter;
};

QPushButton* textButton(const QString& label, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(24);
    return b;
}

// The selectors name QPushButton, so another kind of button would stay uncoloured. The text colour
// is written without alpha, while the hover fill needs the HexArgb form to keep its 0.1.
void colourTextButton(QAbstractButton* b, QColor color) {
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0 8px;"
                       " font-size: 10px; font-weight: 600; border-radius: 6px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(color.name(), paint::withAlpha(color, 0.1).name(QColor::HexArgb)));
}

// Goes through the palette because ElidingLabel paints with WindowText itself and would not see a
// style sheet's colour rule as such.
void colourText(QLabel* label, QColor color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

}  // namespace

AgentChatHeader::AgentChatHeader(AgentChatHeaderActions actions, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("agent-chat-header"));
    setFixedHeight(64);
    auto* row = new QHBoxLayout(this);
    // The bottom pixel is left free for the divider that paintEvent draws there.
    row->setContentsMargins(20, 0, 20, 1);
    row->setSpacing(0);
    auto* back = new QToolButton(this);
    back->setText(QStringLiteral("\u2039"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    _back = back;
    _back->hide();
    row->addWidget(_back);
    row->addSpacing(0);
    _avatar = new AgentAvatarTile(AgentAvatarInputs{}, 38, 11, this);
    row->addWidget(_avatar);
    row->addSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    // A long name gives way to the status pill and the buttons, cut with an ellipsis.
    _name = new ElidingLabel(this);
    _name->setTextFormat(Qt::PlainText);
    // A one-line QLabel otherwise asks for its whole text as minimum width, so the name could not
    // shrink and would never be cut.
    _name->setMinimumWidth(48);
    QFont nf = _name->font();
    nf.setPixelSize(16);
    nf.setBold(true);
    _name->setFont(nf);
    nameRow->addWidget(_name);
    _pill = new StatusPill(this);
    nameRow->addWidget(_pill, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    _subtitle = new QLabel(QString::fromLatin1(workspace::kHeaderSubtitle), this);
    _subtitle->setTextFormat(Qt::PlainText);
    QFont sf = _subtitle->font();
    sf.setPixelSize(12);
    _subtitle->setFont(sf);
    texts->addWidget(_subtitle);
    row->addLayout(texts);
    // The indexing line takes all the width the left group leaves (right-aligned); a stretch
    // beside it took half of that, and the line was cut to "In..." at 800 wide.
    _indexing = new ElidingLabel(this);
    _indexing->setTextFormat(Qt::PlainText);
    _indexing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignored keeps the length of the line out of the layout's sums: the label takes what is left
    // over, and a long line cannot push the buttons aside.
    _indexing->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _indexing->setMinimumWidth(0);
    QFont xf = _indexing->font();
    xf.setPixelSize(10);
    _indexing->setFont(xf);
    row->addWidget(_indexing, 1);
    _pauseResume = textButton(QStringLiteral("Pause"), this);
    _cancel = textButton(QStringLiteral("Cancel"), this);
    row->addWidget(_pauseResume);
    row->addWidget(_cancel);
    auto* more = new QToolButton(this);
    more->setText(QStringLiteral("\u22EF"));
    more->setToolTip(QStringLiteral("More Options"));
    more->setAccessibleName(QStringLiteral("More Options"));
    more->setAutoRaise(true);
    more->setCursor(Qt::PointingHandCursor);
    more->setFixedSize(32, 32);
    _more = more;
    // Has to come after the back button, subtitle, indexing line, both text buttons and _more
    // exist, since it styles them all.
    restyle();
    row->addWidget(_more);
    connect(_back, &QAbstractButton::clicked, this, [this] {
        if (_actions.back) _actions.back();
    });
    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_actions.moreOptions) _actions.moreOptions();
    });
    connect(_pauseResume, &QAbstractButton::clicked, this, [this] {
        // Chosen at the click, so one button serves both actions without being reconnected. An
        // unset callback makes the click do nothing.
        const auto& f = _inputs.isIndexingPaused ? _actions.resume : _actions.pause;
        if (f) f();
    });
    connect(_cancel, &QAbstractButton::clicked, this, [this] {
        if (_actions.cancel) _actions.cancel();
    });
    setInputs(AgentChatHeaderInputs{});
    _inputs.agent.id = QStringLiteral("\x01");  // the first real inputs always apply
}

// isVisible also depends on the parents, so this is empty while the header itself is not on
// screen, even during indexing.
QString AgentChatHeader::indexingShown() const {
    return _indexing->isVisible() ? static_cast<const ElidingLabel*>(_indexing)->shownText() : QString();
}

QString AgentChatHeader::statusLabel() const {
    return static_cast<StatusPill*>(_pill)->label();
}

void AgentChatHeader::setInputs(const AgentChatHeaderInputs& in) {
    if (in == _inputs) return;
    _inputs = in;
    _back->setVisible(in.hasBack);
    _avatar->setInputs(
        {.shape = in.agent.shape, .color = in.agent.color, .size = 24, .actionState = in.state});
    _name->setText(in.agent.name);
    // Drops the previous name's tooltip; ElidingLabel sets a new one when it paints a name that is
    // cut.
    _name->setToolTip(QString());
    static_cast<StatusPill*>(_pill)->setStatus(workspace::headerStatus(in.state));
    // After setStatus, because sizeHint measures the label just set; the fixed size keeps the row
    // from squeezing or stretching the pill.
    _pill->setFixedSize(_pill->sizeHint());
    _indexing->setVisible(in.isIndexing);
    _pauseResume->setVisible(in.isIndexing);
    _cancel->setVisible(in.isIndexing);
    if (in.isIndexing) {
        const QString line = workspace::indexingLine(in.indexingFileCount, in.isIndexingPaused);
        _indexing->setText(line);
        _indexing->setToolTip(line);
        // Too narrow for the line: the count alone, which Pause or Resume beside it explains, else
        // its number, for which room is kept (the agent's name gives way to it).
        const QString number = QString::number(in.indexingFileCount);
        static_cast<ElidingLabel*>(_indexing)->setShorterTexts(
            {workspace::indexingCount(in.indexingFileCount), number});
        // One pixel more than the number needs, so the last of the shorter forms still fits at the
        // minimum width. It is computed again with each count, as 1000 needs more room than 999.
        _indexing->setMinimumWidth(_indexing->fontMetrics().horizontalAdvance(number) + 1);
        _pauseResume->setText(in.isIndexingPaused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    }
}

// Safe to repeat: each call replaces the whole style sheet or palette colour. The name and the
// pill are not touched here.
void AgentChatHeader::restyle() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    _back->setStyleSheet(QStringLiteral("QToolButton { font-size: 22px; border: none; color: %1; }")
                             .arg(scheme.onSurface.name()));
    colourText(_subtitle, scheme.onSurfaceVariant);  // muted, still legible
    colourText(_indexing, scheme.onSurfaceVariant);
    colourTextButton(_pauseResume, scheme.primary);
    colourTextButton(_cancel, scheme.error);
    _more->setStyleSheet(QStringLiteral("QToolButton { font-size: 20px; border: none; color: %1; }")
                             .arg(scheme.onSurfaceVariant.name()));
}

// The event still goes on to QWidget, which also dispatches the paint, resize and mouse events
// that pass through here.
bool AgentChatHeader::event(QEvent* e) {
    if (e->type() == core::ThemeScope::themeChangedEvent()) restyle();
    return QWidget::event(e);
}

void AgentChatHeader::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QPainter p(this);
    p.fillRect(rect(), scheme.surface);
    p.fillRect(QRect(0, height() - 1, width(), 1), paint::withAlpha(scheme.outline, 0.6));
}

}  // namespace tovik::rovivod_ai
