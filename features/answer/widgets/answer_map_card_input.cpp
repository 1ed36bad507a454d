// The map card's input: the carousel's paging by drag, wheel and trackpad, and the map's wheel,
// pinch and touch handling with the two-finger hint.
#include "features/answer/widgets/answer_map_card.h"
#include "features/answer/widgets/answer_map_card_parts.h"

namespace tovik::answer {

using namespace map_card_parts;

double answerMapCarouselHeight() {
    return kCarousel;
}

// The side margins come off first, then cardFraction gives the page's share of the rest. The floor
// of 1 matters because carouselEvent divides by this value, even while the widget has no width
// yet.
double AnswerMapCard::pageWidth() const {
    const int w = std::max(0, width() - 2 * 16);
    return std::max(1.0, w * cardFraction(w));
}

void AnswerMapCard::layoutCarousel() {
    const int w = std::max(0, width() - 2 * 16);
    _carousel->setGeometry(16, cardRect().bottom() - 8 - kCarousel, w, kCarousel);
    // Pages of a fraction of the width, the current one in the middle, 6 px apart on each side.
    const double pageW = pageWidth();
    // _page may be a fraction, so the cards slide with it. With w 400 and pageW 320, page 0 starts
    // the first card's page at 40; at page 1 first becomes -280 and the second card's page starts
    // at 40.
    const double first = (w - pageW) / 2 - _page * pageW;
    for (int i = 0; i < _cards.size(); ++i)
        _cards[i]->setGeometry(int(std::lround(first + i * pageW)) + 6, 4, int(pageW) - 12, kCarousel - 8);
}

// Drags, wheel moves and animation steps all come through here. The page is held between 0 and the
// last place, or at 0 for an empty list. A selection can follow only when the rounded page
// changes, so going from 1.2 to 1.4 just moves the cards.
void AnswerMapCard::setPage(double page) {
    _page = std::clamp(page, 0.0, std::max(0.0, double(_places.size()) - 1));
    layoutCarousel();
    const int rounded = int(std::lround(_page));
    if (rounded == _reportedPage) return;
    _reportedPage = rounded;
    // Pages passed over on the way to a programmatic target are not selections.
    if (!_pendingPage || *_pendingPage == rounded) select(rounded);
}

void AnswerMapCard::syncPage() {
    if (_places.isEmpty()) return;
    const int target = std::clamp(_selected, 0, int(_places.size()) - 1);
    // Leaves the pager alone when the selected page is already the nearest or is being animated
    // to. At _page 1.6 with place 2 selected, a drag in progress is therefore not snapped away
    // from the mouse.
    if (std::lround(_page) == target || _pendingPage == target) return;
    animatePage(target, target);
}

// While pending is set, setPage selects that page alone: going from 0 to 3 with pending 3 skips 1
// and 2. With std::nullopt the pages passed over are selected too.
void AnswerMapCard::animatePage(double to, std::optional<int> pending) {
    if (!_pageAnimation) {
        _pageAnimation = new QVariantAnimation(this);
        _pageAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(_pageAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setPage(v.toDouble()); });
        connect(_pageAnimation, &QVariantAnimation::finished, this, [this] {
            // stop() does not emit finished, so this runs when the animation reaches its end. With
            // the pending page gone, later paging by the user selects again.
            if (_pendingPage && _pendingPage == _animationTarget) _pendingPage.reset();
        });
    }
    _pageAnimation->stop();
    _pendingPage = pending;
    _animationTarget = pending;
    // No animation runs in this case, so finished cannot clear the pending page; it is cleared
    // here, after setPage has consulted it.
    if (std::abs(to - _page) < 1e-6) {
        setPage(to);
        _pendingPage.reset();
        return;
    }
    _pageAnimation->setStartValue(_page);
    _pageAnimation->setEndValue(to);
    _pageAnimation->setDuration(kPageMs);
    _pageAnimation->start();
}

void AnswerMapCard::watchCarouselCard(QWidget* card) {
    card->installEventFilter(this);
    // Mouse events go first to the child under the cursor, so the children are filtered as well.
    // Children created after this call are not covered.
    for (QWidget* child : card->findChildren<QWidget*>()) child->installEventFilter(this);
}

