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

using core::FormFields;

std::optional<QString> firstOf(const Json& map, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (auto v = json::findText(map, k)) return v;
    return std::nullopt;
}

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
    e.status = firstOf(m, {"status"}).value_or(QString());
    e.result = firstOf(m, {"result"}).value_or(QString());
    e.type = resolveType(firstOf(m, {"type"}).value_or(apiValue(requested)));
    e.error = firstOf(m, {"error"});
    e.response = firstOf(m, {"response"});
    return e;
}

QList<DoctorHistoryItemEntity> readHistory(const Json& reply) {
    const Json m = core::jsonMap(reply);
    return assistant_kit::readObjects(json::member(m, "data"), [](const Json& item) {
        DoctorHistoryItemEntity e;
        e.id = assistant_kit::wholeNumberOf(item, "id").value_or(0);
        e.type = resolveType(firstOf(item, {"mType", "type"}));
        e.prompt = firstOf(item, {"prompt"}).value_or(QString());
        e.uploadedAt = firstOf(item, {"uploaded_at", "uploadedAt"}).value_or(QString());
        return e;
    });
}

std::optional<QString> readDetail(const Json& reply) {
    return firstOf(core::jsonMap(reply), {"data"});
}

bool readDeleted(const Json& reply) {
    return assistant_kit::deletedIn(core::jsonMap(reply));
}

}  // namespace tovik::gpt_doctor
