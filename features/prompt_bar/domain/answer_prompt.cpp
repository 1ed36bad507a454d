#include "features/prompt_bar/public/answer_prompt.h"

namespace tovik::answer {
namespace {

// "Type.name", as the prompt's values are written in logs and page keys.
template <typename E, size_t N>
QString enumText(const char* type, E v, const char* const (&names)[N]) {
    const size_t i = size_t(v);
    return QString::fromLatin1(type) + u'.' + QString::fromLatin1(i < N ? names[i] : "?");
}

}  // namespace

QString toString(AnswerAttachmentKind v) {
    static const char* const n[] = {"image", "pdf"};
    return enumText("AnswerAttachmentKind", v, n);
}

QString toString(AnswerPromptTool v) {
    static const char* const n[] = {"search",       "createImage", "editImage",    "imageToVideo",
                                    "deepResearch", "canvas",      "cloudShopping"};
    return enumText("AnswerPromptTool", v, n);
}

QString AnswerAttachment::name() const {
    QString p = path;
    p.replace(u'\\', u'/');
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? p : p.mid(slash + 1);
}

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

}  // namespace tovik::answer
