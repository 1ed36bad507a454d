#pragma once
// The building blocks of the coins page: welcome card, metric card, referral card, transaction
// card or row, the tab switch, the ways-to-earn dialog, and a box that turns from a column into a
// row from a width on.
#include "features/coins/presentation/blocs/coins_state.h"

#include <QBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::coins {

class CoinsCubit;

// Lays its children out as a row from `threshold` pixels of its own width, else as a column.
class CoinsDirectionBox : public QWidget {
  public:
    CoinsDirectionBox(int threshold, int spacing, QWidget* parent = nullptr);
    void add(QWidget* child, int stretch = 1, Qt::Alignment alignment = {});
    bool isRow() const { return _layout->direction() == QBoxLayout::LeftToRight; }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    int _threshold;
    QBoxLayout* _layout;
};

QWidget* coinsWelcomeCard(bool isCompact, const QString& exchangeRateLabel, std::function<void()> onRedeem,
                          QWidget** redeemSlot = nullptr);
QWidget* coinMetricCard(char32_t icon, const QString& coinsText, const QString& usdText, const QString& label,
                        std::optional<QColor> chipColor = {}, std::optional<QColor> chipTextColor = {},
                        QWidget* topTrailing = nullptr, QWidget* bottomTrailing = nullptr);
QWidget* coinsTransactionCard(const CoinTransactionEntity& transaction, bool isExpanded);
QWidget* coinsStatusBadge(CoinTransactionStatus status);
// "+1500 TC ($1.50)".
QString coinsEarningsText(qint64 coins);

// The invite-by-e-mail field and the referral link with its copy button; follows the holder's states.
class CoinsReferralCard : public QWidget {
  public:
    CoinsReferralCard(std::shared_ptr<CoinsCubit> cubit, bool isExpanded, QWidget* parent = nullptr);
    void apply(const CoinsState& state);
    ui::TovikInputField* emailField() const { return _email; }

  private:
    void send();
    void copy();
    std::shared_ptr<CoinsCubit> _cubit;
    ui::TovikInputField* _email = nullptr;
    QWidget* _sendSlot = nullptr;
    QWidget* _copySlot = nullptr;
    QLabel* _link = nullptr;
    std::optional<bool> _sending, _copied;
};

// Two equal segments, "Transactions" and "Referrals & Earn", the chosen one on a raised thumb.
class CoinsTabSelector : public QWidget {
  public:
    CoinsTabSelector(CoinsTab selected, std::function<void(CoinsTab)> onChanged, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(320, 46); }
    CoinsTab selected() const { return _selected; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    CoinsTab _selected;
    std::function<void(CoinsTab)> _onChanged;
};

void showCoinsInfoDialog(QWidget* context);

// Replaces what `slot` shows with `child`.
void setSlotContent(QWidget* slot, QWidget* child);

}  // namespace tovik::coins
