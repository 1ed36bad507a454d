#pragma once
// What the library screens show: templates, the creations and the shown part of them, the
// prompt's template, tool, attachment and text, and one-shot messages. No value equality: every
// emitted state reaches the listeners.
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/library/domain/library_entities.h"

#include <optional>

namespace tovik::library {

struct LibraryState {
    bool isLoading = false;
    bool isLoadingMore = false;
    bool isActionLoading = false;
    bool isGeneratingImage = false;
    QList<LibraryCreationEntity> allCreations;
    QList<LibraryCreationEntity> visibleCreations;
    QList<LibraryTemplateEntity> templates;
    std::optional<LibraryTemplateEntity> selectedTemplate;
    prompt_bar::AnswerPromptTool selectedTool = prompt_bar::AnswerPromptTool::search;
    std::optional<prompt_bar::AnswerAttachment> selectedAttachment;
    QString promptText;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;

    bool hasMoreCreations() const { return visibleCreations.size() < allCreations.size(); }
};

}  // namespace tovik::library
