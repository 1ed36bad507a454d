#pragma once
// The answer page: one conversation thread with the latest question pinned under the app bar,
// the follow-up field, the title menu (share, delete) or the guest's "Get Started", the floating
// prompts pill and jump button, the prompt rail on wide windows and the report beside the
// thread. It owns its AnswerCubit and AnswerScrollCubit and closes them when it goes; its
// scrolling (the pinned latest question, jumps and reveals) is an AnswerPinScroll.
#include "features/answer/domain/answer_types.h"
#include "features/answer/widgets/answer_prompt_rail.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QTextDocument;

namespace tovik::answer {

class AnswerCubit;
class AnswerPinScroll;
class AnswerScrollCubit;
class AnswerTurnView;
class AnswerPromptRail;
class AnswerDeepResearchPanel;
struct AnswerState;
enum class AnswerMediaTab;

struct AnswerPageDeps {
    std::function<std::shared_ptr<AnswerCubit>()> makeCubit;  // the locator's factory when empty
    std::function<bool()> signedIn;                           // the user session when empty
    // The history's deletion and sharing of one saved chat; the locator's AnswerHistoryHooks when
    // empty and registered.
    std::function<QCoro::Task<void>(QString chatId)> deleteChat;
    std::function<QCoro::Task<QString>(QString chatId)> shareChat;
    std::function<void()> leave;  // pops the route, else goes to "/home"
    std::function<void()> openLogin;
    QString siteDomain;  // of share links; the build's setting when empty
};

class AnswerPage : public QWidget {
    Q_OBJECT
  public:
    AnswerPage(prompt_bar::AnswerPrompt prompt, std::function<void()> onHistoryChanged,
               AnswerPageDeps deps = {}, QWidget* parent = nullptr);
    ~AnswerPage() override;

    AnswerCubit& cubit() { return *_cubit; }
    AnswerScrollCubit& scroll() { return *_scrollCubit; }
    QScrollArea* thread() const { return _scroll; }
    AnswerTurnView* turnView(int turnId) const;
    QList<AnswerTurnView*> turnViews() const;
    AnswerPromptRail* promptRail() const { return _rail; }
    QWidget* promptsPill() const { return _pill; }
    QWidget* jumpButton() const { return _jump; }
    QWidget* followUpField() const { return _field; }
    QWidget* appBar() const { return _appBar; }
    QWidget* titleMenuButton() const { return _menuButton; }
    QWidget* getStartedButton() const { return _getStarted; }
    AnswerDeepResearchPanel* reportPanel() const { return _report; }
    int topBarExtent() const { return 56; }
    double tailSpacer() const;

    void submitText(const QString& text);
    void submit(prompt_bar::AnswerPrompt prompt);
    void ask(const QString& text);
    void askAboutSelection(const QString& text, int turnId);
    const std::optional<QString>& pendingContext() const { return _pendingContext; }
    void openReport(int turnId, const QString& title);
    void closeReport();
    void scrollToTurn(int index);
    void scrollToEnd();
    void share();
    void deleteAnswer();
    void leave();
    // Sends a guest to sign in, keeping what they typed for the chat's page afterwards.
    void openLogin();

    static bool showPromptRail(int turns, double width) { return turns >= 2 && width >= 1012; }

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void onChatDeleted(const QString& chatId);
    void onState(const AnswerState& previous, const AnswerState& next);
    void syncTurns(const AnswerState& state);
    void layoutPage();
    void updateChrome();
    void onScrolled();

    prompt_bar::AnswerPrompt _prompt;
    std::function<void()> _onHistoryChanged;
    AnswerPageDeps _deps;
    std::shared_ptr<AnswerCubit> _cubit;
    std::unique_ptr<AnswerScrollCubit> _scrollCubit;
    std::unique_ptr<AnswerPinScroll> _pin;
    StreamSubscription _states;
    StreamSubscription _deletions;
    LifetimeGuard _lifetime;
    bool _left = false;            // it left its deleted chat (or is leaving it)
    bool _leaveWhenShown = false;  // its chat was deleted while another page covered it

    QScrollArea* _scroll;
    QBoxLayout* _centre = nullptr;
    QWidget* _content;
    QVBoxLayout* _turnColumn;
    QWidget* _tail;
    QWidget* _placeholder;
    std::map<int, AnswerTurnView*> _turns;
    std::map<int, QWidget*> _separators;
    std::map<int, AnswerPromptKindMemo> _kinds;  // the rail's kind of each turn, by turn id
    QWidget* _appBar;
    QWidget* _backButton;
    QWidget* _menuButton;
    QWidget* _getStarted;
    QWidget* _pill;
    QWidget* _jump;
    QWidget* _field;
    QTextDocument* _text;
    AnswerPromptRail* _rail;
    QPointer<AnswerDeepResearchPanel> _report;
    int _reportTurn = -1;
    bool _barShown = false;  // the thread's vertical scroll bar, as layoutPage last allowed for

    std::optional<QString> _pendingContext;
    std::optional<int> _pendingContextIndex;
};

}  // namespace tovik::answer
