#include "kiv_webview/native/agent_web_page.h"

#include <QDateTime>

#include "kiv_webview/src/limits.h"
#include "kiv_webview/src/navigation_policy.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace tovik::kiv_webview {

AgentWebPage::AgentWebPage(QWebEngineProfile* profile, Hooks hooks, QObject* parent)
    : QWebEnginePage(profile, parent), _hooks(std::move(hooks)) {
    // Nothing a page asks of the machine is granted while an agent drives it.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
}

bool AgentWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    switch (navigationVerdict(url)) {
        case NavigationVerdict::allow:
            return true;
        case NavigationVerdict::appCallback:
            if (_hooks.onAppCallback) _hooks.onAppCallback(url);
            return false;
        case NavigationVerdict::refuse:
            return false;
    }
    return false;
}

QWebEnginePage* AgentWebPage::createWindow(WebWindowType) {
    return _hooks.onCreateWindow ? _hooks.onCreateWindow() : nullptr;
}

void AgentWebPage::javaScriptAlert(const QUrl& origin, const QString& message) {
    if (_userControl) return QWebEnginePage::javaScriptAlert(origin, message);
    if (_hooks.onDialog) _hooks.onDialog(QStringLiteral("alert"), message.left(limits::kConsoleMessageChars));
}

bool AgentWebPage::javaScriptConfirm(const QUrl& origin, const QString& message) {
    if (_userControl) return QWebEnginePage::javaScriptConfirm(origin, message);
    // False: a page must not approve its own question while nobody looks at it.
    if (_hooks.onDialog)
        _hooks.onDialog(QStringLiteral("confirm"), message.left(limits::kConsoleMessageChars));
    return false;
}

bool AgentWebPage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                                    QString* result) {
    if (_userControl) return QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
    if (_hooks.onDialog)
        _hooks.onDialog(QStringLiteral("prompt"), message.left(limits::kConsoleMessageChars));
    return false;  // the page reads null
}

void AgentWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                            int line, const QString& source) {
    if (!_hooks.onConsole) return;
    const int mapped = level == InfoMessageLevel ? 2 : level == WarningMessageLevel ? 3 : 4;
    _hooks.onConsole(mapped, message.left(limits::kConsoleMessageChars), line,
                     source.left(limits::kConsoleMessageChars));
}

namespace {

QString originOf(const QUrl& url) {
    return url.scheme() + QStringLiteral("://") + url.host() + u':' + QString::number(url.port());
}

// How long an armed upload waits for the chooser its own click opens.
constexpr qint64 kUploadArmedMs = 10'000;

}  // namespace

void AgentWebPage::armUploadPaths(QStringList paths) {
    _uploadPaths = std::move(paths);
    _uploadOrigin = originOf(url());
    _uploadArmedAtMs = QDateTime::currentMSecsSinceEpoch();
}

QStringList AgentWebPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                      const QStringList& acceptedMimeTypes) {
    // Armed paths are used up by the first chooser, whoever opens it.
    QStringList paths = std::exchange(_uploadPaths, {});
    const bool forThisChooser = !paths.isEmpty() && !_userControl && originOf(url()) == _uploadOrigin &&
                                QDateTime::currentMSecsSinceEpoch() - _uploadArmedAtMs <= kUploadArmedMs;
    if (forThisChooser) {
        if (mode == FileSelectOpen && paths.size() > 1) paths = paths.mid(0, 1);
        return paths;
    }
    if (_userControl) return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    return {};
}

}  // namespace tovik::kiv_webview
