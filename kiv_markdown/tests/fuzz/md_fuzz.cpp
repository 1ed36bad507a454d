// Markdown text from the fuzzer through everything a streaming answer goes through.
#include "kiv_markdown/autolink/autolink.h"
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/plusparse/stream_splitter.h"
#include "kiv_markdown/streaming/hold_back.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovik::markdown;
    // Invalid UTF-8 becomes U+FFFD here, so any bytes make a usable text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const MarkdownDefinitions defs = MarkdownDefinitions::collect(text);
    const MdDocument doc = parseDocument(text, defs);
    (void)doc.dump();
    const QStringList segments = splitStreamSegments(text);
    // Each segment is parsed with the definitions of the whole text, so a reference can find its
    // target in another segment.
    for (const QString& s : segments) (void)parseDocument(s, defs);
    HoldState state;
    state.streaming = true;
    state.grown = true;
    // The choice depends on the input alone, so a saved input repeats the same run.
    state.dollarMath = size % 2 == 0;
    (void)visibleSegments(text, segments, state);
    (void)autolinkPieces(text);
    return 0;
}
