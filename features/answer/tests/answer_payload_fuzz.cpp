// Fuzzes the readers of the answer backend's payloads: the HTML document and selectors, the
// cleaner, the payload parser, the keyword linker and the stream assembler's chunk decoding.
#include "features/answer/data/answer_keyword_linker.h"
#include "features/answer/data/answer_payload_parser.h"
#include "features/answer/data/chat_content_reader.h"
#include "features/answer/data/html_cleaner.h"
#include "platform/html/html_document.h"

#include <cstddef>
#include <cstdint>

using namespace tovik::answer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const tovik::html::HtmlDocument doc = tovik::html::HtmlDocument::parse(text);
    (void)doc.outerHtml(doc.root());
    (void)HtmlCleaner::clean(text, HtmlCleaner::Text::answerHtml);
    (void)HtmlCleaner::clean(text, HtmlCleaner::Text::eventPayload);
    (void)HtmlCleaner::clean(text, HtmlCleaner::Text::messageChunk);
    (void)HtmlCleaner::clean(text, HtmlCleaner::Text::streamedAnswer);
    (void)AnswerPayloadParser::sources(text);
    (void)AnswerPayloadParser::products(text);
    (void)AnswerPayloadParser::followUps(text);
    (void)AnswerPayloadParser::refusal(text);
    (void)AnswerPayloadParser::advertisers(text);
    (void)isGeneratedImageAnswer(text);
    (void)AnswerKeywordLinker::linkNow(text,
                                       {{QStringLiteral("the"), QStringLiteral("https://k/__KEYWORD__")}});
    return 0;
}
