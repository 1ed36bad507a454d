/*
 * Shows a browser's native page inside a widget and puts a sign-in card over it when a request for
 * credentials arrives. The view binds to a shared controller by installing callbacks and a
 * listener on it, then borrows the QWebEngineView that the host finds by texture id and makes it a
 * child. A credentials request runs as a coroutine that waits on a completer, and the card's
 * answer, a superseding URL or the view's detachment completes it. Unbinding has to come before
 * the view's children are destroyed, because the borrowed page view is not this widget's to
 * delete.
 */
#include "kiv_webview/native/web_view.h"

#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/webview_controller.h"

#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>

namespace tovik::kiv_webview {

namespace {
constexpr int kCardMaxWidth = 400;
constexpr char32_t kEyeOpen = 0xe8f4;
}  // namespace

// ---- The card

QString HttpAuthPrompt::describe(const HttpAuthRequest& request) {
    if (request.isProxy) return QStringLiteral("Enter the username and password for this proxy.");
    return QStringLiteral("Enter your username and password for ") + request.targetLabel() + u'.';
}

// Builds the whole card and shows the first request. onFinished receives the credentials, or
// nullopt when the user cancels.
HttpAuthPrompt::HttpAuthPrompt(const HttpAuthRequest& request,
                               std::function<void(std::optional<HttpAuthCredentials>)> onFinished, QWidget* parent)
    : QWidget(parent), _onFinished(std::move(onFinished)) {
    setObjectName(QStringLiteral("httpAuthPrompt"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);

    auto* title = new QLabel(QStringLiteral("Sign in"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    _description = new QLabel(this);
    _description->setWordWrap(true);
    column->addWidget(_description);
    column->addSpacing(8);

    column->addWidget(new QLabel(QStringLiteral("Username"), this));
    ui::TovikInputField::Options user;
    user.hintText = QStringLiteral("Username");
    user.autofocus = true;
    // Enter in the username field moves on to the password instead of submitting. The field is
    // looked up when the key is pressed, since _password is not built yet at this point.
    user.onFieldSubmitted = [this](const QString&) {
        if (auto* p = passwordField()) p->setFocus(Qt::TabFocusReason);
    };
    _user = new ui::TovikInputField(user, this);
    column->addWidget(_user);

    column->addWidget(new QLabel(QStringLiteral("Password"), this));
    _reveal = ui::TovikAppButton::icon(ui::TovikIcon::material(kEyeOpen).withSize(20), [this] {
        auto* p = passwordField();
        if (!p) return;
        // The current echo mode is the state of the toggle, so no separate flag is kept. The
        // tooltip names what the next click will do.
        const bool hidden = p->echoMode() == QLineEdit::Password;
        p->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        _reveal->setToolTip(hidden ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    });
    _reveal->setToolTip(QStringLiteral("Show password"));
    ui::TovikInputField::Options password;
    password.hintText = QStringLiteral("Password");
    password.obscureText = true;
    password.suffix = _reveal;
    password.onFieldSubmitted = [this](const QString&) { submit(); };
    _password = new ui::TovikInputField(password, this);
    column->addWidget(_password);
    column->addSpacing(12);

    ui::TovikAppButton::Options wide;
    wide.height = 44;
    wide.width = ui::kInfiniteWidth;
    _signIn = ui::TovikAppButton::elevated(QStringLiteral("Sign in"), [this] { submit(); }, wide);
    _cancel = ui::TovikAppButton::outlined(QStringLiteral("Cancel"), [this] { cancel(); }, wide);
    column->addWidget(_signIn);
    column->addWidget(_cancel);
    // Needs _description, so it comes after the labels are built.
    setRequest(request);
    setMaximumWidth(kCardMaxWidth);
    setAttribute(Qt::WA_StyledBackground, false);
}

void HttpAuthPrompt::setRequest(const HttpAuthRequest& request) {
    _description->setText(describe(request));
}

QString HttpAuthPrompt::description() const {
    return _description->text();
}

// Gives null if the field's editor is not a QLineEdit, so callers check the result before using
// it.
QLineEdit* HttpAuthPrompt::userField() const {
    return qobject_cast<QLineEdit*>(_user->editor());
}

QLineEdit* HttpAuthPrompt::passwordField() const {
    return qobject_cast<QLineEdit*>(_password->editor());
}

// A blank or all-space username is ignored and the card stays open. The trim serves that test
// alone: " ann" is handed on with its space. An empty password is accepted.
void HttpAuthPrompt::submit() {
    const QString name = _user->text();
    if (name.trimmed().isEmpty()) return;
    finish(HttpAuthCredentials{name, _password->text()});
}

void HttpAuthPrompt::cancel() {
    finish(std::nullopt);
}

// Submit and cancel both end here, and the first one wins: a second click before the card is
// deleted does not call _onFinished again.
void HttpAuthPrompt::finish(std::optional<HttpAuthCredentials> credentials) {
    if (_finished) return;
    _finished = true;
    if (_onFinished) _onFinished(std::move(credentials));
}

void HttpAuthPrompt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it from being cut
    // off at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(card, palette().color(QPalette::Window));
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.drawPath(card);
}

// ---- The view

double WebView::surfaceFactorFor(QSizeF size, std::optional<double> surfaceScale) {
    // An empty size, as before the first layout, would divide by zero below.
    if (size.width() <= 0 || size.height() <= 0) return 1;
    // A missing scale, or one below 1, counts as 1. Example: with scale 2 and a width that,
    // doubled, is still half of kMinSurfaceWidth, bx is 2. If the height is large enough, by is 1
    // and the result is 2 * 2 = 4. The larger ratio is used for both axes, so proportions are
    // kept.
    const double s = surfaceScale && *surfaceScale >= 1 ? *surfaceScale : 1;
    const double bx = size.width() * s < kMinSurfaceWidth ? kMinSurfaceWidth / (size.width() * s) : 1;
    const double by = size.height() * s < kMinSurfaceHeight ? kMinSurfaceHeight / (size.height() * s) : 1;
    return s * std::max(bx, by);
}

WebView::WebView(NativeBrowserHost& host, std::shared_ptr<WebViewController> controller, QWidget* parent)
    : QWidget(parent), _host(host), _controller(std::move(controller)) {
    setFocusPolicy(Qt::NoFocus);
    bind();
}

// Ending the lifetime first turns the callbacks held by the shared controller into no-ops. Pending
// sign-ins are then failed and popups closed while _controller is still set, as unbind() resets
// it.
WebView::~WebView() {
    _lifetime.end();
    detachHttpAuth();
    if (_controller) runDetached(_controller->closePopups(), "closePopups");
    unbind();
}

// The old controller is released completely before the new one is bound. A null controller is
// allowed and leaves the view unbound.
void WebView::setController(std::shared_ptr<WebViewController> controller) {
    if (controller == _controller) return;
    detachHttpAuth();
    unbind();
    _controller = std::move(controller);
    bind();
}

void WebView::bind() {
    if (!_controller) return;
    // The controller is shared and may outlive this view, so each callback tests this token before
    // it touches a member.
    const auto alive = _lifetime.token();
    _controller->httpAuthPresenter = [this, alive](HttpAuthRequest r) -> QCoro::Task<std::optional<HttpAuthCredentials>> {
        if (!alive) throw HttpAuthViewDetached();
        return present(std::move(r));
    };
    _controller->httpAuthDismisser = [this, alive](const QString& url) { return alive && dismissIfSuperseded(url); };
    _controller->onSurfaceMetricsChanged = [this, alive] {
        if (alive) applyZoom();
    };
    // The texture may not exist yet when the view binds. embed() is tried again on each controller
    // change and does nothing once a page view is held.
    _controllerListener = _controller->addListener([this, alive] {
        if (alive) embed();
    });
    embed();
    if (_controller->created()) runDetached(_controller->setHidden(false), "setHidden");
}

void WebView::unbind() {
    if (!_controller) return;
    // The callbacks go only while they are still this view's own: a view that took the browser
    // over (it holds the native view now) installed its own already.
    const bool ours = !_embedded || _embedded->parent() == this;
    if (ours) {
        _controller->httpAuthPresenter = nullptr;
        _controller->httpAuthDismisser = nullptr;
        _controller->onSurfaceMetricsChanged = nullptr;
    }
    // From here on runs even when another view has taken the browser over, since the listener id
    // belongs to this view alone.
    _controller->focusedNodeEditable = false;
    _controller->removeListener(std::exchange(_controllerListener, 0));
    if (_embedded && _embedded->parent() == this) {
        // The native host owns the view: hand it back before this widget's children go.
        _embedded->hide();
        _embedded->setParent(nullptr);
    }
    _embedded = nullptr;
    // The page is hidden while no view shows it, unless the controller asks to keep rendering.
    // bind() makes it visible again.
    if (!_controller->keepRenderingWhenDetached && _controller->created())
        runDetached(_controller->setHidden(true), "setHidden");
    _controller.reset();
}

void WebView::embed() {
    if (_embedded || !_controller || !_controller->textureId()) return;
    QWebEngineView* view = _host.viewForTexture(*_controller->textureId());
    if (!view) return;
    _embedded = view;
    view->setParent(this);
    view->setAttribute(Qt::WA_DontShowOnScreen, false);  // a capture may have shown it off screen
    view->setGeometry(rect());
    // Keeps the page beneath a scrim and card that may already be open. The show() that follows is
    // needed because setParent() hides a widget.
    view->lower();
    view->show();
    applyZoom();
}

// The zoom is the inverse of the surface factor: a factor of 2 gives 0.5, and factors above 4 stay
// at 0.25. It has to run again whenever the size or the surface scale changes.
void WebView::applyZoom() {
    if (!_embedded || !_controller) return;
    const double factor = surfaceFactorFor(size(), _controller->surfaceScale());
    // A view smaller than the surface shows the page zoomed out, as a larger surface drawn scaled.
    _embedded->setZoomFactor(std::clamp(1.0 / factor, 0.25, 5.0));
}

void WebView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (_embedded) _embedded->setGeometry(rect());
    applyZoom();
    layoutPrompt();
}

void WebView::paintEvent(QPaintEvent*) {
    if (_embedded) return;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}

void WebView::layoutPrompt() {
    if (_scrim) _scrim->setGeometry(rect());
    if (!_prompt) return;
    // Keeps a margin of 16 on each side. In a 1000 by 600 view with a size hint 360 high, the card
    // is 400 by 360, x is 300 and y is 120 - 50 = 70.
    const int width = std::min(kCardMaxWidth, std::max(0, this->width() - 32));
    const int height = std::min(_prompt->sizeHint().height(), std::max(0, this->height() - 32));
    // Centred, a little above the middle.
    const int y = std::max(16, (this->height() - height) / 2 - this->height() / 12);
    _prompt->setGeometry((this->width() - width) / 2, y, width, height);
}

QCoro::Task<std::optional<HttpAuthCredentials>> WebView::present(HttpAuthRequest request) {
    // One card serves overlapping requests. If a second arrives while the first waits, the text
    // changes to the second and both callers receive the same answer.
    if (_credentials && !_credentials->isCompleted()) {
        // The card switches to the newer request and answers with the same completion.
        _shownHttpAuth = request;
        if (_prompt) _prompt->setRequest(request);
        auto shared = _credentials;
        co_return co_await shared->future();
    }
    _credentials = std::make_shared<Completer<std::optional<HttpAuthCredentials>>>();
    // finishHttpAuth() and detachHttpAuth() clear the member before they complete it, so the
    // coroutine holds its own reference across the wait.
    auto mine = _credentials;
    _shownHttpAuth = request;
    if (_controller) {
        runDetached(_controller->setClientFocus(false), "setClientFocus");
        // The flag records that this view suspended the keyboard, so that finishHttpAuth() resumes
        // it once.
        if (!_keyboardSuspended) {
            _keyboardSuspended = true;
            runDetached(_controller->setBrowserKeyboardSuspended(true), "keyboard");
        }
    }
    if (_embedded) _embedded->clearFocus();
    _scrim = new QWidget(this);
    _scrim->setAutoFillBackground(true);
    QPalette shade = _scrim->palette();
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 115));  // 45 % of black
    _scrim->setPalette(shade);
    _prompt = new HttpAuthPrompt(
        request, [this](std::optional<HttpAuthCredentials> c) { finishHttpAuth(std::move(c)); }, this);
    _scrim->show();
    _scrim->raise();
    _prompt->show();
    _prompt->raise();
    layoutPrompt();
    if (auto* field = _prompt->userField()) field->setFocus(Qt::OtherFocusReason);
    co_return co_await mine->future();
}

// Takes the completer out first and completes it last. By the time a waiter resumes, the card's
// state is cleared and a new request can open a fresh card.
void WebView::finishHttpAuth(std::optional<HttpAuthCredentials> credentials) {
    auto completer = std::exchange(_credentials, nullptr);
    _shownHttpAuth.reset();
    if (_keyboardSuspended && _controller) {
        _keyboardSuspended = false;
        runDetached(_controller->setBrowserKeyboardSuspended(false), "keyboard");
    }
    // Deletion is deferred because this usually runs inside a callback from one of the card's own
    // buttons or fields.
    if (_prompt) _prompt->deleteLater();
    if (_scrim) _scrim->deleteLater();
    _prompt = nullptr;
    _scrim = nullptr;
    if (completer) completer->complete(std::move(credentials));
}

// Ends a pending sign-in with an exception instead of nullopt, so the waiter can tell a view that
// went away from a user who cancelled. Does nothing when no request is open.
void WebView::detachHttpAuth() {
    auto completer = std::exchange(_credentials, nullptr);
    if (!completer) return;
    _shownHttpAuth.reset();
    _keyboardSuspended = false;
    if (_prompt) _prompt->deleteLater();
    if (_scrim) _scrim->deleteLater();
    _prompt = nullptr;
    _scrim = nullptr;
    completer->completeError(std::make_exception_ptr(HttpAuthViewDetached()));
}

// Returns true if a card was open and the URL made its request obsolete. Those waiting then get
// nullopt, the same answer as a cancel.
bool WebView::dismissIfSuperseded(const QString& url) {
    if (!_shownHttpAuth || !_shownHttpAuth->isSupersededBy(url)) return false;
    finishHttpAuth(std::nullopt);
    return true;
}

}  // namespace tovik::kiv_webview
