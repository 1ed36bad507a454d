#pragma once
// The step content and, while the step changes, a picture of the step being left laid over it,
// centred across and from the top, as an old and a new child share one place.
#include <QPixmap>
#include <QWidget>

class QLabel;

namespace tovik::gpt_face {

class FaceStepSlot : public QWidget {
  public:
    explicit FaceStepSlot(QWidget* content);
    QWidget* content() const { return _content; }
    // Lays `leaving` over the content (both stand while the change runs); the label showing it.
    QLabel* showLeaving(const QPixmap& leaving);
    // The change has ended: the content alone.
    void rest() { setMinimumHeight(0); }
    // What shows now: the content with the picture of the step left over it.
    QPixmap look() { return grab(); }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    QWidget* _content;
    QLabel* _leaving = nullptr;
};

}  // namespace tovik::gpt_face
