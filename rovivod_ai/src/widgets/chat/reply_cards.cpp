/*
 * Builds the two cards a chat reply uses to wait for the user: one asks for a permission, the
 * other offers options. Each has an open form and a compact settled form, chosen by the data the
 * card was given. A click only calls the callback; neither card marks itself answered, so the
 * settled form needs data that carries the answer. Colours are fixed while building, so a theme
 * change rebuilds the contents from the kept data on a later turn of the event loop. The option
 * card places its form by hand and reports heights in between while it animates to a new one.
 */
#include "rovivod_ai/src/widgets/chat/reply_cards.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/visible_text.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// A Material glyph as a label: the cards draw icons, never emoji, which the system font may lack
// or colour on its own.
QLabel* glyph(char32_t codePoint, int px, QColor color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(ui::iconPixmap(ui::TovikIcon::material(codePoint), px, color, parent->devicePixelRatioF()));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A glyph before a text, as one row.
QHBoxLayout* glyphRow(char32_t codePoint, int px, QColor color, QLabel* text, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top, so the icon stays beside the first line when the text wraps. It must
    // remain the first item: buildPending() reaches it through itemAt(0).
    row->addWidget(glyph(codePoint, px, color, parent), 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return row;
}

// Gives either card its border and background. The id selector keeps the border off the labels
// inside, and the attribute is needed because a QWidget subclass does not paint a style sheet
// background on its own. Calling it again replaces the colours.
void frame(QWidget* w, const core::ColorScheme& scheme) {
    w->setObjectName(u"replyCard"_s);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(u"#replyCard { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
        scheme.surface.name(), scheme.outlineVariant.name()));
}

// The button shows an icon only, so the tooltip and the accessible name carry its meaning. Each
// card connects the click to its own answer.
QToolButton* dismissButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(ChatIcons::close), 18,
                                    core::ThemeScope::refOf(parent)->scheme.onSurfaceVariant,
                                    parent->devicePixelRatioF())));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(u"Dismiss"_s);
    b->setAccessibleName(u"Dismiss"_s);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The height of 34 belongs to the radius of 17 in the styles passed in: exactly half, which gives
// round ends. A lower button would need a smaller radius, or Qt would draw square corners.
QPushButton* answerButton(const QString& text, const QString& style, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFixedHeight(34);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    return b;
}

}  // namespace

// The space is part of the match and case counts: "ls -la" is a command, while "lsof", "LS -la"
// and a bare "ls" are not.
bool isShellCommand(const QString& text) {
    return text.startsWith(u"ls "_s) || text.startsWith(u"dir "_s);
}

bool isCommandCategory(const QString& category) {
    return category == u"Command"_s || category == u"Application"_s;
}

// Puts a zero-width space into unbroken runs so that a label can wrap them. With a run of 4,
// "abcdefghij" becomes "abcd", "efgh" and "ij" with an invisible break between them. `run` must be
// above zero, since it is also a divisor.
QString breakable(const QString& text, int run) {
    QString out;
    out.reserve(text.size() + text.size() / run);
    int held = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            // White space already lets the line wrap, so the count starts over and words no longer
            // than `run` stay as they are.
            held = 0;
        } else if (++held > run && !c.isLowSurrogate()) {
            // A break is never put before a low surrogate, as that would split one character in
            // two; it waits for the next character instead. The character after the break is the
            // first of the new run, so the count goes on from 1.
            out += QChar(0x200B);
            held = 1;
        }
        out += c;
    }
    return out;
}

// Cuts by lines first, then by characters, so one very long line is shortened as well as many
// short ones. The mark added at the end comes on top of kDetailChars.
QString cappedDetail(const QString& detail) {
    QStringList lines = detail.split(u'\n');
    bool cut = false;
    if (lines.size() > kDetailLines) {
        lines = lines.mid(0, kDetailLines);
        cut = true;
    }
    QString out = lines.join(u'\n');
    if (out.size() > kDetailChars) {
        out.truncate(kDetailChars);
        cut = true;
    }
    // A detail within both limits comes back unchanged; buildPending() compares the result with
    // its input to decide whether "Show all" is needed.
    return cut ? out + u" …"_s : detail;
}

