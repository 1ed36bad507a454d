#pragma once
// The map card of an answer with places: numbered pins on the tile map, a carousel of place
// cards along the bottom, zoom buttons and the attribution. A pin, a tap near a pin (under
// 32 px) or the carousel selects a place everywhere and flies the map there.
#include "features/answer/domain/answer_types.h"
#include "features/answer/widgets/tile_map_view.h"

#include <QPointer>
#include <QWidget>

class QTimer;
class QTouchEvent;
class QVariantAnimation;
class QWheelEvent;
class QNativeGestureEvent;

#include <optional>

namespace tovik::answer {

struct LocatedPlace {
    MapData data;
    LatLng position;
    QString label;  // its 1-based number among the located places
};
QList<LocatedPlace> locatedPlaces(const QList<MapData>& places);
// An http(s) link from a place's text ("https://" put in front when it has no scheme).
std::optional<QUrl> placeHttpUri(const QString& text);
QUrl placeDirectionsUri(const LocatedPlace& place);

class AnswerMapCard : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerMapCard(QList<MapData> places, QWidget* parent = nullptr);
    void setPlaces(QList<MapData> places);
    int selectedIndex() const { return _selected; }
    void select(int index);
    void zoomBy(int step);
    // A tap on the map at a point of the card's map: selects the nearest pin under 32 px.
    void tapMap(const QPointF& point);
    TileMapView* map() const { return _map; }
    int placeCount() const { return int(_places.size()); }
    static double cardFraction(double width);
    // The card's height in a thread whose viewport is that high (0: none known).
    static int cardHeightFor(int viewportHeight);
    // The zoom at which any selected place, lifted above the carousel, keeps every other place
    // clear of the carousel and the controls (15.5 at most).
    double placeZoom() const;
    QRect cardRect() const;

    // The carousel's pager: its position in pages and the page a programmatic move heads for.
    double carouselPage() const { return _page; }
    std::optional<int> pendingPage() const { return _pendingPage; }
    bool scrollHintVisible() const;
    // A single touch finger may wander this far before the drag goes to the page.
    static constexpr double kTouchSlop = 18;
    static constexpr int kPageMs = 280;
    static constexpr int kHintHideMs = 700;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void rebuild();
    void moveToPlace(int index, bool atOnce = false);
    void watchViewport();
    void updateCardHeight();
    void layoutCarousel();
    // Carousel paging.
    double pageWidth() const;
    void setPage(double page);
    void syncPage();
    void animatePage(double to, std::optional<int> pending);
    bool carouselEvent(QWidget* watched, QEvent* event);
    void watchCarouselCard(QWidget* card);
    // Map gestures.
    bool mapWheel(QWheelEvent* event);
    bool mapNativeGesture(QNativeGestureEvent* event);
    bool mapTouch(QTouchEvent* event);
    void scalePan(const QPointF& focal, double scale, int pointers);
    void showScrollHint();
    void scheduleHideScrollHint();
    void hideScrollHint();
    void scrollPageBy(double dy);
    QList<LocatedPlace> _places;
    TileMapView* _map;
    QWidget* _carousel;
    QList<QWidget*> _cards;
    QList<QWidget*> _pins;
    QWidget* _zoomIn;
    QWidget* _zoomOut;
    QWidget* _attribution;
    QPointer<QWidget> _viewport;
    int _cardHeight = 380;
    int _selected = 0;
    bool _mapReady = false;
    QPointF _dragFrom;
    QPointF _pressAt;
    bool _dragging = false;

    double _page = 0;
    int _reportedPage = 0;
    std::optional<int> _pendingPage;
    std::optional<int> _animationTarget;
    QVariantAnimation* _pageAnimation = nullptr;
    QTimer* _wheelSettle = nullptr;
    bool _carouselPressed = false;
    bool _carouselDragging = false;
    QPointF _carouselPressAt;
    QPointF _carouselLastAt;
    qint64 _carouselLastMs = 0;
    double _carouselVelocity = 0;  // pages per second
    double _pageAtPress = 0;

    QWidget* _hint = nullptr;
    QTimer* _hintTimer = nullptr;
    // One touch finger: its start, and whether it already went to the page.
    std::optional<QPointF> _touchDown;
    bool _touchToPage = false;
    double _touchLastY = 0;
    bool _hintShown = false;
    std::optional<QPointF> _lastFocalPoint;
    double _touchStartSpan = 0;
    double _gestureStartZoom = 15.5;
    double _pinchScale = 1;
};

}  // namespace tovik::answer
