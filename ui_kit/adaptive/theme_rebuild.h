#pragma once
// A view whose parts take their colours from the theme they are made under: a theme change makes
// them anew, with the place the person had got to (ViewPlace: scrolls, parts' states, the keyboard
// focus) carried over.
#include <QObject>

#include <functional>

class QWidget;

namespace tovik::ui {

class ThemeRebuild final : public QObject {
  public:
    ThemeRebuild(QWidget* view, std::function<void()> rebuild);
    // The same rebuild for a cause other than a theme change (the view placed under a window of
    // another type scale); asked several times before it runs, it runs once.
    void rebuildSoon();
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* _view;
    std::function<void()> _rebuild;
    bool _pending = false;
};

// From now on a theme change reaching `view` runs `rebuild` once the change has been told to every
// widget (a rebuild at once would delete widgets the change is still being told to); several changes
// before then make one rebuild. The helper lives as long as `view`.
ThemeRebuild* rebuildOnThemeChange(QWidget* view, std::function<void()> rebuild);

}  // namespace tovik::ui
