/*
 * Holds the doctor page's state and runs its actions: choosing files, submitting an analysis, and
 * loading, saving and deleting history. Each action changes the state through update(), and the
 * longer ones set a progress mark, wait for the repository and then clear the mark along with
 * storing the outcome. The cubit may be destroyed during such a wait, so a lifetime token is taken
 * beforehand and checked before any member is touched again. Files are checked when dropped and
 * once more at submit, against the same limits.
 */
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"

#include "core/storage/new_file_writer.h"
#include "platform/text/trim.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tovik::gpt_doctor {
namespace {

bool notBlank(const std::optional<QString>& s) {
    return s && !text::trim(*s).isEmpty();
}

// Lower-cased text after the last dot: "/tmp/Scan.JPG" gives "jpg". Without a dot the whole path
// comes back, so "/tmp/scan" matches no suffix in the intakes.
QString suffixOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot < 0 ? path : path.mid(dot + 1)).toLower();
}

// Falls back to the documents folder, and may still return an empty string when neither is known;
// downloadHistory treats that as a failed write.
QString defaultDownloadsFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir;
}

// What one report kind accepts, with the message for each way a file can fail. Suffixes are
// written in lower case because suffixOf returns lower case.
struct Intake {
    QStringList suffixes;
    qint64 maxBytes;
    const char* sizeMessage;
    const char* formatMessage;
};

const Intake kBloodIntake{
    {QStringLiteral("pdf")}, kMaxBloodBytes, "File must be less than 4 MB", "Supported format: PDF"};
const Intake kXrayIntake{{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")},
                         kMaxXrayBytes,
                         "File must be less than 10 MB",
                         "Supported formats: JPG, JPEG, PNG"};

// None when the dropped file is taken; else its problem.
std::optional<QString> dropProblem(const QString& path, const Intake& intake) {
    // The format is checked first, so a file that is both of the wrong type and too large is
    // reported for its type.
    if (!intake.suffixes.contains(suffixOf(path))) return QString::fromLatin1(intake.formatMessage);
    // QFileInfo reports size 0 for a path that does not exist, so such a path passes here;
    // submit() catches it with isFile().
    if (QFileInfo(path).size() > intake.maxBytes) return QString::fromLatin1(intake.sizeMessage);
    return std::nullopt;
}

}  // namespace

const std::optional<QString>& GptDoctorState::resultOf(DoctorAnalysisType t) const {
    switch (t) {
        case DoctorAnalysisType::bloodReport:
            return bloodResult;
        case DoctorAnalysisType::xrayReport:
            return xrayResult;
        default:
            return promptResult;
    }
}

std::optional<QString>& GptDoctorState::resultOf(DoctorAnalysisType t) {
    // Reuses the const version so that the mapping from kind to field stands in one place. Casting
    // const away is valid because this overload runs only on an object that is not const.
    return const_cast<std::optional<QString>&>(std::as_const(*this).resultOf(t));
}

bool GptDoctorState::hasActiveResult() const {
    // Looks only at the selected tab, so a result stored for another kind does not count until its
    // tab is selected.
    return notBlank(resultOf(selectedTab));
}

QList<DoctorHistoryItemEntity> GptDoctorState::filteredHistoryList() const {
    return assistant_kit::filterHistory(historyList, historyFilter,
                                        [](const DoctorHistoryItemEntity& r) { return r.type; });
}

GptDoctorCubit::GptDoctorCubit(std::shared_ptr<GptDoctorRepo> repo, Seams seams)
    : AssistantCubit(GptDoctorState{}), _repo(std::move(repo)), _seams(std::move(seams)) {
    // A folder function passed in by the caller wins; otherwise downloadHistory would call an
    // empty std::function, which throws.
    if (!_seams.downloadsFolder) _seams.downloadsFolder = defaultDownloadsFolder;
}

GptDoctorCubit::~GptDoctorCubit() = default;

void GptDoctorCubit::updatePrompt(const QString& text) {
    update([&](GptDoctorState& s) {
        s.promptText = text;
        s.errorMessage.reset();
    });
}

