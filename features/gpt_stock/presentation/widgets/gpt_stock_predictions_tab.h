#pragma once
// The symbol page's Predictions tab: a search field over the related questions and one card per
// matching question. The field lives as long as the tab; typing only rebuilds the list below it.
#include "features/gpt_stock/presentation/widgets/gpt_stock_details_sections.h"

class QVBoxLayout;

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::gpt_stock {

class GptStockPredictionsTab : public QWidget {
  public:
    GptStockPredictionsTab(const GptStockDetailsState& state, bool inCard, GptStockDetailsActions actions);
    // The list (and the clear button) for a state whose query, loading flag or questions changed.
    void showState(const GptStockDetailsState& state);

  private:
    void fillList(const GptStockDetailsState& state);
    GptStockDetailsActions _actions;
    ui::TovikInputField* _field = nullptr;
    QWidget* _clear = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _layout = nullptr;
};

// The questions whose text holds `query` (lower case, options not searched), in their order.
QList<PredictionQuestion> gptStockMatchingPredictions(const QList<PredictionQuestion>& questions,
                                                      const QString& query);

}  // namespace tovik::gpt_stock
