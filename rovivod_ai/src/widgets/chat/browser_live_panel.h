// The small card of a browser the agent service runs remotely: the latest screenshot under "Cloud
// Browser Live View", or the closing message once it closed; Dismiss hides it.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace tovik::rovivod_ai {

namespace browser_pane {
class ScreenshotPicture;
}

class AgentBrowserLivePanel : public QWidget {
    Q_OBJECT
  public:
    AgentBrowserLivePanel(std::function<void()> onDismiss, QWidget* parent = nullptr);
    void setInputs(const std::optional<QString>& screenshot, const std::optional<QString>& closedMessage);
    // Shown at all: a screenshot, or a closing message that is not blank.
    bool hasContent() const { return _hasContent; }
    QString title() const;
    bool showsPicture() const;
    QAbstractButton* dismissButton() const { return _dismiss; }
    browser_pane::ScreenshotPicture* picture() const { return _picture; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::function<void()> _onDismiss;
    bool _hasContent = false;
    bool _screenshot = false;
    QWidget* _dot;
    QLabel* _title;
    QAbstractButton* _dismiss;
    browser_pane::ScreenshotPicture* _picture;
};

}  // namespace tovik::rovivod_ai
