/*
 * Frames a child page with a top bar and slides a second layer, the panel, next to it or over it
 * depending on the width. One number in _motion, from 0 (shut) to 1 (open), describes the panel;
 * the animation, the spring timer and the pointer drag all feed it through setPanelValue, which
 * calls place to lay out both layers. animateTo, dragStart and syncMode stop whatever is running
 * before they set a new course, so two drivers don't write the value in turn. A resize goes
 * through syncMode first, because the width decides what buttons, drags and geometry mean.
 */
#include "features/razaravev/presentation/shell/razaravev_shell_page.h"

#include "core/theme/theme_data.h"
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QApplication>
#include <QConicalGradient>
#include <QDateTime>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::razaravev {
namespace {

class BrandChip : public QWidget {
  public:
    explicit BrandChip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("razaravev-brand-chip"));
        ui::AppTextStyle st = ui::withWeight(ui::AppTheme::textStylesOrCompact(this).text16, 600);
        setFont(st.font());
        // The width is the sum that paintEvent lays out: 14 to the dot, 16 for the dot, 7 to the
        // text, the text itself and 16 after it. The font has to be set before this, because
        // fontMetrics() measures with it.
        setFixedSize(14 + 16 + 7 + fontMetrics().horizontalAdvance(text()) + 16, 38);
    }
    static QString text() { return QStringLiteral("RAzaravev"); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& c = ui::schemeOf(this);
        // The 3 px left free at the bottom hold the shadow, which is drawn 1.5 px lower: with a
        // height of 38 the pill ends at 35 and its shadow at 36.5.
        const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -3);
        p.setPen(Qt::NoPen);
        p.setBrush(core::tokens::shade(14));
        p.drawRoundedRect(pill.translated(0, 1.5), pill.height() / 2, pill.height() / 2);
        p.setBrush(c.surfaceContainerLow);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        const QRectF dot(pill.left() + 13, pill.center().y() - 8, 16, 16);
        QConicalGradient g(dot.center(), 0);
        const QRgb colours[] = {0xFF2563EB, 0xFF7C4DFF, 0xFFFFFFFF, 0xFFEC4899,
                                0xFFF59E0B, 0xFFFFFFFF, 0xFF2563EB};
        // Seven colours sit at steps of one sixth from 0 to 1. The first and the last are equal,
        // so the ring closes without a seam.
        for (int i = 0; i < 7; ++i) g.setColorAt(i / 6.0, QColor(colours[i]));
        p.setBrush(g);
        p.drawEllipse(dot);
        p.setPen(c.onSurface);
        p.drawText(QRectF(dot.right() + 7, pill.top(), pill.width(), pill.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

}  // namespace

RAzaravevShellPage::RAzaravevShellPage(QWidget* child, Hooks hooks, QWidget* parent)
    : QWidget(parent), _child(child), _hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("razaravev-shell"));
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("razaravev-shell-content"));
    auto* col = ui::vbox(_content, 0);
    _topBar = new QWidget(_content);
    _topBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(_topBar);
    bar->setContentsMargins(8, 6, 8, 6);
    _leading = rzIconButton(ui::TovikIcon::svg(QStringLiteral("assets/svgs/backIcon.svg")), 22,
                            QStringLiteral("Back"), _topBar);
    _leading->setObjectName(QStringLiteral("razaravev-shell-leading"));
    // The two buttons swap jobs with the layout. Both handlers read _wide at the click, so a mode
    // change needs no reconnecting, but syncButtons has to name the same jobs.
    connect(_leading, &QAbstractButton::clicked, this, [this] {
        if (_wide)
            toggle();
        else
            handleBack();
    });
    bar->addWidget(_leading);
    bar->addStretch(1);
    bar->addWidget(new BrandChip(_topBar));
    bar->addStretch(1);
    _action = rzIconButton(ui::TovikIcon::material(ui::MaterialIcons::close), 22,
                           QStringLiteral("Close RAzaravev"), _topBar);
    _action->setObjectName(QStringLiteral("razaravev-shell-action"));
    connect(_action, &QAbstractButton::clicked, this, [this] {
        if (_wide) {
            if (_hooks.close) _hooks.close();
        } else {
            toggle();
        }
    });
    bar->addWidget(_action);
    col->addWidget(_topBar);
    if (_child) {
        _child->setParent(_content);
        col->addWidget(_child, 1);
    }
    // The panel keeps this callback and may call it late, so it holds a QPointer and does nothing
    // once the shell is gone.
    QPointer<RAzaravevShellPage> self(this);
    // Without a builder an empty widget stands in, so place() can use _panel without a null check.
    _panel = _hooks.panel ? _hooks.panel(
                                [self] {
                                    if (self) self->closePanel();
                                },
                                this)
                          : new QWidget(this);
    _panel->setParent(this);

    _animation = new QVariantAnimation(this);
    _animation->setDuration(RAzaravevPanelMotion::kDurationMs);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setPanelValue(v.toDouble()); });
    _springTimer = new QTimer(this);
    _springTimer->setInterval(16);
    // Each tick advances the spring by a fixed 0.016 s rather than by measured time. Once settled,
    // the value is set to the exact target: a tiny remainder above 0 would keep the shut sheet
    // visible in place().
    connect(_springTimer, &QTimer::timeout, this, [this] {
        _springTime += 0.016;
        if (_spring.settled(_springTime)) {
            _springTimer->stop();
            setPanelValue(_spring.to);
        } else {
            setPanelValue(std::clamp(_spring.at(_springTime), 0.0, 1.0));
        }
    });
    // Drags anywhere over the two layers (their children included) move the sliding panel.
    qApp->installEventFilter(this);
    // _wide is still false here, so the buttons take their narrow form until the first resize
    // picks the mode.
    syncButtons();
}

