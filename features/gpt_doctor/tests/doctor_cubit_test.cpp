// The doctor state holder over a scripted repository: file intake, the three analyses with their
// preconditions and outcomes, reopening, downloading and deleting records, and requests that end
// after the page went.
#include "features/gpt_doctor/tests/doctor_fakes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace doctor_cubit_test {

using namespace tovik;
using namespace tovik::gpt_doctor;
using fakes::FakeRepo;
using fakes::record;
using T = DoctorAnalysisType;

namespace {

// GoogleTest builds a new fixture for each test, so the folder, the fake repository and the cubit
// start fresh and no test sees another's records or files. Tests script the repository and the
// picker fields first, then drive the cubit and read its state.
struct DoctorCubitTest : ::testing::Test {
    QTemporaryDir dir;
    // SetUp only names this folder and does not create it, so a download that succeeds also shows
    // that a missing folder is made.
    QString downloads;
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<GptDoctorCubit> cubit;
    // Read when a picker runs, not when the cubit is built, so a test can change the outcome
    // between two picks.
    std::optional<QString> picked;
    QString pickerError;

    void SetUp() override {
        downloads = dir.filePath(QStringLiteral("Downloads"));
        GptDoctorCubit::Seams seams;
        // One fake serves both pickers and ignores the size limit it is given. It reports the
        // error first and then returns whatever is in picked, which is empty unless a test sets
        // it.
        auto pick = [this](qint64, GptDoctorCubit::PickerError onError) -> QCoro::Task<std::optional<QString>> {
            if (!pickerError.isEmpty()) onError(pickerError);
            std::optional<QString> copy = picked;
            co_return copy;
        };
        seams.pickPdf = pick;
        seams.pickImage = pick;
        // Asks for the field on each call, which lets a test redirect downloads after the cubit
        // exists.
        seams.downloadsFolder = [this] { return downloads; };
        cubit = std::make_shared<GptDoctorCubit>(repo, seams);
    }
    const GptDoctorState& s() const { return cubit->state(); }
    // Writes four bytes and then sets the exact length, so a file of several megabytes costs no
    // large buffer; a size below four cuts the header. Image names get the same "%PDF" start, so
    // intake that accepts them is going by name and size, not by content.
    QString file(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF");
        f.resize(size);
        return path;
    }
};

}  // namespace

TEST_F(DoctorCubitTest, DroppedFilesAreCheckedBySuffixAndSize) {
    // The limits are inclusive: 4 * 1024 * 1024 = 4194304 bytes is taken and one byte more is
    // refused, and 10485760 works the same way for images. Letter case in the suffix does not
    // matter, and only the last suffix counts, so "report.pdf.exe" is refused.
    const struct {
        const char* name;
        qint64 size;
        bool blood;
        const char* error;  // nullptr: taken
    } cases[] = {
        {"labs.PDF", 4194304, true, nullptr},
        {"big.pdf", 4194305, true, "File must be less than 4 MB"},
        {"report.pdf.exe", 10, true, "Supported format: PDF"},
        {"nodot", 10, true, "Supported format: PDF"},
        {"scan.JPEG", 10485760, false, nullptr},
        {"scan.png", 10485761, false, "File must be less than 10 MB"},
        {"scan.gif", 10, false, "Supported formats: JPG, JPEG, PNG"},
    };
    for (const auto& c : cases) {
        // A refused drop leaves the earlier choice in place, so without clearing, the file taken
        // from "labs.PDF" would still be chosen when "big.pdf" is checked.
        cubit->clearBloodFile();
        cubit->clearXrayFile();
        const QString path = file(QString::fromLatin1(c.name), c.size);
        c.blood ? cubit->handleDroppedBloodFile(path) : cubit->handleDroppedXrayFile(path);
        const auto& chosen = c.blood ? s().selectedBloodFile : s().selectedXrayFile;
        const auto& error = c.blood ? s().bloodFileError : s().xrayFileError;
        if (c.error) {
            EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.name;
            EXPECT_FALSE(chosen) << c.name;
        } else {
            EXPECT_EQ(chosen, path) << c.name;
            EXPECT_FALSE(error) << c.name;
        }
    }
    // A refused drop keeps the file chosen before it.
    const QString good = file(QStringLiteral("good.pdf"), 100);
    cubit->handleDroppedBloodFile(good);
    cubit->handleDroppedBloodFile(file(QStringLiteral("bad.txt"), 100));
    EXPECT_EQ(s().selectedBloodFile, good);
    EXPECT_EQ(s().bloodFileError, QStringLiteral("Supported format: PDF"));
}

