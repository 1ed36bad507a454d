#pragma once
// Small motions the photo assistants share: a press that sinks a card, and a change of selection
// that glides from one look to the other even when the view holding it is rebuilt part-way.
#include <QColor>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

class QVariantAnimation;

namespace tovik::assistant_kit {

// Sinks `button` to `scale` while it is pressed (90 ms in, 140 ms back, ease-out), drawn scaled
// about its centre; its "pressScale" property tells the scale shown (1 at rest).
void addPressScale(QAbstractButton* button, double scale);
// Lets a pressed button spring back when its release was taken by someone else (a drag).
void releasePressScale(QAbstractButton* button);

// Which key of a row is selected, which was before and since when: a view rebuilt on every state
// asks it how far each item's change has gone, so the new widgets go on from the look shown.
class SelectionGlide {
  public:
    explicit SelectionGlide(int ms) : _ms(ms) {}
    // Once per build, with the key selected now. The first call only takes note (nothing glides).
    void note(const QString& selected);
    // 0..1, eased: how selected `key` looks now.
    double shownOn(const QString& key) const;
    // Linear progress of the running change, 1 when none runs.
    double progress() const;
    bool moving(const QString& key) const { return progress() < 1 && (key == _on || key == _before); }
    int ms() const { return _ms; }
    const QString& selected() const { return _on; }
    const QString& before() const { return _before; }

  private:
    int _ms;
    bool _noted = false;
    QString _on, _before;
    // Runs over the change: the glide keeps the animations' time, as the runs it starts do (a test
    // that steps the animation clock steps both).
    std::shared_ptr<QVariantAnimation> _clock;
};

// Calls `paint` with the eased value of a linear run from `from` to 1 over the rest of `ms`, then
// `done`. The run belongs to `owner`, ends with it, and jumps to its end when the owner hides.
void runGlide(QWidget* owner, double from, int ms, std::function<void(double)> paint,
              std::function<void()> done = {});

}  // namespace tovik::assistant_kit
