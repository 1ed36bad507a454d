#pragma once
// The store grid as one list view over a model, painted by a delegate (thousands of stores are
// thousands of rows, not widgets): a card with the logo box (or the name), the name, the
// category, the cash-back pill and, when wide, "Shop →".
#include "features/deals/domain/deal_entity.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace tovik::core {
struct ColorScheme;
}

namespace tovik::deals {

// The application theme's colours (views read them when built).
const core::ColorScheme& dealsScheme();

class DealsListModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    void setDeals(QList<DealEntity> deals);
    const QList<DealEntity>& deals() const { return _deals; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QList<DealEntity> _deals;
};

class DealCardDelegate final : public QStyledItemDelegate {
  public:
    explicit DealCardDelegate(bool compact, QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setCardSize(QSize size) { _size = size; }

  private:
    bool _compact;
    QSize _size{200, 150};
};

// The grid: columns and card ratio by width (compact: 2 columns, gaps 10, ratio 1.05; wide: the
// given count or 4 from 1,200, 3 from 760, else 2, gaps 14, ratio 1.35, 1.25 from 4 columns).
class DealsGridView final : public QListView {
  public:
    DealsGridView(bool compact, std::optional<int> columns, std::function<void(const DealEntity&)> onOpen,
                  QWidget* parent = nullptr);
    void setDeals(QList<DealEntity> deals);
    int columnCount() const { return _columnCount; }
    double cardRatio() const;
    static int columnsForWidth(int width);
    DealsListModel* dealsModel() const { return _model; }
    // The layout's width, which decides the column count when none is fixed.
    void setAvailableWidth(int width);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void relayout();
    bool _compact;
    std::optional<int> _fixedColumns;
    int _columnCount = 2;
    int _available = 0;
    DealsListModel* _model;
    DealCardDelegate* _delegate;
};

}  // namespace tovik::deals
