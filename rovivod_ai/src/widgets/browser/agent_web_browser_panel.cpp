/*
 * Draws the agent's browser pane and keeps it in step with a BrowserPanelCubit. User input goes to
 * the cubit as calls, and the cubit's stream brings the resulting state to
 * AgentWebBrowserPanel::render, which compares it with the last state and updates the parts whose
 * data changed. Layout choices such as the frame, the chrome and resizing arrive separately
 * through setInputs. Cubit calls that return a task run detached, so no widget waits for one. The
 * handle, its grip and the overlay lie above the content, and the pane restores that stacking
 * whenever it lays itself out.
 */
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"

#include "core/theme/theme_scope.h"
#include "kiv_webview/src/async_wait.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/presentation/browser/browser_pane_rules.h"
#include "rovivod_ai/src/widgets/browser/browser_chrome.h"
#include "rovivod_ai/src/widgets/common/workspace_placeholders.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::rovivod_ai::browser_pane {

namespace {

// Paints a translucent colour over another and returns an opaque result; the alpha of the lower
// colour is ignored. Black at 0.06 over white gives 0 * 0.06 + 1 * 0.94 = 0.94 in each channel.
QColor blend(QColor over, QColor under) {
    const double a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a), over.greenF() * a + under.greenF() * (1 - a),
                            over.blueF() * a + under.blueF() * (1 - a));
}

// Lets an ordinary signal handler start a coroutine without awaiting it; callers pass a short name
// of the action as what.
void detach(QCoro::Task<void> task, const char* what) {
    kiv_webview::runDetached(std::move(task), what);
}

// Used when the session has no active tab. Its id is fixed, so two states without an active tab
// compare as the same tab in render.
BrowserTabState defaultTab() {
    BrowserTabState t;
    t.tabId = QStringLiteral("default_0");
    t.url = searchProviderHome();
    t.title = QStringLiteral("Google");
    return t;
}

// The navigation bar and the viewport both pick their tab through this function, so they agree on
// it even when the session is empty.
BrowserTabState activeOrDefault(const BrowserPanelState& s) {
    return s.activeTab().value_or(defaultTab());
}

// Over the whole pane while a drag would close it.
// Fades in and out over 150 ms; hidden once faded out.
class CloseOnReleaseOverlay : public QWidget {
  public:
    explicit CloseOnReleaseOverlay(QWidget* parent) : QWidget(parent), _fade(new QVariantAnimation(this)) {
        // The overlay covers the whole pane and stays visible while it fades out, so without this
        // it would swallow clicks meant for the widgets beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("browser-close-on-release"));
        _fade->setDuration(150);
        connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _opacity = v.toDouble();
            update();
        });
        // A completed fade-in ends here too, so _shown decides whether to hide. Stopping a fade
        // partway does not emit finished.
        connect(_fade, &QVariantAnimation::finished, this, [this] {
            if (!_shown) hide();
        });
    }
    bool isShown() const { return _shown; }
    void setShown(bool shown) {
        if (shown == _shown) return;
        _shown = shown;
        _fade->stop();
        // Starting from the current opacity avoids a jump when the direction turns midway: hidden
        // again at 0.6, it fades from 0.6 to 0.
        _fade->setStartValue(_opacity);
        _fade->setEndValue(shown ? 1.0 : 0.0);
        if (shown) {
            show();
            raise();
        }
        _fade->start();
    }
    // Gone at once (the pane lost its handle).
    void drop() {
        // Stopped first, because a running fade would write its next value over the zero set
        // below.
        _fade->stop();
        _shown = false;
        _opacity = 0;
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        p.setOpacity(_opacity);
        // A theme without a scrim colour gets black at the same 45 %.
        p.fillRect(rect(), paint::withAlpha(scheme.scrim.isValid() ? scheme.scrim : Qt::black, 0.45));
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        const QString text = QStringLiteral("Release to close browser");
        const int tw = QFontMetrics(f).horizontalAdvance(text);
        // The width is left padding, icon, gap, text and right padding: a text of 170 px makes a
        // pill of 16 + 16 + 8 + 170 + 16 = 226. The text below therefore starts at 40, just after
        // the gap.
        const QSizeF pill(16 + 16 + 8 + tw + 16, 20 + QFontMetrics(f).height());
        const QRectF r(QPointF((width() - pill.width()) / 2, (height() - pill.height()) / 2), pill);
        p.setPen(Qt::NoPen);
        p.setBrush(scheme.inverseSurface);
        p.drawRoundedRect(r, 20, 20);
        p.drawPixmap(QPointF(r.left() + 16, r.center().y() - 8),
                     tintedIcon(ChromeIcon::closeFullscreen, 16, scheme.onInverseSurface, devicePixelRatioF()));
        p.setPen(scheme.onInverseSurface);
        p.drawText(QRectF(r.left() + 40, r.top(), tw + 4, r.height()), Qt::AlignVCenter, text);
    }

  private:
    QVariantAnimation* _fade;
    bool _shown = false;
    double _opacity = 0;
};

