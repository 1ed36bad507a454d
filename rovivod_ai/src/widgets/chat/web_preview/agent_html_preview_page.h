// The full-screen live preview of a web page an agent reply carries: a header bar (back, forward,
// reload, the page's title, the layout switcher and close) over the page in a preview web view,
// shown at full width or inside a tablet or phone frame.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace tovik {
struct RouteState;
}
namespace tovik::ui {
class PreviewWebView;
}

namespace tovik::rovivod_ai::chat {

class HtmlPreviewCubit;
enum class HtmlPreviewLayout;
namespace html_preview_detail {
class HeaderBar;
class ViewportBody;
}  // namespace html_preview_detail

struct AgentHtmlPreviewArgs {
    QString html;
};

class AgentHtmlPreviewPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr char kRoute[] = "/agent-html-preview";
    struct Services {
        // Where links the user follows go: the system's browser or mail program.
        std::function<void(const QUrl&)> openExternal;
        // Leaves the page (the router's pop by default).
        std::function<void(QWidget* page)> pop;
    };
    static Services defaultServices();

    explicit AgentHtmlPreviewPage(QString html, QWidget* parent = nullptr,
                                  Services services = defaultServices());
    ~AgentHtmlPreviewPage() override;

    // Pushes the page for `html` on the application's router.
    static void open(QWidget* context, const QString& html);
    static QWidget* fromRoute(const RouteState& state);

    HtmlPreviewCubit& cubit() const { return *_cubit; }
    const QString& document() const { return _document; }
    ui::PreviewWebView* webView() const;
    html_preview_detail::HeaderBar* headerBar() const { return _header; }
    html_preview_detail::ViewportBody* viewport() const { return _viewport; }

    // The back request: walks back in the preview's history, else leaves the page.
    void requestBack();
    // Leaves at once, without walking the history.
    void close();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QWidget* makeWebView();
    void applyState();

    QString _document;
    Services _services;
    std::unique_ptr<HtmlPreviewCubit> _cubit;
    html_preview_detail::HeaderBar* _header = nullptr;
    html_preview_detail::ViewportBody* _viewport = nullptr;
    QPointer<ui::PreviewWebView> _view;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

namespace html_preview_detail {

// The page's header; public for tests of what it shows.
class HeaderBar : public QWidget {
    Q_OBJECT
  public:
    HeaderBar(AgentHtmlPreviewPage* page, QWidget* parent);
    void apply();
    bool isWide() const { return _wide; }
    QString shownTitle() const;
    bool backEnabled() const;
    bool forwardEnabled() const;
    QWidget* layoutPill(HtmlPreviewLayout layout) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void arrange(bool wide);
    void rebuildNavigation();
    AgentHtmlPreviewPage* _page;
    QWidget* _navigation;
    QWidget* _backButton = nullptr;
    QWidget* _forwardButton = nullptr;
    bool _builtBack = false, _builtForward = false;
    QWidget* _title;
    QWidget* _switcher;
    QWidget* _switcherScroll;
    QWidget* _divider;
    QWidget* _close;
    QWidget* _progress;
    QList<QWidget*> _pills;
    bool _wide = true;
    bool _arranged = false;
};

// The area under the header: backdrop, badge and the (framed) web view.
class ViewportBody : public QWidget {
    Q_OBJECT
  public:
    ViewportBody(AgentHtmlPreviewPage* page, QWidget* webViewGate, QWidget* parent);
    void apply();
    // The frame's geometry after the running animation.
    QRect targetFrameRect() const;
    QRect frameRect() const;
    bool showsVeil() const;
    QString badgeText() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    struct Metrics {
        double left = 0, top = 0, right = 0, bottom = 0, width = -1;  // width -1: all available
    };
    Metrics metricsFor(HtmlPreviewLayout layout) const;
    QRectF frameAt(const Metrics& m) const;
    void place();
    AgentHtmlPreviewPage* _page;
    QWidget* _frame;
    QWidget* _gate;
    QWidget* _veil;
    QWidget* _badge;
    HtmlPreviewLayout _layout;
    Metrics _from, _to;
    double _t = 1;
    QVariantAnimation* _animation;
};

}  // namespace html_preview_detail

}  // namespace tovik::rovivod_ai::chat
