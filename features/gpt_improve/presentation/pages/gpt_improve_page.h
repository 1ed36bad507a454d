#pragma once
// The image-improvement screen at /improve-image-gpt: tool cards, the options dock and run button,
// the canvas (upload zone, processing view, before/after slider, result with its actions) and the
// history of creations, as a side panel at 960 px and more or a sheet below.
#include "features/assistant_kit/presentation/page/assistant_navigation.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tovik::gpt_improve {

struct GptImproveSeams {
    assistant_kit::AssistantNavigation navigation;
};

class GptImprovePage : public QWidget {
    Q_OBJECT
  public:
    enum class Arrangement { compact, stacked, split };
    GptImprovePage(std::shared_ptr<GptImproveCubit> cubit, GptImproveSeams seams = {},
                   QWidget* parent = nullptr);
    ~GptImprovePage() override;
    Arrangement arrangement() const { return _arrangement; }
    bool historyPanelShown() const;
    // The history toggle of the app bar: the side panel at 960 px and more, else the sheet.
    void pressHistoryToggle();
    GptImproveCubit& cubit() const { return *_cubit; }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild();
    void rebuildBar();
    void onState(const GptImproveState& s);
    void openHistorySheet();

    std::shared_ptr<GptImproveCubit> _cubit;
    GptImproveSeams _seams;
    Arrangement _arrangement = Arrangement::split;
    bool _built = false;
    QWidget* _bar = nullptr;
    QWidget* _body = nullptr;
    QWidget* _toggle = nullptr;
    QVBoxLayout* _column = nullptr;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::gpt_improve
