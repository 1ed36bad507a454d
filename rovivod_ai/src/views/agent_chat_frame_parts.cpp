/*
 * Holds the working parts behind the agent chat frame: telling the bloc which chat is in front,
 * laying out the chat area and sending chat requests to the bloc. arrangeAgentChatArea is the
 * entry to the layout. In wide mode it places messages, live panel and browser itself; in narrow
 * mode it hands them to NarrowPaneSwap, if there is one, which puts chat or browser in front and
 * shows the other through PaneThumb. The same widgets are reparented at each switch, so no mode
 * may rely on geometry or inputs left by the other.
 */
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"

#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/browser/browser_pane_rules.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"

#include <QPainter>
#include <QPainterPath>

namespace tovik::rovivod_ai {

namespace {
// Shared by all binders, so a number taken later is higher even when another binder took the
// earlier one.
int gSequence = 0;
}

// ---------------------------------------------------------------- binder

ChatForegroundBinder::ChatForegroundBinder(std::shared_ptr<RovivodAiBloc> bloc, QObject* parent)
    : QObject(parent), _bloc(std::move(bloc)) {}

// The event is added directly, since a timer bound to this object would die with it. It takes a
// fresh number, higher than any this binder used before.
ChatForegroundBinder::~ChatForegroundBinder() {
    const int sequence = ++gSequence;
    ++_generation;
    if (_bloc && !_bloc->isClosed()) _bloc->add(ChatForegroundChanged(std::nullopt, sequence));
}

int ChatForegroundBinder::lastSequence() {
    return gSequence;
}

void ChatForegroundBinder::setAgentId(const QString& agentId) {
    const std::optional<QString> id = agentId.isEmpty() ? std::nullopt : std::optional(agentId);
    // _published lets the first call through even when it carries no agent; the unset _agentId
    // would otherwise look like no change.
    if (_published && id == _agentId) return;
    _published = true;
    _agentId = id;
    publish();
}

// The number is taken now, the event goes out in a later turn of the event loop. Starting from 0,
// calls for a and then b in one turn take 1 and 2, but only the second passes the generation
// check, so the bloc gets b with 2 and nothing for a.
void ChatForegroundBinder::publish() {
    const int generation = ++_generation;
    _sequence = ++gSequence;
    QPointer<ChatForegroundBinder> self(this);
    QTimer::singleShot(0, this, [this, self, generation] {
        if (!self || generation != _generation || !_bloc || _bloc->isClosed()) return;
        _bloc->add(ChatForegroundChanged(_agentId, _sequence));
    });
}

// ---------------------------------------------------------------- thumbnail

PaneThumb::PaneThumb(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("pane-thumb"));
    setCursor(Qt::PointingHandCursor);
    // Milliseconds between snapshots. The timer runs only between showEvent and hideEvent, so a
    // hidden thumbnail costs no grabs.
    _timer.setInterval(300);
    connect(&_timer, &QTimer::timeout, this, [this] { refresh(); });
}

void PaneThumb::setSource(QWidget* source, const QString& label, const QString& accessibleLabel,
                          Qt::Alignment anchor) {
    _source = source;
    _anchor = anchor;
    _label = label;
    setText(label);
    setAccessibleName(accessibleLabel);
    refresh();
}

void PaneThumb::showEvent(QShowEvent*) {
    _timer.start();
    refresh();
}

void PaneThumb::hideEvent(QHideEvent*) {
    _timer.stop();
}

void PaneThumb::refresh() {
    // While the thumbnail is hidden, or its source is missing or has no size, the last frame is
    // kept.
    if (!_source || !isVisible() || _source->width() <= 0 || _source->height() <= 0) return;
    _frame = _source->grab();
    update();
}

