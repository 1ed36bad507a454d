/*
 * Draws scroll bar thumbs, menus and menu bar items in the theme's colours and leaves other
 * controls to Fusion. Scroll bar geometry has one source, scrollBarPart, which serves both the
 * rectangles Qt asks for when it tests the mouse and the painting, so the thumb on screen stays
 * where it can be grabbed. Theme colours are looked up from the widget at each paint and none is
 * stored, so a new theme needs only a repaint. An override that does not handle an element, or
 * gets an option of another type, passes the call to QProxyStyle.
 */
#include "ui_kit/src/theme/app_style.h"

#include "core/theme/theme_tokens.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace tovik::ui {

namespace {

constexpr int kThumbMin = 32;   // shortest thumb, so that a long page still has one to grab
constexpr int kThumbInset = 3;  // room on both sides of the thumb across the bar
constexpr int kMenuItemHeight = 32;

// Splits the bar along its length into the part before the thumb, the thumb and the part after it.
// The three meet without a gap and add up to the full length, as no arrow buttons take room.
QRect scrollBarPart(const QStyleOptionSlider* o, QStyle::SubControl part) {
    const bool horizontal = o->orientation == Qt::Horizontal;
    const QRect r = o->rect;
    const int length = horizontal ? r.width() : r.height();
    // Widened before subtracting, since a range from a large negative minimum to a large maximum
    // does not fit an int; the product below is 64-bit for the same reason.
    const qint64 range = qint64(o->maximum) - o->minimum;
    // With nothing to scroll the thumb fills the bar and both page parts are empty.
    int thumb = length;
    if (range > 0) {
        const qint64 page = std::max(0, o->pageStep);
        // The thumb's share of the bar is the page's share of the content. A bar of 300 with range
        // 900 and page 300 gives 300 * 300 / 1200 = 75; with range 9900 and page 100 it gives 3,
        // which is raised to 32.
        thumb = int(page * length / (range + page));
        // The inner min keeps the lower bound within the upper one: in a bar only 20 long the
        // thumb is 20, where a bound of 32 would make the clamp invalid.
        thumb = std::clamp(thumb, std::min(kThumbMin, length), length);
    }
    // Uses sliderPosition and not the value, so the thumb follows the pointer even when the value
    // changes only on release. In the example above, position 300 of 900 over a travel of 300 - 75
    // = 225 starts the thumb at 75, and the part after it begins at 150.
    const int start = QStyle::sliderPositionFromValue(o->minimum, o->maximum, o->sliderPosition,
                                                      length - thumb, o->upsideDown);
    const auto span = [&](int from, int size) {
        return horizontal ? QRect(r.x() + from, r.y(), size, r.height())
                          : QRect(r.x(), r.y() + from, r.width(), size);
    };
    switch (part) {
        case QStyle::SC_ScrollBarSlider:
            return span(start, thumb);
        case QStyle::SC_ScrollBarSubPage:
            return span(0, start);
        case QStyle::SC_ScrollBarAddPage:
            return span(start + thumb, length - start - thumb);
        case QStyle::SC_ScrollBarGroove:
            return r;
        default:  // no arrow buttons, no first and last
            return {};
    }
}

// The menu bar's and tool bars' overflow button: two chevrons drawn here. Fusion's own comes from
// image files whose reading loads every image-format plug-in (and the codecs behind them), which
// the menu bar would pay for at every start.
QIcon extensionIcon(Qt::Orientation orientation, const QColor& ink) {
    QIcon icon;
    // Both sizes are drawn on the same 16-unit grid; the larger pixmap spares QIcon from enlarging
    // the small one.
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        paint::SmoothPainter p(&pixmap);
        p.scale(side / 16.0, side / 16.0);
        if (orientation == Qt::Vertical) {
            // The quarter turn maps (x, y) to (-y, x), left of the pixmap, and the shift by 16
            // brings it back in. The tip at (7.5, 8) lands on (8, 7.5), so the chevrons point
            // down.
            p.translate(16, 0);
            p.rotate(90);
        }
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const qreal x : {4.0, 9.0}) p.drawPolyline(QPolygonF({{x, 4.5}, {x + 3.5, 8}, {x, 11.5}}));
        // Painting has to end before the pixmap is handed over, or the painter would still be
        // active on it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        // Either pointer may be null, so the palette comes from the option, else the widget, else
        // the application.
        const QPalette palette = option   ? option->palette
                                 : widget ? widget->palette()
                                          : QApplication::palette();
        return extensionIcon(icon == SP_ToolBarHorizontalExtensionButton ? Qt::Horizontal : Qt::Vertical,
                             palette.color(QPalette::ButtonText));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

// The proxy takes ownership of the Fusion style. Naming it keeps the same base on every platform
// instead of the system's own style.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const {
    if (control == CC_ScrollBar)
        if (const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return scrollBarPart(o, sub);
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !o)
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    // The groove is the surface below; the thumb is the one mark, in the muted ink of the
    // theme: dark on a light page, light on a dark one, stronger while pointed at or dragged.
    const core::ColorScheme& s = schemeOf(widget);
    // The pointer anywhere over the bar makes the thumb active, but only a press on the thumb
    // itself counts as dragging; a press on the groove does not. Dragging wins below when both
    // hold.
    const bool active = (o->state & State_MouseOver) || (o->activeSubControls & SC_ScrollBarSlider);
    const bool dragged = (o->state & State_Sunken) && (o->activeSubControls & SC_ScrollBarSlider);
    QRect thumb = scrollBarPart(o, SC_ScrollBarSlider);
    // Nothing is painted for a disabled bar or one with nothing to scroll, though scrollBarPart
    // still gives a full-length thumb for the latter.
    if (o->maximum <= o->minimum || !(o->state & State_Enabled)) return;
    // Insets the paint only, so the area that can be grabbed stays larger than the mark. A bar 14
    // px across leaves a thumb of 8, whose radius of 4 rounds the ends fully.
    thumb = o->orientation == Qt::Horizontal ? thumb.adjusted(1, kThumbInset, -1, -kThumbInset)
                                             : thumb.adjusted(kThumbInset, 1, -kThumbInset, -1);
    if (thumb.isEmpty()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(paint::withAlpha(s.onSurfaceVariant, dragged ? 0.75 : active ? 0.6 : 0.45));
    const double radius = std::min(thumb.width(), thumb.height()) / 2.0;
    painter->drawRoundedRect(QRectF(thumb), radius, radius);
    painter->restore();
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        const core::ColorScheme& s = schemeOf(widget);
        painter->save();
        // The frame element gets the outline alone; a fill there would cover what the panel
        // already holds.
        if (element == PE_PanelMenu) painter->fillRect(option->rect, s.surfaceContainer);
        painter->setPen(s.outlineVariant);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline of a QRect reaches one pixel past its right and bottom edges, so the
        // rectangle is shortened by one to keep those lines inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    switch (element) {
        case CE_MenuItem: {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (!item) break;
            const core::ColorScheme& s = schemeOf(widget);
            // The option is const, so the changes below go to a copy, which is what the base is
            // given.
            QStyleOptionMenuItem o(*item);
            painter->fillRect(o.rect, s.surfaceContainer);
            if (o.menuItemType == QStyleOptionMenuItem::Separator) {
                // The line keeps 8 px free at both ends: in a row 200 wide it runs for 184.
                painter->fillRect(QRect(o.rect.left() + 8, o.rect.center().y(), o.rect.width() - 16, 1),
                                  s.outlineVariant);
                return;
            }
            // A disabled item gets no highlight, even while the keyboard or pointer is on it.
            if ((o.state & State_Selected) && (o.state & State_Enabled)) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(s.surfaceContainerHighest);
                painter->drawRoundedRect(QRectF(o.rect.adjusted(2, 1, -2, -1)), core::tokens::radius::sm,
                                         core::tokens::radius::sm);
                painter->restore();
            }
            // The base draws text, shortcut, check and arrow; its own highlight and fill are ours.
            o.state &= ~State_Selected;
            // Both groups get the same colours, so a menu reads the same whether or not its window
            // is active.
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
                    o.palette.setColor(group, role, s.surfaceContainer);
                for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                    o.palette.setColor(group, role, s.onSurface);
            }
            o.palette.setColor(QPalette::Disabled, QPalette::Text, paint::withAlpha(s.onSurface, 0.38));
            o.palette.setColor(QPalette::Disabled, QPalette::WindowText, paint::withAlpha(s.onSurface, 0.38));
            // The base may draw disabled text with an etched copy in the Light role beneath it; a
            // transparent colour makes that copy invisible.
            o.palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
            painter->save();
            // Keeps whatever the base draws inside this row.
            painter->setClipRect(o.rect);
            QProxyStyle::drawControl(element, &o, painter, widget);
            painter->restore();
            return;
        }
        case CE_MenuBarEmptyArea:
            // The same fill as behind the items, so the bar looks like one strip of the page.
            painter->fillRect(option->rect, themeOf(widget).pageBackground);
            return;
        case CE_MenuBarItem: {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (!item) break;
            const core::ThemeData& theme = themeOf(widget);
            painter->fillRect(item->rect, theme.pageBackground);
            // Selected or pressed, an item gets the same rounded mark.
            const bool open = (item->state & State_Selected) || (item->state & State_Sunken);
            if (open && (item->state & State_Enabled)) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(theme.scheme.surfaceContainerHighest);
                painter->drawRoundedRect(QRectF(item->rect.adjusted(1, 1, -1, -1)), core::tokens::radius::xs,
                                         core::tokens::radius::xs);
                painter->restore();
            }
            QPalette palette = item->palette;
            palette.setColor(QPalette::WindowText, theme.scheme.onSurface);
            palette.setColor(QPalette::ButtonText, theme.scheme.onSurface);
            // TextShowMnemonic turns the ampersand of "&File" into an underlined F instead of
            // printing it.
            drawItemText(painter, item->rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                         palette, item->state & State_Enabled, item->text, QPalette::WindowText);
            return;
        }
        default:
            break;
    }
    // Reached by the elements not handled above and by the menu cases whose option cast failed.
    QProxyStyle::drawControl(element, option, painter, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_MenuPanelWidth:
            // One pixel matches the outline that drawPrimitive draws around the menu.
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 4;
        case PM_ScrollBarSliderMin:
            // The same minimum that scrollBarPart applies, so code that asks for the metric agrees
            // with the geometry.
            return kThumbMin;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const {
    // The base measures first and the height is only ever raised: a row of 24 becomes 32, one of
    // 40 stays. Separators keep the height the base gives them.
    QSize out = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem)
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
            if (item->menuItemType != QStyleOptionMenuItem::Separator)
                out.setHeight(std::max(out.height(), kMenuItemHeight));
    return out;
}

void AppStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Hover tracking makes Qt repaint these widgets as the pointer enters and leaves; without it
    // the stronger thumb colour could wait for some other repaint.
    if (qobject_cast<QScrollBar*>(widget) || qobject_cast<QMenuBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void installAppStyle() {
    // A repeated call keeps the installed style; setting a new one would delete it and polish the
    // widgets again.
    if (qobject_cast<AppStyle*>(QApplication::style())) return;
    // The application takes ownership of the style, so nothing here deletes it.
    QApplication::setStyle(new AppStyle);
}

}  // namespace tovik::ui