// The round grip of the resize handle: faded in while hovered or dragging, grown to 1.08 and filled
// in primary while dragging; it takes no input (the handle does).
class ResizeGrip : public QWidget {
  public:
    // The grip keeps no progress of its own: it reads both values from the handle when it paints,
    // and the handle asks it to repaint as they change. The handle is not owned and must outlive
    // the painting.
    ResizeGrip(const PanelResizeHandle* handle, QWidget* parent) : QWidget(parent), _handle(handle) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("browser-resize-grip"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const double shown = _handle->shownProgress();
        const double pressed = _handle->pressedProgress();
        if (shown <= 0) return;
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        p.setOpacity(shown);
        // The centre shifts with the radius, so growing leaves the left edge at x = 2: radius 14
        // is centred at 16, radius 15.12 at 17.12.
        const double r = 14 * (1 + 0.08 * pressed);
        const QPointF c(r + 2, height() / 2.0 - 1);
        p.setPen(Qt::NoPen);
        // Four ellipses, the largest first, are laid over one another. Each has alpha int(7.65) =
        // 7, so the shadow is strongest next to the grip and thins out towards r + 3.
        for (int i = 4; i >= 1; --i) {  // the soft shadow, 2 below
            p.setBrush(QColor(0, 0, 0, int(255 * 0.12 / 4)));
            p.drawEllipse(c + QPointF(0, 2), r + i * 0.75, r + i * 0.75);
        }
        p.setPen(QPen(paint::mix(scheme.outlineVariant, scheme.primary, pressed), 1));
        p.setBrush(paint::mix(scheme.surface, scheme.primary, pressed));
        p.drawEllipse(c, r, r);
        p.drawPixmap(c - QPointF(8, 8), tintedIcon(ChromeIcon::arrowsHorizontal, 16,
                                                    paint::mix(scheme.onSurface, scheme.onPrimary, pressed),
                                                    devicePixelRatioF()));
    }

  private:
    const PanelResizeHandle* _handle;
};

// The cast is unchecked: pass it just the widget that the pane's constructor creates as a
// CloseOnReleaseOverlay.
CloseOnReleaseOverlay* overlay(QWidget* w) {
    return static_cast<CloseOnReleaseOverlay*>(w);
}

}  // namespace

// Reports the target and not the fade, so it turns false as soon as a fade-out begins, while the
// overlay can still be seen.
bool AgentWebBrowserPanel::closeOverlayShown() const {
    return overlay(_overlay)->isShown();
}

// The pre-wrap style also keeps runs of spaces and line breaks, which rich text would otherwise
// collapse.
QString plainToolTip(const QString& text) {
    // Tooltips guess rich text; an escaped paragraph shows every character as written.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// ---------------------------------------------------------------- tabs

BrowserTabChip::BrowserTabChip(QWidget* parent)
    : QAbstractButton(parent), _close(new ChromeIconButton(ChromeIcon::cross, QStringLiteral("Close tab"), std::nullopt, 12, 22, this)) {
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(120);
    setMaximumWidth(200);
    setFixedHeight(30);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    _tip = new QTimer(this);
    _tip->setSingleShot(true);
    _tip->setInterval(600);
    // The tooltip is read when the timer fires, so a title that changed during the 600 ms appears
    // in its current form. The pointer is checked again for the same reason.
    connect(_tip, &QTimer::timeout, this, [this] {
        if (underMouse()) QToolTip::showText(QCursor::pos(), toolTip(), this);
    });
}

// Entering starts the delay; leaving cancels a pending tip and hides a visible one. Events other
// than ToolTip still reach the base class, which needs them for hover and clicks.
bool BrowserTabChip::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Enter: _tip->start(); break;
        case QEvent::Leave:
            _tip->stop();
            QToolTip::hideText();
            break;
        case QEvent::ToolTip: return true;  // shown by the timer instead of after the style's delay
        default: break;
    }
    return QAbstractButton::event(e);
}

// Falls back to the address while the page has no title.
QString BrowserTabChip::label() const {
    return _tab.title.isEmpty() ? _tab.url : _tab.title;
}

void BrowserTabChip::setTab(const BrowserTabState& tab, bool active) {
    _tab = tab;
    _active = active;
    setToolTip(plainToolTip(label()));
    setAccessibleName(label());
    // A nonzero _timer means the spinner is running. The check keeps repeated updates of a loading
    // tab from starting a second timer, whose id would replace the first and leave that one
    // running.
    if (tab.isLoading && !_timer) _timer = startTimer(40);
    if (!tab.isLoading && _timer) {
        killTimer(_timer);
        _timer = 0;
    }
    update();
}

