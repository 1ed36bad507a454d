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

namespace tovik::rovivod_ai {

// Chips left to right, wrapping onto further lines when narrow.
class ChipWrap : public QWidget {
  public:
    explicit ChipWrap(int spacing = 6, QWidget* parent = nullptr) : QWidget(parent), _spacing(spacing) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void addChip(QWidget* chip);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

  private:
    int place(int width, bool apply) const;
    QList<QWidget*> _chips;
    int _spacing;
};

}  // namespace tovik::rovivod_ai
