#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovik::ui {

class TovikText;

// What a list or page shows when there is nothing to show: an icon circle (or an
// illustration), a title, a message and an optional call to action, at most 420 px wide.
class TovikEmptyWidget : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString title;
        QString message;
        QWidget* illustration = nullptr;
        TovikIcon icon = TovikIcon::material(0xe156);  // inbox
        std::optional<QString> actionLabel;
        std::function<void()> action;
        TovikIcon actionIcon;
        QMargins inset{24, 48, 24, 48};
    };
    explicit TovikEmptyWidget(Options options, QWidget* parent = nullptr);

    // The view as the last entry of a scrolling column: it fills the height the entries above
    // leave (centred in it) and takes only its own height below a long list.
    static QWidget* toSliver(QWidget* view);
    // The view (at most `maxWidth` wide) centred across the width it is given, by a row of
    // stretches: a column asks an item centred by its alignment for its height at the column's
    // whole width but gives it only its hint's width, where the message wraps onto more lines.
    static QWidget* centred(TovikEmptyWidget* view, int maxWidth = 420);

    TovikText* titleText() const { return _title; }
    TovikText* messageText() const { return _message; }  // null when the message is empty
    QWidget* actionButton() const { return _button; }    // null without label and action
    QWidget* iconCircle() const { return _circle; }      // null with an illustration

  protected:
    bool event(QEvent* e) override;

  private:
    void restyle();
    TovikText* _title = nullptr;
    TovikText* _message = nullptr;
    QWidget* _button = nullptr;
    QWidget* _circle = nullptr;
};

}  // namespace tovik::ui
