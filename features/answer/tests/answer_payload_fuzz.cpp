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
    // One group of readers per input, picked by the input's length: most of them parse the text as
    // HTML again, and all of them on every input spent ten parses on each. The text stays whole, and
    // as mutations change its length every reader meets every kind of input.
    switch (size % 5) {
        case 0: {
            const tovik::html::HtmlDocument doc = tovik::html::HtmlDocument::parse(text);
            (void)doc.outerHtml(doc.root());
            break;
        }
        case 1:
            (void)HtmlCleaner::clean(text, HtmlCleaner::Text::answerHtml);
            (void)HtmlCleaner::clean(text, HtmlCleaner::Text::eventPayload);
            (void)HtmlCleaner::clean(text, HtmlCleaner::Text::messageChunk);
            (void)HtmlCleaner::clean(text, HtmlCleaner::Text::streamedAnswer);
            break;
        case 2:
            (void)AnswerPayloadParser::sources(text);
            (void)AnswerPayloadParser::products(text);
            (void)AnswerPayloadParser::advertisers(text);
            break;
        case 3:
            (void)AnswerPayloadParser::followUps(text);
            (void)AnswerPayloadParser::refusal(text);
            (void)isGeneratedImageAnswer(text);
            break;
        default:
            (void)AnswerKeywordLinker::linkNow(
                text, {{QStringLiteral("the"), QStringLiteral("https://k/__KEYWORD__")}});
            break;
    }
    return 0;
}
