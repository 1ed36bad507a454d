#include "features/answer/widgets/answer_map_card.h"

#include "core/theme/theme_scope.h"
#include "features/answer/widgets/answer_links.h"
#include "features/answer/widgets/answer_screen_settings.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/text/number_text.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>
#include <QVariantAnimation>

namespace tovik::answer {
namespace {

constexpr double kZoom = 15.5;
constexpr int kCarousel = 132;
constexpr int kCard = kCarousel + 248;
// The card never takes more than this part of the thread's viewport, so that the answer's
// first lines stand on the first screen beside it.
constexpr double kViewportShare = 0.4;
constexpr int kMinCard = 300;
// The selected place stands this far above the map's middle (above the carousel).
constexpr double kPlaceLift = 72;
// Room a pin keeps from the card's edges, the attribution and zoom column, and the carousel.
constexpr double kPinRoom = 24, kTopRoom = 32, kControlsRoom = 52;

class MapPin final : public QWidget {
  public:
    MapPin(int number, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _number(number), _onTap(std::move(onTap)) {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Place %1").arg(number));
    }
    void setSelected(bool s) {
        _selected = s;
        update();
    }
    bool isSelected() const { return _selected; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        const double d = _selected ? 36 : 28;
        const QRectF circle((44 - d) / 2, (44 - d) / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawEllipse(circle.translated(0, 3));
        p.setPen(QPen(_selected ? s.onPrimary : s.primary, 2.5));
        p.setBrush(_selected ? s.primary : s.surface);
        p.drawEllipse(circle);
        auto st = _selected ? textStylesOf(this).text14 : textStylesOf(this).text12;
        st.fontWeight = 600;
        ui::paintSingleLine(p, circle, QString::number(_number), st, _selected ? s.onPrimary : s.primary);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    int _number;
    bool _selected = false;
    std::function<void()> _onTap;
};

class AnswerMapCardRoundButton final : public QWidget {
  public:
    AnswerMapCardRoundButton(char32_t glyph, QString label, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _glyph(glyph), _onTap(std::move(onTap)) {
        setFixedSize(36, 36);
        setToolTip(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(QRectF(1, 2, 34, 34));
        p.setBrush(s.surface);
        p.drawEllipse(QRectF(1, 0, 34, 34));
        ui::TovikIcon::material(_glyph).paint(p, QRectF(0, 0, 36, 34), 18, s.onSurface);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    char32_t _glyph;
    std::function<void()> _onTap;
};

class Attribution final : public QWidget {
  public:
    explicit Attribution(QWidget* parent) : QWidget(parent) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Map data from OpenStreetMap"));
        setFixedSize(int(ui::textWidth(text(), textStylesOf(parent).text11)) + 14, 20);
    }
    static QString text() { return QStringLiteral("© OpenStreetMap"); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(s.surface, 0.88));
        p.drawRoundedRect(rect(), 6, 6);
        ui::paintSingleLine(p, QRectF(rect()), text(), textStylesOf(this).text11, variantOf(s));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        openAnswerLink(AnswerScreenSettings::current().mapAttributionUrl);
    }
};

class PlaceCard final : public QWidget {
  public:
    PlaceCard(const LocatedPlace& place, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _place(place), _onTap(std::move(onTap)) {
        const auto& t = textStylesOf(parent);
        setCursor(Qt::PointingHandCursor);
        const QString photo = place.data.photo.trimmed();
        if (!photo.isEmpty()) {
            ui::TovikNetworkImage::Options o;
            o.src = photo;
            o.width = 68;
            o.height = 68;
            o.radius = 8;
            _photo = new ui::TovikNetworkImage(o, this);
            _photo->setGeometry(8, 8, 68, 68);
        }
        auto title = t.text14;
        title.fontWeight = 600;
        const QString name =
            place.data.title.trimmed().isEmpty() ? QStringLiteral("Place") : place.data.title.trimmed();
        _title = new ui::TovikText(name, title, {.maxLines = 1, .wrap = false}, this);
        const QString address = place.data.address.trimmed();
        if (!address.isEmpty())
            _address = new ui::TovikText(address, t.text12, {.maxLines = 1, .wrap = false}, this);
        if (place.data.stars > 0) {
            QString rating = QString::number(place.data.stars, 'f', 1);
            if (place.data.userRatingCount >= 1)
                rating += QStringLiteral(" (%1)").arg(place.data.userRatingCount);
            auto st = t.text12;
            st.fontWeight = 600;
            _rating = new ui::TovikText(rating, st, {.maxLines = 1, .wrap = false}, this);
        }
        auto link = t.text12;
        link.fontWeight = 600;
        link.color = schemeOf(parent).primary;
        if (const auto web = placeHttpUri(place.data.url)) {
            _website =
                new ui::TovikText(QStringLiteral("Website"), link, {.maxLines = 1, .wrap = false}, this);
            _websiteUrl = web->toString();
        }
        _directions =
            new ui::TovikText(QStringLiteral("Directions"), link, {.maxLines = 1, .wrap = false}, this);
    }
    void setSelected(bool s) {
        _selected = s;
        update();
    }
    bool isSelected() const { return _selected; }

  protected:
    bool event(QEvent* e) override {
        // The links take the primary colour of the theme in effect.
        if (e->type() == core::ThemeScope::themeChangedEvent()) {
            auto link = textStylesOf(this).text12;
            link.fontWeight = 600;
            link.color = schemeOf(this).primary;
            _directions->setStyle(link);
            if (_website) _website->setStyle(link);
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent*) override {
        const int x = _photo || true ? 86 : 8;
        const int w = std::max(0, width() - x - 8);
        int y = 12;
        _title->setGeometry(x, y, w, 20);
        y += 22;
        if (_address) {
            _address->setGeometry(x, y, w, 18);
            y += 20;
        }
        // The star icon and the arrow after "Directions" are painted beside these texts.
        if (_rating) _rating->setGeometry(x + 18, y + 2, std::max(0, w - 18), 18);
        const int bottom = height() - 30;
        auto link = textStylesOf(this).text12;
        link.fontWeight = 600;
        const int textW = int(std::ceil(ui::textWidth(QStringLiteral("Directions"), link))) + 2;
        _directions->setGeometry(width() - 8 - 6 - 16 - textW, bottom, textW, 24);
        if (_website) _website->setGeometry(width() - 160, bottom, 60, 24);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        p.setPen(_selected ? QPen(s.primary, 1.5) : QPen(outlineVariantOf(s), 1));
        p.setBrush(s.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
        if (_rating) {
            const QColor star = s.secondary.isValid() ? s.secondary : s.primary;
            ui::TovikIcon::material(glyph::star)
                .paint(p, QRectF(_rating->x() - 18, _rating->y() + 1, 16, 16), 16, star);
        }
        ui::TovikIcon::material(glyph::arrowForward)
            .paint(p, QRectF(_directions->geometry().right() + 3, _directions->y() + 5, 14, 14), 14, s.primary);
        if (!_photo) {
            const QRectF box(8, 8, 68, 68);
            p.setPen(Qt::NoPen);
            p.setBrush(paint::scaleAlpha(s.primary, 0.16));
            p.drawRoundedRect(box, 8, 8);
            auto st = textStylesOf(this).text18;
            st.fontWeight = 600;
            ui::paintSingleLine(p, box, _place.label, st, s.primary);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        if (_website && _website->geometry().contains(pt)) {
            openAnswerLink(_websiteUrl);
        } else if (_directions->geometry().adjusted(0, 0, 18, 0).contains(pt)) {
            openAnswerLink(placeDirectionsUri(_place).toString());
        } else if (_onTap) {
            _onTap();
        }
    }

  private:
    LocatedPlace _place;
    std::function<void()> _onTap;
    QWidget* _photo = nullptr;
    ui::TovikText* _title;
    ui::TovikText* _address = nullptr;
    ui::TovikText* _rating = nullptr;
    ui::TovikText* _website = nullptr;
    ui::TovikText* _directions;
    QString _websiteUrl;
    bool _selected = false;
};

// Dims the card and asks for two fingers when one touch finger tried to move the map.
class MapScrollHint final : public QWidget {
  public:
    explicit MapScrollHint(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    static QString text() { return QStringLiteral("Swipe with 2 fingers to move the map"); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 18, 18);
        p.fillPath(card, paint::scaleAlpha(QColor(0, 0, 0), 0.38));
        auto st = textStylesOf(this).text14;
        st.fontWeight = 600;
        const QRectF room = QRectF(rect()).adjusted(24, 24, -24, -120);
        const double textW = std::min(ui::textWidth(text(), st), std::max(0.0, room.width() - 32));
        const QSizeF box(textW + 32, 20 + 24);
        const QRectF r(room.center() - QPointF(box.width() / 2, box.height() / 2), box);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(s.surface, 0.94));
        p.drawRoundedRect(r, 12, 12);
        ui::paintSingleLine(p, r.adjusted(16, 12, -16, -12), text(), st, s.onSurface);
    }
};

}  // namespace

QList<LocatedPlace> locatedPlaces(const QList<MapData>& places) {
    QList<LocatedPlace> out;
    for (const MapData& m : places) {
        if (!m.coordinates || !m.coordinates->latitude || !m.coordinates->longitude) continue;
        const double lat = *m.coordinates->latitude, lon = *m.coordinates->longitude;
        if (!std::isfinite(lat) || !std::isfinite(lon)) continue;
        out.append({m, {lat, lon}, QString::number(out.size() + 1)});
    }
    return out;
}

std::optional<QUrl> placeHttpUri(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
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
    o.background = highestOf(schemeOf(parent ? parent : this));
    _map = new TileMapView(o, this);
    _map->installEventFilter(this);
    connect(_map, &TileMapView::ready, this, [this] {
        _mapReady = true;
        moveToPlace(_selected);
    });
    _attribution = new Attribution(this);
    _zoomIn = new AnswerMapCardRoundButton(
        glyph::add, QStringLiteral("Zoom in"), [this] { zoomBy(1); }, this);
    _zoomOut = new AnswerMapCardRoundButton(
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
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) watchViewport();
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
    for (QWidget* w : _cards) w->deleteLater();
    _cards.clear();
    QList<std::pair<LatLng, QWidget*>> markers;
    _pins.clear();
    for (int i = 0; i < _places.size(); ++i) {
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
    moveToPlace(index);
}

double AnswerMapCard::placeZoom() const {
    if (_places.size() < 2 || _map->width() <= 0) return kZoom;
    // The free part of the map around the lifted middle: above the carousel, clear of the
    // attribution and the zoom buttons.
    const double mapH = _map->height(), mapW = _map->width();
    const double middle = mapH / 2 - kPlaceLift;
    const double carouselTop = mapH - 8 - kCarousel;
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
    if (dx > 0) fit = std::min(fit, std::log2(halfW / dx));
    if (dy > 0) fit = std::min(fit, std::log2(halfH / dy));
    return std::clamp(fit, 3.0, kZoom);
}

void AnswerMapCard::moveToPlace(int index, bool atOnce) {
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

double answerMapCarouselHeight() {
    return kCarousel;
}

double AnswerMapCard::pageWidth() const {
    const int w = std::max(0, width() - 2 * 16);
    return std::max(1.0, w * cardFraction(w));
}

void AnswerMapCard::layoutCarousel() {
    const int w = std::max(0, width() - 2 * 16);
    _carousel->setGeometry(16, cardRect().bottom() - 8 - kCarousel, w, kCarousel);
    // Pages of a fraction of the width, the current one in the middle, 6 px apart on each side.
    const double pageW = pageWidth();
    const double first = (w - pageW) / 2 - _page * pageW;
    for (int i = 0; i < _cards.size(); ++i)
        _cards[i]->setGeometry(int(std::lround(first + i * pageW)) + 6, 4, int(pageW) - 12, kCarousel - 8);
}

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
    if (std::lround(_page) == target || _pendingPage == target) return;
    animatePage(target, target);
}

void AnswerMapCard::animatePage(double to, std::optional<int> pending) {
    if (!_pageAnimation) {
        _pageAnimation = new QVariantAnimation(this);
        _pageAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(_pageAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setPage(v.toDouble()); });
        connect(_pageAnimation, &QVariantAnimation::finished, this, [this] {
            if (_pendingPage && _pendingPage == _animationTarget) _pendingPage.reset();
        });
    }
    _pageAnimation->stop();
    _pendingPage = pending;
    _animationTarget = pending;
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
    for (QWidget* child : card->findChildren<QWidget*>()) child->installEventFilter(this);
}

// Mouse drags and horizontal wheel or trackpad moves page the carousel; a drag never taps the
// card it started on.
bool AnswerMapCard::carouselEvent(QWidget* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton || _carouselPressed) return false;
            _carouselPressed = true;
            _carouselDragging = false;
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
                _carouselPressAt = at;
            }
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now > _carouselLastMs)
                _carouselVelocity = -(at.x() - _carouselLastAt.x()) / pageWidth() * 1000.0 / double(now - _carouselLastMs);
            _carouselLastAt = at;
            _carouselLastMs = now;
            setPage(_pageAtPress - (at.x() - _carouselPressAt.x()) / pageWidth());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!_carouselPressed) return false;
            _carouselPressed = false;
            if (!_carouselDragging) return false;
            _carouselDragging = false;
            // A quick throw goes on to the next page, else the nearest page.
            double target = std::round(_page);
            if (std::abs(_carouselVelocity) > 1.5)
                target = _carouselVelocity > 0 ? std::ceil(_page - 0.05) : std::floor(_page + 0.05);
            target = std::clamp(target, 0.0, std::max(0.0, double(_places.size()) - 1));
            animatePage(target, std::nullopt);
            return true;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            const QPointF delta = w->pixelDelta().isNull() ? QPointF(w->angleDelta()) / 4.0 : QPointF(w->pixelDelta());
            // Vertical turns of the wheel scroll the page.
            if (std::abs(delta.x()) <= std::abs(delta.y())) return false;
            if (_pageAnimation) _pageAnimation->stop();
            _pendingPage.reset();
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
        const double steps = w->angleDelta().y() / 120.0;
        if (steps == 0) return true;
        if (_map->isAnimating()) _map->moveTo(_map->center(), _map->zoom());
        _map->moveTo(_map->center(), _map->zoom() + steps);
        w->accept();
        return true;
    }
    const bool trackpad = (w->pointingDevice() && w->pointingDevice()->type() == QInputDevice::DeviceType::TouchPad) ||
                          w->phase() != Qt::NoScrollPhase;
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
            _pinchScale *= 1 + g->value();
            if (_pinchScale > 0)
                _map->moveTo(_map->center(), std::clamp(_gestureStartZoom + std::log2(_pinchScale), 3.0, 19.0));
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
    const auto& points = t->points();
    int down = 0;
    QPointF focal;
    for (const auto& p : points)
        if (p.state() != QEventPoint::Released) {
            ++down;
            focal += p.position();
        }
    if (down) focal /= down;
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
        _touchToPage = false;
        _touchDown.reset();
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
        const QPointF at = points.first().state() != QEventPoint::Released ? points.first().position() : focal;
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
            scrollPageBy(_touchDown->y() - at.y());
            _touchDown.reset();
        } else if (_lastFocalPoint) {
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
    if (auto* area = qobject_cast<QAbstractScrollArea*>(_viewport->parentWidget()))
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + int(std::lround(dy)));
}

bool AnswerMapCard::scrollHintVisible() const {
    return _hint && !_hint->isHidden();
}

void AnswerMapCard::showScrollHint() {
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

QSize AnswerMapCard::sizeHint() const {
    return {600, heightForWidth(600)};
}

int AnswerMapCard::heightForWidth(int) const {
    return _places.isEmpty() ? 0 : _cardHeight + 10;
}

QRect AnswerMapCard::cardRect() const {
    return {16, 2, std::max(0, width() - 32), std::max(0, height() - 10)};
}

void AnswerMapCard::resizeEvent(QResizeEvent* e) {
    const QRect card = cardRect();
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
    _carousel->move(card.left(), card.bottom() - 8 - kCarousel);
    _hint->setGeometry(card);
    _hint->raise();
}

void AnswerMapCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = schemeOf(this);
    const QRectF card = cardRect();
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.35), 1));
    p.setBrush(s.surface);
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

}  // namespace tovik::answer
