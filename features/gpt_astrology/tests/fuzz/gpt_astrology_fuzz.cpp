// The astrology replies on arbitrary input: the normalisation (noise before "{" included), every
// reader, the saved reading as the state holder reopens it, the plain-text forms and the kind rule.
// The readers may refuse a reply only with AstrologyFormatError.
#include "features/gpt_astrology/data/astrology_wire.h"
#include "features/gpt_astrology/presentation/gpt_astrology_state.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace tovik;
using namespace tovik::gpt_astrology;

void readAll(const Json& reply) {
    Json map;
    try {
        map = normalizeJson(reply);
    } catch (const AstrologyFormatError&) {
        return;
    }
    GptAstrologyState s;
    try {
        const ReadingReply r = readReadingReply(map);
        if (r.result) {
            s.numerologyResult = readNumerologyResult(*r.result);
            s.natalChartResult = readNatalChartResult(*r.result);
            s.compatibilityResult = readCompatibilityResult(*r.result);
            s.tarotResult = readTarotResult(*r.result);
        }
    } catch (const AstrologyFormatError&) {
    }
    for (AstrologyTabType t : kAstrologyTabs) {
        s.selectedTab = t;
        (void)s.formattedResultText();
    }
    try {
        for (const auto& item : readHistory(map)) (void)item.tab();
    } catch (const AstrologyFormatError&) {
    }
    (void)readDeleted(map);
    (void)readGeocoding(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    (void)resolveTab(text, text.left(8));
    (void)extractCardId(text);
    (void)geocodingQuery(text, text);
    readAll(Json(json::toStdString(text)));
    if (std::optional<Json> parsed = json::parse(bytes)) readAll(*parsed);
    return 0;
}
