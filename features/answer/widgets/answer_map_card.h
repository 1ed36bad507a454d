#pragma once
// The map card of an answer with places: numbered pins on the tile map, a carousel of place
// cards along the bottom, zoom buttons and the attribution. A pin, a tap near a pin (under
// 32 px) or the carousel selects a place everywhere and flies the map there.
#include "features/answer/domain/answer_types.h"
#include "features/answer/widgets/tile_map_view.h"

#include <QPointer>
#include <QWidget>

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
};

}  // namespace tovik::answer
