#pragma once
// One web page, or one HTML document of the application's assets, inside the application:
// under the app bar (title, back, refresh, open in the browser) with a progress strip, error
// states that offer the external browser, and a policy for links that leave the web.
//
// The shell's "/web-view" and "/html" routes make it from their arguments (features/web_pages).

#include "ui_kit/webview/web_view_gate.h"
#include "ui_kit/webview/web_view_policy.h"

class QWebEngineView;

namespace tovik::ui {

class TovikAppBar;
class TovikSpinner;
class TovikText;

class AppWebViewPage : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        // Hands a URL to the system (mail program, telephone program, browser).
        std::function<bool(const QUrl&)> launch;
        // Reads an application asset as text; throws std::runtime_error when it cannot.
        std::function<QCoro::Task<QString>(QString path)> readAsset;
    };
    static Services defaultServices();

    explicit AppWebViewPage(AppWebViewArgs args, Services services = defaultServices(),
                            QWidget* parent = nullptr);
    ~AppWebViewPage() override;

    // Pushes "/web-view" with the trimmed URL; nothing (and no value) for an empty one.
    static QCoro::Task<std::optional<std::any>> open(QWidget* context, QString url, QString title);

    const AppWebViewArgs& args() const { return _args; }
    QString cleanUrl() const { return WebViewPolicy::cleanUrl(_args.url.value_or(QString())); }
    bool isLoading() const { return _loading; }
    bool hasError() const { return _error; }
    double progress() const { return _progress; }
    const std::optional<QString>& html() const { return _html; }
    QWebEngineView* webView() const;
    TovikAppBar* appBar() const { return _appBar; }
    QString bodyMessage() const;  // the text the body shows, empty while it shows the web view
    WebViewProgressStrip* progressStrip() const { return _strip; }

    // Back with web history goes back in the page (false); without it the page may leave (true).
    bool handleBack();
    void reload();
    void openExternal();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    friend class AppWebEnginePage;
    void back();
    QWidget* makeWebView();
    void loadStarted(const QUrl& url);
    void loadStopped(bool failed);
    void progressChanged(int percent);
    QCoro::Task<void> loadHtmlAsset(QString path);
    QCoro::Task<void> openExternalScheme(QUrl url);
    void rebuildBody();

    AppWebViewArgs _args;
    Services _services;
    bool _loading = true;
    bool _error = false;
    double _progress = 0;
    std::optional<QString> _html;
    TovikAppBar* _appBar = nullptr;
    QWidget* _body = nullptr;
    QPointer<QWebEngineView> _view;
    UiKitWebViewEnvironmentBuilder* _gate = nullptr;
    WebViewProgressStrip* _strip = nullptr;
    TovikSpinner* _spinner = nullptr;
    QWidget* _message = nullptr;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::ui
