/*
 * Registers the feature's drawings, clears scroll area backgrounds, keeps label colours in step
 * with the theme and builds the plain round icon button. The button's builder registers the
 * drawings first, so its callers need not. A label's colour is held by a small event filter owned
 * by the label, which writes the palette at once and again on each theme change event.
 */
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"

#include "core/theme/theme_scope.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>

// The library is static: its drawings register when first asked for.
static void initRAzaravevAssets() {
    Q_INIT_RESOURCE(razaravev_assets);
}

namespace tovik::razaravev {

void ensureRAzaravevAssets() {
    static const bool registered = (initRAzaravevAssets(), true);
    Q_UNUSED(registered);
}

void rzTransparent(QScrollArea* area) {
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which switches the content's background fill on.
    if (area->widget()) area->widget()->setAutoFillBackground(false);
}

void rzThemeColour(QLabel* label, QColor core::ColorScheme::*role) {
    // A local class cannot carry Q_OBJECT, and needs none here: eventFilter is an ordinary virtual
    // method.
    class Follow final : public QObject {
      public:
        // Being the label's child, the filter is deleted with it, so _label needs no null check.
        Follow(QLabel* label, QColor core::ColorScheme::*role) : QObject(label), _label(label), _role(role) {
            label->installEventFilter(this);
            apply();
        }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == core::ThemeScope::themeChangedEvent()) apply();
            // False passes the event on, so the label still handles the theme change itself.
            return false;
        }

      private:
        void apply() {
            QPalette pal = _label->palette();
            // The member pointer picks the role from the scheme current at this moment, not a
            // stored colour.
            pal.setColor(QPalette::WindowText, ui::schemeOf(_label).*_role);
            _label->setPalette(pal);
        }
        QLabel* _label;
        QColor core::ColorScheme::*_role;
    };
    new Follow(label, role);
}

ui::TovikRoundIconButton* rzIconButton(ui::TovikIcon icon, double size, const QString& tooltip,
                                       QWidget* parent, int box) {
    ensureRAzaravevAssets();
    auto* button = new ui::TovikRoundIconButton(std::move(icon),
                                                {.disc = ui::TovikRoundIconButton::Disc::plain,
                                                 .box = QSize(box, box),
                                                 .iconSize = size,
                                                 .hoverInk = 0.06,
                                                 .focusRing = false,
                                                 .focusPolicy = Qt::TabFocus},
                                                {}, tooltip, parent);
    // The button shows only an icon, so the tooltip text also serves screen readers.
    button->setAccessibleName(tooltip);
    return button;
}

}  // namespace tovik::razaravev