// Goes back to the first compact view, since submit() and loadHistoryDetail() move it to 1 when
// they store a result. The results, files and prompt of the other kinds are kept.
void GptDoctorCubit::selectTab(DoctorAnalysisType kind) {
    update([&](GptDoctorState& s) {
        s.selectedTab = kind;
        s.compactViewIndex = 0;
        s.errorMessage.reset();
    });
}

QCoro::Task<void> GptDoctorCubit::pickBloodFile() {
    if (!_seams.pickPdf) co_return;
    // Taken before the wait, because this may be gone by the time the picker closes. The error
    // callback carries its own copy for the same reason.
    const auto alive = _lifetime.token();
    auto onError = [this, alive](const QString& message) {
        if (alive) update([&](GptDoctorState& s) { s.bloodFileError = message; });
    };
    QCoro::Task<std::optional<QString>> picking = _seams.pickPdf(kMaxBloodBytes, onError);
    const std::optional<QString> file = co_await picking;
    // No file means there is nothing to store. Returning without an update leaves in place an
    // error that onError has just written.
    if (!alive || !file) co_return;
    update([&](GptDoctorState& s) {
        s.selectedBloodFile = *file;
        s.bloodFileError.reset();
        s.errorMessage.reset();
    });
}

// A refused drop sets only the error and keeps the file chosen before; an accepted one replaces
// the file and clears both messages.
void GptDoctorCubit::handleDroppedBloodFile(const QString& path) {
    const auto problem = dropProblem(path, kBloodIntake);
    update([&](GptDoctorState& s) {
        if (problem) {
            s.bloodFileError = *problem;
            return;
        }
        s.selectedBloodFile = path;
        s.bloodFileError.reset();
        s.errorMessage.reset();
    });
}

void GptDoctorCubit::clearBloodFile() {
    update([](GptDoctorState& s) {
        s.selectedBloodFile.reset();
        s.bloodFileError.reset();
    });
}

// Runs as pickBloodFile does, but through the image picker and on the X-ray fields, so an error of
// one kind does not show on the other card.
QCoro::Task<void> GptDoctorCubit::pickXrayFile() {
    if (!_seams.pickImage) co_return;
    const auto alive = _lifetime.token();
    auto onError = [this, alive](const QString& message) {
        if (alive) update([&](GptDoctorState& s) { s.xrayFileError = message; });
    };
    QCoro::Task<std::optional<QString>> picking = _seams.pickImage(kMaxXrayBytes, onError);
    const std::optional<QString> file = co_await picking;
    if (!alive || !file) co_return;
    update([&](GptDoctorState& s) {
        s.selectedXrayFile = *file;
        s.xrayFileError.reset();
        s.errorMessage.reset();
    });
}

void GptDoctorCubit::handleDroppedXrayFile(const QString& path) {
    const auto problem = dropProblem(path, kXrayIntake);
    update([&](GptDoctorState& s) {
        if (problem) {
            s.xrayFileError = *problem;
            return;
        }
        s.selectedXrayFile = path;
        s.xrayFileError.reset();
        s.errorMessage.reset();
    });
}

void GptDoctorCubit::clearXrayFile() {
    update([](GptDoctorState& s) {
        s.selectedXrayFile.reset();
        s.xrayFileError.reset();
    });
}