// Mouse drags and horizontal wheel or trackpad moves page the carousel; a drag never taps the
// card it started on.
bool AnswerMapCard::carouselEvent(QWidget* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            // A press that a child ignores arrives again through its parent card, which is watched
            // too. The flag keeps the second delivery from restarting the gesture.
            if (m->button() != Qt::LeftButton || _carouselPressed) return false;
            _carouselPressed = true;
            _carouselDragging = false;
            // Global positions, because the cards move under the mouse during a drag and their
            // local coordinates would move along.
            _carouselPressAt = _carouselLastAt = m->globalPosition();
            _carouselLastMs = QDateTime::currentMSecsSinceEpoch();
            _carouselVelocity = 0;
            _pageAtPress = _page;
            return false;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (!_carouselPressed || !(m->buttons() & Qt::LeftButton)) return false;
            const QPointF at = m->globalPosition();
            if (!_carouselDragging) {
                if (std::abs(at.x() - _carouselPressAt.x()) < QApplication::startDragDistance()) return true;
                _carouselDragging = true;
                if (_pageAnimation) _pageAnimation->stop();
                _pendingPage.reset();  // the user took the pager over
                // The page follows from here, not from where the press was.
                _pageAtPress = _page;
                // The distance spent on reaching the drag threshold is dropped, so the cards start
                // without a jump.
                _carouselPressAt = at;
            }
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Pages per second, positive towards later pages: 32 px to the left in 16 ms over a
            // 320 px page gives 6.25. Two moves within the same millisecond keep the former value,
            // as the division would be by zero.
            if (now > _carouselLastMs)
                _carouselVelocity =
                    -(at.x() - _carouselLastAt.x()) / pageWidth() * 1000.0 / double(now - _carouselLastMs);
            _carouselLastAt = at;
            _carouselLastMs = now;
            setPage(_pageAtPress - (at.x() - _carouselPressAt.x()) / pageWidth());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!_carouselPressed) return false;
            _carouselPressed = false;
            // Without a drag the release goes on to the card and counts as its tap; after a drag
            // it is swallowed below.
            if (!_carouselDragging) return false;
            _carouselDragging = false;
            // A quick throw goes on to the next page, else the nearest page.
            double target = std::round(_page);
            // The 0.05 keeps a page that is barely off centre from counting as passed. A forward
            // throw at 1.3 goes to 2, but at 1.02 it settles on 1.
            if (std::abs(_carouselVelocity) > 1.5)
                target = _carouselVelocity > 0 ? std::ceil(_page - 0.05) : std::floor(_page + 0.05);
            target = std::clamp(target, 0.0, std::max(0.0, double(_places.size()) - 1));
            animatePage(target, std::nullopt);
            return true;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            // Devices without pixel deltas report angle units, where a usual notch of 120 becomes
            // 30 px.
            const QPointF delta =
                w->pixelDelta().isNull() ? QPointF(w->angleDelta()) / 4.0 : QPointF(w->pixelDelta());
            // Vertical turns of the wheel scroll the page.
            if (std::abs(delta.x()) <= std::abs(delta.y())) return false;
            if (_pageAnimation) _pageAnimation->stop();
            _pendingPage.reset();
            // A wheel move has no release to round the page at, so _page can be left at a fraction
            // here.
            setPage(_page - delta.x() / pageWidth());
            _wheelSettle->start();
            e->accept();
            return true;
        }
        default:
            Q_UNUSED(watched);
            return false;
    }
}

// The mouse wheel scrolls the page over the map (Ctrl with it zooms); a trackpad's two-finger
// scroll moves the map and its pinch zooms.
bool AnswerMapCard::mapWheel(QWheelEvent* w) {
    if (!_mapReady) return false;
    if (w->modifiers() & Qt::ControlModifier) {
        // A usual notch is 120 units and so one zoom level; finer wheels give parts of a level. A
        // turn without a vertical part is still swallowed.
        const double steps = w->angleDelta().y() / 120.0;
        if (steps == 0) return true;
        if (_map->isAnimating()) _map->moveTo(_map->center(), _map->zoom());
        _map->moveTo(_map->center(), _map->zoom() + steps);
        w->accept();
        return true;
    }
    const bool trackpad =
        (w->pointingDevice() && w->pointingDevice()->type() == QInputDevice::DeviceType::TouchPad) ||
        w->phase() != Qt::NoScrollPhase;
    // Returning false leaves the event for the page to scroll by.
    if (!trackpad || w->pixelDelta().isNull()) return false;
    if (_map->isAnimating()) _map->moveTo(_map->center(), _map->zoom());
    _map->moveBy(-QPointF(w->pixelDelta()));
    w->accept();
    return true;
}

bool AnswerMapCard::mapNativeGesture(QNativeGestureEvent* g) {
    if (!_mapReady) return false;
    switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            if (_map->isAnimating()) _map->moveTo(_map->center(), _map->zoom());
            _gestureStartZoom = _map->zoom();
            _pinchScale = 1;
            break;
        case Qt::ZoomNativeGesture:
            // Each event brings a relative change, so the changes are multiplied up from the start
            // of the gesture. Events of 0.25 and 0.6 give 1.25 * 1.6 = 2, which is one zoom level
            // above _gestureStartZoom. A product of zero or less has no logarithm and leaves the
            // zoom as it is.
            _pinchScale *= 1 + g->value();
            if (_pinchScale > 0)
                _map->moveTo(_map->center(),
                             std::clamp(_gestureStartZoom + std::log2(_pinchScale), 3.0, 19.0));
            break;
        case Qt::PanNativeGesture:
            _map->moveBy(-g->delta());
            break;
        case Qt::EndNativeGesture:
            _pinchScale = 1;
            break;
        default:
            return false;
    }
    g->accept();
    return true;
}

