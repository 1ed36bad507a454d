/*
 * Small widgets that draw themselves from the theme in effect and hand taps to callbacks or open
 * links. Pins and place cards do not change their own selection: a tap calls onTap, and the owner
 * answers through setSelected, which repaints. Taps act on the mouse release, which lets the
 * carousel's event filter cancel one by swallowing the release after a drag. In a place card the
 * constructor decides which texts exist, resizeEvent places them, and painting and hit testing
 * both work from the resulting geometry, so these have to change together.
 */
#pragma once
// The pieces of the answer's map card: its pins, round buttons, attribution, place cards and the
// two-finger hint, and the sizes the card lays them out by. Internal to the card's two files.
#include "core/theme/theme_scope.h"
#include "features/answer/widgets/answer_links.h"
#include "features/answer/widgets/answer_screen_settings.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/text/number_text.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTimer>
#include <QTouchEvent>
#include <QUrlQuery>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace tovik::answer::map_card_parts {

constexpr double kZoom = 15.5;
constexpr int kCarousel = 132;
// 380 px in all. Raising kCarousel makes the card taller and leaves the other 248 px as they are.
constexpr int kCard = kCarousel + 248;
// The card never takes more than this part of the thread's viewport, so that the answer's
// first lines stand on the first screen beside it.
constexpr double kViewportShare = 0.4;
// At a share of 0.4, a viewport of 950 px allows the full 380 and one of 750 px comes down to this
// 300.
constexpr int kMinCard = 300;
// The selected place stands this far above the map's middle (above the carousel).
constexpr double kPlaceLift = 72;
// Room a pin keeps from the card's edges, the attribution and zoom column, and the carousel.
constexpr double kPinRoom = 24, kTopRoom = 32, kControlsRoom = 52;

// A numbered disc inside a larger square widget. The square keeps its size in both states, so
// selecting a pin changes neither its tap area nor its centre.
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
        const auto& s = ui::schemeOf(this);
        const double d = _selected ? 36 : 28;
        // Centred in the 44 px square: the selected disc of 36 starts at 4, the other of 28 at 8.
        const QRectF circle((44 - d) / 2, (44 - d) / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(core::tokens::shade(50));
        // The shadow goes first so that the disc covers it. For a selected pin it ends at 4 + 36 +
        // 3 = 43, just inside the widget.
        p.drawEllipse(circle.translated(0, 3));
        p.setPen(QPen(_selected ? s.onPrimary : s.primary, 2.5));
        p.setBrush(_selected ? s.primary : s.surface);
        p.drawEllipse(circle);
        auto st = _selected ? textStylesOf(this).text14 : textStylesOf(this).text12;
        st.fontWeight = 600;
        ui::paintSingleLine(p, circle, QString::number(_number), st, _selected ? s.onPrimary : s.primary);
    }
    // Not calling the base class leaves the release accepted, so it does not travel on to the
    // parent as well.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    int _number;
    bool _selected = false;
    std::function<void()> _onTap;
};

// The map's zoom buttons: small raised discs of the kit's family, without ink or focus (the map
// keeps the keyboard).
inline ui::TovikRoundIconButton* answerMapCardRoundButton(char32_t glyph, const QString& label,
                                                          std::function<void()> onTap, QWidget* parent) {
    ui::TovikRoundIconButton::Look look;
    look.box = {36, 36};
    look.discBox = QRectF(1, 0, 34, 34);
    look.iconSize = 18;
    // As tall as the disc and not the box, so the glyph's centre (18, 17) falls on the disc's
    // centre.
    look.iconBox = QRectF(0, 0, 36, 34);
    look.hoverInk = 0;
    look.pressInk = 0;
    look.focusRing = false;
    look.focusPolicy = Qt::NoFocus;
    return new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph), look, std::move(onTap), label,
                                        parent);
}

// The credit for the map's data, a translucent label that opens the address from the settings when
// tapped.
class Attribution final : public QWidget {
  public:
    explicit Attribution(QWidget* parent) : QWidget(parent) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Map data from OpenStreetMap"));
        // The width is measured once, from the parent's text style, and leaves 7 px on either side
        // of the centred text. paintEvent uses the same text and text11 style, and the two must
        // agree or the label no longer fits.
        setFixedSize(int(ui::textWidth(text(), textStylesOf(parent).text11)) + 14, 20);
    }
    static QString text() { return QStringLiteral("© OpenStreetMap"); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(s.surface, 0.88));
        p.drawRoundedRect(rect(), 6, 6);
        ui::paintSingleLine(p, QRectF(rect()), text(), textStylesOf(this).text11, variantOf(s));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        // The address is read at the tap, so a change of settings takes effect without a new
        // widget.
        openAnswerLink(AnswerScreenSettings::current().mapAttributionUrl);
    }
};

