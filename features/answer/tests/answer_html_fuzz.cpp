// Fuzzes the answer renderer's builder: any bytes, read as answer HTML (whole, or as a picture),
// must build into pieces whose documents lay out and whose copy text can be taken, without a crash,
// a hang or unbounded memory. The streamed answer's word prefixes have a target of their own
// (answer_stream_fuzz, with the page-markup filter and the reading time): each input built at
// each prefix cost most of this one's time. Inputs are capped (fuzz/answer_html_fuzz.flags): a few
// blocks reach every element the builder knows, and each byte more is a slower input. The built
// blocks' cache and the split's memory are emptied after each input, so an input leaves nothing
// behind (the leak check stays quiet and fast).
#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_html_document.h"
#include "testing/fuzz/offscreen_gui.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tovik::answer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    AnswerHtmlStyle style;
    const bool picture = size > 0 && (data[0] & 1);
    const std::vector<AnswerHtmlPiece> pieces = buildAnswerHtml(html, style, picture);
    // Built documents are laid out when a view asks for a width: once here, the inline pills sized.
    for (const AnswerHtmlPiece& piece : pieces)
        if (piece.text) (void)piece.text->heightAt(320);
    (void)answerCopyText(pieces);
    // The split remembers the text seen last (for the next, longer one): an empty text lets go of
    // this input's, or a run of the same input again after another would take the other path and
    // allocate a block more, and the fuzzer would scan the heap for leaks.
    (void)buildAnswerHtmlBlocks(QString(), style, false);
    clearAnswerHtmlBlocks();
    return 0;
}
