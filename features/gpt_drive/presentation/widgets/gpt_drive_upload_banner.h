#pragma once
// The banner over the listing while a file goes up: its percent, the server's message and Cancel.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tovik::gpt_drive {

class GptDriveUploadBanner : public QWidget {
    Q_OBJECT
  public:
    GptDriveUploadBanner(std::function<void()> onCancel, QWidget* parent = nullptr);
    void setProgress(double progress, const std::optional<QString>& message);
    QString percentText() const;
    QString messageText() const;
    QSize sizeHint() const override { return {540, 78}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    double _progress = 0;
    QString _message;
    QWidget* _cancel = nullptr;
};

}  // namespace tovik::gpt_drive