// Touch: one finger that wanders past the slop scrolls the page and shows the two-finger hint;
// two fingers pan and pinch the map about its centre.
bool AnswerMapCard::mapTouch(QTouchEvent* t) {
    // The list also holds fingers lifted in this event. They are left out of the count, the focal
    // point and the span.
    const auto& points = t->points();
    int down = 0;
    QPointF focal;
    for (const auto& p : points)
        if (p.state() != QEventPoint::Released) {
            ++down;
            focal += p.position();
        }
    if (down) focal /= down;
    // Mean distance of the fingers from their focal point: 50 for two fingers 100 px apart.
    // Spreading them to 200 px doubles it, which scalePan turns into one zoom level.
    const auto span = [&] {
        double total = 0;
        for (const auto& p : points)
            if (p.state() != QEventPoint::Released) total += QLineF(p.position(), focal).length();
        return down ? total / down : 0.0;
    };
    const bool touchScreen = t->device() && t->device()->type() == QInputDevice::DeviceType::TouchScreen;
    if (t->type() == QEvent::TouchBegin) {
        _hintShown = false;
        _touchToPage = false;
        _touchDown = points.isEmpty() ? std::nullopt : std::optional<QPointF>(points.first().position());
        _lastFocalPoint.reset();
        // Qt sends the later updates of a touch only to a widget that accepted its begin.
        t->accept();
        return true;
    }
    if (t->type() == QEvent::TouchEnd || t->type() == QEvent::TouchCancel) {
        _touchDown.reset();
        _touchToPage = false;
        _lastFocalPoint.reset();
        _hintShown = false;
        scheduleHideScrollHint();
        t->accept();
        return true;
    }
    if (down >= 2) {
        // Clearing both ends the one-finger scroll for good: when one of the two fingers lifts,
        // the other neither scrolls the page nor moves the map.
        _touchToPage = false;
        _touchDown.reset();
        // The first two-finger event only records where the gesture starts, so the map does not
        // jump to the fingers.
        if (!_lastFocalPoint) {
            hideScrollHint();
            _lastFocalPoint = focal;
            _touchStartSpan = span();
            if (_mapReady) {
                if (_map->isAnimating()) _map->moveTo(_map->center(), _map->zoom());
                _gestureStartZoom = _map->zoom();
            }
        } else {
            scalePan(focal, _touchStartSpan > 0 ? span() / _touchStartSpan : 1, down);
        }
        t->accept();
        return true;
    }
    if (down == 1 && touchScreen) {
        const QPointF at =
            points.first().state() != QEventPoint::Released ? points.first().position() : focal;
        if (_touchToPage) {
            scrollPageBy(_touchLastY - at.y());
            _touchLastY = at.y();
        } else if (_touchDown) {
            if (QLineF(*_touchDown, at).length() <= kTouchSlop) return true;  // swallowed
            if (!_hintShown) {
                _hintShown = true;
                showScrollHint();
            }
            _touchToPage = true;
            _touchLastY = at.y();
            // The slop is included, so the page catches up with the finger: down at y 300 and now
            // at 280 scrolls by 20.
            scrollPageBy(_touchDown->y() - at.y());
            _touchDown.reset();
        } else if (_lastFocalPoint) {
            // A second finger put down again then takes a fresh starting point instead of jumping
            // from the old one.
            _lastFocalPoint.reset();  // a finger lifted off a two-finger gesture
        }
        t->accept();
        return true;
    }
    // A single touch of another kind of device pans like a drag.
    if (down == 1) {
        if (!_lastFocalPoint) {
            _lastFocalPoint = focal;
            if (_mapReady) _gestureStartZoom = _map->zoom();
        } else {
            scalePan(focal, 1, 1);
        }
    }
    t->accept();
    return true;
}

// Panning goes step by step from the last focal point, while the zoom is worked out from the
// gesture's start and the total scale, so rounding does not add up. Without a recorded focal point
// nothing moves.
void AnswerMapCard::scalePan(const QPointF& focal, double scale, int pointers) {
    if (!_mapReady || !_lastFocalPoint) return;
    const QPointF delta = *_lastFocalPoint - focal;
    _lastFocalPoint = focal;
    if (!delta.isNull()) _map->moveBy(delta);
    if (pointers > 1 && scale > 0)
        _map->moveTo(_map->center(), std::clamp(_gestureStartZoom + std::log2(scale), 3.0, 19.0));
}

void AnswerMapCard::scrollPageBy(double dy) {
    if (!_viewport) return;
    // A scroll area is the parent of its viewport; with another kind of parent this does nothing.
    // The scroll bar itself limits the value to its range.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(_viewport->parentWidget()))
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + int(std::lround(dy)));
}

bool AnswerMapCard::scrollHintVisible() const {
    // isHidden() reports the hint's own state, so it holds even while a parent is not shown.
    return _hint && !_hint->isHidden();
}

void AnswerMapCard::showScrollHint() {
    // A hide still pending from the previous touch would otherwise take the new hint away early.
    _hintTimer->stop();
    _hint->setGeometry(cardRect());
    _hint->raise();
    _hint->show();
}

void AnswerMapCard::scheduleHideScrollHint() {
    if (!scrollHintVisible()) return;
    _hintTimer->start();
}

void AnswerMapCard::hideScrollHint() {
    _hintTimer->stop();
    _hint->hide();
}
}  // namespace tovik::answer