// One page of the carousel: photo or label on the left, texts beside it and links at the bottom.
// It holds its own copy of the place, so the links and the label do not depend on the caller's
// list.
class PlaceCard final : public QWidget {
  public:
    PlaceCard(const LocatedPlace& place, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _place(place), _onTap(std::move(onTap)) {
        const auto& t = textStylesOf(parent);
        setCursor(Qt::PointingHandCursor);
        const QString photo = place.data.photo.trimmed();
        // Without an address for a photo, _photo stays null and paintEvent fills the same 68 px
        // square with the place's label.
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
        // Zero or fewer stars means no rating row at all. Otherwise 4.26 stars from 57 ratings
        // read "4.3 (57)", and a count below 1 leaves the brackets out.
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
        link.color = ui::schemeOf(parent).primary;
        // When there is no usable web address, _website stays null, and the methods below check
        // for that.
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
            link.color = ui::schemeOf(this).primary;
            // The colour was fixed in the style when the text was made, so a new theme reaches the
            // links only through this call.
            _directions->setStyle(link);
            if (_website) _website->setStyle(link);
        }
        return QWidget::event(e);
    }
    // Places the texts from the top and the links from the bottom. In the carousel the card is 132
    // - 8 = 124 px high: the title starts at 12, an address at 34 and the rating at 56, or at 36
    // without an address. The links start at 94.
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
        // Rounded up with 2 px to spare, so that the label is not cut short.
        const int textW = int(std::ceil(ui::textWidth(QStringLiteral("Directions"), link))) + 2;
        // Counted from the right edge: 8 px of margin and 22 px for the arrow and its gaps. With a
        // width of 308 and a text of 64 the label starts at 214.
        _directions->setGeometry(width() - 8 - 6 - 16 - textW, bottom, textW, 24);
        if (_website) _website->setGeometry(width() - 160, bottom, 60, 24);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        p.setPen(_selected ? QPen(s.primary, 1.5) : QPen(outlineVariantOf(s), 1));
        p.setBrush(s.surface);
        // Drawn 1 px inside the widget, because half of the 1.5 px outline falls outside the path
        // and would be clipped at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
        if (_rating) {
            const QColor star = s.secondary.isValid() ? s.secondary : s.primary;
            ui::TovikIcon::material(glyph::star)
                .paint(p, QRectF(_rating->x() - 18, _rating->y() + 1, 16, 16), 16, star);
        }
        ui::TovikIcon::material(glyph::arrowForward)
            .paint(p, QRectF(_directions->geometry().right() + 3, _directions->y() + 5, 14, 14), 14,
                   s.primary);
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
        // The links are tested before the card's own tap, so a release on one of them does not
        // also call _onTap.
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
    // The pointers set to null here belong to parts a place may lack and need a check before use.
    // _title and _directions are made for every card.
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
    // Mouse events pass through to what lies beneath. The explicit hide() also makes
    // scrollHintVisible() false until the first show.
    explicit MapScrollHint(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    static QString text() { return QStringLiteral("Swipe with 2 fingers to move the map"); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 18, 18);
        p.fillPath(card, paint::scaleAlpha(QColor(0, 0, 0), 0.38));
        auto st = textStylesOf(this).text14;
        st.fontWeight = 600;
        // The larger bottom inset centres the message over the map above the carousel. On a card
        // of 600 by 380 the room runs from y 24 to 260, with its middle at 142.
        const QRectF room = QRectF(rect()).adjusted(24, 24, -24, -120);
        // The text gives way before the box outgrows the room. The 32 is the padding of 16 on both
        // sides, which the adjusted rectangle takes off again when the text is painted.
        const double textW = std::min(ui::textWidth(text(), st), std::max(0.0, room.width() - 32));
        const QSizeF box(textW + 32, 20 + 24);
        const QRectF r(room.center() - QPointF(box.width() / 2, box.height() / 2), box);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(s.surface, 0.94));
        p.drawRoundedRect(r, 12, 12);
        ui::paintSingleLine(p, r.adjusted(16, 12, -16, -12), text(), st, s.onSurface);
    }
};

}  // namespace tovik::answer::map_card_parts
