#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

namespace tovik::ui {

// Where a text field's caret stands, -1 for any other control.
int caretOf(const QWidget* w);
// Puts a text field's caret back (nothing for -1 or another control): a field made anew holds its
// text with the caret at the start, where typing would go on in front of what was typed.
void setCaret(QWidget* w, int caret);

// A control's place among the controls of `root` alike in class and name, and the control at that
// place in `root` now: what the focus goes back to when the control itself went with a view made
// anew. Controls inside `skip` (a dialog standing over the view) are not counted.
QString focusPlaceOf(const QWidget* root, const QWidget* control, const QWidget* skip = nullptr);
QWidget* controlAtFocusPlace(const QWidget* root, const QString& place, const QWidget* skip = nullptr);

// A part that keeps a state of its own which its builder does not give back (an answer opened
// under its question), so that a view made anew can take it over from the view it replaces.
class KeepsPlace {
  public:
    virtual ~KeepsPlace() = default;
    virtual QVariant place() const = 0;
    virtual void setPlace(const QVariant& place) = 0;
};

// Where a person had got to in a view: how far each scroll area was scrolled, what each KeepsPlace
// part held and which control had the keyboard focus. Taken from a view before it is made anew and
// given to the new one, each part matched by its object name and its order among the parts of that
// name (the focused control also by its class; a text field's caret goes with it).
class ViewPlace {
  public:
    static ViewPlace of(const QWidget* root);
    // The parts' states at once, the scroll positions once the new view has been laid out.
    void restore(QWidget* root) const;
    bool isEmpty() const { return _scrolls.isEmpty() && _parts.isEmpty() && _focusKey.isEmpty(); }

  private:
    struct Scroll {
        QString key;
        QPoint value;
    };
    struct Part {
        QString key;
        QVariant place;
    };
    QList<Scroll> _scrolls;
    QList<Part> _parts;
    // The control inside the view that had the focus, and its key among the new view's widgets.
    QString _focusKey;
    QPointer<QWidget> _focused;
    int _caret = -1;  // the focused text field's caret, -1 for a control without one
};

}  // namespace tovik::ui
