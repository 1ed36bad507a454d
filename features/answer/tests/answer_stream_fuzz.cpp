// Fuzzes the answer renderer's builder as a streamed answer meets it: any bytes, read as answer
// HTML, are cut into a few word prefixes as the view cuts a growing answer, and each prefix must
// build into blocks without a crash, a hang or unbounded memory. The built blocks' cache is emptied
// after each input, so an input leaves nothing behind.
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
    for (int n = 1; n <= words; n += 1 + words / 4) {
        const AnswerHtmlBlocks blocks =
            buildAnswerHtmlBlocks(answerWordPrefix(html, n, &resume), style, false);
        (void)blocks->size();
    }
    clearAnswerHtmlBlocks();
    return 0;
}
