#pragma once
// The image-improvement screen at /improve-image-gpt: tool cards, the options dock and run button,
// the canvas (upload zone, processing view, before/after slider, result with its actions) and the
// history of creations, as a side panel at 960 px and more or a sheet below.
#include "features/assistant_kit/presentation/page/assistant_navigation.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tovik::gpt_improve {

struct GptImproveSeams {
    assistant_kit::AssistantNavigation navigation;
};

// Two pictures split at a position; the handle's strip takes horizontal drags.
class ImproveBeforeAfterSlider : public QWidget {
    Q_OBJECT
  public:
    ImproveBeforeAfterSlider(std::optional<QString> inputFile, std::optional<QString> inputUrl,
                             QString resultUrl, double position, std::function<void(double)> onChanged,
                             QWidget* parent = nullptr);
    // (position x width + delta) / width, kept to 0.02..0.98.
    static double dragged(double position, double width, double delta);
    void setPosition(double p);
    double position() const { return _position; }
    bool hasInput() const { return !_input.isNull(); }
    bool hasResult() const { return !_result.isNull(); }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    QImage _input, _result;
    double _position;
    std::function<void(double)> _onChanged;
    std::optional<double> _dragX;
    LifetimeGuard _lifetime;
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
