/*
 * Maps each kind of analysis to its screen texts, its icon and the value used for it on the
 * server, and maps server text back to a kind. The switches treat the health question as their
 * default, so a kind added to the enum would quietly take its texts until it gets cases of its
 * own. The two entity methods decide whether an outcome counts as a success and what title a saved
 * record shows.
 */
#include "features/gpt_doctor/domain/doctor_entities.h"

#include "features/assistant_kit/domain/kind_names.h"
#include "platform/text/trim.h"

namespace tovik::gpt_doctor {

QString label(DoctorAnalysisType t) {
    switch (t) {
        case DoctorAnalysisType::bloodReport: return QStringLiteral("Blood Report");
        case DoctorAnalysisType::xrayReport: return QStringLiteral("X-Ray Report");
        default: return QStringLiteral("AI Health Assistant");
    }
}

QString shortLabel(DoctorAnalysisType t) {
    return t == DoctorAnalysisType::aiPrompt ? QStringLiteral("AI Health") : label(t);
}

QString apiValue(DoctorAnalysisType t) {
    switch (t) {
        case DoctorAnalysisType::bloodReport: return QStringLiteral("BLOOD_REPORT");
        case DoctorAnalysisType::xrayReport: return QStringLiteral("XRAY_REPORT");
        default: return QStringLiteral("AI_PROMPT");
    }
}

QString description(DoctorAnalysisType t) {
    switch (t) {
        case DoctorAnalysisType::bloodReport:
            return QStringLiteral("Upload a laboratory blood test report (PDF up to 4MB).");
        case DoctorAnalysisType::xrayReport:
            return QStringLiteral("Upload radiology imaging scans (JPEG, PNG up to 10MB).");
        default: return QStringLiteral("Describe your symptoms, medical history, or health question.");
    }
}

QString iconAsset(DoctorAnalysisType t) {
    switch (t) {
        case DoctorAnalysisType::bloodReport: return QStringLiteral("assets/svgs/dr_blood.svg");
        case DoctorAnalysisType::xrayReport: return QStringLiteral("assets/svgs/dr_xray.svg");
        default: return QStringLiteral("assets/svgs/dr_health.svg");
    }
}

// The second spelling resolveType accepts: the enumerator's name in capitals, without the
// underscore of apiValue. The X-ray kind is thus known as both "XRAY_REPORT" and "XRAYREPORT".
static QString upperName(DoctorAnalysisType t) {
    switch (t) {
        case DoctorAnalysisType::bloodReport: return QStringLiteral("BLOODREPORT");
        case DoctorAnalysisType::xrayReport: return QStringLiteral("XRAYREPORT");
        default: return QStringLiteral("AIPROMPT");
    }
}

DoctorAnalysisType resolveType(const std::optional<QString>& text) {
    return assistant_kit::kindNamed(text, kDoctorTypes, apiValue, upperName, DoctorAnalysisType::aiPrompt);
}

bool DoctorAnalysisResultEntity::isSuccess() const {
    // Both halves are needed: "Done" with a result of spaces only is a failure, and so is a full
    // result under the status "error".
    return status.toLower() == QLatin1String("done") && !text::trim(result).isEmpty();
}

QString DoctorHistoryItemEntity::displayTitle() const {
    const QString t = text::trim(prompt);
    return t.isEmpty() ? label(type) : t;
}

}  // namespace tovik::gpt_doctor
