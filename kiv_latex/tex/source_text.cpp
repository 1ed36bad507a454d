#include "kiv_latex/tex/source_text.h"

#include <cstring>

namespace tovik::latex {

namespace {
// Eight code units side by side (the compilers' vector extension), and the masks of a test of
// them: the scan below tests them at once.
constexpr qsizetype kLane = 8;
using Lane = unsigned short __attribute__((vector_size(16)));
using LaneMask = short __attribute__((vector_size(16)));
Lane laneAt(const char16_t* p) {
    Lane v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
bool anyUnit(LaneMask v) {
    quint64 w[2];
    std::memcpy(w, &v, sizeof w);
    return (w[0] | w[1]) != 0;
}
}  // namespace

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
    auto changed = [](char16_t c) { return (c >= 0x300 && c != 0xFFFD) || c == u'\r'; };
    bool plain = true;
    if (n > kLane) {
        // Eight units at a time, the last eight overlapping the ones before (no unit at a time for
        // the rest): lane-wide masks, or-ed together.
        LaneMask other{}, pair{};
        auto look = [&](qsizetype i) {
            const Lane a = laneAt(u + i), before = laneAt(u + i - 1);
            other |= ((a >= 0x300) & (a != 0xFFFD)) | (a == '\r');
            pair |= (a == '\\') & (before == '\\');
        };
        for (qsizetype i = 1; i + kLane <= n; i += kLane) look(i);
        look(n - kLane);
        plain = !anyUnit(other) && !changed(u[0]);
        _doubledBackslash = anyUnit(pair);
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            plain = plain && !changed(u[i]);
            if (i > 0 && u[i] == u'\\' && u[i - 1] == u'\\') _doubledBackslash = true;
        }
    }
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