void BrowserTabChip::timerEvent(QTimerEvent*) {
    // 12 degrees every 40 ms makes a full turn in 30 ticks, or about 1.2 seconds.
    _spin = (_spin + 12) % 360;
    update();
}

QSize BrowserTabChip::sizeHint() const {
    // Everything but the label takes 56 px: inset, icon, gap, gap, close button and margin. A
    // label of 100 px asks for 156, one of 40 px is raised from 96 to 120, and a long one stops at
    // 200.
    const int w = 10 + 12 + 6 + fontMetrics().horizontalAdvance(label()) + 4 + 22 + 2;
    return {std::clamp(w, 120, 200), 30};
}

void BrowserTabChip::resizeEvent(QResizeEvent*) {
    _close->move(width() - 2 - 22, (height() - 22) / 2);
}

void BrowserTabChip::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    paint::SmoothPainter p(this);
    if (_active) {
        // Rounds the top corners alone. The chip reaches the bottom of the strip, so this fill
        // covers the strip's bottom line and runs into the navigation bar, which is painted in the
        // same surface colour.
        QPainterPath path;
        const QRectF r(rect());
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + 8);
        path.quadTo(r.topLeft(), QPointF(r.left() + 8, r.top()));
        path.lineTo(r.right() - 8, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + 8));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, scheme.surface);
    }
    const double cy = height() / 2.0;
    if (_tab.isLoading) {
        p.setPen(QPen(scheme.primary, 1.5, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise. Negating _spin makes the
        // three-quarter arc turn clockwise.
        p.drawArc(QRectF(10.75, cy - 5.25, 10.5, 10.5), -_spin * 16, 270 * 16);
    } else {
        p.drawPixmap(QPointF(10, cy - 6), tintedIcon(ChromeIcon::globe, 12, scheme.onSurfaceVariant, devicePixelRatioF()));
    }
    QFont f = font();
    f.setWeight(_active ? QFont::Medium : QFont::Normal);
    p.setFont(f);
    p.setPen(_active ? scheme.onSurface : scheme.onSurfaceVariant);
    const int x = 10 + 12 + 6;
    // The icon side and the close button side take 28 px each, so a chip 200 wide leaves 144 for
    // the text and one 120 wide leaves 64. The text is elided with the metrics of f, since the
    // active chip's heavier weight can run wider.
    const int w = std::max(0, width() - x - 22 - 2 - 4);
    p.drawText(QRectF(x, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(label(), Qt::ElideRight, w));
}

BrowserTabStrip::BrowserTabStrip(std::shared_ptr<BrowserPanelCubit> cubit, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _scroll(new QScrollArea(this)),
      _newTab(new ChromeIconButton(ChromeIcon::plus, QStringLiteral("New tab"), std::nullopt, 15, 26, this)) {
    setObjectName(QStringLiteral("browser-tab-strip"));
    setFixedHeight(36);
    auto* row = ui::hbox(this, 2, QMargins(8, 6, 4, 0));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    _row = ui::hbox(body, 2);
    // The trailing stretch keeps the chips packed to the left; setSession inserts them by index,
    // ahead of it.
    _row->addStretch(1);
    // The scroll area takes ownership of body, whose layout has to be in place before this call
    // for its contents to show.
    _scroll->setWidget(body);
    row->addWidget(_scroll, 1);
    row->addWidget(_newTab, 0, Qt::AlignVCenter);
    connect(_newTab, &QAbstractButton::clicked, this, [this] { detach(_cubit->createNewTab(searchProviderHome()), "new tab"); });
}

// Matches chips to tabs by position and not by identity: extra chips go from the end, missing ones
// are appended, and then each chip is refilled. Going from four tabs to three removes the fourth
// chip whichever tab was closed.
void BrowserTabStrip::setSession(const BrowserSessionState& session) {
    ++_rebuilds;
    // A single tab needs no strip, and at the session manager's limit the button for a new tab
    // disappears.
    setVisible(session.tabs.size() >= 2);
    _newTab->setVisible(session.tabs.size() < BrowserSessionManager::kMaxTabs);
    while (_chips.size() > session.tabs.size()) delete _chips.takeLast();
    while (_chips.size() < session.tabs.size()) {
        auto* chip = new BrowserTabChip(_scroll->widget());
        // Chips are added and removed at the end, so a chip keeps its position for life and the
        // index captured by its handlers stays right.
        const int index = int(_chips.size());
        connect(chip, &QAbstractButton::clicked, this, [this, index] { detach(_cubit->switchTab(index), "switch tab"); });
        connect(chip->closeButton(), &QAbstractButton::clicked, this,
                [this, index] { detach(_cubit->closeTab(index), "close tab"); });
        _row->insertWidget(index, chip);
        _chips << chip;
    }
    // An index out of range is pulled to the nearest tab: 5 with three tabs becomes 2. No tabs is
    // handled apart, because the upper bound would be -1 and std::clamp requires it not to lie
    // below the lower one.
    const int active = session.tabs.isEmpty() ? 0 : std::clamp(session.activeIndex, 0, int(session.tabs.size()) - 1);
    for (qsizetype i = 0; i < session.tabs.size(); ++i) _chips[i]->setTab(session.tabs[i], i == active);
}

void BrowserTabStrip::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QPainter p(this);
    // Blending makes the 4.5 % tint opaque, so the strip's colour does not depend on what lies
    // behind it.
    p.fillRect(rect(), blend(paint::withAlpha(scheme.onSurface, 0.045), scheme.surface));
    p.fillRect(QRect(0, height() - 1, width(), 1), paint::withAlpha(scheme.outlineVariant, 0.4));
}

// ---------------------------------------------------------------- address box

BrowserAddressBox::BrowserAddressBox(std::function<void(QString)> submit, QWidget* parent)
    : QWidget(parent), _submit(std::move(submit)), _field(new QLineEdit(this)), _compact(new QLabel(this)),
      _clear(new ChromeIconButton(ChromeIcon::cross, QStringLiteral("Clear"), std::nullopt, 13, 28, this)) {
    setFixedHeight(28);
    setCursor(Qt::IBeamCursor);
    _field->setObjectName(QStringLiteral("browser-address-field"));
    _field->setFrame(false);
    _field->setAccessibleName(QStringLiteral("Address"));
    QFont f = _field->font();
    f.setPixelSize(13);
    _field->setFont(f);
    _compact->setFont(f);
    _compact->setTextFormat(Qt::PlainText);
    _compact->setAlignment(Qt::AlignCenter);
    // The label lies over the field, so clicks must pass through it to reach the field and give it
    // the focus.
    _compact->setAttribute(Qt::WA_TransparentForMouseEvents);
    _compact->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = ui::hbox(this, 0, QMargins(12, 0, 2, 0));
    row->addWidget(_field, 1);
    row->addWidget(_clear);
    _focusLook = new QVariantAnimation(this);
    _focusLook->setDuration(120);
    // Both ends start at 0, so the animation describes an unfocused box before its first run;
    // refreshLook compares its target with this end value.
    _focusLook->setStartValue(0.0);
    _focusLook->setEndValue(0.0);
    connect(_focusLook, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _field->installEventFilter(this);
    connect(_field, &QLineEdit::textChanged, this, [this] { refreshLook(); });
    connect(_field, &QLineEdit::returnPressed, this, [this] {
        // Read before the focus is cleared: losing the focus makes the event filter put _url back
        // into the field, and the old address would be submitted.
        const QString text = _field->text();
        _field->clearFocus();
        if (_submit) _submit(text);
    });
    connect(_clear, &QAbstractButton::clicked, this, [this] {
        _field->clear();
        _field->setFocus();
    });
    refreshLook();
}

// Brings in the page's address without disturbing someone who is typing. An unchanged address
// leaves a non-empty field alone. A changed one replaces the text, unless the user controls the
// viewport and the field has the focus; when the user is not in control, the field loses its focus
// as well.
void BrowserAddressBox::setUrl(const QString& url, bool userControlsViewport) {
    const bool changed = url != _url;
    // Stored even if the typed text is kept, so Escape or leaving the field goes back to the
    // page's current address.
    _url = url;
    if (!changed && !_field->text().isEmpty()) {
        refreshLook();
        return;
    }
    if (!(userControlsViewport && _field->hasFocus())) {
        _field->setText(url);
        if (!userControlsViewport) _field->clearFocus();
    }
    refreshLook();
}

bool BrowserAddressBox::event(QEvent* event) {
    // The address's colours are set on its field and label, which a theme change does not reach.
    if (event->type() == core::ThemeScope::themeChangedEvent()) refreshLook();
    return QWidget::event(event);
}

bool BrowserAddressBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _field) {
        switch (event->type()) {
            case QEvent::FocusIn:
                // Editing starts from the full address, in place of the compact form shown without
                // focus.
                _field->setText(_url);
                _field->selectAll();
                // A click that gave the focus would place the cursor after this.
                QTimer::singleShot(0, _field, [f = _field] { f->selectAll(); });
                refreshLook();
                break;
            case QEvent::FocusOut:
                // Typed text that was not submitted is dropped when the focus goes.
                _field->setText(_url);
                refreshLook();
                break;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    _field->setText(_url);
                    _field->clearFocus();
                    // Consumes the key, so the line edit does not handle Escape as well.
                    return true;
                }
                break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Derives the whole look from the focus, _url and the field's text, so it can be called after a
// change to any of them. It must not set the field's text itself, because textChanged calls it.
void BrowserAddressBox::refreshLook() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const bool focused = _field->hasFocus();
    const QString compact = compactUrl(_url);
    const bool showCompact = !focused && !compact.isEmpty();
    QPalette pal = _field->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    // While the compact label shows, the field's text is made transparent instead of hiding the
    // field, which has to stay in place to take the click and the focus.
    pal.setColor(QPalette::Text, showCompact ? QColor(Qt::transparent) : paint::withAlpha(scheme.onSurface, 0.9));
    pal.setColor(QPalette::PlaceholderText, scheme.onSurfaceVariant);
    _field->setPalette(pal);
    _field->setAlignment(focused ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    _field->setPlaceholderText(showCompact ? QString() : QStringLiteral("Search or enter address"));
    QPalette lp = _compact->palette();
    lp.setColor(QPalette::WindowText, paint::withAlpha(scheme.onSurface, 0.9));
    _compact->setPalette(lp);
    _compact->setText(_compact->fontMetrics().elidedText(compact, Qt::ElideRight, std::max(0, width() - 28)));
    _compact->setVisible(showCompact);
    // The label is not in the layout, so it is placed by hand, from x = 12 to 2 px before the
    // right edge.
    _compact->setGeometry(12, 0, std::max(0, width() - 14), height());
    _clear->setVisible(focused && !_field->text().isEmpty());
    // The box's fill and border follow the focus over 120 ms.
    if (const double to = focused ? 1.0 : 0.0; _focusLook->endValue().toDouble() != to) {
        // Reached when the target differs from the one already set, so typing, which also runs
        // this method, does not restart the fade. Beginning at the current value lets a change of
        // focus midway turn around smoothly.
        const double now = _focusLook->currentValue().toDouble();
        _focusLook->stop();
        _focusLook->setStartValue(now);
        _focusLook->setEndValue(to);
        _focusLook->start();
    }
    update();
}

// The label's place and the cut of its text depend on the width.
void BrowserAddressBox::resizeEvent(QResizeEvent*) {
    refreshLook();
}

void BrowserAddressBox::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    paint::SmoothPainter p(this);
    const double focused = _focusLook->currentValue().toDouble();
    // Without focus the box is a 6 % tint with an invisible border; with it, plain surface with a
    // border at 28 %. Values between the two are mixed while the fade runs.
    p.setBrush(paint::mix(blend(paint::withAlpha(scheme.onSurface, 0.06), scheme.surface), scheme.surface, focused));
    p.setPen(QPen(paint::mix(paint::withAlpha(scheme.onSurface, 0), paint::withAlpha(scheme.onSurface, 0.28), focused), 1));
    // The inset of half a pixel centres the 1 px border on whole pixels, inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---------------------------------------------------------------- navigation bar

BrowserNavigationBar::BrowserNavigationBar(std::shared_ptr<BrowserPanelCubit> cubit, std::function<void()> onClose,
                                           QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("browser-navigation-bar"));
    setFixedHeight(40);
    _back = new ChromeIconButton(ChromeIcon::chevronLeft, QStringLiteral("Back"), std::nullopt, 15, 26, this);
    _forward = new ChromeIconButton(ChromeIcon::chevronRight, QStringLiteral("Forward"), std::nullopt, 15, 26, this);
    _reload = new ChromeIconButton(ChromeIcon::rotate, QStringLiteral("Reload"), std::nullopt, 15, 26, this);
    _address = new BrowserAddressBox([this](QString text) { detach(_cubit->navigateTo(std::move(text)), "navigate"); }, this);
    _close = new ChromeIconButton(ChromeIcon::cross, QStringLiteral("Close"), std::nullopt, 15, 26, this);
    // The 1 px bottom margin leaves room for the line that paintEvent draws there.
    auto* row = ui::hbox(this, 0, QMargins(6, 0, 6, 1));
    row->addWidget(_back);
    row->addWidget(_forward);
    row->addWidget(_reload);
    row->addSpacing(6);
    row->addWidget(_address, 1);
    row->addSpacing(4);
    row->addWidget(_close);
    connect(_back, &QAbstractButton::clicked, this, [this] { detach(_cubit->goBack(), "back"); });
    connect(_forward, &QAbstractButton::clicked, this, [this] { detach(_cubit->goForward(), "forward"); });
    connect(_reload, &QAbstractButton::clicked, this, [this] { detach(_cubit->reload(), "reload"); });
    // The cubit is told to close before the owner's callback runs; an empty callback is allowed.
    connect(_close, &QAbstractButton::clicked, this, [this, onClose = std::move(onClose)] {
        _cubit->closePanel();
        if (onClose) onClose();
    });
}

// Takes the whole state because the address box needs userControlsViewport too, to decide whether
// typed text may stay.
void BrowserNavigationBar::setState(const BrowserPanelState& s) {
    ++_rebuilds;
    const BrowserTabState tab = activeOrDefault(s);
    _back->setEnabled(tab.canGoBack);
    _forward->setEnabled(tab.canGoForward);
    _address->setUrl(tab.url, s.userControlsViewport);
}

void BrowserNavigationBar::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QPainter p(this);
    p.fillRect(rect(), scheme.surface);
    p.fillRect(QRect(0, height() - 1, width(), 1), paint::withAlpha(scheme.outlineVariant, 0.45));
}

// ---------------------------------------------------------------- resize handle

PanelResizeHandle::PanelResizeHandle(std::function<double()> paneWidth, std::function<double()> referenceWidth,
                                     std::shared_ptr<BrowserPanelCubit> cubit, QWidget* parent)
    : QWidget(parent), _paneWidth(std::move(paneWidth)), _referenceWidth(std::move(referenceWidth)),
      _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("browser-resize-handle"));
    setCursor(Qt::SplitHCursor);
    setFixedWidth(16);
    setAttribute(Qt::WA_Hover);
    // Both animations begin as 0 to 0, so the handle reads as idle until follow() gives them a
    // target. Their handler uses _grip, created after this loop, so nothing may start them
    // earlier.
    for (auto* a : {&_showing, &_pressing}) {
        *a = new QVariantAnimation(this);
        (*a)->setDuration(150);
        (*a)->setStartValue(0.0);
        (*a)->setEndValue(0.0);
        connect(*a, &QVariantAnimation::valueChanged, this, [this] {
            update();
            _grip->update();
        });
    }
    // The grip is a child of the pane and not of the handle: it is 40 px wide and a handle of 16
    // px would clip it. Qt therefore does not move, show or hide it along with the handle, and the
    // handle's event methods do so.
    _grip = new ResizeGrip(this, parent);
    _grip->hide();
}

