/*
 * Turns a theme into a QPalette and brings widgets under style sheets up to date after a change of
 * palette. paletteFor only computes a value; repolishStyledWidgets takes no theme and works on the
 * live widgets, so it has to run after the new palette is set on the application.
 */
#include "ui_kit/src/theme/app_palette.h"

#include "core/theme/theme_data.h"
#include "platform/paint/color_alpha.h"

#include <QApplication>
#include <QSet>
#include <QStyle>
#include <QWidget>

namespace tovik::ui {

QPalette paletteFor(const core::ThemeData& theme) {
    const core::ColorScheme& s = theme.scheme;
    QPalette p;
    // Active and Inactive get the same colours, so a selection keeps its colour when the window
    // loses focus; Disabled differs in its text roles and its highlight.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? s.onSurfaceVariant : s.onSurface;
        p.setColor(group, QPalette::Window, theme.pageBackground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, s.surface);
        p.setColor(group, QPalette::AlternateBase, s.surfaceContainerLow);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, s.onSurfaceVariant);
        p.setColor(group, QPalette::Button, s.surfaceContainerLow);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, s.onPrimary);
        p.setColor(group, QPalette::ToolTipBase, s.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, s.onInverseSurface);
        p.setColor(group, QPalette::Highlight, disabled ? s.surfaceContainerHighest : s.primary);
        p.setColor(group, QPalette::HighlightedText, s.onPrimary);
        p.setColor(group, QPalette::Link, s.primary);
        p.setColor(group, QPalette::LinkVisited, s.primary);
        // The bevel roles: frames, separators and the muted "mid" text some labels use.
        p.setColor(group, QPalette::Light, s.surface);
        p.setColor(group, QPalette::Midlight, s.surfaceContainerHighest);
        p.setColor(group, QPalette::Mid, s.onSurfaceVariant);
        p.setColor(group, QPalette::Dark, s.outlineVariant);
        p.setColor(group, QPalette::Shadow, paint::withAlpha(s.shadow, 0.4));
    }
    return p;
}

void repolishStyledWidgets() {
    // Shared by all windows: a widget with its own sheet inside another styled widget is in two
    // subtrees, and a dialog with a parent is found both as a top-level and as a child. Each is
    // polished once.
    QSet<QWidget*> done;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<QWidget*> owners;
        if (!top->styleSheet().isEmpty()) owners << top;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (!w->styleSheet().isEmpty()) owners << w;
        for (QWidget* owner : owners) {
            // The sheet reaches the owner's descendants too, so the whole subtree is polished and
            // not just the owner.
            QList<QWidget*> subtree{owner};
            subtree += owner->findChildren<QWidget*>();
            for (QWidget* w : subtree) {
                if (done.contains(w)) continue;
                done.insert(w);
                // Unpolish goes first, so that polish starts without what the earlier pass set up;
                // update then asks for a repaint in the new colours.
                w->style()->unpolish(w);
                w->style()->polish(w);
                w->update();
            }
        }
    }
}

}  // namespace tovik::ui
