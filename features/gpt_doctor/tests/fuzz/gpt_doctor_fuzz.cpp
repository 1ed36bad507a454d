// The doctor replies, the result cleaner, the record dates and the kind reader on arbitrary
// input. The bytes are read both as a reply text (noise before "{" included) and, when they are
// JSON, as a decoded reply.
#include "features/gpt_doctor/data/doctor_wire.h"
#include "features/gpt_doctor/presentation/doctor_format.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tovik::gpt_doctor;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    (void)cleanContent(text);
    (void)formatRecordDate(text);
    (void)resolveType(text);
    const tovik::Json asText(tovik::json::toStdString(text));
    std::optional<tovik::Json> parsed = tovik::json::parse(bytes);
    const tovik::Json* replies[] = {&asText, parsed ? &*parsed : nullptr};
    for (const tovik::Json* reply : replies) {
        if (!reply) continue;
        (void)readAnalysis(*reply, DoctorAnalysisType::bloodReport).isSuccess();
        for (const auto& item : readHistory(*reply)) (void)formatRecordDate(item.uploadedAt);
        if (const auto detail = readDetail(*reply)) (void)cleanContent(*detail);
        (void)readDeleted(*reply);
    }
    return 0;
}
