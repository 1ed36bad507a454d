#pragma once
// A borderless field of the body profile (feet, inches, weight) whose text cursor is drawn in a
// colour of its own, the theme's primary, rather than in the text's colour as QLineEdit draws it.
#include <QColor>
#include <QLineEdit>
#include <QTimer>

namespace tovik::gpt_style {

class MeasureField : public QLineEdit {
    Q_OBJECT
  public:
    MeasureField(const QString& text, QColor cursor, QWidget* parent = nullptr);
    QColor cursorColour() const { return _colour; }
    // Whether the cursor stands drawn now (it blinks at the desktop's pace while focused).
    bool cursorShown() const { return hasFocus() && _on && !isReadOnly(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void restartBlink();

    QColor _colour;
    QTimer _blink;
    bool _on = false;
};

}  // namespace tovik::gpt_style