QString settledPermissionLabel(PermissionDecision decision) {
    switch (decision) {
        case PermissionDecision::allowOnce:
            return u"Allowed once"_s;
        case PermissionDecision::alwaysAllow:
            return u"Always allowed"_s;
        case PermissionDecision::never:
            return u"Rejected"_s;
        case PermissionDecision::pending:
            break;
    }
    // Reached for a pending decision. Without a default case, a compiler that checks enum switches
    // can point out a new decision that has no label.
    return u"Waiting"_s;
}

AgentPermissionCard::AgentPermissionCard(const AgentPermissionRequest& request, OnDecision onDecision,
                                         QWidget* parent)
    : QWidget(parent), _request(request), _onDecision(std::move(onDecision)) {
    build();
}

// Used for the first build and for each rebuild. It deletes the children at once, so it must not
// run from inside an event of one of them; event() defers it with a timer for that reason among
// others.
void AgentPermissionCard::build() {
    // A widget keeps the layout it has and refuses a second one, so the old one goes before
    // buildPending() or buildSettled() installs its own. Deleting a layout leaves its widgets
    // alive, hence the next step.
    delete layout();
    // Direct children only: deeper ones are deleted by their parents, and listing them too would
    // delete them twice.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    _settled = false;
    frame(this, core::ThemeScope::refOf(this)->scheme);
    if (_request.decision == PermissionDecision::pending)
        buildPending(_request);
    else
        buildSettled(_request);
}

// The timer is bound to the card, so a card destroyed before the timer fires is not rebuilt.
bool AgentPermissionCard::event(QEvent* event) {
    // Its colours are fixed when built: a theme change builds it anew, once every widget heard of it.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] { build(); });
    return QWidget::event(event);
}