void PanelResizeHandle::follow() {
    // Acts when the target changes and starts from the value reached so far, so a repeated call
    // does not restart a running fade.
    const auto go = [](QVariantAnimation* a, double to) {
        const double now = a->currentValue().toDouble();
        if (a->endValue().toDouble() == to) return;
        a->stop();
        a->setStartValue(now);
        a->setEndValue(to);
        a->start();
    };
    // A drag keeps the grip visible even after the pointer has left the handle.
    go(_showing, _hovered || _dragging ? 1.0 : 0.0);
    go(_pressing, _dragging ? 1.0 : 0.0);
}

void PanelResizeHandle::enterEvent(QEnterEvent*) {
    _hovered = true;
    follow();
}

void PanelResizeHandle::leaveEvent(QEvent*) {
    _hovered = false;
    follow();
}

void PanelResizeHandle::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    _dragging = true;
    // Global coordinates are needed because the handle moves with the pane's edge during the drag,
    // which would shift positions measured inside it.
    _startX = e->globalPosition().x();
    _startWidth = _paneWidth();
    follow();
}

void PanelResizeHandle::mouseMoveEvent(QMouseEvent* e) {
    if (!_dragging) return;
    const double reference = _referenceWidth();
    // Without a positive reference width there is no fraction to compute, and the division below
    // would be invalid.
    if (reference <= 0) return;
    // The pane is resized by its left edge, so moving left widens it. Starting at 400 with a
    // reference of 1000, a move of 100 to the left gives (400 + 100) / 1000 = 0.5. The width is
    // computed from the start of the drag, so rounding does not add up over many moves.
    _cubit->resizeTo((_startWidth - (e->globalPosition().x() - _startX)) / reference);
}

