/*
 * Shows one thread as a body that follows its state, with the prompt field above it and a wave
 * backdrop behind. States arrive through the subscription in onState, which rebuilds the body when
 * its kind changes or a failure has to be shown; growth of a streaming answer is left to the
 * workspace, which holds the cubit itself. The page also registers with the shared session as
 * owner of the clear action, and writes the session's visibility flag only while it is that owner.
 */
#include "features/razaravev/presentation/chat/pages/razaravev_chat_page.h"

#include "core/theme/theme_data.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_workspace.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_prompt_field.h"
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"
#include "features/razaravev/presentation/widgets/razaravev_home_views.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovik::razaravev {
namespace {

// The load state wins over the messages: they decide between "empty" and "answer" only when the
// thread is idle.
QString kindOf(const RAzaravevThreadState& s) {
    switch (s.load) {
        case RAzaravevThreadLoad::failure:
            return QStringLiteral("failure");
        case RAzaravevThreadLoad::loading:
            return QStringLiteral("loading");
        case RAzaravevThreadLoad::idle:
            break;
    }
    return s.messages.isEmpty() ? QStringLiteral("empty") : QStringLiteral("answer");
}

}  // namespace

RAzaravevChatPage::RAzaravevChatPage(std::shared_ptr<RAzaravevThreadCubit> thread,
                                     std::shared_ptr<RAzaravevSessionCubit> session, QWidget* parent)
    : QWidget(parent), _thread(std::move(thread)), _session(std::move(session)) {
    setObjectName(QStringLiteral("razaravev-chat-page"));
    // It fills all of its ground itself, so the shell's fill beneath it is skipped rather than
    // painted a second time on every repaint of the chat.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _waves = new RAzaravevWaveBackdrop(false, this);
    _field = new RAzaravevPromptField(
        _thread, _session, [this] { submit(); }, this);
    // Lets eventFilter see the field's layout requests, since no layout manages its geometry.
    _field->installEventFilter(this);
    _session->onClearAnswer = [this] { _thread->clear(); };
    _session->clearAnswerOwner = this;
    // Needs _waves and _field in place, because it positions and stacks them around the new body.
    rebuildBody();
    syncAnswerVisibility();
    // The stream delivers just the new state, so the callback keeps the last one itself for
    // onState to compare.
    auto previous = std::make_shared<RAzaravevThreadState>(_thread->state());
    _states = _thread->stream().listen([this, previous](const RAzaravevThreadState& next) {
        const RAzaravevThreadState before = *previous;
        *previous = next;
        onState(before, next);
    });
}

// Cancels the subscription first, as its callback uses this page. The session's slot is cleared
// only if no other page has taken it over since.
RAzaravevChatPage::~RAzaravevChatPage() {
    _states.cancel();
    if (_session->clearAnswerOwner == this) {
        _session->onClearAnswer = nullptr;
        _session->clearAnswerOwner = nullptr;
        _session->hasVisibleAnswer = false;
    }
}

// An empty argument means the text of the field; blank text sends nothing and leaves the field as
// it is.
void RAzaravevChatPage::submit(const QString& given) {
    const QString text = (given.isEmpty() ? _field->text() : given).trimmed();
    if (text.isEmpty()) return;
    _field->editor()->clearFocus();
    _thread->sendUserMessage(text, _session->state().selectedModelId);
    _field->clear();
}

// Added messages and longer text do not count as a change, so streaming does not rebuild the body.
// A failure is rebuilt even when the kind stays the same, because its error text is fixed in the
// label when that is built.
void RAzaravevChatPage::onState(const RAzaravevThreadState& before, const RAzaravevThreadState& after) {
    const bool changed =
        before.isEmpty() != after.isEmpty() || before.load != after.load || before.error != after.error;
    if (changed) {
        if (kindOf(after) != _kind || after.load == RAzaravevThreadLoad::failure) rebuildBody();
        syncAnswerVisibility();
    }
}

