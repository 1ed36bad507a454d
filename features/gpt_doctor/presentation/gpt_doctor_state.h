#pragma once
// What the doctor page shows: the chosen kind, the question, the chosen files with their
// problems, the latest result per kind, the records and the one-shot messages.
#include "features/assistant_kit/domain/history_list.h"
#include "features/gpt_doctor/domain/doctor_entities.h"

namespace tovik::gpt_doctor {

// The records and their loading flag come from the kit's history fields.
struct GptDoctorState : assistant_kit::HistoryFields<DoctorHistoryItemEntity> {
    DoctorAnalysisType selectedTab = DoctorAnalysisType::aiPrompt;
    int compactViewIndex = 0;       // 0 the form, 1 the result
    int expandedRightPanelTab = 0;  // 0 the result, 1 the records
    QString promptText;
    std::optional<QString> selectedBloodFile;
    std::optional<QString> bloodFileError;
    std::optional<QString> selectedXrayFile;
    std::optional<QString> xrayFileError;
    bool isSubmitting = false;     // an analysis runs
    bool isLoadingDetail = false;  // a record's report is fetched
    std::optional<QString> promptResult;
    std::optional<QString> bloodResult;
    std::optional<QString> xrayResult;
    std::optional<DoctorAnalysisType> historyFilter;
    std::optional<DoctorHistoryItemEntity> selectedHistoryItem;
    std::optional<qint64> downloadingHistoryId;
    std::optional<qint64> deletingHistoryId;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;

    bool operator==(const GptDoctorState&) const = default;

    const std::optional<QString>& resultOf(DoctorAnalysisType t) const;
    std::optional<QString>& resultOf(DoctorAnalysisType t);
    // The selected kind's result exists and is not blank.
    bool hasActiveResult() const;
    // The start buttons wait for an analysis or a record's report.
    bool isBusy() const { return isSubmitting || isLoadingDetail; }
    QList<DoctorHistoryItemEntity> filteredHistoryList() const;
};

}  // namespace tovik::gpt_doctor
