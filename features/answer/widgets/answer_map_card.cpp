/*
 * Keeps one selected place in step across map pins, carousel cards, the pager and the map's
 * position. Places without usable coordinates are dropped first, then rebuild makes one pin and
 * one card for each remaining place, and select is where pin clicks, card clicks and map taps
 * meet. Input on the map and the carousel arrives through an event filter. Moves to a place are
 * refused until the map reports ready, at which point the selected place is shown. The card's
 * height follows the enclosing scroll viewport.
 */
#include "features/answer/widgets/answer_map_card.h"

#include "features/answer/widgets/answer_map_card_parts.h"

namespace tovik::answer {

using namespace map_card_parts;

QList<LocatedPlace> locatedPlaces(const QList<MapData>& places) {
    QList<LocatedPlace> out;
    for (const MapData& m : places) {
        if (!m.coordinates || !m.coordinates->latitude || !m.coordinates->longitude) continue;
        const double lat = *m.coordinates->latitude, lon = *m.coordinates->longitude;
        if (!std::isfinite(lat) || !std::isfinite(lon)) continue;
        // Numbers count the places kept, not the input: if the second of three has no coordinates,
        // the third gets "2".
        out.append({m, {lat, lon}, QString::number(out.size() + 1)});
    }
    return out;
}

std::optional<QUrl> placeHttpUri(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // A bare host and path gets https; text that brings another scheme, such as ftp, keeps it and
    // is then refused by answerWebUrl.
    return answerWebUrl(t.contains(u"://") ? t : u"https://"_qs + t);
}

QUrl placeDirectionsUri(const LocatedPlace& place) {
    if (const auto u = placeHttpUri(place.data.mapUrl)) return *u;
    QUrl url(AnswerScreenSettings::current().mapsHost + u"/maps/dir/"_qs);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("destination"), text::numberToString(place.position.latitude) + u',' +
                                                      text::numberToString(place.position.longitude));
    url.setQuery(q);
    return url;
}

int AnswerMapCard::cardHeightFor(int viewportHeight) {
    if (viewportHeight <= 0) return kCard;
    return std::clamp(int(std::lround(viewportHeight * kViewportShare)), kMinCard, kCard);
}

double AnswerMapCard::cardFraction(double width) {
    // Aims at a card 360 px wide: 0.5 of 720, 0.36 of 1000. From about 1059 px on the floor of
    // 0.34 holds, so cards grow with the width again.
    if (width >= 720) return std::clamp(360 / width, 0.34, 0.7);
    return 0.88;
}

AnswerMapCard::AnswerMapCard(QList<MapData> places, QWidget* parent) : QWidget(parent) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    _places = locatedPlaces(places);
    const auto& settings = AnswerScreenSettings::current();
    TileMapView::Options o;
    o.center = _places.isEmpty() ? LatLng{} : _places[0].position;
    o.zoom = kZoom;
    o.urlTemplate = settings.tileUrlTemplate;
    o.userAgent = settings.userAgent;
    o.background = highestOf(ui::schemeOf(parent ? parent : this));
    _map = new TileMapView(o, this);
    _map->installEventFilter(this);
    connect(_map, &TileMapView::ready, this, [this] {
        _mapReady = true;
        moveToPlace(_selected);
    });
    _attribution = new Attribution(this);
    _zoomIn = answerMapCardRoundButton(
        glyph::add, QStringLiteral("Zoom in"), [this] { zoomBy(1); }, this);
    _zoomOut = answerMapCardRoundButton(
        glyph::remove, QStringLiteral("Zoom out"), [this] { zoomBy(-1); }, this);
    _carousel = new QWidget(this);
    _carousel->installEventFilter(this);
    _map->setAttribute(Qt::WA_AcceptTouchEvents);
    _hint = new MapScrollHint(this);
    _hintTimer = new QTimer(this);
    _hintTimer->setSingleShot(true);
    _hintTimer->setInterval(kHintHideMs);
    connect(_hintTimer, &QTimer::timeout, this, &AnswerMapCard::hideScrollHint);
    _wheelSettle = new QTimer(this);
    _wheelSettle->setSingleShot(true);
    _wheelSettle->setInterval(120);
    // Brings a pager left between pages to the nearest one: 1.4 goes to 1, 1.6 to 2.
    connect(_wheelSettle, &QTimer::timeout, this, [this] { animatePage(std::round(_page), std::nullopt); });
    rebuild();
}

void AnswerMapCard::watchViewport() {
    QWidget* viewport = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            viewport = area->viewport();
            break;
        }
    if (viewport == _viewport) return;
    // _viewport is a QPointer and turns null if the viewport is destroyed, so the old filter is
    // removed from a live object or not at all.
    if (_viewport) _viewport->removeEventFilter(this);
    _viewport = viewport;
    if (_viewport) _viewport->installEventFilter(this);
    updateCardHeight();
}

