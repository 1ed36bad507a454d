// Shows one agent browser: embeds the native view of its controller's texture id (input, IME and
// drops are that view's own), turns the 960 x 700 surface rule into the page zoom, and shows the
// sign-in card of the controller's HTTP authentication challenges over the page.
#pragma once

#include "kiv_webview/src/http_auth_request.h"

#include "platform/async/completer.h"
#include "platform/async/lifetime_guard.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QWebEngineView;

namespace tovik::ui {
class TovikAppButton;
class TovikInputField;
}  // namespace tovik::ui

namespace tovik::kiv_webview {

class NativeBrowserHost;
class WebViewController;

// The card: "Sign in", the sentence naming the site or the proxy, user name and password, the
// show/hide button, "Sign in" and "Cancel". Finishes once: credentials, or none for Cancel.
class HttpAuthPrompt : public QWidget {
  public:
    HttpAuthPrompt(const HttpAuthRequest& request, std::function<void(std::optional<HttpAuthCredentials>)> onFinished,
                   QWidget* parent = nullptr);
    void setRequest(const HttpAuthRequest& request);
    QString description() const;
    QLineEdit* userField() const;
    QLineEdit* passwordField() const;
    ui::TovikAppButton* signInButton() const { return _signIn; }
    ui::TovikAppButton* cancelButton() const { return _cancel; }
    ui::TovikAppButton* revealButton() const { return _reveal; }
    void submit();
    void cancel();

    static QString describe(const HttpAuthRequest& request);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void finish(std::optional<HttpAuthCredentials> credentials);
    std::function<void(std::optional<HttpAuthCredentials>)> _onFinished;
    bool _finished = false;
    QLabel* _description = nullptr;
    ui::TovikInputField* _user = nullptr;
    ui::TovikInputField* _password = nullptr;
    ui::TovikAppButton* _reveal = nullptr;
    ui::TovikAppButton* _signIn = nullptr;
    ui::TovikAppButton* _cancel = nullptr;
};

class WebView : public QWidget {
  public:
    static constexpr int kMinSurfaceWidth = 960;
    static constexpr int kMinSurfaceHeight = 700;

    WebView(NativeBrowserHost& host, std::shared_ptr<WebViewController> controller, QWidget* parent = nullptr);
    ~WebView() override;

    // Lets go of the shown controller (its card waits for another view) and shows `controller`.
    void setController(std::shared_ptr<WebViewController> controller);
    const std::shared_ptr<WebViewController>& controller() const { return _controller; }
    HttpAuthPrompt* prompt() const { return _prompt; }
    QWebEngineView* embedded() const { return _embedded; }
    // Surface pixels per view pixel for a view of `size` (1 when the view is large enough).
    static double surfaceFactorFor(QSizeF size, std::optional<double> surfaceScale);

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void bind();
    void unbind();
    void embed();
    void applyZoom();
    void layoutPrompt();
    QCoro::Task<std::optional<HttpAuthCredentials>> present(HttpAuthRequest request);
    void finishHttpAuth(std::optional<HttpAuthCredentials> credentials);
    void detachHttpAuth();
    bool dismissIfSuperseded(const QString& url);

    NativeBrowserHost& _host;
    std::shared_ptr<WebViewController> _controller;
    int _controllerListener = 0;
    QPointer<QWebEngineView> _embedded;
    QPointer<HttpAuthPrompt> _prompt;
    QWidget* _scrim = nullptr;
    std::optional<HttpAuthRequest> _shownHttpAuth;
    std::shared_ptr<Completer<std::optional<HttpAuthCredentials>>> _credentials;
    bool _keyboardSuspended = false;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::kiv_webview
