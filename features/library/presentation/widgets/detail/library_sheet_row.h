/*
 * Draws one tappable row of a sheet by hand: a hover wash, then an icon and a label sharing one
 * colour, which depends on whether the action is destructive. Taps come in through an event filter
 * instead of a mouse handler of the row's own.
 */
#pragma once
// A row of the detail view's "More options" sheet.
#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QPainter>
#include <QWidget>

#include <functional>

namespace tovik::library {

// One row of the "More options" sheet: icon and label, the whole row clickable.
class LibrarySheetRow : public QWidget {
  public:
    LibrarySheetRow(char32_t glyph, const QString& text, bool destructive, std::function<void()> onTap,
                    QWidget* parent)
        : QWidget(parent), _glyph(glyph), _text(text), _destructive(destructive) {
        // Without an action no filter is installed, so the row still draws and hovers but a tap
        // does nothing.
        if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
        setObjectName(QStringLiteral("library-sheet-row"));
        setAccessibleName(text);
        setFixedHeight(52);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() test
        // in paintEvent() needs.
        setAttribute(Qt::WA_Hover);
    }
    const QString& text() const { return _text; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        paint::SmoothPainter p(this);
        if (underMouse()) {
            QColor hover = scheme.onSurface;
            hover.setAlphaF(0.06);
            p.setPen(Qt::NoPen);
            p.setBrush(hover);
            p.drawRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), 12, 12);
        }
        const QColor color = _destructive ? scheme.error : scheme.onSurface;
        ui::TovikIcon::material(_glyph).paint(p, QRectF(20, (height() - 24) / 2.0, 24, 24), 22, color);
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.setPen(color);
        // The label starts at 60, 16 px after the icon's right edge at 44, and stops 20 px short
        // of the row's right edge.
        p.drawText(QRect(60, 0, width() - 80, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
    }

  private:
    char32_t _glyph;
    QString _text;
    bool _destructive;
};

}  // namespace tovik::library
