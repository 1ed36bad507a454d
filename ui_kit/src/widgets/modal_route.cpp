#include "ui_kit/src/widgets/modal_route.h"

#include "ui_kit/adaptive/view_place.h"

#include "core/routes/app_router.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace tovik::ui {

std::shared_ptr<RouteCompletion> RouteCompletion::create() {
    auto c = std::make_shared<RouteCompletion>();
    c->_self = c;
    return c;
}

void RouteCompletion::complete(std::optional<std::any> value) {
    if (_done) return;
    _done = true;
    _value = std::move(value);
    // Waiters resume from the event loop, after the closing handler has returned.
    auto waiters = std::move(_waiters);
    _waiters.clear();
    auto self = _self.lock();
    QTimer::singleShot(0, qApp, [waiters, self] {
        for (auto h : waiters) h.resume();
    });
}

ModalRoute* ModalRoute::push(QWidget* context, QWidget* content, Options options) {
    QWidget* host = AppTheme::overlayHostOf(context);
    if (!host) {
        delete content;
        return nullptr;
    }
    auto* route = new ModalRoute(host, content, options);
    route->show();
    route->raise();
    return route;
}

// Draws the content at the route's enter progress: faded and scaled about its centre.
class EnterEffect final : public QGraphicsEffect {
  public:
    EnterEffect(double fromScale, QObject* parent) : QGraphicsEffect(parent), _fromScale(fromScale) {}
    void setProgress(double v) {
        _progress = v;
        update();
    }
    double opacity() const { return _progress; }
    double scale() const { return _fromScale + (1 - _fromScale) * _progress; }

  protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QSizeF size = QSizeF(pm.size()) / pm.devicePixelRatio();
        const QPointF centre = QPointF(offset) + QPointF(size.width() / 2, size.height() / 2);
        painter->save();
        painter->setOpacity(opacity());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(scale(), scale());
        painter->drawPixmap(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), pm, QRectF(pm.rect()));
        painter->restore();
    }

  private:
    double _fromScale;
    double _progress = 0;
};

ModalRoute::ModalRoute(QWidget* host, QWidget* content, Options options)
    : QWidget(host),
      _host(host),
      _content(content),
      _options(options),
      _completion(RouteCompletion::create()) {
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    _previousFocus = QApplication::focusWidget();
    // A window that is not active (a popup that went took the activation along) holds no
    // application focus; what it gives the focus to when it is active again is its own.
    if (!_previousFocus) _previousFocus = host->window()->focusWidget();
    // A content built hidden inside an active window takes the application's focus at once; it is
    // what the content asked for, and what had the focus before is lost.
    if (_content && _previousFocus && _content->isAncestorOf(_previousFocus)) {
        _askedFocus = _previousFocus;
        _previousFocus = nullptr;
    }
    // Only a named control is found again by its place: an unnamed one's like may be another field.
    if (_previousFocus && !_previousFocus->objectName().isEmpty() && host->isAncestorOf(_previousFocus))
        _previousPlace = focusPlaceOf(host, _previousFocus, this);
    host->installEventFilter(this);
    setGeometry(host->rect());
    if (_content) {
        _content->setParent(this);
        _content->show();
    }
    relayout();
    if (_options.enterMs > 0) {
        _enter = new QVariantAnimation(this);
        _enter->setStartValue(0.0);
        _enter->setEndValue(1.0);
        _enter->setDuration(_options.enterMs);
        _enter->setEasingCurve(QEasingCurve::OutCubic);
        if (_content && _options.enterFromScale < 1) {
            _enterEffect = new EnterEffect(_options.enterFromScale, _content);
            _content->setGraphicsEffect(_enterEffect);
            connect(_enter, &QAbstractAnimation::finished, this, [this] {
                // Standing content draws directly again (an effect renders it off screen).
                if (_content) _content->setGraphicsEffect(nullptr);
                _enterEffect = nullptr;
            });
        }
        connect(_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _progress = v.toDouble();
            if (_enterEffect) _enterEffect->setProgress(_progress);
            relayout();
            update();
        });
        _progress = 0;
        _enter->start(QAbstractAnimation::DeleteWhenStopped);
    }
    QTimer::singleShot(0, this, [this] { focusContent(); });
}

namespace {
const char* const kFocusOnOpen = "tovikFocusOnOpen";

bool canTakeFocus(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}
}  // namespace

void ModalRoute::focusOnOpen(QWidget* widget) {
    if (widget) widget->setProperty(kFocusOnOpen, true);
}

// The focus moves into the content once it shows: to what the content asked for, else its first
// focusable widget, else onto the route.
void ModalRoute::focusContent() {
    if (_closing) return;
    const auto inside = [this](const QWidget* w) {
        return w && _content && (w == _content || _content->isAncestorOf(w));
    };
    // Given by the content itself after it showed.
    if (QWidget* now = QApplication::focusWidget(); inside(now) && canTakeFocus(now)) return;
    QWidget* target = inside(_askedFocus) && canTakeFocus(_askedFocus) ? _askedFocus.data() : nullptr;
    if (!target && _content) {
        for (QWidget* w : _content->findChildren<QWidget*>())
            if (w->property(kFocusOnOpen).toBool() && canTakeFocus(w)) {
                target = w;
                break;
            }
    }
    if (!target && _content) {
        QWidget* first = _content->focusPolicy() != Qt::NoFocus ? _content : _content->nextInFocusChain();
        if (inside(first) && first->focusPolicy() != Qt::NoFocus) target = first;
    }
    if (target)
        target->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

ModalRoute::~ModalRoute() {
    if (_host) _host->removeEventFilter(this);
    _completion->complete(std::nullopt);
}

ModalRoute* ModalRoute::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* r = qobject_cast<const ModalRoute*>(w)) return const_cast<ModalRoute*>(r);
    }
    return nullptr;
}

