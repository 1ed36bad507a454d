#pragma once
// The "New" badge's pulse: full opacity to 50 % and back, 350 ms each way, for as long as the badge
// is shown. With animations turned off on the desktop it stands still at full opacity, and starts
// again when they come back.
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace tovik::sidebar {

class SidebarBadgePulse : public QObject {
    Q_OBJECT
  public:
    explicit SidebarBadgePulse(QWidget* badgeOwner);
    double opacity() const { return _opacity; }
    bool running() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void sync();

    QWidget* _owner;
    QVariantAnimation* _anim;
    double _opacity = 1;
};

}  // namespace tovik::sidebar