void RAzaravevChatPage::syncAnswerVisibility() {
    const RAzaravevThreadState& s = _thread->state();
    if (_session->clearAnswerOwner == this)
        _session->hasVisibleAnswer = s.load == RAzaravevThreadLoad::idle && !s.messages.isEmpty();
}

void RAzaravevChatPage::rebuildBody() {
    const RAzaravevThreadState& s = _thread->state();
    _kind = kindOf(s);
    // Deferred, because the rebuild may be set off by a click on the old body's own retry button,
    // which has to outlive its signal.
    if (_body) _body->deleteLater();
    if (_kind == QLatin1String("failure")) {
        auto* box = new QWidget(this);
        auto* col = new QVBoxLayout(box);
        col->addStretch(1);
        auto* message = ui::styledLabel(s.error, ui::AppTheme::textStylesOrCompact(this).text14,
                                        ui::schemeOf(this).onSurface, box);
        message->setAlignment(Qt::AlignHCenter);
        message->setObjectName(QStringLiteral("razaravev-thread-error"));
        col->addWidget(message);
        col->addSpacing(16);
        auto* retry = new QPushButton(QStringLiteral("Try again"), box);
        retry->setObjectName(QStringLiteral("razaravev-thread-retry"));
        retry->setFlat(true);
        retry->setCursor(Qt::PointingHandCursor);
        connect(retry, &QPushButton::clicked, this, [this] { _thread->retry(); });
        col->addWidget(retry, 0, Qt::AlignHCenter);
        col->addStretch(1);
        _body = box;
    } else if (_kind == QLatin1String("loading")) {
        _body = new RAzaravevAnswerShimmer(this);
    } else if (_kind == QLatin1String("empty")) {
        _body = new RAzaravevHomeEmpty(this);
    } else {
        _body = new RAzaravevAnswerWorkspace(_thread, this);
    }
    // A body that brought its own object name keeps it; otherwise the kind names it, as in
    // "razaravev-body-failure".
    _body->setObjectName(_body->objectName().isEmpty() ? QStringLiteral("razaravev-body-") + _kind
                                                       : _body->objectName());
    _body->setProperty("bodyKind", _kind);
    // A cross-fade in (240 ms, ease-out cubic).
    auto* fade = new QGraphicsOpacityEffect(_body);
    fade->setOpacity(0);
    _body->setGraphicsEffect(fade);
    auto* anim = new QPropertyAnimation(fade, "opacity", _body);
    anim->setDuration(240);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // Removes the effect after the fade, so later repaints of the body do not go through it. The
    // body is captured by value because _body may point to a newer one by then.
    connect(anim, &QPropertyAnimation::finished, _body, [b = _body] { b->setGraphicsEffect(nullptr); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    _waves->setVisible(_kind == QLatin1String("empty"));
    place();
    _body->show();
    // A new child lies on top of its siblings, so the order is restored: waves below, field above
    // the body.
    _waves->lower();
    _field->raise();
}

// Sizes are clamped at 0 for a window smaller than the insets. At 400 by 600 with a field 50 high,
// the field sits at x 18, y 538 and is 364 wide.
void RAzaravevChatPage::place() {
    const int w = width(), h = height();
    _waves->setGeometry(0, h - RAzaravevWaveBackdrop::kHeight, w, RAzaravevWaveBackdrop::kHeight);
    if (_body) _body->setGeometry(0, 0, w, std::max(0, h - kBodyInset));
    const int fieldH = _field->sizeHint().height();
    _field->setGeometry(18, h - 12 - fieldH, std::max(0, w - 36), fieldH);
}

// A changed size hint of the field arrives as a layout request; placing it again keeps its bottom
// edge 12 pixels above the page's. The event is still passed on.
bool RAzaravevChatPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _field && event->type() == QEvent::LayoutRequest) place();
    return QWidget::eventFilter(watched, event);
}

void RAzaravevChatPage::resizeEvent(QResizeEvent*) {
    place();
}

void RAzaravevChatPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Covers the whole rectangle because an opaque widget gets no background from Qt, and
    // unpainted areas could show stale pixels.
    p.fillRect(rect(), ui::schemeOf(this).surface);
}

}  // namespace tovik::razaravev
