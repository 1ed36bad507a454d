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
    const char16_t* u = reinterpret_cast<const char16_t*>(input.constData());
    char16_t other = 0;  // a unit-wide flag, so that the loop runs eight units at a time
    for (qsizetype i = 0, n = input.size(); i < n; ++i)
        other |= char16_t((u[i] >= 0x300 && u[i] != 0xFFFD) | (u[i] == u'\r'));
    const bool plain = other == 0;
    if (plain) return;
    auto data = std::make_shared<Data>();
    QString lines = input;
    if (input.contains(u'\r')) {
        lines.clear();
        lines.reserve(input.size());
        const qsizetype n = input.size();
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
