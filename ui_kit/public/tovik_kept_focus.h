#pragma once
// The control of a view that holds the keyboard's focus, by its name and its parent's (a list's
// row buttons are named alike in every row), so that the view made anew gives the focus to the
// control of the same names: a state change under a person tabbing through it keeps their place.
// Nothing is kept for a control without a name, or when the focus is elsewhere.
#include <QString>

class QWidget;

namespace tovik::ui {

class TovikKeptFocus {
  public:
    explicit TovikKeptFocus(const QWidget* view);
    // Gives the focus to the control of the kept names inside `view` (the first such), if any.
    void giveBack(QWidget* view) const;
    bool held() const { return !_name.isEmpty(); }

  private:
    QString _name, _parentName;
};

}  // namespace tovik::ui
