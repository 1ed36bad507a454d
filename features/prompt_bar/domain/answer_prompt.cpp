/*
 * Gives prompt enums their text, takes a file name from an attachment's path, and makes changed
 * copies of a prompt.
 */
#include "features/prompt_bar/public/answer_prompt.h"

#include <iterator>

namespace tovik::prompt_bar {

// "Type.name", as the prompt's values are written in logs and page keys; "?" past the names.
QString toString(AnswerAttachmentKind v) {
    static const char* const names[] = {"image", "pdf"};
    // The enum's value is the index into names, so the list has to keep the enum's order.
    const auto i = size_t(v);
    return QStringLiteral("AnswerAttachmentKind.") + QLatin1String(i < std::size(names) ? names[i] : "?");
}

QString toString(AnswerPromptTool v) {
    static const char* const names[] = {"search",       "createImage", "editImage",    "imageToVideo",
                                        "deepResearch", "canvas",      "cloudShopping"};
    const auto i = size_t(v);
    return QStringLiteral("AnswerPromptTool.") + QLatin1String(i < std::size(names) ? names[i] : "?");
}

QString AnswerAttachment::name() const {
    QString p = path;
    // Both separators count: "C:\a\b.pdf" and "/a/b.pdf" give "b.pdf". A path that ends in a
    // separator gives an empty name.
    p.replace(u'\\', u'/');
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? p : p.mid(slash + 1);
}

// An unset change keeps the old value, so a copy can replace an attachment, a context or an id but
// cannot remove one.
AnswerPrompt AnswerPrompt::copyWith(const Changes& c) const {
    AnswerPrompt p = *this;
    if (c.query) p.query = *c.query;
    if (c.attachment) p.attachment = c.attachment;
    if (c.tool) p.tool = *c.tool;
    if (c.isIncognito) p.isIncognito = *c.isIncognito;
    if (c.selectedContext) p.selectedContext = c.selectedContext;
    if (c.selectedContextIndex) p.selectedContextIndex = c.selectedContextIndex;
    if (c.spaceId) p.spaceId = c.spaceId;
    if (c.chatId) p.chatId = c.chatId;
    return p;
}

bool AnswerPrompt::isMediaJob() const {
    return tool == AnswerPromptTool::createImage || tool == AnswerPromptTool::editImage ||
           tool == AnswerPromptTool::imageToVideo;
}

}  // namespace tovik::prompt_bar