TEST_F(DoctorCubitTest, PickersTakeAFileOrReportTheirProblem) {
    // Worded differently from the message for a dropped file, which shows that the picker's own
    // text reaches the state unchanged.
    pickerError = QStringLiteral("File size must be less than 4MB.");
    test::runSync(cubit->pickBloodFile());
    EXPECT_EQ(s().bloodFileError, pickerError);
    EXPECT_FALSE(s().selectedBloodFile);
    pickerError.clear();
    // No test creates this file: a picked path is stored without a check that it exists, and the
    // check comes at submit.
    picked = QStringLiteral("/tmp/xray.png");
    test::runSync(cubit->pickXrayFile());
    EXPECT_EQ(s().selectedXrayFile, picked);
}

TEST_F(DoctorCubitTest, PreconditionsSendNothing) {
    // Spaces alone count as no prompt, since the text is trimmed before it is tested.
    cubit->updatePrompt(QStringLiteral("   "));
    test::runSync(cubit->submitHealthAnalysis());
    EXPECT_EQ(s().errorMessage, QStringLiteral("Please enter a health prompt."));
    test::runSync(cubit->submitBloodReport());
    EXPECT_EQ(s().errorMessage, QStringLiteral("Please upload a blood report document."));
    test::runSync(cubit->submitXrayReport());
    EXPECT_EQ(s().errorMessage, QStringLiteral("Please upload an X-ray imaging file."));
    // A chosen file that went away, or grew past the limit, is not sent either.
    const QString pdf = file(QStringLiteral("labs.pdf"), 100);
    cubit->handleDroppedBloodFile(pdf);
    // The file was valid when dropped, so only a second look at submit time can notice that it is
    // gone.
    QFile::remove(pdf);
    test::runSync(cubit->submitBloodReport());
    EXPECT_EQ(s().errorMessage, QStringLiteral("Please upload a blood report document."));
    // The dead path is also dropped from the state, so the form does not keep offering a file that
    // cannot be sent.
    EXPECT_FALSE(s().selectedBloodFile);
    const QString grows = file(QStringLiteral("grows.pdf"), 100);
    cubit->handleDroppedBloodFile(grows);
    // One byte over the limit is enough, and the refusal lands in the file's own error field, not
    // in the general message.
    QFile(grows).resize(kMaxBloodBytes + 1);
    test::runSync(cubit->submitBloodReport());
    EXPECT_EQ(s().bloodFileError, QStringLiteral("File must be less than 4 MB"));
    // Checked once at the end, this covers all five refused submits above.
    EXPECT_TRUE(repo->calls.isEmpty());
}

TEST_F(DoctorCubitTest, ASuccessfulAnalysisShowsItsResultAndReloadsTheRecords) {
    repo->history = {record(7, T::aiPrompt, QStringLiteral("Headache"))};
    // The padding shows the trimming: the repository must receive "Headache" without the spaces.
    cubit->updatePrompt(QStringLiteral("  Headache  "));
    test::runSync(cubit->submitHealthAnalysis());
    // Lets the reload that follows the analysis finish before the calls and the list are compared.
    test::settle();
    // The order matters: the records are read after the analysis, so the new one can be among
    // them.
    EXPECT_EQ(repo->calls, (QStringList{"health:Headache", "history"}));
    EXPECT_EQ(s().promptResult, QStringLiteral("<p>All clear</p>"));
    EXPECT_EQ(s().promptText, QString());
    // Index 1 is the result side of the compact switch and 0 the form, so success brings the
    // result into view.
    EXPECT_EQ(s().compactViewIndex, 1);
    EXPECT_EQ(s().successMessage, QStringLiteral("Analysis completed successfully."));
    EXPECT_EQ(s().historyList.size(), 1);
    EXPECT_TRUE(s().hasActiveResult());
    // Another kind: back to the form, and no active result there.
    cubit->selectTab(T::xrayReport);
    EXPECT_EQ(s().compactViewIndex, 0);
    EXPECT_FALSE(s().hasActiveResult());

    const QString pdf = file(QStringLiteral("labs.pdf"), 100);
    cubit->handleDroppedBloodFile(pdf);
    test::runSync(cubit->submitBloodReport());
    EXPECT_FALSE(s().selectedBloodFile);
    EXPECT_EQ(s().successMessage, QStringLiteral("Blood report analyzed successfully."));
    EXPECT_EQ(s().promptResult, QStringLiteral("<p>All clear</p>"));  // the other kinds' results stay
}

