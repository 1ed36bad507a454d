#pragma once
// The doctor assistant's vocabulary: the three kinds of analysis, one analysis outcome and one
// saved medical record.
#include <QList>
#include <QString>

#include <optional>

namespace tovik::gpt_doctor {

enum class DoctorAnalysisType { aiPrompt, bloodReport, xrayReport };

inline constexpr DoctorAnalysisType kDoctorTypes[] = {DoctorAnalysisType::aiPrompt, DoctorAnalysisType::bloodReport,
                                                      DoctorAnalysisType::xrayReport};

QString label(DoctorAnalysisType t);
QString shortLabel(DoctorAnalysisType t);
QString apiValue(DoctorAnalysisType t);
QString description(DoctorAnalysisType t);
QString iconAsset(DoctorAnalysisType t);
// The server's type text: its api value or its name, any case and spacing; anything else (or
// none) is the health question.
DoctorAnalysisType resolveType(const std::optional<QString>& text);

struct DoctorAnalysisResultEntity {
    QString status;
    QString result;
    DoctorAnalysisType type = DoctorAnalysisType::aiPrompt;
    std::optional<QString> error;
    std::optional<QString> response;
    // "done" in any case with a result that is not blank.
    bool isSuccess() const;
};

struct DoctorHistoryItemEntity {
    qint64 id = 0;
    DoctorAnalysisType type = DoctorAnalysisType::aiPrompt;
    QString prompt;
    QString uploadedAt;
    // The trimmed prompt, else the kind's label.
    QString displayTitle() const;
    bool operator==(const DoctorHistoryItemEntity&) const = default;
};

}  // namespace tovik::gpt_doctor
