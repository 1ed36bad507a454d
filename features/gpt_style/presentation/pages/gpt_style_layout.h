#pragma once
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"
#include "features/gpt_style/presentation/pages/gpt_style_seams.h"
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "ui_kit/src/widgets/cross_fade.h"

#include <QWidget>

class QVBoxLayout;

namespace tovik::gpt_style {

class GptStyleStepperHeader;

// One form of the outfit screen: the app bar, the stepper header and the current step (or the
// generating view, or the result), which follows the state and is made anew only for a new step.
class GptStyleLayout : public QWidget {
    Q_OBJECT
  public:
    GptStyleLayout(std::shared_ptr<GptStyleCubit> cubit, bool compact, GptStyleSeams seams,
                   QWidget* parent = nullptr);
    ~GptStyleLayout() override;
    bool isCompact() const { return _compact; }
    GptStyleStepperHeader* header() const { return _header; }
    GptStyleStepView* content() const { return _content; }
    QWidget* column() const { return _inner; }
    void goBack();
    // A new step (or the result) cross-fades in over 250 ms while the view left fades out over it.
    bool isCrossFading() const;
    QWidget* leavingView() const { return _fade.leaving(); }

  private:
    void onState(const GptStyleState& s);
    void updateLeading(const GptStyleState& s);
    QString keyOf(const GptStyleState& s) const;
    QWidget* leave(QWidget* view);

    std::shared_ptr<GptStyleCubit> _cubit;
    bool _compact;
    GptStyleSeams _seams;
    GptStyleStepperHeader* _header = nullptr;
    QWidget* _inner = nullptr;
    QWidget* _leading = nullptr;  // the wide bar's back controls
    int _leadingKey = 0;
    QVBoxLayout* _slot = nullptr;
    GptStyleStepView* _content = nullptr;
    QString _key;
    ui::CrossFade _fade{this, QStringLiteral("style-step-fade")};
    bool _building = false;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::gpt_style