TEST_F(DoctorCubitTest, AFailedAnalysisKeepsTheInputAndSaysWhy) {
    // The message is the first non-empty one of error, response and a fixed sentence. The first
    // row has both and the error wins, the second has an empty error that is passed over, and the
    // third has neither.
    const struct {
        std::optional<QString> error, response;
        const char* message;
    } cases[] = {
        {QStringLiteral("Server busy"), QStringLiteral("ignored"), "Server busy"},
        {QString(), QStringLiteral("Tell me more"), "Tell me more"},
        {std::nullopt, std::nullopt, "Analysis failed. Please try again."},
    };
    for (const auto& c : cases) {
        repo->answer = DoctorAnalysisResultEntity{QStringLiteral("error"), {}, {}, c.error, c.response};
        cubit->updatePrompt(QStringLiteral("Dizzy"));
        test::runSync(cubit->submitHealthAnalysis());
        EXPECT_EQ(s().errorMessage, QString::fromLatin1(c.message));
        // The prompt stays in the form, so the user can try again without typing it anew; only a
        // success clears it.
        EXPECT_EQ(s().promptText, QStringLiteral("Dizzy"));
        EXPECT_FALSE(s().isSubmitting);
        EXPECT_FALSE(s().promptResult);
    }
}

TEST_F(DoctorCubitTest, ReopeningARecordHasItsOwnBusyFlag) {
    // The fake holds its answer until the gate completes, which makes the state in between
    // observable.
    repo->gate = std::make_shared<Completer<Nothing>>();
    // Not awaited: the call runs up to the closed gate and returns, so the busy flags can be read
    // while the request is pending.
    cubit->loadHistoryDetail(record(5, T::bloodReport));
    EXPECT_TRUE(s().isLoadingDetail);
    EXPECT_TRUE(s().isBusy());
    EXPECT_FALSE(s().isSubmitting);
    repo->gate->complete(Nothing{});
    test::settle();
    EXPECT_FALSE(s().isBusy());
    EXPECT_EQ(s().selectedTab, T::bloodReport);
    EXPECT_EQ(s().bloodResult, QStringLiteral("<p>Saved report</p>"));
    EXPECT_EQ(s().compactViewIndex, 1);

    repo->gate.reset();
    // An empty report is handled as a failure to load, not as a result with nothing in it.
    repo->detail = QString();
    cubit->selectTab(T::aiPrompt);
    test::runSync(cubit->loadHistoryDetail(record(6, T::xrayReport)));
    EXPECT_EQ(s().errorMessage, QStringLiteral("Unable to load report for this history item."));
    // The record is an X-ray one, yet the tab stays where it was: the kind is switched only once
    // there is a report to show. The record itself is still remembered as selected.
    EXPECT_EQ(s().selectedTab, T::aiPrompt);
    EXPECT_FALSE(s().xrayResult);
    EXPECT_EQ(s().selectedHistoryItem, record(6, T::xrayReport));
}

