#pragma once

#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>

#include <QCoroTask>

namespace tovik::core {
struct ColorScheme;
}

namespace tovik::ui {

// A modal sheet from the bottom edge (surface colour, top corners 28, a drag handle); dragging it
// down or tapping the barrier dismisses it.
class TovikBottomSheet : public QWidget {
    Q_OBJECT
  public:
    // The sheet's ground: its top corners, its colour (none: surface) and whether it draws its
    // own drag handle in a 48 px band above the body (a body may draw the handle itself).
    // With an extent the sheet stands at a share of the window's height, `initial` at first;
    // dragging the handle moves it between `min` and `max`, and on below `min` dismisses it.
    struct Extent {
        double initial = 0.75, min = 0.4, max = 0.95;
    };
    struct Look {
        double topRadius = 28;
        std::function<QColor(const core::ColorScheme&)> color;
        bool handle = true;
        double handleWidth = 32;
        std::optional<Extent> extent;
    };
    TovikBottomSheet(QWidget* child, std::optional<QString> title, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }
    const Look& look() const { return _look; }
    void setLook(Look look);
    // The share of the window's height the sheet stands at (with an extent; else none).
    std::optional<double> extentShare() const;
    void setContent(QWidget* child, std::optional<QString> title);

    // The builder gets the sheet's own context (a widget inside the sheet) and returns the body.
    static QCoro::Task<std::optional<std::any>> show(QWidget* context,
                                                     std::function<QWidget*(QWidget*)> builder,
                                                     std::optional<QString> title = {});

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    QWidget* _child = nullptr;
    QWidget* _title = nullptr;
    Look _look;
};

}  // namespace tovik::ui