void AnswerMapCard::updateCardHeight() {
    const int h = cardHeightFor(_viewport ? _viewport->height() : 0);
    if (h == _cardHeight) return;
    _cardHeight = h;
    updateGeometry();
}

bool AnswerMapCard::event(QEvent* e) {
    // ParentChange reaches a widget when its own parent changes; Show also covers an ancestor
    // having been put into a scroll area.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) watchViewport();
    // The map's ground (seen where tiles are missing or still loading) is the theme's, also after a switch.
    if (e->type() == QEvent::ParentChange || e->type() == core::ThemeScope::themeChangedEvent())
        _map->setBackground(highestOf(ui::schemeOf(this)));
    return QWidget::event(e);
}

void AnswerMapCard::setPlaces(QList<MapData> places) {
    auto located = locatedPlaces(places);
    bool same = located.size() == _places.size();
    for (int i = 0; same && i < located.size(); ++i) same = located[i].data == _places[i].data;
    if (same) return;
    _places = located;
    if (!_places.isEmpty() && _selected >= _places.size()) {
        _selected = 0;
        moveToPlace(0);
    }
    rebuild();
}

void AnswerMapCard::rebuild() {
    // Deferred, so a card whose event handler is still on the stack is not destroyed under it.
    for (QWidget* w : _cards) w->deleteLater();
    _cards.clear();
    QList<std::pair<LatLng, QWidget*>> markers;
    _pins.clear();
    for (int i = 0; i < _places.size(); ++i) {
        // The callbacks hold the index, not the place, which is right because pins and cards are
        // made anew whenever the list changes.
        auto* pin = new MapPin(
            i + 1, [this, i] { select(i); }, nullptr);
        pin->setSelected(i == _selected);
        markers.append({_places[i].position, pin});
        _pins << pin;
        auto* card = new PlaceCard(
            _places[i], [this, i] { select(i); }, _carousel);
        card->setSelected(i == _selected);
        card->show();
        watchCarouselCard(card);
        _cards << card;
    }
    _map->setMarkers(markers);
    setVisible(!_places.isEmpty());
    // A list that shrank under the pager puts it on the selected place at once.
    if (std::lround(_page) > int(_places.size()) - 1) {
        if (_pageAnimation) _pageAnimation->stop();
        _pendingPage.reset();
        // The inner max keeps clamp's upper bound at 0 for an empty list; -1 would be below the
        // lower bound, which std::clamp does not allow.
        _page = _reportedPage = std::clamp(_selected, 0, std::max(0, int(_places.size()) - 1));
    }
    layoutCarousel();
    updateGeometry();
}

void AnswerMapCard::select(int index) {
    if (index < 0 || index >= _places.size()) return;
    if (index != _selected) {
        _selected = index;
        for (int i = 0; i < _pins.size(); ++i) static_cast<MapPin*>(_pins[i])->setSelected(i == index);
        for (int i = 0; i < _cards.size(); ++i) static_cast<PlaceCard*>(_cards[i])->setSelected(i == index);
        syncPage();
    } else if (_map->isAnimating()) {
        return;  // already flying there (the pager reporting the page it was sent to)
    }
    // Also reached for the place already selected when the map is at rest, which brings it back
    // after the user has panned away.
    moveToPlace(index);
}

double AnswerMapCard::placeZoom() const {
    if (_places.size() < 2 || _map->width() <= 0) return kZoom;
    // The free part of the map around the lifted middle: above the carousel, clear of the
    // attribution and the zoom buttons.
    const double mapH = _map->height(), mapW = _map->width();
    const double middle = mapH / 2 - kPlaceLift;
    const double carouselTop = mapH - 8 - kCarousel;
    // Room above the lifted middle and room below it down to the carousel; the smaller one limits
    // the zoom, as another place may lie in either direction.
    const double halfH = std::min(middle - kTopRoom, carouselTop - kPinRoom - middle);
    const double halfW = mapW / 2 - kPinRoom - kControlsRoom;
    if (halfH <= 0 || halfW <= 0) return kZoom;
    // Any place centred there keeps every other place inside that part: the largest distance
    // between two places fits in half of it.
    double dx = 0, dy = 0;
    for (const auto& a : _places)
        for (const auto& b : _places) {
            const QPointF d = mercatorProject(a.position, 0) - mercatorProject(b.position, 0);
            dx = std::max(dx, std::abs(d.x()));
            dy = std::max(dy, std::abs(d.y()));
        }
    double fit = kZoom;
    // Distances are in zoom 0 pixels and double with each zoom level: 0.5 px apart with 256 px of
    // room gives log2(512) = 9. A distance of 0 is skipped, as it sets no limit and would divide
    // by zero.
    if (dx > 0) fit = std::min(fit, std::log2(halfW / dx));
    if (dy > 0) fit = std::min(fit, std::log2(halfH / dy));
    // At the lower bound of 3, places very far apart may still fall outside the free part.
    return std::clamp(fit, 3.0, kZoom);
}

