#pragma once
// The title bar of a web-view sub-window, run as a process of its own ("web_view_title_bar" <window
// id> [<top inset>] on the command line): back, forward, reload (stop while loading) and the page's
// title, over the channel "web_view_title_bar/<window id>" to the sub-window. The sub-window sends
// "setTitle" (a text) and "setNavigation" (a map of "canGoBack", "canGoForward", "isLoading");
// the bar sends "goBack", "goForward", "reload" and "stop".
#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace tovik {
class BinaryMessenger;
}
namespace tovik::ui {
class TovikText;
}

namespace tovik::sidebar {

struct WebViewTitleBarArguments {
    qlonglong windowId = 0;
    int topInset = 0;
    // From "web_view_title_bar" on: accepted when the next argument is an integer window id; a third
    // argument that is an integer is the room above the bar, else 0.
    static std::optional<WebViewTitleBarArguments> parse(const QStringList& arguments);
};

class WebViewTitleBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBarHeight = 40;
    WebViewTitleBar(WebViewTitleBarArguments arguments, BinaryMessenger* messenger,
                    QWidget* parent = nullptr);
    ~WebViewTitleBar() override;

    QString channelName() const;
    QString title() const;
    QAbstractButton* backButton() const { return _back; }
    QAbstractButton* forwardButton() const { return _forward; }
    QAbstractButton* reloadButton() const { return _reload; }
    // Stands in the reload button's place while the page loads.
    QAbstractButton* stopButton() const { return _stop; }
    bool isLoading() const { return _loading; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void send(const QString& method);
    void setNavigation(bool canGoBack, bool canGoForward, bool loading);

    WebViewTitleBarArguments _arguments;
    BinaryMessenger* _messenger;
    QAbstractButton* _back;
    QAbstractButton* _forward;
    QAbstractButton* _reload;
    QAbstractButton* _stop;
    ui::TovikText* _title;
    bool _loading = false;
};

}  // namespace tovik::sidebar
