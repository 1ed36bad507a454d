/*
 * Declares a wizard view bound to a shared GptStyleCubit: the constructor takes a first
 * GptStyleState, and apply takes a state to show. The widget members are plain pointers that start
 * null and own nothing.
 */
#pragma once
// Step 1: the name and the photo, and for kids the kid's age, birthday and gender.
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"

namespace tovik::gpt_style {

class GptStyleNameAndPhotoStep : public ui::CubitView<GptStyleCubit, GptStyleState> {
  public:
    GptStyleNameAndPhotoStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s, QWidget* themed);

    void apply(const GptStyleState& s) override;

  private:
    void rebuildStrip(const QList<StyleHistoryItemEntity>& items);

    void pickDob();

    QLineEdit* _name = nullptr;
    QLineEdit* _kidName = nullptr;
    QAction* _nameCheck = nullptr;
    QAction* _kidNameCheck = nullptr;
    QList<QPushButton*> _relations;
    QPushButton* _dob = nullptr;
    QPushButton* _upload = nullptr;
    ui::TovikCard* _uploadCard = nullptr;
    QWidget* _selected = nullptr;
    QLabel* _selectedText = nullptr;
    QHBoxLayout* _preview = nullptr;
    QString _previewSrc;
    QWidget* _historyBox = nullptr;
    QHBoxLayout* _strip = nullptr;
    QList<QWidget*> _thumbs;
    // The single blank entry makes this differ from an empty list, so even a first comparison with
    // an empty history finds a change.
    QList<StyleHistoryItemEntity> _shownHistory{StyleHistoryItemEntity{}};  // never equal at first
    ui::TovikAppButton* _next = nullptr;
    QColor _primary, _outline;
};

}  // namespace tovik::gpt_style
