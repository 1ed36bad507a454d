#pragma once
// The page of both research locations, a new chat ("/") and a stored one ("/c/:chatId"): by the
// thread's state the empty home, the loading placeholder, a failure with "Try again", or the
// answer workspace; the prompt field floats at the bottom and sends through the thread.
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <memory>

namespace tovik::razaravev {

class RAzaravevPromptField;
class RAzaravevSessionCubit;
class RAzaravevThreadCubit;
class RAzaravevWaveBackdrop;
struct RAzaravevThreadState;

class RAzaravevChatPage : public QWidget {
    Q_OBJECT
  public:
    RAzaravevChatPage(std::shared_ptr<RAzaravevThreadCubit> thread, std::shared_ptr<RAzaravevSessionCubit> session,
                      QWidget* parent = nullptr);
    ~RAzaravevChatPage() override;

    // "failure", "loading", "empty" or "answer".
    QString bodyKind() const { return _kind; }
    QWidget* body() const { return _body; }
    RAzaravevPromptField* promptField() const { return _field; }
    const std::shared_ptr<RAzaravevThreadCubit>& thread() const { return _thread; }
    // The field's send: the trimmed text with the chosen model; an empty prompt is not sent.
    void submit(const QString& text = QString());
    static constexpr int kBodyInset = 116;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onState(const RAzaravevThreadState& before, const RAzaravevThreadState& after);
    void rebuildBody();
    void syncAnswerVisibility();
    void place();
    std::shared_ptr<RAzaravevThreadCubit> _thread;
    std::shared_ptr<RAzaravevSessionCubit> _session;
    QString _kind;
    QWidget* _body = nullptr;
    RAzaravevWaveBackdrop* _waves;
    RAzaravevPromptField* _field;
    StreamSubscription _states;
};

}  // namespace tovik::razaravev
