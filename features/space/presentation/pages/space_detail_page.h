#pragma once
// One space at "/space-detail": its header with the badge, counts and actions, the invitation
// banner, the prompt bar for asking in the space, the two thread tabs with their cards, snack
// bars for the notifications, and leaving with the space's id once it was deleted. Ctrl+K
// focuses the prompt bar.
#include "features/answer/public/answer_prompt.h"
#include "features/space/presentation/blocs/space_detail_bloc.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QTextDocument;
class QVBoxLayout;

namespace tovik::answer {
class HomePromptBar;
}

namespace tovik::space {

class SpaceFocusShortcut;

// The id the answer engine gets: the encrypted id, else the public id, else the record id.
QString answerSpaceIdOf(const SpaceDetailEntity& space);

class SpaceDetailPage : public QWidget {
    Q_OBJECT
  public:
    struct Seams {
        // Opens the answer page over the whole window; completes when it closes.
        std::function<QCoro::Task<void>(answer::AnswerPrompt)> openAnswer;
        // Leaves the page with a result (the deleted space's id).
        std::function<void(QString)> leave;
        std::function<QDateTime()> clock;
    };
    SpaceDetailPage(QString spaceId, std::shared_ptr<SpaceDetailBloc> bloc, Seams seams = {},
                    QWidget* parent = nullptr);
    ~SpaceDetailPage() override;

    SpaceDetailBloc& bloc() const { return *_bloc; }
    answer::HomePromptBar* promptBar() const { return _prompt; }
    SpaceFocusShortcut* shortcut() const { return _shortcut; }
    // Asks in the space (what the prompt bar's submit does).
    QCoro::Task<void> ask(answer::AnswerPrompt prompt);
    QCoro::Task<void> openThread(SpaceThreadEntity thread);

  private:
    void onState(const SpaceDetailState& previous, const SpaceDetailState& next);
    void rebuild();
    QWidget* header(const SpaceDetailEntity& space, QWidget* parent);

    QString _spaceId;
    std::shared_ptr<SpaceDetailBloc> _bloc;
    Seams _seams;
    QScrollArea* _scroll = nullptr;
    QTextDocument* _controller = nullptr;
    answer::HomePromptBar* _prompt = nullptr;
    QWidget* _promptHolder = nullptr;
    SpaceFocusShortcut* _shortcut = nullptr;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
    bool _left = false;
};

}  // namespace tovik::space
