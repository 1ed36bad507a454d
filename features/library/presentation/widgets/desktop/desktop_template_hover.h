#pragma once
// The hover of a desktop template card.
#include "features/library/presentation/widgets/common/eased_progress.h"

#include <QWidget>

class QLabel;

namespace tovik::library {

// A desktop template card that can be picked: hovering lifts it by 3 px, borders its picture in
// the primary colour at 60 % and colours its title (selected and disabled cards have no hover).
class DesktopTemplateHover : public QWidget {
    Q_OBJECT
  public:
    DesktopTemplateHover(QWidget* card, QWidget* frame, QLabel* title, bool hoverable,
                         QWidget* parent = nullptr);
    double lift() const { return 3 * _hover->value(); }

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    void place();
    QWidget* _card;
    QWidget* _frame;
    QLabel* _title;
    HoverProgress* _hover;
    bool _hoverable;
    bool _shownHovered = false;
};

}  // namespace tovik::library
