#pragma once

#include "ui_kit/adaptive/app_window_size.h"

#include <QHash>
#include <QWidget>
#include <functional>

namespace tovik::ui {

// Shows one of up to three layouts by the width its parent gives it (not the window's):
// compact below 600, medium (or expanded when there is no medium) below 840, else expanded.
// Only the chosen layout exists (built once the widget has its size); crossing a bound builds the
// new one and drops the old, whose named input fields hand their texts to the new one's (or, when
// it has no field of that name, to the next layout built that has one).
class AppAdaptiveLayout : public QWidget {
    Q_OBJECT
  public:
    using Builder = std::function<QWidget*()>;
    AppAdaptiveLayout(Builder compact, Builder medium, Builder expanded, QWidget* parent = nullptr);

    AppWindowSize currentSize() const { return _size; }
    QWidget* currentChild() const { return _child; }
    // The width from which the expanded layout is shown, for a page whose wide form needs more
    // room than the window classes give it (840 unless set).
    void setExpandedFrom(int width) { _expandedFrom = width; }
    // Makes the current child anew from its builder (for a child that took its colours from the
    // theme it was made under).
    void rebuild();
    // From now on a theme change makes the current child anew, once the change has been told to
    // every widget (a rebuild at once would delete widgets it is still being told to), with the text
    // of each named input field (as on a width switch) and the place in the view (ViewPlace) kept.
    // For a child whose builder restores the rest of what it shows from a state holder.
    void rebuildOnThemeChange();
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void choose();
    Builder _compact, _medium, _expanded;
    AppWindowSize _size = AppWindowSize::compact;
    bool _builtOnce = false;
    const Builder* _built = nullptr;
    QWidget* _child = nullptr;
    QHash<QString, QString> _waiting;  // typed texts whose field the shown layout lacks, by field name
    bool _rebuildOnTheme = false;
    int _expandedFrom = 0;
};

}  // namespace tovik::ui
