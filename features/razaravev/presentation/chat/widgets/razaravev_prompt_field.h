#pragma once
// The composer at the bottom of a research chat: a text input of one to five lines, "Add", the
// model picker and a send button that turns into a stop button while a run streams. The chat page
// performs the send; the field decides when sending and stopping are possible.
#include "platform/async/stream_subscription.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <memory>

class QPlainTextEdit;

namespace tovik::ui {
class TovikActionMenu;
}

namespace tovik::razaravev {

class RAzaravevSessionCubit;
class RAzaravevThreadCubit;

// 40 x 40, a gradient circle with a white arrow ("Send") or a white square ("Stop").
class RAzaravevSendButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit RAzaravevSendButton(QWidget* parent = nullptr);
    void setStop(bool stop);
    bool isStop() const { return _stop; }
    QSize sizeHint() const override { return {40, 40}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool _stop = false;
};

class RAzaravevModelPicker : public QWidget {
    Q_OBJECT
  public:
    RAzaravevModelPicker(std::shared_ptr<RAzaravevSessionCubit> session, QWidget* parent = nullptr);
    ~RAzaravevModelPicker() override;
    ui::TovikActionMenu* menu() const { return _menu; }
    // The label the trigger shows.
    QString triggerLabel() const;

  private:
    void rebuild();
    std::shared_ptr<RAzaravevSessionCubit> _session;
    ui::TovikActionMenu* _menu = nullptr;
    QString _label;
    StreamSubscription _states;
};

class RAzaravevPromptField : public QWidget {
    Q_OBJECT
  public:
    RAzaravevPromptField(std::shared_ptr<RAzaravevThreadCubit> thread,
                         std::shared_ptr<RAzaravevSessionCubit> session, std::function<void()> submit,
                         QWidget* parent = nullptr);
    ~RAzaravevPromptField() override;

    QPlainTextEdit* editor() const { return _editor; }
    RAzaravevSendButton* sendButton() const { return _send; }
    RAzaravevModelPicker* picker() const { return _picker; }
    QString text() const;
    void clear();
    // What the keyboard's send key does: submits unless a run streams.
    void sendKey();
    static constexpr int kMaxLines = 5;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void syncButton();
    void fitHeight();
    std::shared_ptr<RAzaravevThreadCubit> _thread;
    std::function<void()> _submit;
    QPlainTextEdit* _editor;
    RAzaravevSendButton* _send;
    RAzaravevModelPicker* _picker;
    StreamSubscription _states;
};

}  // namespace tovik::razaravev
