#pragma once
// One question to the answer engine: its text, at most one attached image or PDF, the tool it asks
// for and where it belongs (a temporary chat, a selected passage, a space, a saved chat). Other
// features compose it and hand it to "/answer" as the route's extra value.
#include <QString>

#include <optional>

namespace tovik::prompt_bar {

enum class AnswerAttachmentKind { image, pdf };
enum class AnswerPromptTool {
    search,
    createImage,
    editImage,
    imageToVideo,
    deepResearch,
    canvas,
    cloudShopping
};

// "AnswerPromptTool.search" and the like.
QString toString(AnswerAttachmentKind v);
QString toString(AnswerPromptTool v);

struct AnswerAttachment {
    QString path;
    AnswerAttachmentKind kind = AnswerAttachmentKind::image;

    // The last segment of the path, backslashes read as "/".
    QString name() const;
    bool operator==(const AnswerAttachment&) const = default;
};

struct AnswerPrompt {
    QString query;
    std::optional<AnswerAttachment> attachment;
    AnswerPromptTool tool = AnswerPromptTool::search;
    bool isIncognito = false;
    std::optional<QString> selectedContext;
    std::optional<int> selectedContextIndex;
    std::optional<QString> spaceId;
    std::optional<QString> chatId;

    struct Changes {
        std::optional<QString> query;
        std::optional<AnswerAttachment> attachment;
        std::optional<AnswerPromptTool> tool;
        std::optional<bool> isIncognito;
        std::optional<QString> selectedContext;
        std::optional<int> selectedContextIndex;
        std::optional<QString> spaceId;
        std::optional<QString> chatId;
    };
    // Keeps every field not given; cannot clear an optional field.
    AnswerPrompt copyWith(const Changes& c) const;
    bool isMediaJob() const;
    bool operator==(const AnswerPrompt&) const = default;
};

}  // namespace tovik::prompt_bar
