#include "kiv_latex/tex/source_text.h"

namespace tovik::latex {

const OffsetMap& SourceText::noMap() {
    // Never freed: a result may still be read on another thread while the process exits.
    static const OffsetMap* const empty = new OffsetMap();
    return *empty;
}

SourceText::SourceText(const QString& input) : _input(input) {
    // Most formulas are plain text below the combining marks with no carriage return: both
    // steps below leave such text as it is, so one pass that can run in vector registers decides.
    // The replacement character (what undecodable bytes become) is left as it is too.
    // The same pass finds two backslashes in a row, which neither step makes nor parts (the parser
    // asks it of every formula). Most formulas hold none, so the loop has no early exit.
    const char16_t* u = reinterpret_cast<const char16_t*>(input.constData());
    const qsizetype n = input.size();
    auto changed = [](char16_t c) { return char16_t((c >= 0x300 && c != 0xFFFD) | (c == u'\r')); };
    char16_t other = n > 0 ? changed(u[0]) : 0;  // unit-wide flags: the loop runs eight units at a time
    char16_t pair = 0;
    for (qsizetype i = 1; i < n; ++i) {
        other |= changed(u[i]);
        pair |= char16_t((u[i] == u'\\') & (u[i - 1] == u'\\'));
    }
    _doubledBackslash = pair != 0;
    const bool plain = other == 0;
    if (plain) return;
    auto data = std::make_shared<Data>();
    QString lines = input;
    if (input.contains(u'\r')) {
        lines.clear();
        lines.reserve(input.size());
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = input[i];
            if (c != u'\r') {
                lines.append(c);
            } else if (i + 1 < n && input[i + 1] == u'\n') {
                lines.append(u'\n');
                ++i;
                data->newlineMap.emplace_back(int(lines.size()), int(i + 1));
            } else {
                lines.append(u'\n');
            }
        }
    }
    NfcResult nfc = toNfc(lines);
    data->text = std::move(nfc.text);
    data->nfcMap = std::move(nfc.map);
    _d = std::move(data);
}

}  // namespace tovik::latex
