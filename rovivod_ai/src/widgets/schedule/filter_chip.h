// A selectable chip: a rounded pill with a label, an optional count in parentheses and an
// optional leading dot; filled when selected.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace tovik::rovivod_ai {

class FilterChip : public QAbstractButton {
    Q_OBJECT
  public:
    struct Look {
        QColor selectedFill = QColor(0xFF2E3136);
        std::optional<QColor> dot;  // its colour while not selected; on-primary while selected
    };
    FilterChip(QString label, Look look, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    void setCount(std::optional<int> count);
    // The label with the count, as painted.
    QString caption() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _label;
    Look _look;
    bool _selected = false;
    std::optional<int> _count;
};

}  // namespace tovik::rovivod_ai