void AnswerMapCard::moveToPlace(int index, bool atOnce) {
    // A move asked for too early is dropped, not queued; the ready handler starts one for the
    // place selected by then.
    if (!_mapReady || index < 0 || index >= _places.size()) return;
    const LatLng target = _places[index].position;
    const double zoom = placeZoom();
    const QPointF at = _map->project(target);
    const bool there = std::abs(at.x() - _map->width() / 2.0) < 0.5 &&
                       std::abs(at.y() - _map->height() / 2.0) < 0.5 && _map->zoom() == kZoom;
    _map->moveTo(target, zoom, QPointF(0, -kPlaceLift), atOnce || there ? 0 : 420);
}

void AnswerMapCard::zoomBy(int step) {
    if (!_mapReady) return;
    _map->moveTo(_map->center(), _map->zoom() + step);
}

void AnswerMapCard::tapMap(const QPointF& point) {
    if (!_mapReady) return;
    int best = -1;
    // Start value and limit in one: a pin at exactly 32 px misses, and of pins at 20 and 12 px the
    // second wins.
    double bestDistance = 32;
    for (int i = 0; i < _places.size(); ++i) {
        const double d = QLineF(_map->project(_places[i].position), point).length();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best >= 0) select(best);
}

bool AnswerMapCard::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _viewport && e->type() == QEvent::Resize) updateCardHeight();
    if (auto* w = qobject_cast<QWidget*>(watched); w && (w == _carousel || _carousel->isAncestorOf(w)))
        return carouselEvent(w, e);
    if (watched != _map) return false;
    switch (e->type()) {
        case QEvent::Wheel:
            return mapWheel(static_cast<QWheelEvent*>(e));
        case QEvent::NativeGesture:
            return mapNativeGesture(static_cast<QNativeGestureEvent*>(e));
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return mapTouch(static_cast<QTouchEvent*>(e));
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            _pressAt = _dragFrom = m->position();
            _dragging = false;
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (!(m->buttons() & Qt::LeftButton) || !_mapReady) return false;
            if ((m->position() - _pressAt).manhattanLength() > 4) _dragging = true;
            // _dragFrom follows the pointer below the threshold too, so the map does not jump when
            // a drag starts: from 100 to 103 nothing moves, then 106 shifts by 3.
            if (_dragging) _map->moveBy(_dragFrom - m->position());
            _dragFrom = m->position();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (!_dragging) tapMap(m->position());
            _dragging = false;
            return true;
        }
        default:
            return false;
    }
}

QSize AnswerMapCard::sizeHint() const {
    return {600, heightForWidth(600)};
}

int AnswerMapCard::heightForWidth(int) const {
    // The 10 px are the ones cardRect takes off again, 2 above and 8 below, so the card itself is
    // _cardHeight tall.
    return _places.isEmpty() ? 0 : _cardHeight + 10;
}

QRect AnswerMapCard::cardRect() const {
    return {16, 2, std::max(0, width() - 32), std::max(0, height() - 10)};
}

void AnswerMapCard::resizeEvent(QResizeEvent* e) {
    const QRect card = cardRect();
    // The map takes its new size before moveToPlace, since placeZoom measures it. The 1 px inset
    // leaves the border visible, hence the corner radius of 17 inside 18.
    _map->setGeometry(card.adjusted(1, 1, -1, -1));
    // The map is clipped to the card's rounded corners.
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, _map->width(), _map->height()), 17, 17);
    _map->setMask(QRegion(corners.toFillPolygon().toPolygon()));
    // A card of another height frames the places anew (the map's free part changed).
    if (_mapReady && e->oldSize().height() != height() && !_map->isAnimating()) moveToPlace(_selected, true);
    _attribution->move(card.left() + 8, card.top() + 8);
    _zoomIn->move(card.right() - 8 - 36, card.top() + 8);
    _zoomOut->move(card.right() - 8 - 36, card.top() + 8 + 36 + 6);
    _attribution->raise();
    _zoomIn->raise();
    _zoomOut->raise();
    _carousel->raise();
    layoutCarousel();
    // The 8 px gap is also in placeZoom's carouselTop; both have to change together.
    _carousel->move(card.left(), card.bottom() - 8 - kCarousel);
    _hint->setGeometry(card);
    // Raised last, so the hint lies above the map's controls and the carousel.
    _hint->raise();
}

void AnswerMapCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    const QRectF card = cardRect();
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.35), 1));
    p.setBrush(s.surface);
    // Half a pixel inward centres the 1 px pen on a pixel row, which keeps the line crisp.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

}  // namespace tovik::answer