TEST_F(DoctorCubitTest, DownloadsGoIntoDownloadsUnderTheRecordsId) {
    EXPECT_TRUE(test::runSync(cubit->downloadHistory(42)));
    const QString path = QDir(downloads).filePath(QStringLiteral("medical_report_42.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 record"));
    // The same QFile is opened again below, and open fails on a file that is already open.
    f.close();
    EXPECT_EQ(s().successMessage, QStringLiteral("Report downloaded successfully."));
    EXPECT_FALSE(s().downloadingHistoryId);
    // The same id gives the same file name, so the second download must replace the first instead
    // of failing or adding a numbered copy.
    repo->pdf = QByteArray("%PDF-1.4 newer");
    EXPECT_TRUE(test::runSync(cubit->downloadHistory(42)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 newer"));  // replaced

    // No bytes means there is nothing to save, and the message differs from the one for a failed
    // write below.
    repo->pdf = QByteArray();
    EXPECT_FALSE(test::runSync(cubit->downloadHistory(43)));
    EXPECT_EQ(s().errorMessage, QStringLiteral("Unable to download report."));
    repo->pdf = QByteArray("%PDF");
    // A folder cannot be made where a plain file has that name, so the write fails although the
    // report itself arrived.
    downloads = file(QStringLiteral("a-file"), 1);  // a file where the folder should be
    EXPECT_FALSE(test::runSync(cubit->downloadHistory(44)));
    EXPECT_EQ(s().errorMessage, QStringLiteral("Failed to write downloaded file."));
    // Only letters, digits, "-" and "_" of an id make the name.
    EXPECT_EQ(GptDoctorCubit::recordFileName(QStringLiteral("../../etc/x\r\n7")), QStringLiteral("medical_report_etcx7.pdf"));
}

// A report the disk cannot take: the download says it failed and the report saved before stays
// whole (the cut file took its place, and the download said it was saved).
TEST_F(DoctorCubitTest, AReportTheDiskCannotTakeFailsAndKeepsTheOneSavedBefore) {
    // This first download has to succeed, because its file is the one that must survive the failed
    // second one.
    ASSERT_TRUE(test::runSync(cubit->downloadHistory(42)));
    const QString path = QDir(downloads).filePath(QStringLiteral("medical_report_42.pdf"));
    repo->pdf = QByteArray("%PDF-1.4 a newer report");
    {
        // The braces limit the full disk to the one download, so the file is read back under
        // normal conditions.
        test::FullDisk full(8);
        EXPECT_FALSE(test::runSync(cubit->downloadHistory(42)));
    }
    EXPECT_EQ(s().errorMessage, QStringLiteral("Failed to write downloaded file."));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing all the bytes catches a file that was emptied or partly overwritten as well as a
    // missing one.
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 record"));
}

TEST_F(DoctorCubitTest, DeletingAndFiltering) {
    repo->history = {record(1, T::bloodReport), record(2, T::aiPrompt), record(3, T::bloodReport)};
    test::runSync(cubit->fetchHistory());
    cubit->setHistoryFilter(T::bloodReport);
    // Records 1 and 3 match the filter while historyList still holds all three; filtering changes
    // the view, not the list.
    EXPECT_EQ(s().filteredHistoryList().size(), 2);
    test::runSync(cubit->deleteHistory(1));
    EXPECT_EQ(s().successMessage, QStringLiteral("History item deleted."));
    EXPECT_EQ(s().historyList.size(), 2);
    EXPECT_FALSE(s().deletingHistoryId);
    // The repository now refuses, so record 3 must stay. With record 1 gone, the filter matches
    // only record 3, and without a filter records 2 and 3 are left, which gives the counts 1 and 2
    // below.
    repo->deleteAnswer = false;
    test::runSync(cubit->deleteHistory(3));
    EXPECT_EQ(s().errorMessage, QStringLiteral("Failed to delete history item."));
    EXPECT_EQ(s().filteredHistoryList().size(), 1);
    cubit->setHistoryFilter(std::nullopt);
    EXPECT_EQ(s().filteredHistoryList().size(), 2);
}

TEST_F(DoctorCubitTest, AnswersAfterThePageWentChangeNothing) {
    repo->gate = std::make_shared<Completer<Nothing>>();
    cubit->updatePrompt(QStringLiteral("Cough"));
    // Started without waiting, so that the page can close while the request is still held at the
    // gate.
    cubit->submitHealthAnalysis();
    EXPECT_TRUE(s().isSubmitting);
    // Closing comes before the gate opens; the other way round the answer would arrive at a live
    // cubit and the test would prove nothing.
    test::runSync(cubit->close());
    repo->gate->complete(Nothing{});
    test::settle();
    EXPECT_TRUE(s().isSubmitting);  // the last state before closing
    EXPECT_FALSE(s().promptResult);
    // A successful answer normally triggers a "history" call, so its absence shows that the work
    // after the answer was skipped too.
    EXPECT_EQ(repo->calls, (QStringList{"health:Cough"}));  // no reload either
}

}  // namespace doctor_cubit_test