QList<ModalRoute*> ModalRoute::routesOf(QWidget* host) {
    QList<ModalRoute*> routes;
    if (!host) return routes;
    for (QObject* child : host->children()) {
        if (auto* r = qobject_cast<ModalRoute*>(child); r && !r->_closing) routes.append(r);
    }
    return routes;
}

void ModalRoute::close(std::optional<std::any> value) {
    if (_closing) return;
    _closing = true;
    QWidget* const focused = QApplication::focusWidget();
    const bool focusInside = focused && (focused == this || isAncestorOf(focused));
    hide();
    // Where the view under the dialog was made anew while it stood (a list refreshed, a theme
    // switched), the focus goes to the control in the opener's place in the new view.
    QWidget* back = _previousFocus;
    if ((!back || !back->isVisible()) && focusInside && _host)
        if (QWidget* like = controlAtFocusPlace(_host, _previousPlace, this); like && like->isVisible()) back = like;
    if (back) back->setFocus(Qt::PopupFocusReason);
    _completion->complete(std::move(value));
    deleteLater();
}

void ModalRoute::relayout() {
    if (!_host) return;
    setGeometry(_host->rect());
    if (!_content) return;
    const QSize area = size();
    if (_options.placement == Placement::center && _options.fill) {
        // A page's height by its hint left the host showing above and below it.
        QRect r = rect().adjusted(_options.sideInset, _options.verticalInset, -_options.sideInset,
                                  -_options.verticalInset);
        if (_options.maxWidth > 0 && r.width() > _options.maxWidth)
            r = QRect(r.x() + (r.width() - _options.maxWidth) / 2, r.y(), _options.maxWidth, r.height());
        _content->setGeometry(r);
    } else if (_options.placement == Placement::center) {
        int maxW = area.width() - 2 * _options.sideInset;
        if (_options.maxWidth > 0) maxW = qMin(maxW, _options.maxWidth);
        maxW = qMin(maxW, _content->maximumWidth());
        const int hint = _content->sizeHint().width();
        // A width the content fixed for itself counts as its least: placed by a smaller hint, it
        // stood off-centre once Qt widened it to that least.
        const int least = qMax(_content->minimumSizeHint().width(), _content->minimumWidth());
        int w = qMax(qMin(maxW, qMax(hint, least)), 0);
        if (_content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) w = maxW;
        const int maxH = area.height() - 2 * _options.verticalInset;
        int h = _content->hasHeightForWidth() ? _content->heightForWidth(w) : _content->sizeHint().height();
        h = qMax(0, qMin(qMax(h, _content->minimumHeight()), maxH));
        QRect r((area.width() - w) / 2, (area.height() - h) / 2, w, h);
        _content->setGeometry(r);
    } else {
        const int w = qMin(area.width(), _options.maxWidth > 0 ? _options.maxWidth : 640);
        int h = _content->hasHeightForWidth() ? _content->heightForWidth(w) : _content->sizeHint().height();
        h = qMin(h, area.height());
        const int slide = qRound((1.0 - _progress) * h);
        _content->setGeometry((area.width() - w) / 2, area.height() - h + slide, w, h);
    }
}

bool ModalRoute::event(QEvent* event) {
    // The content's size hint changed (its updateGeometry lands here, the route has no layout).
    if (event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(event);
}

bool ModalRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) relayout();
    if (watched == _host && event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::eventFilter(watched, event);
}

double ModalRoute::contentOpacity() const {
    return _enterEffect ? _enterEffect->opacity() : 1;
}

double ModalRoute::contentScale() const {
    return _enterEffect ? _enterEffect->scale() : 1;
}

void ModalRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = _options.barrierColor;
    c.setAlphaF(c.alphaF() * _progress);
    p.fillRect(rect(), c);
}

void ModalRoute::mousePressEvent(QMouseEvent* e) {
    _pressOnBarrier = !_content || !_content->geometry().contains(e->position().toPoint());
    e->accept();
}

void ModalRoute::mouseReleaseEvent(QMouseEvent* e) {
    const bool onBarrier = !_content || !_content->geometry().contains(e->position().toPoint());
    if (_pressOnBarrier && onBarrier && _options.barrierDismissible) close();
    _pressOnBarrier = false;
    e->accept();
}

void ModalRoute::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        if (!_options.blocksBack) close();
        e->accept();
        return;
    }
    e->accept();  // keys never reach the page below
}

bool popRoute(QWidget* context, std::optional<std::any> value) {
    if (ModalRoute* route = ModalRoute::of(context)) {
        route->close(std::move(value));
        return true;
    }
    if (auto* router = core::AppRouter::router(); router && router->canPop()) {
        router->pop(value ? *value : std::any());
        return true;
    }
    return false;
}

}  // namespace tovik::ui
