#pragma once
// One turn of the answer thread, laid out in the ordinary or the shopping layout: question card,
// attachment, sources (placeholder, rail or nothing), map, answer card, notice, shopping
// sections and related questions. Its sections keep their identities across updates so the
// reveal, the actions bar and the question card keep their state while the turn streams.
#include "features/answer/presentation/answer_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tovik::answer {

class AnswerSwap;
class AnswerSynthesisCard;
class AnswerHtmlReveal;
class AnswerQueryCard;
class AnswerMapCard;
class AnswerSourceRail;
enum class AnswerMediaTab;

struct AnswerTurnCallbacks {
    std::function<void(const QString&)> onAsk;
    std::function<void(int turnId, const QString& title)> onOpenReport;
    std::function<void()> onLogin;
    std::function<void(const QString&)> onAskSelection;
    std::function<void(int turnId)> onRetry;
    std::function<void(int turnId, int status)> onLikeStatus;
    std::function<void(int turnId, AnswerMediaTab tab)> onOpenSources;
};

// Facts of a turn that decide its layout.
struct AnswerTurnFacts {
    bool answering = false, imageTool = false, mediaPrompt = false, playableVideo = false, mediaTurn = false,
         textPrompt = false, research = false, showFollowUps = false;
    static AnswerTurnFacts of(const AnswerEntry& entry);
};
bool answerIsShoppingThread(const QList<AnswerEntry>& turns);

class AnswerTurnView : public QWidget {
    Q_OBJECT
  public:
    AnswerTurnView(int turnId, AnswerTurnCallbacks callbacks, QWidget* parent = nullptr);
    void setEntry(const AnswerEntry* entry, const QString& chatId, bool shopping, bool isLast, int index);

    int turnId() const { return _turnId; }
    // The question card (or the shopping chips), where the page pins the turn; null when none.
    QWidget* questionAnchor() const;
    AnswerQueryCard* queryCard() const;
    AnswerSynthesisCard* answerCard() const { return _answer; }
    QString sourceSlotIdentity() const;
    QString noticeText() const;
    AnswerMapCard* mapCard() const;
    AnswerSourceRail* sourceRail() const;
    bool isShoppingLayout() const { return _shopping; }
    QStringList sectionNames() const;  // the sections shown, in order

  private:
    void ordinary(const AnswerEntry& e, const QString& chatId, bool isLast, int index);
    void shoppingLayout(const AnswerEntry& e, bool isLast);
    void attachment(const AnswerEntry& e);
    void notice(const AnswerEntry& e);
    void related(const AnswerEntry& e, bool isLast);
    void clearAll();

    int _turnId;
    AnswerTurnCallbacks _cb;
    QVBoxLayout* _column;
    bool _shopping = false;
    bool _built = false;
    bool _hasEntry = false;
    AnswerSwap *_question, *_attachment, *_sources, *_map, *_notice, *_collage, *_banner, *_related;
    AnswerSwap *_chips, *_progress, *_results;
    AnswerSynthesisCard* _answer;
    AnswerHtmlReveal* _shopText;
    QWidget* _answerBox;
};

}  // namespace tovik::answer
