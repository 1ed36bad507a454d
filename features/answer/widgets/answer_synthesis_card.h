#pragma once
// The answer card of a turn: its video, its deep-research or canvas body or else the revealed
// answer text, and the tail that switches between the progress panel, the actions bar and
// nothing. The card keeps its sections across updates so the reveal keeps its place while the
// turn streams.
#include "features/answer/widgets/answer_actions.h"
#include "features/answer/widgets/answer_frame.h"

#include <optional>

namespace tovik::answer {

class AnswerHtmlReveal;

struct AnswerSynthesisInput {
    QString html;
    QString prompt;
    QString chatId;
    int turnIndex = 0;
    int likeStatus = 2;
    std::function<void(int)> onLikeStatus;
    bool showCopy = true, showLike = true, showDislike = true, showListen = true, showDownload = true;
    std::function<void(const QString&)> onAskSelection;
    bool isPicture = false;
    bool isDone = false;
    bool isTextPrompt = true;
    std::optional<QString> progressLabel;  // the progress panel's label while it shows
    bool hasResearch = false;
};

class AnswerSynthesisCard : public AnswerFrame {
    Q_OBJECT
  public:
    explicit AnswerSynthesisCard(QWidget* parent = nullptr);
    void setInput(AnswerSynthesisInput input);
    // The video card and the research body, owned by the card; null removes them.
    AnswerSwap* videoSlot() const { return _video; }
    AnswerSwap* researchSlot() const { return _research; }

    AnswerHtmlReveal* reveal() const { return _reveal; }
    QString tailIdentity() const;
    AnswerActions* actions() const;
    QString readLabel() const { return _readLabel; }

  private:
    AnswerSynthesisInput _input;
    AnswerSwap* _video;
    AnswerSwap* _research;
    AnswerHtmlReveal* _reveal;
    AnswerSwap* _tail;
    QString _readLabel;
    // The answer HTML the read label was last taken from: every state of the page reaches every
    // turn, and each takes the whole answer's text.
    QString _readLabelHtml;
};

}  // namespace tovik::answer
