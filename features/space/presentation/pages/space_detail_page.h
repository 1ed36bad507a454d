#pragma once
// One space at "/space-detail": its header with the badge, counts and actions, the invitation
// banner, the prompt bar for asking in the space, the two thread tabs with their cards, snack
// bars for the notifications, and leaving with the space's id once it was deleted. Ctrl+K
// focuses the prompt bar. Below 600 px an app bar with round actions above a list that can be
// pulled to refresh, the prompt bar under it; from 600 px one scroll with a breadcrumb and the
// prompt bar under the description.
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/space/presentation/blocs/space_detail_bloc.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QTextDocument;
class QVBoxLayout;

namespace tovik::prompt_bar {
class HomePromptBar;
}  // namespace tovik::prompt_bar

namespace tovik::space {

class SpaceFocusShortcut;

// The id the answer engine gets: the encrypted id, else the public id, else the record id.
QString answerSpaceIdOf(const SpaceDetailEntity& space);

class SpaceDetailPage : public QWidget {
    Q_OBJECT
  public:
    struct Seams {
        // Opens the answer page over the whole window; completes when it closes.
        std::function<QCoro::Task<void>(prompt_bar::AnswerPrompt)> openAnswer;
        // Leaves the page with a result (the deleted space's id).
        std::function<void(QString)> leave;
        std::function<QDateTime()> clock;
    };
    SpaceDetailPage(QString spaceId, std::shared_ptr<SpaceDetailBloc> bloc, Seams seams = {},
                    QWidget* parent = nullptr);
    ~SpaceDetailPage() override;

    SpaceDetailBloc& bloc() const { return *_bloc; }
    prompt_bar::HomePromptBar* promptBar() const { return _prompt; }
    SpaceFocusShortcut* shortcut() const { return _shortcut; }
    // Asks in the space (what the prompt bar's submit does).
    QCoro::Task<void> ask(prompt_bar::AnswerPrompt prompt);
    QCoro::Task<void> openThread(SpaceThreadEntity thread);

    bool isCompact() const { return _compact; }
    static constexpr int kWideFrom = 600;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void onState(const SpaceDetailState& previous, const SpaceDetailState& next);
    void buildFrame();
    void rebuild();
    QWidget* breadcrumb(const std::optional<QString>& title, QWidget* parent);
    QWidget* header(const SpaceDetailEntity& space, QWidget* parent);
    QWidget* compactHeader(const SpaceDetailEntity& space, QWidget* parent);
    void openShare(const SpaceEntity& entity);
    void openEdit(const SpaceEntity& entity);
    void openDelete(const SpaceEntity& entity);

    QString _spaceId;
    std::shared_ptr<SpaceDetailBloc> _bloc;
    Seams _seams;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _frame = nullptr;
    class QHBoxLayout* _barActions = nullptr;
    bool _compact = false;
    bool _descriptionExpanded = false;
    QTextDocument* _controller = nullptr;
    prompt_bar::HomePromptBar* _prompt = nullptr;
    QWidget* _promptHolder = nullptr;
    SpaceFocusShortcut* _shortcut = nullptr;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
    bool _left = false;
};

}  // namespace tovik::space