void PaneThumb::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The margins leave room at the sides and below for the shadow: three faint rounded
    // rectangles, darkest where they overlap.
    const QRectF r = QRectF(rect()).adjusted(2, 1, -2, -4);
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 12));
        p.drawRoundedRect(r.translated(0, i).adjusted(-i * 0.5, 0, i * 0.5, i * 0.5), 12, 12);
    }
    QPainterPath clip;
    clip.addRoundedRect(r, 12, 12);
    p.setClipPath(clip);
    p.fillRect(r, scheme.surface);
    const double caption = 24;
    const QRectF content(r.left(), r.top(), r.width(), r.height() - caption);
    if (!_frame.isNull()) {
        // Scaled to cover, centred across, the anchored edge kept.
        const QSizeF src = _frame.deviceIndependentSize();
        // The larger ratio fills the area and lets the rest overflow. A 400 x 600 source in 160 x
        // 96 gives 0.4 and is drawn 160 x 240, so 144 px are cut off at the bottom with a top
        // anchor, or at the top with a bottom one.
        const double scale = std::max(content.width() / src.width(), content.height() / src.height());
        const QSizeF drawn = src * scale;
        const double top = (_anchor & Qt::AlignTop) ? content.top() : content.bottom() - drawn.height();
        const QRectF target(content.center().x() - drawn.width() / 2, top, drawn.width(), drawn.height());
        p.save();
        // Intersecting cuts the overflow while keeping the card's rounded clip; replacing the clip
        // would lose the corners.
        p.setClipRect(content, Qt::IntersectClip);
        // The source rectangle is in device pixels, unlike the sizes above, so a high-density grab
        // is drawn whole.
        p.drawPixmap(target, _frame, QRectF(QPointF(0, 0), _frame.size()));
        p.restore();
    }
    p.fillRect(QRectF(r.left(), r.bottom() - caption, r.width(), caption), scheme.surfaceContainerHigh);
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(scheme.onSurface);
    p.drawText(QRectF(r.left() + 10, r.bottom() - caption, r.width() - 20, caption),
               Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(_label, Qt::ElideRight, int(r.width() - 20)));
}

// ---------------------------------------------------------------- swap