void PanelResizeHandle::mouseReleaseEvent(QMouseEvent*) {
    // A release without a drag, such as that of another button, must not reach endResize.
    if (!_dragging) return;
    _dragging = false;
    follow();
    _cubit->endResize();
}

void PanelResizeHandle::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const double shown = shownProgress();
    const double pressed = pressedProgress();
    if (shown <= 0 && pressed <= 0) return;
    QPainter p(this);
    // The line: transparent, outline at 45 % while hovered, primary at 55 % while dragging.
    const QColor outline = scheme.outline.isValid() ? scheme.outline : scheme.onSurface;
    const QColor line = paint::mix(paint::mix(QColor(0, 0, 0, 0), paint::withAlpha(outline, 0.45), shown),
                            paint::withAlpha(scheme.primary, 0.55), pressed);
    // The line grows from 1.5 to 2 px during a drag, centred at x = 8 in the 16 px handle, which
    // is where the frame's left edge is drawn.
    const double lineWidth = 1.5 + 0.5 * pressed;
    p.fillRect(QRectF(width() / 2.0 - lineWidth / 2, 0, lineWidth, height()), line);
}

double PanelResizeHandle::shownProgress() const {
    return _showing->currentValue().toDouble();
}

double PanelResizeHandle::pressedProgress() const {
    return _pressing->currentValue().toDouble();
}

