#pragma once
// The first page of the application: the greeting, the quick actions with their suggested prompts,
// "Suggested for you", the temporary-chat switch and the home prompt bar. Whatever the user
// submits leaves as one AnswerPrompt on "/answer".
#include "features/prompt_bar/public/answer_prompt.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QCoroTask>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QTextDocument;
class QVBoxLayout;

namespace tovik::prompt_bar {
class HomePromptBar;
class HomePromptCubit;
}  // namespace tovik::prompt_bar

namespace tovik::home {

class HomeBackdrop;
class HomeQuickActionsCubit;
struct HomeQuickActionsState;
struct HomeSuggestedItem;

// "Good morning" ... "Welcome back" for a local hour.
QString greetingFor(int hour);
// Rows of chips: each row's chip indices, at most `maxPerRow` and within `width` (10 apart).
QList<QList<int>> packChipRows(const QList<int>& chipWidths, int width, int maxPerRow);

class HomePage : public QWidget {
    Q_OBJECT
  public:
    struct Deps {
        std::function<bool()> signedIn;                       // the session when empty
        std::function<void(const QString&, std::any)> go;     // the router when empty
        std::function<QCoro::Task<bool>()> loginPrompt;       // prompt_bar::showHomeLoginPrompt when empty
        std::function<int()> hour;                            // the local hour when empty
        std::function<std::optional<QString>()> displayName;  // the session's when empty
        std::optional<bool> temporaryChatSwitch;              // the server's switch when empty
    };
    explicit HomePage(Deps deps = {}, QWidget* parent = nullptr);
    ~HomePage() override;

    HomeQuickActionsCubit& quickActions() const { return *_quick; }
    prompt_bar::HomePromptBar* promptBar() const { return _bar; }
    HomeBackdrop* backdrop() const { return _backdrop; }
    QTextDocument* controller() const { return _controller; }
    // By the window's width: beside the sidebar a wide window's page may be narrower than 600.
    bool isCompact() const { return window()->width() < 600; }
    QString greetingText() const;
    void submit(prompt_bar::AnswerPrompt prompt);

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What of the page's width the body is built for: a resize that keeps it keeps the body.
    struct BodyShape {
        bool compact = false;
        int suggestionColumns = 1;
        int suggestedColumns = 2;
        int cardWidth = 0;
        bool operator==(const BodyShape&) const = default;
    };
    BodyShape bodyShape() const;
    void placeBar();
    void onQuickActions(const HomeQuickActionsState& previous, const HomeQuickActionsState& next);
    void rebuildBody();
    void rebuildHeader();
    void layoutChips(int chipsWidth = -1);
    QCoro::Task<void> promptLogin();
    bool signedIn() const;
    bool temporaryChatSwitch() const;
    bool effectiveIncognito() const;

    Deps _deps;
    std::shared_ptr<HomeQuickActionsCubit> _quick;
    std::shared_ptr<prompt_bar::HomePromptCubit> _promptCubit;
    QTextDocument* _controller;
    bool _suppress = false;
    bool _animateSections = false;  // the next body build opens and closes its sections
    HomeBackdrop* _backdrop;
    QWidget* _header;
    QScrollArea* _scroll;
    QWidget* _body = nullptr;
    // None until the first resize: before it the page's width is not its own, and a body built
    // for it is built again at once.
    std::optional<BodyShape> _builtShape;
    QWidget* _chips = nullptr;
    QList<QWidget*> _chipButtons;
    prompt_bar::HomePromptBar* _bar;
    std::shared_ptr<QList<HomeSuggestedItem>> _suggested;
    StreamSubscription _quickStates;
    StreamSubscription _session;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::home
