#pragma once
// The past withdrawals of one page: a numbered table on wide layouts, a list of cards on compact
// ones, the status pill they share, and the page bar (previous, "Page N/M", next) that the wallet
// pages use.
#include "features/settings/domain/withdraw_entities.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tovik::settings {

class WithdrawalStatusBadge : public QWidget {
    Q_OBJECT
  public:
    explicit WithdrawalStatusBadge(const WithdrawalItem& item, QWidget* parent = nullptr);
    QString label() const { return _label; }
    QColor color() const { return _color; }
    double fillOpacity() const { return _fill; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _label;
    QColor _color;
    double _fill;
};

// The compact form: "No withdrawals yet." or one card per entry, in order.
QWidget* withdrawalHistoryList(const QList<WithdrawalItem>& items);

// The wide form; `startIndex` is the position of items[0] in the whole history (page x 10).
QWidget* withdrawalHistoryTable(const QList<WithdrawalItem>& items, int startIndex);

class HistoryPaginationBar : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        int currentPage = 0;  // from 0
        int pageCount = 1;
        bool canGoPrevious = false;
        bool canGoNext = false;
        std::function<void()> onPrevious, onNext;
    };
    explicit HistoryPaginationBar(Options options, QWidget* parent = nullptr);
    QString caption() const;
    QAbstractButton* previousButton() const { return _previous; }
    QAbstractButton* nextButton() const { return _next; }

  private:
    Options _options;
    QAbstractButton* _previous = nullptr;
    QAbstractButton* _next = nullptr;
};

}  // namespace tovik::settings
