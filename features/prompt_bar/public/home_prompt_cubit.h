#pragma once
// The attachment, the tool and the draft counter of one home prompt bar. Each draftId rebuilds the
// composer from scratch, which drops the chips it shows as selected.
#include "features/prompt_bar/public/answer_prompt.h"
#include "platform/bloc/cubit.h"

#include <functional>
#include <optional>

namespace tovik::prompt_bar {

struct HomePromptState {
    std::optional<AnswerAttachment> attachment;
    AnswerPromptTool tool = AnswerPromptTool::search;
    int draftId = 0;
    bool operator==(const HomePromptState&) const = default;
};

class HomePromptCubit final : public Cubit<HomePromptState> {
  public:
    explicit HomePromptCubit(std::optional<AnswerAttachment> initialAttachment = std::nullopt,
                             AnswerPromptTool initialTool = AnswerPromptTool::search,
                             std::function<bool()> isLoggedIn = {});

    void attach(const AnswerAttachment& attachment);
    void clearAttachment();
    void selectTool(AnswerPromptTool tool);
    void resetChips();
    // A new draft: no attachment, the search tool, the chips rebuilt.
    void clear();
    // The trimmed text as a prompt with the state's attachment and tool (both then reset); none
    // for an empty text.
    std::optional<AnswerPrompt> submit(const QString& text);
    bool isLoggedIn() const;

  private:
    std::function<bool()> _isLoggedIn;
};

}  // namespace tovik::prompt_bar
