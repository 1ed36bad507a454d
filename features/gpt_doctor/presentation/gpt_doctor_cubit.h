#pragma once
// The doctor assistant's state holder: kind and view switches, the question, file intake with its
// checks, the three analyses, and the records (list, reopen, PDF into Downloads, delete).
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/gpt_doctor/domain/gpt_doctor_repo.h"
#include "features/gpt_doctor/presentation/gpt_doctor_state.h"

namespace tovik::gpt_doctor {

inline constexpr qint64 kMaxBloodBytes = 4 * 1048576;
inline constexpr qint64 kMaxXrayBytes = 10 * 1048576;

class GptDoctorCubit final : public assistant_kit::AssistantCubit<GptDoctorState> {
  public:
    using PickerError = std::function<void(const QString&)>;
    // A picked path, or none; problems go to the callback (the page gives the desktop's pickers).
    using Picker = std::function<QCoro::Task<std::optional<QString>>(qint64 maxBytes, PickerError onError)>;
    struct Seams {
        Picker pickPdf, pickImage;
        // The folder record PDFs go into: the user's Downloads, else the documents folder.
        std::function<QString()> downloadsFolder;
    };
    explicit GptDoctorCubit(std::shared_ptr<GptDoctorRepo> repo, Seams seams = {});
    ~GptDoctorCubit() override;

    void updatePrompt(const QString& text);
    void selectTab(DoctorAnalysisType kind);
    void setCompactViewIndex(int index) { assign(&GptDoctorState::compactViewIndex, index); }
    void setExpandedRightPanelTab(int index) { assign(&GptDoctorState::expandedRightPanelTab, index); }
    void setHistoryFilter(std::optional<DoctorAnalysisType> kind) {
        assign(&GptDoctorState::historyFilter, kind);
    }
    QCoro::Task<void> pickBloodFile();
    void handleDroppedBloodFile(const QString& path);
    void clearBloodFile();
    QCoro::Task<void> pickXrayFile();
    void handleDroppedXrayFile(const QString& path);
    void clearXrayFile();
    QCoro::Task<void> submitHealthAnalysis() { return submit(DoctorAnalysisType::aiPrompt); }
    QCoro::Task<void> submitBloodReport() { return submit(DoctorAnalysisType::bloodReport); }
    QCoro::Task<void> submitXrayReport() { return submit(DoctorAnalysisType::xrayReport); }
    QCoro::Task<void> fetchHistory();
    QCoro::Task<void> loadHistoryDetail(DoctorHistoryItemEntity record);
    QCoro::Task<bool> downloadHistory(qint64 id);
    QCoro::Task<void> deleteHistory(qint64 id);

    // The record PDF's file name: only letters, digits, "-" and "_" of the id are kept.
    static QString recordFileName(const QString& id);

  private:
    QCoro::Task<void> submit(DoctorAnalysisType kind);

    std::shared_ptr<GptDoctorRepo> _repo;
    Seams _seams;
};

}  // namespace tovik::gpt_doctor
