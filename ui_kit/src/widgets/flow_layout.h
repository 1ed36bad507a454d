/*
 * Declares a wrapping layout whose height depends on the width it is given.
 */
#pragma once

#include <QLayout>
#include <QList>

namespace tovik::ui {

// Lays its items out in rows, flowing onto further lines when a row is full.
class FlowLayout : public QLayout {
  public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    // value() gives null for an index out of range, as Qt expects when it walks a layout's items.
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Height 0 will do, as arrange reads only the rect's width and position; false leaves the
    // items where they are.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    int arrange(const QRect& rect, bool apply) const;
    // Owned, in the order they flow.
    QList<QLayoutItem*> _items;
    int _h, _v;
};

}  // namespace tovik::ui
