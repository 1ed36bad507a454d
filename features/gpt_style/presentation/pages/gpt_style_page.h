#pragma once
// The outfit-styling screen at /style-gpt: the stepper header over one step of the wizard at a
// time (persona, name and photo, preferences, body and sizes), the generating view while the
// request runs, and the look with its products. Compact below 600 px of width, wide above.
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "ui_kit/src/widgets/cross_fade.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tovik::ui {
class AppAdaptiveLayout;
class TovikZoomView;
}  // namespace tovik::ui

namespace tovik::gpt_style {

struct GptStyleSeams {
    std::function<bool(const QUrl&)> openUrl;     // the system's launcher when absent (http and https only)
    std::function<bool()> canPop;                 // whether the route can be left
    std::function<void()> pop;                    // leaves the route
};

// The badge, the counter, four progress segments, the title and the subtitle of a step.
class GptStyleStepperHeader : public QWidget {
    Q_OBJECT
  public:
    explicit GptStyleStepperHeader(QWidget* parent = nullptr);
    void setStep(int currentStep, bool isSubmitting, bool isKids);
    static QStringList titles(bool isKids);
    static QStringList subtitles(bool isKids);
    int shownIndex() const { return _index; }
    QString badgeText() const;
    QString counterText() const;
    QString titleText() const;
    int filledSegments() const { return _index + 1 > 4 ? 4 : _index + 1; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int _index = 0;
    bool _submitting = false;
    bool _kids = false;
    QLabel* _badge;
    QLabel* _counter;
    QLabel* _title;
    QLabel* _subtitle;
};

// One view of the wizard that follows the state without being rebuilt.
class GptStyleStepView : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    virtual void sync(const GptStyleState& s) = 0;
};

// The generating frame's height for a window: 0.58 of its height above 700 px of width, else
// 0.52, held within 400 and 560.
int generatingFrameHeight(QSize window);
// The shop link of a product, when it is an http or https address.
std::optional<QUrl> shopLinkOf(const StyleProductEntity& p);
// The price on a card: two decimals with a fractional part, a whole number otherwise.
QString cardPrice(double price);
// "$29.99 Total • Free styling ongoing", or "Free styling ongoing" without a sum.
QString totalLine(const QList<StyleProductEntity>& products);

// The look over the whole window: zoom, the "AI Curated Look" badge, download and close.
class GptStyleFullscreenViewer : public QWidget {
    Q_OBJECT
  public:
    GptStyleFullscreenViewer(std::shared_ptr<GptStyleCubit> cubit, QString image, QWidget* parent = nullptr);
    ~GptStyleFullscreenViewer() override;
    ui::TovikZoomView* zoom() const { return _zoom; }
    QWidget* downloadButton() const { return _download; }
    QSize sizeHint() const override { return {100000, 100000}; }
    // Pushes a viewer of `image` over the window of `context`.
    static GptStyleFullscreenViewer* open(QWidget* context, std::shared_ptr<GptStyleCubit> cubit, const QString& image);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

  private:
    std::shared_ptr<GptStyleCubit> _cubit;
    ui::TovikZoomView* _zoom = nullptr;
    QWidget* _download = nullptr;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

class GptStyleLayout : public QWidget {
    Q_OBJECT
  public:
    GptStyleLayout(std::shared_ptr<GptStyleCubit> cubit, bool compact, GptStyleSeams seams, QWidget* parent = nullptr);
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
    QString keyOf(const GptStyleState& s) const;
    QWidget* leave(QWidget* view);

    std::shared_ptr<GptStyleCubit> _cubit;
    bool _compact;
    GptStyleSeams _seams;
    GptStyleStepperHeader* _header = nullptr;
    QWidget* _inner = nullptr;
    QVBoxLayout* _slot = nullptr;
    GptStyleStepView* _content = nullptr;
    QString _key;
    ui::CrossFade _fade{this, QStringLiteral("style-step-fade")};
    bool _building = false;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

class GptStylePage : public QWidget {
    Q_OBJECT
  public:
    GptStylePage(std::shared_ptr<GptStyleCubit> cubit, GptStyleSeams seams = {}, QWidget* parent = nullptr);
    ~GptStylePage() override;
    GptStyleLayout* currentLayout() const;
    GptStyleCubit& cubit() const { return *_cubit; }

  private:
    std::shared_ptr<GptStyleCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _messages;
};

}  // namespace tovik::gpt_style
