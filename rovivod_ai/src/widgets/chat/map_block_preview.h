// The Preview tab of a reply's map block: the places on an interactive map in a preview web view,
// 280 high. The web view is made once and gets a fresh page whenever the block's text changes;
// "Open in Maps" and every address the page would leave for go out through the chat link opener,
// only right after a person clicked in the map.
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace tovik::ui {
class PreviewWebPage;
class UiKitWebViewEnvironmentBuilder;
}  // namespace tovik::ui

class QWebEngineView;

namespace tovik::rovivod_ai::chat {

class MapBlockPreview : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 280;
    using ExternalOpener = std::function<void(QWidget* context, const QUrl& url)>;

    explicit MapBlockPreview(QString source, QWidget* parent = nullptr);
    ~MapBlockPreview() override;

    // A different text loads a new page once the web view exists; before that the view is made
    // from the text of the moment it is made.
    void setSource(const QString& source);
    const QString& source() const { return _source; }
    // Replaces the chat link opener (tests).
    void setExternalOpener(ExternalOpener opener) { _openExternal = std::move(opener); }

    QWebEngineView* webView() const;  // null until the environment is ready
    ui::PreviewWebPage* page() const;
    int pageLoads() const { return _pageLoads; }

  signals:
    void webViewCreated();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* makeWebView(QWidget* context);
    void showPage();
    void openOutside(const QUrl& url);

    QString _source;
    QString _tileUrl;
    ExternalOpener _openExternal;
    ui::UiKitWebViewEnvironmentBuilder* _gate = nullptr;
    QPointer<QWebEngineView> _view;
    int _pageLoads = 0;
};

}  // namespace tovik::rovivod_ai::chat
