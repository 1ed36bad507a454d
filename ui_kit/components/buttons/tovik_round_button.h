#pragma once
// A round labelled button: a disc with an icon and the label under it (voice mode's controls,
// the drive dialog's sections). Filled, outlined, a toggle lit while checked, or a red danger
// disc. Keyboard: focusable, Space or Enter presses.
#include <QAbstractButton>

namespace tovik::ui {

class TovikRoundButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Look { filled, outlined, toggle, danger };
    TovikRoundButton(QString label, char32_t glyph, Look look, int disc = 64, QWidget* parent = nullptr);
    void setLook(QString label, char32_t glyph);
    char32_t glyph() const { return _glyph; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    int labelLines() const;
    char32_t _glyph;
    Look _look;
    int _disc;
};

}  // namespace tovik::ui