RAzaravevShellPage::~RAzaravevShellPage() {
    qApp->removeEventFilter(this);
}

// Starts from the current value, so a panel caught halfway turns round without a jump. The
// duration is the same for a short way as for a long one.
void RAzaravevShellPage::animateTo(double target) {
    _springTimer->stop();
    _animation->stop();
    _animation->setStartValue(_motion.value);
    _animation->setEndValue(target);
    _animation->start();
}

void RAzaravevShellPage::open() {
    animateTo(1);
}

void RAzaravevShellPage::closePanel() {
    animateTo(0);
}

void RAzaravevShellPage::toggle() {
    // Decides by where the panel is now, not by where it is heading: at 0.3 it opens, at 0.5 or
    // more it closes, even in the middle of a movement.
    if (_motion.value >= 0.5)
        closePanel();
    else
        open();
}

void RAzaravevShellPage::handleBack() {
    if (!_hooks.session) return;
    // Gathers the state and the possible actions; razaravevShellBack makes the choice. A docked
    // panel doesn't count as something to go back from, hence the !_wide.
    razaravevShellBack(
        _visible && !_wide, [this] { closePanel(); }, *_hooks.session,
        _hooks.nestedPath ? _hooks.nestedPath() : QString(), _hooks.go,
        [this] {
            if (_hooks.close) _hooks.close();
        });
}

bool RAzaravevShellPage::settling() const {
    return _springTimer->isActive() || _animation->state() == QAbstractAnimation::Running;
}

void RAzaravevShellPage::setPanelValue(double value) {
    // Every change of the value should come through here: it keeps the range, updates _visible,
    // which handleBack reads, and moves the widgets.
    _motion.value = std::clamp(value, 0.0, 1.0);
    const bool visible = _motion.value > RAzaravevPanelMotion::kVisibleAbove;
    if (visible != _visible) {
        _visible = visible;
        syncButtons();
    }
    place();
}

void RAzaravevShellPage::dragStart() {
    _animation->stop();
    _springTimer->stop();
    _motion.dragStart();
}

void RAzaravevShellPage::dragUpdate(double dx) {
    _motion.dragUpdate(dx, width());
    // _motion has already taken the new value; passing it through setPanelValue applies it to the
    // flags and the layout.
    setPanelValue(_motion.value);
}

void RAzaravevShellPage::dragEnd(double velocity) {
    const std::optional<double> target = _motion.dragEnd(velocity, width());
    // No target means there is nothing to settle, and the panel stays where the drag left it.
    if (!target) return;
    // The pointer speed in px per second becomes panel units per second. The sign flips because
    // moving left opens the sheet: -600 px/s on a 600 px wide shell gives +1. A zero width gives
    // speed 0 instead of a division by zero.
    _spring = RAzaravevSpring{_motion.value, *target, width() > 0 ? -velocity / width() : 0};
    _springTime = 0;
    _springTimer->start();
}

void RAzaravevShellPage::syncButtons() {
    if (_wide) {
        _leading->setToolTip(QStringLiteral("History"));
        _action->setIcon(ui::TovikIcon::material(ui::MaterialIcons::close));
        _action->setToolTip(QStringLiteral("Close RAzaravev"));
    } else {
        _leading->setToolTip(QStringLiteral("Back"));
        _action->setIcon(ui::TovikIcon::svg(QStringLiteral("assets/svgs/razaravev_history.svg")));
        _action->setToolTip(QStringLiteral("History"));
    }
    _leading->setAccessibleName(_leading->toolTip());
    _action->setAccessibleName(_action->toolTip());
}

