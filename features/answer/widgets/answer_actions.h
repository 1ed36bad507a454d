#pragma once
// The actions bar under a finished answer: copy, like, dislike, read aloud and download (PDF,
// Word, text), over one AnswerActionsCubit that the bar owns.
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;

namespace tovik::ui {
class TovikActionMenu;
}

namespace tovik::answer {

class AnswerActionsCubit;
struct AnswerActionsDeps;

struct AnswerActionsInput {
    QString plainText;
    std::function<QString()> plainTextOf;  // the plain text when it is empty, taken on first use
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
    // The download trigger (null while a download runs and the spinner stands in its place).
    ui::TovikActionMenu* downloadMenu() const;
    // How far reveal slot `slot` has come in (0 to 1), and whether every slot has.
    double slotReveal(int slot) const;
    bool isRevealed() const;

    // Where the cubit's dependencies come from; tests replace it.
    static std::function<AnswerActionsDeps()>& dependencies();

  protected:
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void rebuild();
    void applyReveal();
    void fitHeight();
    void copy();
    QString plainText();
    AnswerActionsInput _input;
    std::unique_ptr<AnswerActionsCubit> _cubit;
    StreamSubscription _states;
    QScrollArea* _scroll;
    QHBoxLayout* _row;
    QVariantAnimation* _reveal;
    double _revealAt = 0;
    bool _revealStarted = false;
    QString _lastMessage;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::answer