void PanelResizeHandle::moveEvent(QMoveEvent*) {
    placeGrip();
}

void PanelResizeHandle::resizeEvent(QResizeEvent*) {
    placeGrip();
}

void PanelResizeHandle::showEvent(QShowEvent*) {
    _grip->show();
    placeGrip();
}

void PanelResizeHandle::hideEvent(QHideEvent*) {
    _grip->hide();
}

// The pane's left edge is the line: the grip sits just inside it, since nothing of the pane
// paints to the left of its own edge.
void PanelResizeHandle::placeGrip() {
    // Centres the 40 px square on the handle's height, in the pane's coordinates: with y = 0 and a
    // height of 600 it starts at 280.
    _grip->setGeometry(x(), y() + height() / 2 - 20, 40, 40);
    _grip->raise();
}

// ---------------------------------------------------------------- pane

AgentWebBrowserPanel::AgentWebBrowserPanel(std::shared_ptr<BrowserPanelCubit> cubit, BrowserPaneEnvironment env,
                                           std::function<void()> onClose, BrowserPaneInputs inputs, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _env(std::move(env)), _inputs(inputs) {
    setObjectName(QStringLiteral("agent-web-browser-panel"));
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("browser-pane-content"));
    auto* column = ui::vbox(_content, 0);
    _tabs = new BrowserTabStrip(_cubit, _content);
    _nav = new BrowserNavigationBar(_cubit, std::move(onClose), _content);
    // The viewport's callbacks do not keep the cubit alive, and they do nothing once it is gone.
    std::weak_ptr<BrowserPanelCubit> weak = _cubit;
    _viewport = new BrowserViewport(
        _env,
        [weak] {
            if (auto c = weak.lock()) c->takeViewportControl();
        },
        [weak](QString text) {
            if (auto c = weak.lock()) detach(c->navigateTo(std::move(text)), "navigate");
        },
        _content);
    column->addWidget(_tabs);
    column->addWidget(_nav);
    column->addWidget(_viewport, 1);
    _card = new WorkspacePaneCard(_content, this);
    // Both widths are read through callbacks during the drag, so the handle sees the pane's
    // current size and inputs without being told of changes.
    _handle = new PanelResizeHandle([this] { return double(width()); }, [this] { return _inputs.referenceWidth; },
                                    _cubit, this);
    _overlay = new CloseOnReleaseOverlay(this);
    // Hides the overlay explicitly; otherwise it would appear together with the pane the first
    // time that is shown.
    overlay(_overlay)->drop();
    // Runs before the first render, while _last is empty, so the tab strip starts hidden until
    // render has seen at least two tabs.
    arrange();
    // The listener checks this pointer, so a state delivered after the pane is destroyed is
    // ignored.
    QPointer<AgentWebBrowserPanel> self(this);
    _sub = _cubit->stream().listen([self](const BrowserPanelState& s) {
        if (self) self->render(s);
    });
    // Fills the widgets from the current state now, without waiting for the next change.
    render(_cubit->state());
}

