/*
 * Turns prompts and report files into request forms, and decoded replies into the doctor entities.
 * Both form builders put their own fields first and let appendIdentity add the caller's identity
 * last. The readers keep no state and fill defaults for absent fields, so an empty map still
 * yields a result, and judging success is left to whoever reads the status.
 */
#include "features/gpt_doctor/data/doctor_wire.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/assistant_kit/data/identity_form.h"
#include "features/assistant_kit/data/reply_fields.h"
#include "features/assistant_kit/data/reply_lists.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

namespace tovik::gpt_doctor {
namespace {

using assistant_kit::firstText;

using core::FormFields;

}  // namespace

FormFields analysisForm(const QString& prompt, const assistant_kit::AssistantIdentity& id) {
    FormFields f;
    f.emplace_back(QStringLiteral("prompt"), assistant_kit::formText(text::trim(prompt)));
    f.emplace_back(QStringLiteral("type"), assistant_kit::formText(apiValue(DoctorAnalysisType::aiPrompt)));
    assistant_kit::appendIdentity(f, id);
    return f;
}

FormFields reportForm(const QString& file, DoctorAnalysisType type,
                      const assistant_kit::AssistantIdentity& id) {
    FormFields f;
    f.emplace_back(QStringLiteral("report"), core::LocalFile{file});
    f.emplace_back(QStringLiteral("type"), assistant_kit::formText(apiValue(type)));
    assistant_kit::appendIdentity(f, id);
    return f;
}

DoctorAnalysisResultEntity readAnalysis(const Json& reply, DoctorAnalysisType requested) {
    const Json m = core::jsonMap(reply);
    DoctorAnalysisResultEntity e;
    e.status = firstText(m, {"status"}).value_or(QString());
    e.result = firstText(m, {"result"}).value_or(QString());
    // A reply without a type falls back to the requested kind's api value, so both cases pass
    // through resolveType.
    e.type = resolveType(firstText(m, {"type"}).value_or(apiValue(requested)));
    // Error and response stay optional, so absence remains visible, unlike status and result,
    // where it becomes an empty string.
    e.error = firstText(m, {"error"});
    e.response = firstText(m, {"response"});
    return e;
}

QList<DoctorHistoryItemEntity> readHistory(const Json& reply) {
    const Json m = core::jsonMap(reply);
    return assistant_kit::readObjects(json::member(m, "data"), [](const Json& item) {
        DoctorHistoryItemEntity e;
        // An entry without a whole-number id is kept under 0, so ids in the list need not be
        // unique.
        e.id = assistant_kit::wholeNumberOf(item, "id").value_or(0);
        // No requested kind is known here, so resolveType itself receives the empty optional when
        // neither field is present.
        e.type = resolveType(firstText(item, {"mType", "type"}));
        e.prompt = firstText(item, {"prompt"}).value_or(QString());
        e.uploadedAt = firstText(item, {"uploaded_at", "uploadedAt"}).value_or(QString());
        return e;
    });
}

std::optional<QString> readDetail(const Json& reply) {
    return firstText(core::jsonMap(reply), {"data"});
}

bool readDeleted(const Json& reply) {
    return assistant_kit::deletedIn(core::jsonMap(reply));
}

}  // namespace tovik::gpt_doctor
