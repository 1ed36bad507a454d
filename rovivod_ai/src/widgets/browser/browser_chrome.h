// The pane chrome's line icons (24 x 24, stroke 2, round caps) drawn in one tint, and the square
// icon button that carries them.
#pragma once

#include <QAbstractButton>
#include <QByteArray>
#include <QColor>
#include <QPixmap>

#include <optional>

namespace tovik::rovivod_ai::browser_pane {

enum class ChromeIcon { plus, globe, cross, chevronLeft, chevronRight, rotate, arrow, closeFullscreen, arrowsHorizontal };

QByteArray chromeIconSvg(ChromeIcon icon);
QPixmap tintedIcon(ChromeIcon icon, double size, QColor color, double devicePixelRatio);

class ChromeIconButton : public QAbstractButton {
    Q_OBJECT
  public:
    ChromeIconButton(ChromeIcon icon, const QString& tooltip, std::optional<QColor> color = std::nullopt,
                     double iconSize = 15, int boxSize = 26, QWidget* parent = nullptr);
    QColor iconColor() const;
    QSize sizeHint() const override { return {_box, _box}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ChromeIcon _icon;
    std::optional<QColor> _color;
    double _iconSize;
    int _box;
};

}  // namespace tovik::rovivod_ai::browser_pane