NarrowPaneSwap::NarrowPaneSwap(std::shared_ptr<BrowserPanelCubit> cubit, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _thumb(new PaneThumb(this)) {
    setObjectName(QStringLiteral("narrow-pane-swap"));
    _thumb->hide();
    connect(_thumb, &QAbstractButton::clicked, this, [this] { swap(); });
    // The starting state is the baseline: a panel already open or an agent already chosen does not
    // count as a change in react. The cubit is read here, so it must not be null.
    _wasOpen = isOpen();
    _lastAgentId = _cubit->state().agentId;
    QPointer<NarrowPaneSwap> self(this);
    _sub = _cubit->stream().listen([self](const BrowserPanelState& s) {
        if (self) self->onState(s);
    });
}

NarrowPaneSwap::~NarrowPaneSwap() {
    _sub.cancel();
}

void NarrowPaneSwap::setPieces(QWidget* messages, browser_pane::AgentWebBrowserPanel* browser,
                               AgentBrowserLivePanel* live) {
    _messages = messages;
    _browser = browser;
    _live = live;
    for (QWidget* w : {messages, static_cast<QWidget*>(browser), static_cast<QWidget*>(live)})
        if (w && w->parentWidget() != this) w->setParent(this);
    // Taking _wasOpen anew keeps a panel that was open before the pieces arrived from counting as
    // just opened. arrange has to follow, because setParent leaves a widget hidden.
    _wasOpen = isOpen();
    arrange();
}

void NarrowPaneSwap::setScreenshot(const std::optional<QString>& screenshot) {
    const bool before = isOpen();
    _screenshot = screenshot;
    // The front pane is chosen again only when the screenshot opens or closes the browser; a mere
    // new image just needs arrange.
    if (before != isOpen()) react(_cubit->state());
    arrange();
}

bool NarrowPaneSwap::isOpen() const {
    return _cubit->state().session.panelOpen || (_screenshot && !_screenshot->isEmpty());
}

void NarrowPaneSwap::swap() {
    _browserInFront = !_browserInFront;
    arrange();
}

void NarrowPaneSwap::onState(const BrowserPanelState& s) {
    // These three values are what can change the front pane here, so other updates, such as a new
    // width fraction, end at the comparison.
    const std::tuple<bool, QString, bool> key{s.session.panelOpen, s.agentId,
                                              s.session.connectorVerification};
    if (_lastKey && *_lastKey == key) return;
    _lastKey = key;
    react(s);
}

void NarrowPaneSwap::react(const BrowserPanelState& s) {
    const bool open = s.session.panelOpen || (_screenshot && !_screenshot->isEmpty());
    const bool agentChanged = _lastAgentId && *_lastAgentId != s.agentId;
    const bool justOpened = open && !_wasOpen;
    _wasOpen = open;
    _lastAgentId = s.agentId;
    // A connector verification brings an open browser to the front. Without one, a newly opened
    // panel or another agent puts the chat back in front; in other cases the user's last swap
    // stands.
    if (open && s.session.connectorVerification && !_browserInFront) {
        _browserInFront = true;
    } else if ((justOpened || agentChanged) && _browserInFront && !s.session.connectorVerification) {
        _browserInFront = false;
    }
    arrange();
}

void NarrowPaneSwap::resizeEvent(QResizeEvent*) {
    arrange();
}

void NarrowPaneSwap::arrange() {
    const QRect r = rect();
    const bool open = isOpen();
    if (_browser) {
        // Starting from the current inputs keeps the settings this layout has no say in. The
        // chrome is turned on only while the browser is in front, so the thumbnail shows the page
        // without it.
        browser_pane::BrowserPaneInputs in = _browser->inputs();
        in.framed = false;
        in.resizable = false;
        in.showChrome = _browserInFront;
        in.referenceWidth = 0;
        in.cloudScreenshot = _screenshot;
        _browser->setInputs(in);
    }
    // With the browser closed the messages are shown whichever pane was in front. A live panel 60
    // px high in a 500 px area puts them at y 60 with 440 px left.
    if (!open) {
        _thumb->hide();
        if (_browser) _browser->hide();
        int top = 0;
        if (_live && _live->hasContent()) {
            const int h = _live->sizeHint().height();
            _live->setGeometry(0, 0, r.width(), h);
            _live->show();
            top = h;
        } else if (_live) {
            _live->hide();
        }
        if (_messages) {
            _messages->setGeometry(0, top, r.width(), std::max(0, r.height() - top));
            _messages->show();
        }
        return;
    }
    if (_live) _live->hide();
    QWidget* front = _browserInFront ? static_cast<QWidget*>(_browser) : _messages.data();
    QWidget* back = _browserInFront ? _messages.data() : static_cast<QWidget*>(_browser);
    // Both keep their full-size layout; the one behind feeds the thumbnail.
    for (QWidget* w : {front, back})
        if (w) {
            w->setGeometry(r);
            w->show();
        }
    if (back) back->lower();
    if (front) front->raise();
    const auto thumb = browser_pane::shownThumbnail(QSizeF(r.size()));
    // No thumbnail size for this area means no swapping by click, yet both panes keep their
    // layout.
    if (!thumb) {
        _thumb->hide();
        return;
    }
    // The chat keeps its newest messages in view, the page its top.
    _thumb->setSource(back, _browserInFront ? QStringLiteral("Messages") : QStringLiteral("Browser"),
                      _browserInFront ? QStringLiteral("Show messages") : QStringLiteral("Show browser"),
                      _browserInFront ? Qt::AlignBottom : Qt::AlignTop);
    // The thumbnail keeps 12 px from the top and right edges: 100 px wide in a 400 px area, it
    // starts at x 288.
    _thumb->setGeometry(int(r.width() - 12 - thumb->width()), 12, int(thumb->width()), int(thumb->height()));
    _thumb->show();
    _thumb->raise();
}

void arrangeAgentChatArea(const AgentChatArea& p, bool wide, bool shown, double widthFraction,
                          const std::optional<QString>& cloudScreenshot, std::optional<bool>& wasWide) {
    const QRect area = p.area->rect();
    // An empty wasWide differs from both values, so the first call also puts the pieces under the
    // right parent.
    if (wasWide != wide) {
        wasWide = wide;
        if (wide) {
            // Out of the shared pane: the chat column in its host, the pane beside it.
            p.messages->setParent(p.chatHost);
            p.live->setParent(p.chatHost);
            if (p.pane) p.pane->setParent(p.area);
            if (p.swap) p.swap->hide();
        } else if (p.swap) {
            p.swap->setPieces(p.messages, p.pane, p.live);
        }
    }
    int paneWidth = 0;
    if (wide && p.pane) {
        if (shown) {
            // A fraction of 0.4 in 1000 px gives a pane of 400 px at x 600; the clamp holds a
            // fraction outside 0 to 1 within the area.
            paneWidth = std::clamp(int(std::lround(area.width() * widthFraction)), 0, area.width());
            // Built fresh, not from the pane's current inputs, so that what
            // NarrowPaneSwap::arrange set does not carry over.
            browser_pane::BrowserPaneInputs in;
            in.cloudScreenshot = cloudScreenshot;
            in.referenceWidth = area.width();
            p.pane->setInputs(in);
            p.pane->setGeometry(area.width() - paneWidth, 0, paneWidth, area.height());
            p.pane->show();
            p.pane->raise();
        } else {
            p.pane->hide();
        }
    }
    // With card set, the chat pane keeps 8 px free above and below, and at the right only when no
    // browser adjoins it.
    const QMargins inset = p.card ? QMargins(0, 8, paneWidth > 0 ? 0 : 8, 8) : QMargins();
    p.chatPane->setGeometry(QRect(0, 0, area.width() - paneWidth, area.height()).marginsRemoved(inset));
    p.rightPanel->setVisible(wide && !shown);
    // Without a swap this plain column serves the narrow case too. The live panel gives way while
    // the browser is shown.
    if (wide || !p.swap) {
        int top = 0;
        if (p.live->hasContent() && !shown) {
            const int h = p.live->sizeHint().height();
            p.live->setGeometry(0, 0, p.chatHost->width(), h);
            p.live->show();
            top = h;
        } else {
            p.live->hide();
        }
        p.messages->setGeometry(0, top, p.chatHost->width(), std::max(0, p.chatHost->height() - top));
        p.messages->show();
    } else {
        // setPieces handed over the widgets when the mode changed. arrange is called directly
        // because an unchanged size brings no resizeEvent.
        p.swap->setGeometry(p.chatHost->rect());
        p.swap->show();
        p.swap->arrange();
    }
}

// The connections end with context, so bloc, held as a plain pointer, has to live at least as
// long. Sent messages and chosen follow-ups also scroll to the newest; the other requests leave
// the position alone.
void sendChatRequestsTo(RovivodAiBloc* bloc, QWidget* context, chat::MessageComposer* composer,
                        chat::ChatFeed* feed, std::function<void()> toNewest) {
    QObject::connect(composer, &chat::MessageComposer::sendRequested, context,
                     [bloc, toNewest](const QString& text, const QList<ComposerAttachment>& files) {
                         bloc->add(UserMessageSent(text, files));
                         toNewest();
                     });
    QObject::connect(composer, &chat::MessageComposer::stopRequested, context,
                     [bloc] { bloc->add(UserMessageStopRequested()); });
    QObject::connect(
        feed, &chat::ChatFeed::permissionDecided, context,
        [bloc](const QString& id, PermissionDecision d) { bloc->add(PermissionDecisionSubmitted(id, d)); });
    QObject::connect(
        feed, &chat::ChatFeed::optionSelected, context,
        [bloc](const QString& id, const QString& option) { bloc->add(OptionPromptSelected(id, option)); });
    QObject::connect(feed, &chat::ChatFeed::followUpChosen, context, [bloc, toNewest](const QString& q) {
        bloc->add(UserMessageSent(q));
        toNewest();
    });
    QObject::connect(feed, &chat::ChatFeed::loadOlderRequested, context,
                     [bloc] { bloc->add(LoadMoreMessages()); });
}

}  // namespace tovik::rovivod_ai
