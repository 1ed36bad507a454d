// The state of the full-screen HTML preview: loading, progress, title, history flags and the
// chosen layout (full width, tablet or phone frame), over the page's web view controller.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai::chat {

enum class HtmlPreviewLayout { web, tablet, mobile };

struct HtmlPreviewLayoutInfo {
    QString label;
    QString tooltip;
    std::optional<int> frameWidth;  // none: full width, no frame, no badge
    QString badge;
    double cornerRadius = 0;
    std::optional<double> borderWidth;
    char32_t icon = 0;  // a Material icon code point
};
const HtmlPreviewLayoutInfo& layoutInfo(HtmlPreviewLayout layout);
inline constexpr HtmlPreviewLayout kHtmlPreviewLayouts[] = {HtmlPreviewLayout::web, HtmlPreviewLayout::tablet,
                                                            HtmlPreviewLayout::mobile};
// The width of the frame in `available` logical pixels: all of it for web; else the layout's
// width, at most available − 24 and never below 0.
double frameWidthFor(HtmlPreviewLayout layout, double available);

inline constexpr char kHtmlPreviewDefaultTitle[] = "Web Page Preview";

struct HtmlPreviewState {
    bool isLoading = true;
    double loadProgress = 0;
    QString pageTitle = QString::fromLatin1(kHtmlPreviewDefaultTitle);
    bool canGoBack = false;
    bool canGoForward = false;
    HtmlPreviewLayout layout = HtmlPreviewLayout::web;

    struct Changes {
        std::optional<bool> isLoading;
        std::optional<double> loadProgress;
        std::optional<QString> pageTitle;
        std::optional<bool> canGoBack;
        std::optional<bool> canGoForward;
        std::optional<HtmlPreviewLayout> layout;
    };
    HtmlPreviewState copyWith(const Changes& c) const;
    bool operator==(const HtmlPreviewState&) const = default;
};

// What the holder asks of the page's web view. Any call may fail by throwing.
class HtmlPreviewController {
  public:
    virtual ~HtmlPreviewController() = default;
    virtual QCoro::Task<bool> canGoBack() = 0;
    virtual QCoro::Task<bool> canGoForward() = 0;
    virtual QCoro::Task<void> goBack() = 0;
    virtual QCoro::Task<void> goForward() = 0;
    virtual QCoro::Task<QUrl> currentUrl() = 0;
    virtual QCoro::Task<void> loadDocument(QString html) = 0;
    virtual QCoro::Task<void> reloadPage() = 0;
};

// Whether a web view address is the preview's own document rather than a page it went to: none,
// empty, about:blank, a data: address or a generated preview page (compared trimmed, lower-cased).
bool isInternalPreviewUrl(const QUrl& url);

class HtmlPreviewCubit final : public Cubit<HtmlPreviewState> {
  public:
    HtmlPreviewCubit();
    ~HtmlPreviewCubit() override;

    void setController(std::shared_ptr<HtmlPreviewController> controller);
    bool hasController() const { return _controller != nullptr; }
    QCoro::Task<void> syncNavigationState();
    void onLoadStart();
    void onProgressChanged(double percent);
    void onLoadStop(const QString& title);
    void onTitleChanged(const QString& title);
    void onReceivedError();
    void setLayout(HtmlPreviewLayout layout);
    QCoro::Task<void> goBack();
    QCoro::Task<void> goForward();
    QCoro::Task<bool> goBackInHistory();
    // Walks back in the preview's history, else calls `pop` (which leaves the page when it is
    // still there).
    QCoro::Task<void> handleBack(std::function<void()> pop);
    QCoro::Task<void> reload(QString document);

  private:
    bool open() const { return !isClosed(); }
    void change(const HtmlPreviewState::Changes& c) {
        if (open()) emitState(state().copyWith(c));
    }
    std::shared_ptr<HtmlPreviewController> _controller;
    // Checked after every await: the page may have gone (and taken the holder) meanwhile.
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai::chat