AgentWebBrowserPanel::~AgentWebBrowserPanel() {
    // Ends the subscription before the child widgets that render updates are destroyed.
    _sub.cancel();
}

void AgentWebBrowserPanel::setInputs(const BrowserPaneInputs& inputs) {
    if (inputs == _inputs) return;
    _inputs = inputs;
    arrange();
    if (_last) {
        // The state is copied and _last cleared so that render treats it as the first one and
        // updates every part. Compared with itself it would show no difference, and the new inputs
        // would not reach the strip or the viewport.
        const BrowserPanelState s = *_last;
        _last.reset();
        render(s);
    }
}

void AgentWebBrowserPanel::arrange() {
    const bool framed = _inputs.framed;
    if (framed) {
        _content->setParent(_card);
        static_cast<QWidget*>(_card)->show();
    } else {
        // The content leaves the card before the card is hidden. Changing a widget's parent hides
        // it in Qt, hence the show() below.
        _content->setParent(this);
        _card->hide();
        _content->show();
    }
    _handle->setVisible(framed && _inputs.resizable);
    if (!(framed && _inputs.resizable)) overlay(_overlay)->drop();
    _tabs->setVisible(_inputs.showChrome && _last && _last->session.tabs.size() >= 2);
    _nav->setVisible(_inputs.showChrome);
    // Lays the children out again, since switching the frame changes geometry without a resize.
    // The event is null, so resizeEvent must not read its argument.
    resizeEvent(nullptr);
}

