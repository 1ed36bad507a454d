// The page of one agent browser: every navigation meets the allowlist, popups become browsers of
// the host, dialogs are answered without showing anything while the agent drives (alert recorded,
// confirm false, prompt none), and a file chooser answers the paths the agent armed.
#pragma once

#include <QStringList>
#include <QWebEnginePage>

#include <functional>

namespace tovik::kiv_webview {

class AgentWebPage : public QWebEnginePage {
  public:
    struct Hooks {
        std::function<void(const QUrl&)> onAppCallback;
        std::function<QWebEnginePage*()> onCreateWindow;
        std::function<void(const QString& kind, const QString& message)> onDialog;
        std::function<void(int level, const QString& message, int line, const QString& source)> onConsole;
    };

    AgentWebPage(QWebEngineProfile* profile, Hooks hooks, QObject* parent = nullptr);

    // The user took the viewport: dialogs and file choosers are shown to them again.
    void setUserControl(bool on) { _userControl = on; }
    bool userControl() const { return _userControl; }
    // The next file chooser of this page's current origin, opened within a few seconds, answers
    // `paths` once; a chooser of another origin, a later one or one the person opens gets nothing
    // from it.
    void armUploadPaths(QStringList paths);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

  private:
    Hooks _hooks;
    bool _userControl = false;
    QStringList _uploadPaths;
    QString _uploadOrigin;
    qint64 _uploadArmedAtMs = 0;
};

}  // namespace tovik::kiv_webview
