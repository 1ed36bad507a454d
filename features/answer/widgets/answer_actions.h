#pragma once
// The actions bar under a finished answer: copy, like, dislike, read aloud and download (PDF,
// Word, text), over one AnswerActionsCubit that the bar owns.
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;

namespace tovik::answer {

class AnswerActionsCubit;
struct AnswerActionsDeps;

struct AnswerActionsInput {
    QString plainText;
    QString prompt;
    QString html;
    QString chatId;
    int turnIndex = 0;
    int likeStatus = 2;
    bool showCopy = true, showLike = true, showDislike = true, showListen = true, showDownload = true;
    std::function<void(int)> onLikeStatus;
};

class AnswerActions : public QWidget {
    Q_OBJECT
  public:
    // The cubit's services come from the service locator unless `deps` gives them.
    explicit AnswerActions(AnswerActionsInput input, QWidget* parent = nullptr);
    ~AnswerActions() override;
    void setInput(AnswerActionsInput input);

    // The buttons' labels in order (tooltips), and pressing one by its label.
    QStringList labels() const;
    void press(const QString& label);
    void download(const QString& format);
    AnswerActionsCubit& cubit() { return *_cubit; }

    // Where the cubit's dependencies come from; tests replace it.
    static std::function<AnswerActionsDeps()>& dependencies();

  private:
    void rebuild();
    void copy();
    AnswerActionsInput _input;
    std::unique_ptr<AnswerActionsCubit> _cubit;
    StreamSubscription _states;
    QHBoxLayout* _row;
    QString _lastMessage;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::answer
