#pragma once
// The home screen's ready-made starting points: nine quick actions with their suggested prompts,
// the "Suggested for you" catalogue, and the state holder that turns a tap into a one-shot signal
// (fill the prompt and submit it, or ask a guest to sign in). It also carries the home screen's
// temporary-chat switch and a mirror of the prompt text.
#include "platform/bloc/cubit.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tovik::home {

struct HomeQuickAction {
    QString key;  // also the label
    QString iconAsset;
    QColor accent;
    QStringList suffixes;
    bool guestBlocked = false;

    QString promptFor(int index) const { return key + u' ' + suffixes.value(index); }
    static const QList<HomeQuickAction>& all();
    static std::optional<HomeQuickAction> find(const QString& key);
    // Exactly a guest-blocked key, a space and one of its suffixes (after trimming).
    static bool guestPromptBlocked(const QString& text);
};

struct HomeSuggestedItem {
    QString id;
    QString category;
    QString title;
    QString subtitle;
    QString prompt;
    QString imageAsset;
    bool operator==(const HomeSuggestedItem&) const = default;
    // One item from each of four categories drawn at random.
    static QList<HomeSuggestedItem> pick();
    static int categoryCount();
};

enum class HomeQuickActionSignal { none, submit, loginRequired };

struct HomeQuickActionsState {
    QString selectedKey;
    QString prompt;
    bool showAll = false;
    HomeQuickActionSignal signal = HomeQuickActionSignal::none;
    int signalId = 0;
    bool isIncognito = false;

    std::optional<HomeQuickAction> selected() const { return HomeQuickAction::find(selectedKey); }
    QList<HomeQuickAction> visibleActions() const;
    bool operator==(const HomeQuickActionsState&) const = default;
};

class HomeQuickActionsCubit final : public Cubit<HomeQuickActionsState> {
  public:
    explicit HomeQuickActionsCubit(std::function<bool()> signedIn = {});
    void promptChanged(const QString& text);
    void selectTool(const HomeQuickAction& action);
    void toggleTools();
    void selectSuggestion(int index);
    void selectSuggestedPrompt(const QString& text);
    void consumeSignal();
    void toggleIncognito();
    void reset();

  private:
    std::function<bool()> _signedIn;
};

}  // namespace tovik::home
