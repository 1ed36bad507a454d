#pragma once
// The look and its products: the picture with its zoom, download and share, the total, and one
// card per product that opens its shop.
#include "features/gpt_style/presentation/pages/gpt_style_seams.h"
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"

namespace tovik::ui {
class TovikSpinner;
}  // namespace tovik::ui

namespace tovik::gpt_style {

class GptStyleResultView : public ui::CubitView<GptStyleCubit, GptStyleState> {
  public:
    GptStyleResultView(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, GptStyleSeams seams,
                       QWidget* themed);
    void apply(const GptStyleState& s) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool open(const QUrl& url);
    void openSet(const QList<StyleProductEntity>& products);
    QPushButton* productCard(const StyleProductEntity& p, QWidget* themed);
    // After the current frame, and only while this view still stands.
    void reportFailed();

    GptStyleSeams _seams;
    QWidget* _box = nullptr;
    QPushButton* _pill = nullptr;
    ui::TovikSpinner* _pillRing = nullptr;
    QPushButton* _fullPill = nullptr;
    QWidget* _badge = nullptr;
    QString _look;
};

}  // namespace tovik::gpt_style
