#pragma once
// The home screen's prompt bar, reused as the answer page's follow-up field: it composes one
// AnswerPrompt from the text, at most one tool, at most one image or PDF and the temporary-chat
// flag, offering only what the server's switches allow, and hands it to its owner.
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/prompt_bar/public/home_prompt_catalog.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "ui_kit/prompt/prompt_options.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;
class QVBoxLayout;

namespace tovik::ui {
class TovikPromptBar;
}

namespace tovik::prompt_bar {

class HomePromptCubit;
struct HomePromptState;

// The guests' login prompt; true when the user chose to sign in.
QCoro::Task<bool> showHomeLoginPrompt(QWidget* context);

class HomePromptBar : public QWidget {
    Q_OBJECT
  public:
    struct Settings {
        QTextDocument* controller = nullptr;  // required, owned by the owner
        std::function<void(AnswerPrompt)> onSubmit;
        std::function<void(const QString&)> onChanged;
        bool isIncognito = false;
        std::optional<QString> selectedContext;
        std::optional<int> selectedContextIndex;
        std::function<void()> onClearContext;
        bool isResponding = false;
        std::function<void()> onStop;
        std::optional<QString> hintText;
        ui::HintVariants hintVariants = ui::defaultPromptHintVariants();
        bool animateHints = false;
        std::optional<ToolSet> pinnedTools;
        bool requireTool = false;
        QString requireToolMessage = QStringLiteral("Please select an option");
        std::optional<bool> showVoiceMode;
        std::optional<AnswerPromptTool> initialTool;
        std::optional<AnswerAttachment> initialAttachment;
        std::function<void(AnswerPromptTool)> onToolChanged;
        std::function<void(const std::optional<AnswerAttachment>&)> onAttachmentChanged;
        std::shared_ptr<HomePromptCubit> promptCubit;  // borrowed; the bar makes its own when empty

        // Seams of the session, the login prompt, the pickers and the routes (the real ones when empty).
        std::function<bool()> signedIn;
        std::function<QCoro::Task<bool>()> loginPrompt;
        std::function<QCoro::Task<std::optional<QString>>(HomePromptPick)> pick;
        std::function<void()> openLogin;
        std::function<QCoro::Task<std::optional<QString>>()> openVoiceMode;
        std::optional<core::GptVisibilityConfig> visibility;  // the GeneralCubit's when empty
    };

    explicit HomePromptBar(Settings settings, QWidget* parent = nullptr);
    ~HomePromptBar() override;

    // The owner's new settings, kept in step with the bar's state.
    void setSettings(Settings settings);
    const Settings& settings() const { return _s; }
    HomePromptCubit& cubit() const { return *_cubit; }
    ui::TovikPromptBar* composer() const { return _composer; }

    // What the composer calls.
    QCoro::Task<void> submit(QString text);
    QCoro::Task<void> attach(HomePromptPick pick, bool keepChip = false);
    QCoro::Task<void> selectAction(QString id);
    void removeAction();
    QCoro::Task<void> openVoiceMode();

    core::GptVisibilityConfig visibility() const;
    bool voiceModeOn() const;

  private:
    QCoro::Task<bool> ensureLoggedIn(bool resetChips);
    void onState(const HomePromptState& previous, const HomePromptState& next);
    void rebuildComposer();
    // Passes the controller's text changes (not a mere re-layout) to `onChanged`.
    void followController();
    void refreshComposer();
    QWidget* snackContext();

    Settings _s;
    std::shared_ptr<HomePromptCubit> _cubit;
    bool _ownsCubit = false;
    ui::TovikPromptBar* _composer = nullptr;
    QVBoxLayout* _column;
    StreamSubscription _states;
    StreamSubscription _general;
    QString _lastText;
    QMetaObject::Connection _textConnection;
    LifetimeGuard _lifetime;
    int _shownDraft = 0;
};

}  // namespace tovik::prompt_bar
