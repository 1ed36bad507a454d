#pragma once

#include <QScrollArea>

namespace tovik::widgets {

// One line of content that scrolls sideways when it is wider than the space it gets: as high as
// its content, no scroll bars, never wider than its parent allows. A horizontal wheel or
// trackpad swipe scrolls it, as does a vertical wheel with Shift held; a plain vertical wheel
// goes on to the page around it.
class HorizontalScroll : public QScrollArea {
    Q_OBJECT
  public:
    explicit HorizontalScroll(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace tovik::widgets