// Lays out, from top to bottom, the category with the dismiss button, the title, an optional
// notice, the box with path and detail, the description and the three answers. Parts without
// content are left out rather than shown empty.
void AgentPermissionCard::buildPending(const AgentPermissionRequest& request) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const QColor accent = AgentMessageAccent::colorOf(this);
    // Everything shown may come from the agent or a page: characters that would hide or reorder text
    // show as escapes.
    const QString path = visible::escaped(request.targetPath.value_or(QString()));
    const QString detail = visible::escaped(request.actionDescription.value_or(QString()), true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* badge = glyph(ChatIcons::folderOpen, 16, accent, this);
    badge->setObjectName(u"cardBadge"_s);
    badge->setFixedSize(26, 26);
    // HexArgb keeps the alpha in the colour text; a plain name() would drop it and paint the tint
    // at full strength.
    badge->setStyleSheet(
        u"background: %1; border-radius: 7px;"_s.arg(paint::withAlpha(accent, 0.14).name(QColor::HexArgb)));
    header->addWidget(badge);
    auto* category = plainLabel(visible::escaped(request.category), 12, scheme.onSurfaceVariant, this, true);
    category->setObjectName(u"cardCategory"_s);
    header->addWidget(category, 1);
    auto* dismiss = dismissButton(this);
    // Dismissing is an answer, not a postponement: it sends the same decision as the Never button.
    connect(dismiss, &QToolButton::clicked, this, [this] { _onDecision(PermissionDecision::never); });
    header->addWidget(dismiss);
    column->addLayout(header);
    auto* title = plainLabel(visible::escaped(request.title), 16, scheme.onSurface, this, true);
    title->setObjectName(u"cardTitle"_s);
    column->addWidget(title);
    if (request.notice) {
        auto* notice = plainLabel(visible::escaped(*request.notice), 12, scheme.error, this, true);
        notice->setObjectName(u"cardNotice"_s);
        column->addLayout(glyphRow(ChatIcons::warning, 15, scheme.error, notice, this));
    }

    if (!path.isEmpty() || !detail.isEmpty()) {
        auto* box = new QWidget(this);
        box->setObjectName(u"detailBox"_s);
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(
            u"#detailBox { border: 1px solid %1; border-radius: 10px; }"_s.arg(scheme.outlineVariant.name()));
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(12, 10, 12, 10);
        b->setSpacing(6);
        if (!path.isEmpty()) {
            // The short name is taken from the escaped path, so this heading shows the same
            // escapes as the full path below it.
            auto* name = plainLabel(FolderPath::label(path), 13, scheme.onSurface, box, true);
            name->setWordWrap(false);
            auto* full = plainLabel(path, 12, scheme.onSurfaceVariant, box);
            full->setObjectName(u"cardPath"_s);
            full->setWordWrap(true);  // the whole path, never cut off
            QHBoxLayout* row = glyphRow(ChatIcons::folder, 16, accent, name, box);
            row->itemAt(0)->widget()->setObjectName(u"cardPathIcon"_s);
            b->addLayout(row);
            b->addWidget(full);
        }
        if (!detail.isEmpty()) {
            auto* d = plainLabel(detail, 12, scheme.onSurfaceVariant, box);
            d->setObjectName(u"cardDetail"_s);
            // Either sign is enough: a detail that begins like a listing command, or a request
            // whose category says so. The category is compared in its raw form, not as escaped for
            // display.
            if (isShellCommand(detail) || isCommandCategory(request.category)) {
                d->setObjectName(u"shellCommand"_s);
                d->setFont(QFont(u"monospace"_s, 9));
                d->setTextInteractionFlags(Qt::TextSelectableByMouse);
                d->setStyleSheet(u"background: %1; border-radius: 6px; padding: 6px;"_s.arg(
                    paint::withAlpha(scheme.onSurface, 0.05).name(QColor::HexArgb)));
            }
            // A long detail shows its start, and "Show all" the rest: a payload is never pushed out
            // of sight below a wall of lines.
            const QString shortened = cappedDetail(detail);
            // The detail is capped before the breaks go in, so the invisible characters neither
            // count towards the limit nor make the comparison below see a difference.
            d->setText(breakable(shortened));
            if (shortened != detail) {
                auto* more = new QPushButton(u"Show all"_s, box);
                more->setObjectName(u"showAll"_s);
                more->setFlat(true);
                more->setCursor(Qt::PointingHandCursor);
                // The full detail is copied into the handler, while the label and the button are
                // held as pointers; both belong to the same box and are deleted with it.
                connect(more, &QPushButton::clicked, this, [d, more, detail] {
                    // The button's own text is the state: "Show all" means the detail is shortened
                    // now. Changing that wording means changing it here, in the line that sets it
                    // and where the button is created.
                    const bool expand = more->text() == u"Show all"_s;
                    d->setText(breakable(expand ? detail : cappedDetail(detail)));
                    more->setText(expand ? u"Show less"_s : u"Show all"_s);
                });
                b->addWidget(d);
                b->addWidget(more, 0, Qt::AlignLeft);
            } else {
                b->addWidget(d);
            }
        }
        column->addWidget(box);
    }
    if (!request.description.isEmpty() && request.description != detail)
        column->addWidget(plainLabel(request.description, 12, scheme.onSurfaceVariant, this));

    auto* buttons = new QWidget(this);
    auto* flow = new ui::FlowLayout(buttons, 8, 8);
    flow->setAlignment(Qt::AlignRight);
    auto* never = answerButton(
        u"Never"_s,
        u"QPushButton { border: none; padding: 0 14px; color: %1; background: transparent; }"_s.arg(
            scheme.onSurfaceVariant.name()),
        buttons);
    auto* always =
        answerButton(u"Always allow"_s,
                     u"QPushButton { border: 1px solid %1; border-radius: 17px; padding: 0 16px; color: %2; "
                     "background: transparent; }"_s.arg(scheme.outline.name(), scheme.onSurface.name()),
                     buttons);
    auto* once =
        answerButton(u"Allow once"_s,
                     u"QPushButton { border: none; border-radius: 17px; padding: 0 16px; color: white; "
                     "background: %1; }"_s.arg(accent.name()),
                     buttons);
    connect(never, &QPushButton::clicked, this, [this] { _onDecision(PermissionDecision::never); });
    connect(always, &QPushButton::clicked, this, [this] { _onDecision(PermissionDecision::alwaysAllow); });
    connect(once, &QPushButton::clicked, this, [this] { _onDecision(PermissionDecision::allowOnce); });
    flow->addWidget(never);
    flow->addWidget(always);
    flow->addWidget(once);
    column->addWidget(buttons);
}

