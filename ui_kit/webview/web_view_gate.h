#pragma once
// What the application shows around its web views, without Qt WebEngine: the arguments of the
// "/web-view" and "/html" pages, the wait for the web-view environment, the progress strip, and the
// maker of the page, which lives in the web views' module (platform/webengine/web_module.h) and is
// loaded at the first one.

#include "platform/async/lifetime_guard.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>

class QStackedLayout;

namespace tovik::ui {

struct AppTextStyle;

struct AppWebViewArgs {
    std::optional<QString> url;
    std::optional<QString> assetPath;  // e.g. "assets/html/terms.html"
    QString title;
    bool isAsset() const { return assetPath && !assetPath->trimmed().isEmpty(); }
};
using HtmlContentArgs = AppWebViewArgs;

// The platform's in-app web-view environment; there is none on this desktop.
struct WebViewEnvironment {};
// A fresh task on every call, completing with none in a later turn of the event loop.
QCoro::Task<std::optional<WebViewEnvironment>> windowsInAppWebViewEnvironment();

// Waits once for the environment, then shows what the builder makes of it.
class UiKitWebViewEnvironmentBuilder : public QWidget {
    Q_OBJECT
  public:
    using Builder = std::function<QWidget*(QWidget* context, const std::optional<WebViewEnvironment>&)>;
    using Source = std::function<QCoro::Task<std::optional<WebViewEnvironment>>()>;
    explicit UiKitWebViewEnvironmentBuilder(Builder builder, Source source = windowsInAppWebViewEnvironment,
                                            QWidget* parent = nullptr);
    QWidget* built() const { return _built; }
    bool failed() const { return _failed; }
    // A new builder; once the environment is known it builds at once, without waiting again.
    void setBuilder(Builder builder);

  private:
    QCoro::Task<void> wait(Source source);
    void show(QWidget* child);
    Builder _builder;
    std::optional<std::optional<WebViewEnvironment>> _environment;  // set once the wait is over
    QStackedLayout* _stack = nullptr;
    QPointer<QWidget> _built;
    bool _failed = false;
    LifetimeGuard _lifetime;

  public:
    ~UiKitWebViewEnvironmentBuilder() override { _lifetime.end(); }
};

// The 2.5 px strip along the top: the progress when it lies strictly between 0 and 1, else moving.
class WebViewProgressStrip : public QWidget {
    Q_OBJECT
  public:
    explicit WebViewProgressStrip(QWidget* parent = nullptr);
    void setProgress(double p);
    bool isIndeterminate() const { return !(_progress > 0 && _progress < 1); }
    double progress() const { return _progress; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;

  private:
    double _progress = 0;
    int _phase = 0;
    int _timer = 0;
};

// The makers of the web module, filled as it loads.
struct WebViewMakers {
    std::function<QWidget*(const AppWebViewArgs& args, QWidget* parent)> appWebViewPage;
};
WebViewMakers& webViewMakers();

// An AppWebViewPage for `args`, the web module loaded first; without the module, a page that says
// web content cannot be shown.
QWidget* makeAppWebViewPage(const AppWebViewArgs& args, QWidget* parent = nullptr);

// A line of text centred in a box, with a button under it when one is given.
QWidget* centredWebViewMessage(const QString& text, const AppTextStyle& style, QWidget* button,
                               QWidget* parent);
// Resumes from the event loop, after what is queued now.
QCoro::Task<void> nextEventLoopTurn();

}  // namespace tovik::ui
