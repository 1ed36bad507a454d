/*
 * Draws a 36 px disc button with an icon and runs a callback when it is clicked. QAbstractButton
 * supplies the press and click handling; paintEvent only turns its state into a fill.
 */
#pragma once
// The detail view's round header buttons.
#include "core/theme/theme_scope.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QPainter>

#include <functional>

namespace tovik::library {

// its tooltip.
class CircularActionButton : public QAbstractButton {
  public:
    CircularActionButton(char32_t glyph, const QString& label, std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent), _glyph(glyph) {
        setToolTip(label);
        setAccessibleName(label);
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // The callback is moved into the connection and lives as long as the button. An empty one
        // makes the click do nothing.
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = scheme.onSurface;
        // Pressed is tested first because a pressed button is usually under the mouse too, and the
        // hover shade would otherwise win.
        if (isDown())
            fill.setAlphaF(0.8);
        else if (underMouse())
            fill.setAlphaF(0.9);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(rect()));
        ui::TovikIcon::material(_glyph).paint(p, QRectF(8, 8, 20, 20), 20, scheme.surface);
    }

  private:
    char32_t _glyph;
};

}  // namespace tovik::library