void AgentWebBrowserPanel::resizeEvent(QResizeEvent*) {
    const QRect r = rect();
    if (_inputs.framed) {
        // The drawn frame keeps the 8 px margin, so its top meets the chat card's; the shadow's
        // reach lies in that margin.
        _card->setGeometry(r.adjusted(8, 8, -8, -8) + WorkspacePaneCard::shadowReach());
        _content->setGeometry(_card->rect());
    } else {
        _content->setGeometry(r);
    }
    _handle->setGeometry(0, 0, 16, r.height());
    // The order of these raises is the stacking: handle above the content, grip above the handle,
    // overlay above both. It is repeated here because content given a new parent lands on top of
    // its siblings.
    _handle->raise();
    _handle->grip()->raise();
    _overlay->setGeometry(r);
    _overlay->raise();
}

// Combines the cubit's state, the pane's inputs and the agent's active controller. A state field
// newly read here must also join the viewport's comparison in render, or its changes alone will
// not reach the viewport.
ViewportInputs AgentWebBrowserPanel::viewportInputs(const BrowserPanelState& s) const {
    const BrowserTabState tab = activeOrDefault(s);
    ViewportInputs v;
    // Without a session manager the viewport gets a null controller.
    v.controller = _env.sessions ? _env.sessions->activeControllerForAgent(s.agentId) : nullptr;
    v.tabId = tab.tabId;
    v.surfaceScale = _inputs.surfaceScale;
    v.loading = tab.isLoading;
    // An empty screenshot counts as none.
    v.cloudScreenshot = _inputs.cloudScreenshot && !_inputs.cloudScreenshot->isEmpty() ? _inputs.cloudScreenshot : std::nullopt;
    v.actionText = s.session.actionOverlayText;
    const ViewportControl control =
        viewportControl(s.userControlsViewport, s.session.connectorVerification, v.actionText, _inputs.showChrome);
    v.interactive = control.interactive;
    v.showTakeControl = control.showTakeControl;
    return v;
}

// Each block compares just the fields its part depends on, so a change of the loading flag, say,
// reaches the navigation bar and the viewport without touching the overlay. With no last state,
// all the blocks run.
void AgentWebBrowserPanel::render(const BrowserPanelState& s) {
    const BrowserTabState tab = activeOrDefault(s);
    const auto titles = [](const BrowserPanelState& st) {
        QStringList out;
        for (const auto& t : st.session.tabs) out << t.title;
        return out;
    };
    const std::optional<BrowserPanelState> last = _last;
    const auto lastTab = last ? std::optional(activeOrDefault(*last)) : std::nullopt;
    if (!last || last->session.tabs.size() != s.session.tabs.size() || last->session.activeIndex != s.session.activeIndex ||
        titles(*last) != titles(s)) {
        // The strip is not filled while the chrome is off; turning it on goes through setInputs,
        // whose full render fills it.
        if (_inputs.showChrome) _tabs->setSession(s.session);
        _tabs->setVisible(_inputs.showChrome && s.session.tabs.size() >= 2);
    }
    // lastTab is empty exactly when last is, so testing last first keeps the dereferences after it
    // valid.
    if (!last || lastTab->url != tab.url || lastTab->isLoading != tab.isLoading || lastTab->canGoBack != tab.canGoBack ||
        lastTab->canGoForward != tab.canGoForward || last->isBookmarked != s.isBookmarked ||
        last->userControlsViewport != s.userControlsViewport)
        _nav->setState(s);
    // browserId and textureId are compared although viewportInputs does not read them: a change in
    // either makes it look up the controller again.
    if (!last || last->agentId != s.agentId || last->session.agentId != s.session.agentId ||
        lastTab->tabId != tab.tabId || lastTab->browserId != tab.browserId || lastTab->textureId != tab.textureId ||
        lastTab->isLoading != tab.isLoading || last->session.actionOverlayText != s.session.actionOverlayText ||
        last->session.connectorVerification != s.session.connectorVerification ||
        last->userControlsViewport != s.userControlsViewport)
        _viewport->setInputs(viewportInputs(s));
    if (!last || last->willCloseOnRelease != s.willCloseOnRelease)
        overlay(_overlay)->setShown(s.willCloseOnRelease && _inputs.framed && _inputs.resizable);
    // Kept for the next comparison; arrange also reads the number of tabs from it.
    _last = s;
}

}  // namespace tovik::rovivod_ai::browser_pane