// Checks the input of the given kind, sends it and stores the outcome. A failure keeps the prompt
// or file for another try; a success clears it, so the same input is not sent again by accident.
QCoro::Task<void> GptDoctorCubit::submit(DoctorAnalysisType kind) {
    // One flag covers all three kinds: while a blood report is being read, a health question is
    // not sent either.
    if (isClosed() || state().isSubmitting) co_return;
    // A copy, so the checks and the request below work on the same values even if the user edits
    // the prompt or removes the file meanwhile.
    const GptDoctorState now = state();
    const bool blood = kind == DoctorAnalysisType::bloodReport;
    const QString prompt = text::trim(now.promptText);
    const std::optional<QString> file = blood ? now.selectedBloodFile : now.selectedXrayFile;
    if (kind == DoctorAnalysisType::aiPrompt && prompt.isEmpty()) {
        update([](GptDoctorState& s) { s.errorMessage = QStringLiteral("Please enter a health prompt."); });
        co_return;
    }
    if (kind != DoctorAnalysisType::aiPrompt) {
        const QString missing = blood ? QStringLiteral("Please upload a blood report document.")
                                      : QStringLiteral("Please upload an X-ray imaging file.");
        // With no file chosen this is an empty path, for which isFile() is false. isFile() also
        // turns down a folder.
        const QFileInfo info(file.value_or(QString()));
        // The file is looked at again: it may have gone or grown since it was chosen.
        if (!file || !info.isFile()) {
            update([&](GptDoctorState& s) {
                s.errorMessage = missing;
                (blood ? s.selectedBloodFile : s.selectedXrayFile).reset();
            });
            co_return;
        }
        // A file that is too large is reported on its own card through the file error, while a
        // missing one goes to the general error message. In both cases the choice is dropped.
        if (info.size() > (blood ? kMaxBloodBytes : kMaxXrayBytes)) {
            update([&](GptDoctorState& s) {
                (blood ? s.bloodFileError : s.xrayFileError) =
                    QString::fromLatin1(blood ? kBloodIntake.sizeMessage : kXrayIntake.sizeMessage);
                (blood ? s.selectedBloodFile : s.selectedXrayFile).reset();
            });
            co_return;
        }
    }
    const auto alive = _lifetime.token();
    // Set before the wait, so that a second submit meets the guard at the top. Both outcomes below
    // must clear it again, or no further analysis could start.
    update([](GptDoctorState& s) {
        s.isSubmitting = true;
        s.errorMessage.reset();
    });
    // Dereferencing file is valid here: the report kinds have returned above when it was empty,
    // and the prompt kind does not use it.
    QCoro::Task<DoctorAnalysisResultEntity> asking = kind == DoctorAnalysisType::aiPrompt
                                                         ? _repo->startHealthAnalysis(prompt)
                                                     : blood ? _repo->startBloodReportAnalysis(*file)
                                                             : _repo->startXrayReportAnalysis(*file);
    const DoctorAnalysisResultEntity result = co_await asking;
    if (!alive) co_return;
    if (!result.isSuccess()) {
        // The error text comes first, then the response text, then a general sentence. Empty
        // strings are passed over, so the user does not get a blank message.
        const QString message = result.error && !result.error->isEmpty() ? *result.error
                                : result.response && !result.response->isEmpty()
                                    ? *result.response
                                    : QStringLiteral("Analysis failed. Please try again.");
        update([&](GptDoctorState& s) {
            s.isSubmitting = false;
            s.errorMessage = message;
        });
        co_return;
    }
    update([&](GptDoctorState& s) {
        s.isSubmitting = false;
        // Stored under the kind that was submitted, not the selected tab, which the user may have
        // changed during the wait. The tab itself is left as it is.
        s.resultOf(kind) = result.result;
        s.compactViewIndex = 1;
        s.expandedRightPanelTab = 0;
        switch (kind) {
            case DoctorAnalysisType::aiPrompt:
                s.promptText.clear();
                s.successMessage = QStringLiteral("Analysis completed successfully.");
                break;
            case DoctorAnalysisType::bloodReport:
                s.selectedBloodFile.reset();
                s.bloodFileError.reset();
                s.successMessage = QStringLiteral("Blood report analyzed successfully.");
                break;
            case DoctorAnalysisType::xrayReport:
                s.selectedXrayFile.reset();
                s.xrayFileError.reset();
                s.successMessage = QStringLiteral("X-ray report analyzed successfully.");
                break;
        }
    });
    // Refreshes the list after a new analysis. The result is already in the state, so a slow or
    // failed refresh does not hold it back.
    fetchHistory();  // not awaited
}

QCoro::Task<void> GptDoctorCubit::fetchHistory() {
    if (isClosed()) co_return;
    // The function holds its own shared pointer to the repository, not this, so the repository
    // stays alive as long as the function does.
    assistant_kit::HistoryFetch<DoctorHistoryItemEntity> fetch = [repo = _repo] {
        return repo->fetchHistory();
    };
    QCoro::Task<void> loading = loadHistory(std::move(fetch));
    co_await loading;
}

