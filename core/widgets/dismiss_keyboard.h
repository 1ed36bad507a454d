#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tovik::core {

// Wraps the whole application once: a press anywhere outside the text field that has the focus
// ends the editing (the field loses focus and the on-screen keyboard hides). It watches every
// press of the application without taking part in them, so a press still reaches what is under it.
class DismissKeyboard : public QWidget {
    Q_OBJECT
  public:
    explicit DismissKeyboard(QWidget* child, QWidget* parent = nullptr);
    ~DismissKeyboard() override;

    // Whether `globalPos` lies inside the focused text field (none, a non-text focus or a field
    // without a laid-out box all count as outside).
    static bool insideFocusedField(const QPoint& globalPos);
    // How the on-screen keyboard is asked and hidden (tests replace them).
    std::function<bool()> keyboardOpen;
    std::function<void()> hideKeyboard;
    int hideRequests() const { return _hideRequests; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void pressedAt(const QPoint& globalPos);
    QWidget* _child;
    int _hideRequests = 0;
};

// A focus that holds text input (the kind a keyboard is shown for).
bool isTextField(const QWidget* widget);

}  // namespace tovik::core
