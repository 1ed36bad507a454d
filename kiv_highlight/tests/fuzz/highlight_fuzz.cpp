// Code from the fuzzer through one built-in grammar (chosen by the first byte), then its spans.
#include "kiv_highlight/src/engine/scanner.h"
#include "kiv_highlight/src/registry.h"
#include "kiv_highlight/src/styles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovik::highlight;
    if (size == 0) return 0;
    const LanguageRegistry& registry = LanguageRegistry::codeField();
    const GrammarPtr& g = registry.grammars()[data[0] % registry.grammars().size()];
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const HighlightResult r = Highlighter(registry).highlight(code, g);
    CodeStyles styles(data[0] & 0x80 ? darkCodeTheme() : lightCodeTheme());
    (void)documentSpans(r, styles);
    return 0;
}