// The compact form for a decision already made: badge, name and a pill with the outcome. It has no
// buttons, so it never calls the callback.
void AgentPermissionCard::buildSettled(const AgentPermissionRequest& request) {
    _settled = true;
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const bool refused = request.decision == PermissionDecision::never;
    // A refusal colours both pill and badge as an error. Otherwise the pill takes the primary
    // colour and the badge the message accent, which may differ.
    const QColor pill = refused ? scheme.error : scheme.primary;
    const QColor icon = refused ? scheme.error : AgentMessageAccent::colorOf(this);
    const QString path = visible::escaped(request.targetPath.value_or(QString()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* badge = glyph(refused ? ChatIcons::folderOff : ChatIcons::folder, 17, icon, this);
    badge->setObjectName(u"settledBadge"_s);
    badge->setFixedSize(30, 30);
    badge->setStyleSheet(
        u"background: %1; border-radius: 8px;"_s.arg(paint::withAlpha(icon, 0.12).name(QColor::HexArgb)));
    row->addWidget(badge);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // The folder names the card when there is a path; without one the title of the request stands
    // in and the second line is left out.
    auto* title = plainLabel(path.isEmpty() ? visible::escaped(request.title) : FolderPath::label(path), 13,
                             scheme.onSurface, this, true);
    title->setWordWrap(false);
    text->addWidget(title);
    if (!path.isEmpty()) {
        auto* full = plainLabel(path, 12, scheme.onSurfaceVariant, this);
        full->setWordWrap(false);
        text->addWidget(full);
    }
    row->addLayout(text, 1);
    auto* status = new QWidget(this);
    status->setObjectName(u"settledPill"_s);
    status->setAttribute(Qt::WA_StyledBackground);
    // Qt draws square corners when the radius passes half the height: the height is fixed to keep
    // the pill round.
    status->setFixedHeight(24);
    // The radius of 11 stays below 12, half the fixed height.
    status->setStyleSheet(
        u"#settledPill { background: %1; border: 1px solid %2; border-radius: 11px; }"_s.arg(
            paint::withAlpha(pill, 0.10).name(QColor::HexArgb),
            paint::withAlpha(pill, 0.28).name(QColor::HexArgb)));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(8, 0, 10, 0);
    statusRow->setSpacing(4);
    statusRow->addWidget(glyph(refused ? ChatIcons::close : ChatIcons::check, 14, pill, status));
    auto* statusText = plainLabel(settledPermissionLabel(request.decision), 12, pill, status, true);
    statusText->setWordWrap(false);
    statusRow->addWidget(statusText);
    row->addWidget(status, 0, Qt::AlignVCenter);
}

namespace {

// Sizes are in pixels to match the pixel arithmetic of the tile. sizeHint() and paintEvent() must
// ask for the same size and weight, or the label is measured in one font and drawn in another.
QFont sizedFont(const QFont& base, int px, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

}  // namespace

// One option, painted by hand and tappable over its whole area. It reports only the tap; the card
// that creates it supplies the id.
OptionItemTile::OptionItemTile(AgentPromptOption option, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _option(std::move(option)), _onTap(std::move(onTap)) {
    _option.label = visible::escaped(_option.label);  // shown only; the answer sends the id
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(_option.code + u' ' + _option.label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    installEventFilter(new ui::TapFilter(this, [this] {
        if (_onTap) _onTap();
    }));
}

// Width is left margin 12, badge 26, gap 10, label and right margin 12. With a label 100 wide that
// is 160, and paintEvent() then leaves exactly 160 - 60 = 100 for the text. Height is the taller
// of badge and label plus 10 above and below.
QSize OptionItemTile::sizeHint() const {
    const QFontMetrics label(sizedFont(font(), 14, QFont::Medium));
    return {12 + 26 + 10 + label.horizontalAdvance(_option.label) + 12, std::max(26, label.height()) + 20};
}

void OptionItemTile::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the one pixel wide border lies on whole pixels and is not
    // cut at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(paint::withAlpha(scheme.outline, _hovered ? 0.50 : 0.20), 1));
    p.setBrush(_hovered ? paint::withAlpha(scheme.surfaceContainerHighest, 0.40) : QColor(Qt::transparent));
    p.drawRoundedRect(box, 10, 10);
    const QRectF badge(12, (height() - 26) / 2.0, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(_hovered ? scheme.surfaceContainerHighest
                        : paint::withAlpha(scheme.surfaceContainerHighest, 0.65));
    p.drawRoundedRect(badge, 7, 7);
    p.setFont(sizedFont(font(), 12, QFont::Bold));
    p.setPen(paint::withAlpha(scheme.onSurfaceVariant, 0.85));
    p.drawText(badge, Qt::AlignCenter, _option.code);
    p.setFont(sizedFont(font(), 14, QFont::Medium));
    p.setPen(scheme.onSurface);
    // The text starts 10 after the badge, and the 22 taken off are that gap plus the right margin
    // of 12. These numbers must change together with sizeHint().
    const QRectF text(badge.right() + 10, 0, width() - badge.right() - 22, height());
    // A label too long for the tile loses its middle, so its start and its end both stay readable.
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(p.font()).elidedText(_option.label, Qt::ElideMiddle, int(text.width())));
}

void OptionItemTile::enterEvent(QEnterEvent*) {
    _hovered = true;
    update();
}

void OptionItemTile::leaveEvent(QEvent*) {
    _hovered = false;
    update();
}

AgentOptionPromptCard::AgentOptionPromptCard(const AgentOptionPrompt& prompt, OnSelected onSelected,
                                             QWidget* parent)
    : QWidget(parent), _onSelected(std::move(onSelected)), _resize(new QVariantAnimation(this)) {
    frame(this, core::ThemeScope::refOf(this)->scheme);
    _resize->setObjectName(u"promptResize"_s);
    _resize->setDuration(240);
    _resize->setStartValue(0.0);
    _resize->setEndValue(1.0);
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    _resize->setEasingCurve(easeInOut);
    // Each step makes the parent layout ask for the height again, which is what moves the card.
    // The call on finish lets it settle on heightForWidth() without the animation.
    connect(_resize, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
    connect(_resize, &QVariantAnimation::finished, this, [this] { updateGeometry(); });
    build(prompt);
}

// Shows another prompt, or the same one once answered. The callback is replaced even if the prompt
// is equal; the tiles look it up when tapped, so the existing form uses the new one without a
// rebuild.
void AgentOptionPromptCard::setPrompt(const AgentOptionPrompt& prompt, OnSelected onSelected) {
    _onSelected = std::move(onSelected);
    if (prompt == _prompt) return;
    // Measured before the form is replaced. If a resize is still running this is the height in
    // between, so a second change goes on from what is on screen instead of jumping.
    const int shown = heightForWidth(width());
    replaceForm(prompt);
    _resize->stop();
    // A hidden card, or one whose height stays the same, takes its new form without animating.
    if (isVisible() && shown != formHeight(width())) {
        _fromHeight = shown;
        _resize->start();
    }
    updateGeometry();
}

void AgentOptionPromptCard::replaceForm(const AgentOptionPrompt& prompt) {
    // The old form may be running the tap that led here: it goes once that has returned.
    _form->removeEventFilter(this);
    // The old form lives until the event loop deletes it, so it is hidden now to keep it from
    // showing along with the new one.
    _form->hide();
    _form->deleteLater();
    // The tiles go with the old form, so their pointers are dropped here. The chosen option is
    // cleared because build() sets it only for an answered prompt and falls back to the first
    // option only while it is empty.
    _tiles.clear();
    _chosen.reset();
    build(prompt);
}

bool AgentOptionPromptCard::event(QEvent* event) {
    // Its colours are fixed when built: a theme change builds the form anew, once every widget
    // heard of it.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] {
            // The border and background belong to the card, not to the form, so they are renewed
            // separately.
            frame(this, core::ThemeScope::refOf(this)->scheme);
            replaceForm(_prompt);
            updateGeometry();
        });
    return QWidget::event(event);
}

// The natural height of the form at a width. Wrapping labels make it depend on the width; a form
// without any has one fixed height.
int AgentOptionPromptCard::formHeight(int width) const {
    return _form->hasHeightForWidth() ? _form->heightForWidth(width) : _form->sizeHint().height();
}

// Going from 300 to a form of 120, halfway through the curve gives 300 + (120 - 300) * 0.5 = 210.
// The target is worked out anew on each call, so a width change during the animation is taken into
// account.
int AgentOptionPromptCard::heightForWidth(int width) const {
    const int target = formHeight(width);
    if (_resize->state() != QAbstractAnimation::Running) return target;
    // Between the two forms, top left fixed: the new form is cut off or uncovered at the bottom.
    return qRound(_fromHeight + (target - _fromHeight) * _resize->currentValue().toDouble());
}

// The height belongs to the width the card has now; the form's preferred width is used only while
// the card has none.
QSize AgentOptionPromptCard::sizeHint() const {
    const int w = _form->sizeHint().width();
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

// The minimum height equals the height wanted at this moment, so a layout has no room to squeeze
// the form and still follows the animation.
QSize AgentOptionPromptCard::minimumSizeHint() const {
    return {_form->minimumSizeHint().width(),
            heightForWidth(width() > 0 ? width() : _form->sizeHint().width())};
}

// The form gets its full height even while the card is lower or higher, so its contents stay still
// during the animation.
void AgentOptionPromptCard::resizeEvent(QResizeEvent*) {
    _form->setGeometry(0, 0, width(), formHeight(width()));
}

// The card has no layout of its own, so nobody else would resize the form when its contents ask
// for it. The event is passed on, and the form still handles it itself.
bool AgentOptionPromptCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _form && event->type() == QEvent::LayoutRequest) {
        _form->setGeometry(0, 0, width(), formHeight(width()));
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

// Creates a new form and overwrites the pointer to the old one, so once a form exists it must be
// called through replaceForm(). The prompt is kept for the equality check in setPrompt() and for
// theme rebuilds.
void AgentOptionPromptCard::build(const AgentOptionPrompt& prompt) {
    _prompt = prompt;
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    _form = new QWidget(this);
    _form->installEventFilter(this);
    // Runs on every way out, the early returns included, so the form is measured only after its
    // contents are in. It must be shown explicitly: a child added to a visible parent stays
    // hidden, and no layout here would show it.
    const auto place = qScopeGuard([this] {
        _form->setGeometry(0, 0, width(), formHeight(width()));
        _form->show();
    });
    // An empty selected id counts as answered too.
    const bool answered = prompt.selectedOptionId.has_value();
    auto* column = new QVBoxLayout(_form);
    column->setContentsMargins(16, answered ? 14 : 18, 16, answered ? 14 : 18);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(visible::escaped(prompt.title), 16, scheme.onSurface, _form, true), 1);
    if (!answered) {
        auto* dismiss = dismissButton(_form);
        // Dismissing travels through the same callback as an answer, with a reserved value in
        // place of an option id, so the receiver has to tell the two apart.
        connect(dismiss, &QToolButton::clicked, this,
                [this] { _onSelected(QString::fromUtf16(kFolderChoiceDismissed)); });
        header->addWidget(dismiss);
    }
    column->addLayout(header);
    if (!answered) {
        if (prompt.subtitle && !prompt.subtitle->isEmpty())
            column->addWidget(plainLabel(visible::escaped(*prompt.subtitle), 14,
                                         paint::withAlpha(scheme.onSurfaceVariant, 0.85), _form));
        for (const AgentPromptOption& option : prompt.options) {
            // The handler keeps its own copy of the id, since the option it came from may be gone
            // by the time of the tap.
            const QString id = option.id;
            auto* tile = new OptionItemTile(
                option, [this, id] { _onSelected(id); }, _form);
            _tiles << tile;
            column->addWidget(tile);
        }
        return;
    }
    // The first option with the selected id wins if two share it.
    for (const AgentPromptOption& o : prompt.options) {
        if (o.id == *prompt.selectedOptionId) {
            _chosen = o;
            break;
        }
    }
    // An id that matches no option falls back to the first one. With no options at all the settled
    // card shows just its title.
    if (!_chosen && !prompt.options.isEmpty()) _chosen = prompt.options.front();
    if (!_chosen) {
        return;
    }
    // The answer: its code on a primary tint, its label and a check.
    auto* row = new QWidget(_form);
    row->setObjectName(u"chosenOption"_s);
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(u"#chosenOption { border: 1px solid %1; border-radius: 10px; }"_s.arg(
        paint::withAlpha(scheme.outline, 0.20).name(QColor::HexArgb)));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    auto* code = plainLabel(_chosen->code, 12, scheme.primary, row, true);
    code->setAlignment(Qt::AlignCenter);
    code->setFixedSize(26, 26);
    code->setStyleSheet(u"background: %1; border-radius: 7px;"_s.arg(
        paint::withAlpha(scheme.primary, 0.15).name(QColor::HexArgb)));
    h->addWidget(code);
    auto* text = plainLabel(_chosen->label, 14, scheme.onSurface, row, true);
    h->addWidget(text, 1);
    h->addWidget(glyph(ChatIcons::check, 18, scheme.primary, row));
    column->addWidget(row);
}

}  // namespace tovik::rovivod_ai::chat