// Takes the record by value: the list it came from may be replaced during the wait, and its id and
// type are still needed.
QCoro::Task<void> GptDoctorCubit::loadHistoryDetail(DoctorHistoryItemEntity record) {
    if (isClosed()) co_return;
    const auto alive = _lifetime.token();
    update([&](GptDoctorState& s) {
        s.isLoadingDetail = true;
        s.selectedHistoryItem = record;
        s.errorMessage.reset();
    });
    QCoro::Task<std::optional<QString>> fetching = _repo->fetchHistoryDetail(record.id);
    const std::optional<QString> text = co_await fetching;
    if (!alive) co_return;
    update([&](GptDoctorState& s) {
        s.isLoadingDetail = false;
        // On failure the tab and the stored results stay as they were, though selectedHistoryItem
        // already names the new record.
        if (!text || text->isEmpty()) {
            s.errorMessage = QStringLiteral("Unable to load report for this history item.");
            return;
        }
        // The tab has to follow the record's kind, because hasActiveResult() reads the result of
        // the selected tab. The loaded text replaces any result held for that kind.
        s.selectedTab = record.type;
        s.resultOf(record.type) = *text;
        s.compactViewIndex = 1;
        s.expandedRightPanelTab = 0;
    });
}

// Keeps ASCII letters, digits, "-" and "_" and drops the rest, so no path separator gets into the
// name: "42" gives "medical_report_42.pdf" and "12/../a" gives "medical_report_12a.pdf".
QString GptDoctorCubit::recordFileName(const QString& id) {
    QString safe;
    for (QChar c : id)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
            c == u'_')
            safe += c;
    return QStringLiteral("medical_report_") + safe + QStringLiteral(".pdf");
}

// Returns true only when the file is on disk. The name depends on the id alone, so downloading a
// record again replaces its earlier copy in the same folder.
QCoro::Task<bool> GptDoctorCubit::downloadHistory(qint64 id) {
    if (isClosed()) co_return false;
    const auto alive = _lifetime.token();
    update([&](GptDoctorState& s) {
        s.downloadingHistoryId = id;
        s.errorMessage.reset();
    });
    QCoro::Task<std::optional<QByteArray>> downloading = _repo->downloadHistory(id);
    const std::optional<QByteArray> bytes = co_await downloading;
    if (!alive) co_return false;
    // The shared ending for each outcome reached while the cubit is alive: it clears the progress
    // mark and sets the message in one update, so neither can be forgotten.
    const auto finish = [&](bool ok, const QString& message) {
        update([&](GptDoctorState& s) {
            s.downloadingHistoryId.reset();
            (ok ? s.successMessage : s.errorMessage) = message;
        });
        return ok;
    };
    // An empty body counts as a failure, so it does not overwrite a report saved earlier.
    if (!bytes || bytes->isEmpty()) co_return finish(false, QStringLiteral("Unable to download report."));
    const QString folder = _seams.downloadsFolder();
    // Whole or not at all: a disk that takes part of it keeps the report saved before.
    const bool written = !folder.isEmpty() && QDir().mkpath(folder) &&
                         core::writeFileAtomically(QDir(folder).filePath(recordFileName(QString::number(id))), *bytes);
    if (!written) co_return finish(false, QStringLiteral("Failed to write downloaded file."));
    co_return finish(true, QStringLiteral("Report downloaded successfully."));
}

QCoro::Task<void> GptDoctorCubit::deleteHistory(qint64 id) {
    if (isClosed()) co_return;
    const auto alive = _lifetime.token();
    update([&](GptDoctorState& s) { s.deletingHistoryId = id; });
    QCoro::Task<bool> deleting = _repo->deleteHistory(id);
    const bool deleted = co_await deleting;
    if (!alive) co_return;
    update([&](GptDoctorState& s) {
        s.deletingHistoryId.reset();
        // The record leaves the list only once the server side has confirmed the deletion; on
        // failure the list is untouched and the user sees the error.
        if (!deleted) {
            s.errorMessage = QStringLiteral("Failed to delete history item.");
            return;
        }
        // The list is edited in place instead of being fetched again.
        assistant_kit::removeFromHistory(s.historyList,
                                         [&](const DoctorHistoryItemEntity& r) { return r.id == id; });
        s.successMessage = QStringLiteral("History item deleted.");
    });
}

}  // namespace tovik::gpt_doctor
