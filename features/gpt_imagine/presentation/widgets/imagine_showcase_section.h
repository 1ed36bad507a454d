#pragma once
// The showcase: a carousel of sample videos with arrows to scroll it, or its placeholder.
#include "features/gpt_imagine/domain/entities/imagine_entities.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace tovik::ui {
class TovikToolbarButton;
}

namespace tovik::gpt_imagine {

class ImagineShowcaseSection : public QWidget {
    Q_OBJECT
  public:
    ImagineShowcaseSection(QList<ImagineShowcaseItemEntity> items, bool loading,
                           std::function<void(const ImagineShowcaseItemEntity&)> onOpen,
                           QWidget* parent = nullptr);
    bool canScrollBack() const { return _canBack; }
    bool canScrollForward() const { return _canForward; }
    void scrollBy(int direction);  // +1 forward, -1 back: 380 px, clamped, animated
    QScrollArea* carousel() const { return _carousel; }

  protected:
    void showEvent(QShowEvent*) override;

  private:
    void updateScrollButtons();
    QScrollArea* _carousel = nullptr;
    ui::TovikToolbarButton* _back = nullptr;
    ui::TovikToolbarButton* _forward = nullptr;
    bool _canBack = false, _canForward = false;
};

}  // namespace tovik::gpt_imagine
