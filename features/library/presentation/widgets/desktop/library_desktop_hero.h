#pragma once
// The desktop overview's hero: a faint accent tint, the heading and the four features.
#include <QWidget>

namespace tovik::library {

class LibraryDesktopHero : public QWidget {
    Q_OBJECT
  public:
    explicit LibraryDesktopHero(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace tovik::library
