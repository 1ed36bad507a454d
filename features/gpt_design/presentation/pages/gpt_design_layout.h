#pragma once
// The page's view at a width: the app bar, the tab pills and the active tab's content, each in a
// keyed slot, so that a state makes anew only the part whose key it changed.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

class QResizeEvent;

namespace tovik::ui {
class TovikKeyedSlot;
}

namespace tovik::gpt_design {

// What the views are made from; the memory lives with the page, across its views.
struct GptDesignViewParts {
    QWidget* page;
    std::shared_ptr<GptDesignCubit> cubit;
    GptDesignSeams seams;
    std::shared_ptr<GptDesignViewMemory> memory;
};

class GptDesignLayout : public assistant_kit::AssistantPage<GptDesignCubit>::View {
  public:
    void apply(const GptDesignState& s) override;
    bool isCompact() const { return _compact; }

  protected:
    GptDesignLayout(GptDesignViewParts parts, bool compact);
    void resizeEvent(QResizeEvent* e) override;

  private:
    QString contentKey(const GptDesignState& s) const;

    GptDesignViewParts _parts;
    bool _compact;
    ui::TovikKeyedSlot* _tabs;
    ui::TovikKeyedSlot* _content;
};

}  // namespace tovik::gpt_design
