/*
 * Keeps the home prompt's attachment, tool and draft number, and turns typed text into an
 * AnswerPrompt. Changes are made on a copy of the state, which is then emitted whole. The draft
 * number only goes up, also when a reset changes nothing else.
 */
#include "features/prompt_bar/public/home_prompt_cubit.h"

#include "core/user/user_provider.h"
#include "platform/text/trim.h"

namespace tovik::prompt_bar {

HomePromptCubit::HomePromptCubit(std::optional<AnswerAttachment> initialAttachment,
                                 AnswerPromptTool initialTool, std::function<bool()> isLoggedIn)
    : Cubit(HomePromptState{std::move(initialAttachment), initialTool, 0}),
      _isLoggedIn(std::move(isLoggedIn)) {}

void HomePromptCubit::attach(const AnswerAttachment& attachment) {
    if (attachment.path.isEmpty() || state().attachment == attachment) return;
    HomePromptState s = state();
    s.attachment = attachment;
    emitState(s);
}

void HomePromptCubit::clearAttachment() {
    HomePromptState s = state();
    s.attachment.reset();
    ++s.draftId;
    emitState(s);
}

void HomePromptCubit::selectTool(AnswerPromptTool tool) {
    if (tool == state().tool) return;
    HomePromptState s = state();
    s.tool = tool;
    emitState(s);
}

void HomePromptCubit::resetChips() {
    HomePromptState s = state();
    // The number alone changes here; attachment and tool stay as they are.
    ++s.draftId;
    emitState(s);
}

void HomePromptCubit::clear() {
    emitState(HomePromptState{std::nullopt, AnswerPromptTool::search, state().draftId + 1});
}

std::optional<AnswerPrompt> HomePromptCubit::submit(const QString& text) {
    const QString query = text::trim(text);
    // Text that is blank after trimming leaves the attachment and tool in place.
    if (query.isEmpty()) return std::nullopt;
    // Copied before the reset, because the prompt is filled from it: with canvas chosen at draft
    // 3, the state becomes search at draft 4 and the prompt still says canvas.
    const HomePromptState before = state();
    if (before.attachment || before.tool != AnswerPromptTool::search)
        emitState(HomePromptState{std::nullopt, AnswerPromptTool::search, before.draftId + 1});
    AnswerPrompt prompt;
    prompt.query = query;
    prompt.attachment = before.attachment;
    prompt.tool = before.tool;
    prompt.isIncognito = false;
    return prompt;
}

bool HomePromptCubit::isLoggedIn() const {
    // An empty std::function would throw when called, so it is tested first.
    return _isLoggedIn ? _isLoggedIn() : core::UserProvider::isLoggedIn();
}

}  // namespace tovik::prompt_bar
