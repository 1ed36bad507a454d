#pragma once

#include "ui_kit/src/widgets/box_decoration.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovik::ui {

class TovikDropdownMenu;

// A boxed single-choice picker: an optional caption, the current choice (or the hint) and a
// chevron; the open menu is at most `menuMaxHeightFactor` of the screen high. Without
// onChanged it is disabled. A value that is not among the items shows the hint.
class TovikDropdown : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QList<QVariant> items;
        std::optional<QVariant> value;
        std::function<void(const QVariant&)> onChanged;
        std::optional<QString> label;
        std::optional<QString> hint;
        std::function<QString(const QVariant&)> itemLabel;  // none: the value's text form
        double height = 48;
        double menuMaxHeightFactor = 0.4;
        std::optional<CornerRadii> borderRadius;  // 12
    };
    explicit TovikDropdown(Options options, QWidget* parent = nullptr);

    std::optional<QVariant> shownValue() const;  // the value only when it is among the items
    QString captionOf(const QVariant& value) const;
    bool showsLabel() const { return _options.label && !_options.label->isEmpty(); }
    int menuMaxHeight() const;
    void open();
    TovikDropdownMenu* menu() const { return _menu; }
    void setValue(std::optional<QVariant> value);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    friend class TovikDropdownMenu;
    Options _options;
    QPointer<TovikDropdownMenu> _menu;
};

class TovikDropdownMenu : public QWidget {
    Q_OBJECT
  public:
    TovikDropdownMenu(TovikDropdown* owner, QList<QVariant> items, int rowHeight, int maxHeight);
    int rowHeight() const { return _rowHeight; }
    void choose(int index);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    QPointer<TovikDropdown> _owner;
    QList<QVariant> _items;
    int _rowHeight;
    int _scroll = 0;
    int _hover = -1;
};

}  // namespace tovik::ui
