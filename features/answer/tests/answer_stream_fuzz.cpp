// Fuzzes the answer renderer's builder as a streamed answer meets it: any bytes, read as answer
// HTML, are cut into word prefixes as the view cuts a growing answer, and each prefix must build
// into blocks without a crash, a hang or unbounded memory; the page-markup filter and the reading
// time read the whole text. Inputs are capped (fuzz/answer_stream_fuzz.flags). The built blocks'
// cache and the streamed text's memories are emptied after each input, so an input leaves nothing
// behind.
#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_html_document.h"
#include "testing/fuzz/offscreen_gui.h"

#include <cstddef>
#include <cstdint>

using namespace tovik::answer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    AnswerHtmlStyle style;
    const int words = answerCompleteWordCount(html, true);
    AnswerWordScanPoint resume;
    // Two steps of a growing answer, the second resuming the word scan and the block build of the
    // first: half of it, then all of it.
    int last = 0;
    for (const int n : {(words + 1) / 2, words}) {
        if (n <= last) continue;
        last = n;
        const AnswerHtmlBlocks blocks =
            buildAnswerHtmlBlocks(answerWordPrefix(html, n, &resume), style, false);
        (void)blocks->size();
    }
    (void)answerVisibleHtml(html);
    (void)answerReadLabel(html);
    // The split and the markup filter remember the text seen last (for the next, longer one): an
    // empty text lets go of this input's, or a run of the same input again after another would
    // take the other path and allocate a block more, and the fuzzer would scan the heap for leaks.
    (void)buildAnswerHtmlBlocks(QString(), style, false);
    (void)answerVisibleHtml(QString());
    clearAnswerHtmlBlocks();
    return 0;
}
