#pragma once
// What the image-to-video screen shows: the showcase, the creations (the entry of a running
// request at their head), the prompt bar's picture, tool and text, the polled jobs and one-shot
// messages.
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/gpt_imagine/domain/entities/imagine_entities.h"

#include <QSet>

namespace tovik::gpt_imagine {

struct GptImagineState {
    bool isLoading = false;
    bool isGenerating = false;
    QList<ImagineShowcaseItemEntity> showcaseList;
    QList<ImagineCreationEntity> creationsList;
    std::optional<QString> selectedImageFile;
    prompt_bar::AnswerPromptTool selectedTool = prompt_bar::AnswerPromptTool::search;
    QSet<QString> activePollingVideoIds;
    QString promptText;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;

    std::optional<prompt_bar::AnswerAttachment> selectedAttachment() const {
        if (!selectedImageFile) return std::nullopt;
        return prompt_bar::AnswerAttachment{*selectedImageFile, prompt_bar::AnswerAttachmentKind::image};
    }
    bool isRendering(const ImagineCreationEntity& c) const {
        return c.isOptimistic() || (c.videoJobId && activePollingVideoIds.contains(*c.videoJobId));
    }
    bool operator==(const GptImagineState&) const = default;
};

}  // namespace tovik::gpt_imagine