void RAzaravevShellPage::syncMode() {
    const bool wide = width() >= kWideFrom;
    // _hasMode lets the first call through even for a narrow window, where _wide already has the
    // matching default false.
    if (_hasMode && wide == _wide) return;
    _hasMode = true;
    // Has to be set before setPanelValue below, since place() picks its branch by _wide.
    _wide = wide;
    syncButtons();
    // The panel opens by itself when the window becomes wide and closes when it becomes narrow.
    _animation->stop();
    _springTimer->stop();
    setPanelValue(wide ? 1 : 0);
}

void RAzaravevShellPage::place() {
    const int w = width(), h = height();
    const double v = _motion.value;
    if (_wide) {
        // The docked panel keeps its full width and slides in from the left, while the content
        // shrinks. At 0.5 the panel sits at x = -150 and the content starts at 151.
        const int panelW = int(std::round(kPanelWidth * v));
        _panel->setVisible(panelW > 0);
        _panel->setGeometry(panelW - kPanelWidth, 0, kPanelWidth, h);
        // The 1 px between panel and content is left for the divider that paintEvent draws.
        _content->setGeometry(panelW + 1, 0, std::max(0, w - panelW - 1), h);
        // Clears what the narrow branch may have set; otherwise a layer could stay deaf to the
        // mouse after the window is widened.
        _content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        _panel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    } else {
        // Both layers keep the full width and move together. With a width of 400 and a value of
        // 0.25 the content is at x = -100 and the sheet at 300.
        _content->setGeometry(int(std::round(-v * w)), 0, w, h);
        _panel->setVisible(v > 0);
        _panel->setGeometry(int(std::round((1 - v) * w)), 0, w, h);
        // The mouse goes to one layer on each side of kPointerAbove, so a half-covered page
        // doesn't react along with the sheet.
        _content->setAttribute(Qt::WA_TransparentForMouseEvents, v > RAzaravevPanelMotion::kPointerAbove);
        _panel->setAttribute(Qt::WA_TransparentForMouseEvents, v < RAzaravevPanelMotion::kPointerAbove);
        _panel->raise();
    }
    update();
}

void RAzaravevShellPage::resizeEvent(QResizeEvent*) {
    syncMode();
    // syncMode returns early while the mode stays the same, so the new size still has to be laid
    // out here.
    place();
}

void RAzaravevShellPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& c = ui::schemeOf(this);
    p.fillRect(rect(), c.surface);
    if (_wide && _motion.value >= 0) {
        // Uses the same rounding as place(), so the line falls exactly into the gap left there.
        const int x = int(std::round(kPanelWidth * _motion.value));
        p.fillRect(QRect(x, 0, 1, height()), c.outlineVariant);
    }
}

bool RAzaravevShellPage::eventFilter(QObject* watched, QEvent* event) {
    // Horizontal drags on either layer move the sliding panel.
    const QEvent::Type type = event->type();
    if (_wide ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    // The filter sits on the whole application, so events for other widgets, and for popups or
    // dialogs with a window of their own, are passed on here.
    if (!target || !(target == this || isAncestorOf(target)) || target->window() != window())
        return QWidget::eventFilter(watched, event);
    switch (type) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton) {
                _pressed = true;
                _dragging = false;
                // The press is only noted and still reaches the widget under it, so plain clicks
                // work. Global positions are used because the layers move under the pointer during
                // a drag.
                _pressAt = _lastAt = m->globalPosition();
                _lastMs = QDateTime::currentMSecsSinceEpoch();
                _velocity = 0;
            }
            break;
        }
        case QEvent::MouseMove: {
            if (!_pressed) break;
            auto* m = static_cast<QMouseEvent*>(event);
            const QPointF at = m->globalPosition();
            // A drag starts after more than 12 px, and only if it is more sideways than vertical:
            // 15 across and 6 down starts it, 15 across and 20 down is left to scrolling.
            if (!_dragging && std::abs(at.x() - _pressAt.x()) > 12 &&
                std::abs(at.x() - _pressAt.x()) > std::abs(at.y() - _pressAt.y())) {
                _dragging = true;
                dragStart();
            }
            if (_dragging) {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                // _lastAt is still the press point on the first dragged move, so the panel catches
                // up with the 12 px of the threshold.
                const double dx = at.x() - _lastAt.x();
                // 8 px in 16 ms gives 500 px/s. Two moves within the same millisecond keep the
                // previous speed, which avoids dividing by zero.
                if (now > _lastMs) _velocity = dx * 1000.0 / double(now - _lastMs);
                _lastAt = at;
                _lastMs = now;
                dragUpdate(dx);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // Only the release that ends a drag is swallowed; that of a plain click goes on to its
            // widget.
            if (_dragging) {
                _pressed = _dragging = false;
                dragEnd(_velocity);
                return true;
            }
            _pressed = false;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tovik::razaravev
