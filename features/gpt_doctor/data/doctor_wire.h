#pragma once
// The doctor API's request forms (fields in the order the server reads them) and its reply
// readers. Every reply is first made a map by core::jsonMap: noise before the first "{" is
// skipped, and anything that is not an object reads as the empty map.
#include "core/network/http_engine.h"
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/gpt_doctor/domain/doctor_entities.h"

namespace tovik::gpt_doctor {

// "prompt" (trimmed), "type" "AI_PROMPT", then the identity.
core::FormFields analysisForm(const QString& prompt, const assistant_kit::AssistantIdentity& id);
// "report" as a file part, "type" (the kind's api value), then the identity.
core::FormFields reportForm(const QString& file, DoctorAnalysisType type,
                            const assistant_kit::AssistantIdentity& id);

// The reply's outcome; its kind from the reply's "type", else the requested one.
DoctorAnalysisResultEntity readAnalysis(const Json& reply, DoctorAnalysisType requested);
// The map entries of "data", in server order; none when "data" is no list.
QList<DoctorHistoryItemEntity> readHistory(const Json& reply);
// The reply's "data" as text, whatever its "status" says; none when absent.
std::optional<QString> readDetail(const Json& reply);
// "status" "success" in any case, or "statusCode" / "status_code" the number 200.
bool readDeleted(const Json& reply);

}  // namespace tovik::gpt_doctor
