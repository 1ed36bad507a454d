// The doctor data layer: the kind vocabulary, the reply readers, the forms that go out against the
// loopback stand-in (identity included), the record calls and the repository's failure rules; and
// the result and record texts the views show.
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/assistant_kit/tests/case_table.h"
#include "features/assistant_kit/tests/history_pdf_check.h"
#include "features/assistant_kit/tests/marked_providers.h"
#include "features/assistant_kit/tests/removal_replies.h"
#include "features/gpt_doctor/data/gpt_doctor_repo_impl.h"
#include "features/gpt_doctor/presentation/doctor_format.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"
#include "testing/helpers/pdf_probe.h"

#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace doctor_data_test {

using namespace tovik;
using namespace tovik::gpt_doctor;

namespace {

using Form = test::SentFields;

// Fixture that gives each test its own loopback server and a repository wired to it, so requests
// travel over real HTTP and can be read back. The tests assign to uid, userId and signedIn after
// SetUp and expect the next call to follow, so the repository must ask its providers on each call
// and not keep a copy. repo is declared after these fields and is therefore destroyed before them.
struct DoctorRemote : ::testing::Test {
    backend::Backend server;
    // The spaces around uid are deliberate: the forms are expected to carry "uid-1", which shows
    // that the value is trimmed on its way out.
    QString uid = QStringLiteral(" uid-1 "), userId = QStringLiteral("user-1");
    bool signedIn = false, flag = true;
    std::shared_ptr<GptDoctorRepoImpl> repo;
    QTemporaryDir dir;

    void SetUp() override {
        backend::registerDoctorRoutes(server);
        // A result of 0 fails the setup. gtest then skips the test body, so no test goes on with
        // repo still null.
        ASSERT_NE(server.listen(), 0);
        const test::LoopbackClients clients = test::loopbackClients(server.baseUrl());
        auto source = std::make_shared<GptDoctorRemoteDataSourceImpl>(clients.api, clients.downloads);
        repo = std::make_shared<GptDoctorRepoImpl>(
            source, assistant_kit::markedProviders(uid, userId, signedIn, flag));
    }
    // Analyses are checked through their parts and the record calls through their form fields.
    // Both helpers look at the last request to a path, so call them right after the call under
    // test.
    Form lastParts(const QString& path) { return test::lastPartsTo(server, path); }
    Form lastForm(const QString& path) { return test::lastFormTo(server, path); }
    // Puts a file into the fixture's temporary folder, which goes away with the fixture. The local
    // QFile closes on return, so the bytes are flushed before the caller hands the path on.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

}  // namespace

TEST(DoctorTypes, ResolveTheServersTypeText) {
    // Case, outer spaces and the underscore make no difference: "  blood_report " and
    // "BLOODREPORT" give the same kind. An unknown text and a missing one both fall back to
    // aiPrompt.
    const assistant_kit::Cases<std::optional<QString>, DoctorAnalysisType> cases = {
        {QStringLiteral("  blood_report "), DoctorAnalysisType::bloodReport},
        {QStringLiteral("BLOODREPORT"), DoctorAnalysisType::bloodReport},
        {QStringLiteral("xrayReport"), DoctorAnalysisType::xrayReport},
        {QStringLiteral("XRAY_REPORT"), DoctorAnalysisType::xrayReport},
        {QStringLiteral("MRI"), DoctorAnalysisType::aiPrompt},
        {std::nullopt, DoctorAnalysisType::aiPrompt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(resolveType(text), want) << text.value_or("<none>").toStdString();
    EXPECT_EQ(shortLabel(DoctorAnalysisType::aiPrompt), QStringLiteral("AI Health"));
    // A prompt of three spaces counts as no title, so the record is named after its kind.
    DoctorHistoryItemEntity r{1, DoctorAnalysisType::xrayReport, QStringLiteral("   "), {}};
    EXPECT_EQ(r.displayTitle(), QStringLiteral("X-Ray Report"));
}

TEST(DoctorReplies, AnalysisHistoryDetailAndDelete) {
    // Noise before "{" is skipped; "Done" in any case with a result that is not blank succeeds.
    const auto noisy = readAnalysis(Json("ok: {\"status\": \"DONE\", \"result\": \"<p>x</p>\"}"),
                                    DoctorAnalysisType::bloodReport);
    EXPECT_TRUE(noisy.isSuccess());
    EXPECT_EQ(noisy.type, DoctorAnalysisType::bloodReport);  // no "type": the requested kind
    EXPECT_FALSE(
        readAnalysis(Json::parse(R"({"status": "done", "result": "   "})"), DoctorAnalysisType::aiPrompt)
            .isSuccess());
    const auto bare = readAnalysis(Json("no object here"), DoctorAnalysisType::xrayReport);
    EXPECT_FALSE(bare.isSuccess());
    // With no "{" in the text there is nothing to read, and both messages stay unset instead of
    // becoming empty strings.
    EXPECT_FALSE(bare.error);
    EXPECT_FALSE(bare.response);
    // A type named in the reply wins over the requested kind, here xrayReport over aiPrompt.
    EXPECT_EQ(readAnalysis(Json::parse(R"({"type": " xray_report "})"), DoctorAnalysisType::aiPrompt).type,
              DoctorAnalysisType::xrayReport);
    // A reply nested deeply after "{" is no map and no crash.
    const std::string deep = "x{" + std::string(10000, '[');
    EXPECT_FALSE(readAnalysis(Json(deep), DoctorAnalysisType::aiPrompt).isSuccess());

    // Four entries give two records, as "junk" and 7 are no maps and are dropped. In the first,
    // "mType" beats "type" and "uploaded_at" beats "uploadedAt". The id "12" is read from text,
    // while "twelve" becomes 0 and its record is kept.
    const auto h = readHistory(Json::parse(R"({"data": [
        {"id": "12", "mType": "BLOOD_REPORT", "type": "AI_PROMPT", "uploaded_at": "a", "uploadedAt": "b"},
        "junk", 7,
        {"id": "twelve", "type": "xrayreport", "uploadedAt": "b"}]})"));
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0],
              (DoctorHistoryItemEntity{12, DoctorAnalysisType::bloodReport, QString(), QStringLiteral("a")}));
    EXPECT_EQ(h[1],
              (DoctorHistoryItemEntity{0, DoctorAnalysisType::xrayReport, QString(), QStringLiteral("b")}));
    // A single map under "data" is not taken for a list of one.
    EXPECT_TRUE(readHistory(Json::parse(R"({"data": {"id": 1}})")).isEmpty());

    // The detail depends on "data" alone: an "error" status does not discard the text, while a
    // null gives no value.
    EXPECT_EQ(readDetail(Json::parse(R"({"status": "error", "data": "<p>kept</p>"})")),
              QStringLiteral("<p>kept</p>"));
    EXPECT_FALSE(readDetail(Json::parse(R"({"data": null})")));

    // "success" in any case; the code only as a whole number.
    for (const auto& r : assistant_kit::kRemovalReplies)
        EXPECT_EQ(readDeleted(Json::parse(r.reply)), r.plain) << r.reply;
}

TEST_F(DoctorRemote, AnalysesSendTheirFieldsInOrderWithTheIdentity) {
    // The prompt is trimmed at its ends only; the inner text, brackets included, must reach the
    // server unchanged.
    const auto r = test::runSync(repo->startHealthAnalysis(QStringLiteral("  headache for 3 days [noise] ")));
    EXPECT_TRUE(r.isSuccess()) << r.status.toStdString() << r.error.value_or("-").toStdString();
    EXPECT_EQ(r.type, DoctorAnalysisType::aiPrompt);
    EXPECT_TRUE(r.result.contains(QLatin1String("headache")));
    // Not signed in: "auth" is still sent, the encryption of "0"; the uid goes trimmed.
    EXPECT_EQ(lastParts(QStringLiteral("/app/medical/start-analysis")),
              (Form{{"prompt", "headache for 3 days [noise]"},
                    {"type", "AI_PROMPT"},
                    {"key", "scrambled-ip"},
                    {"auth", "auth(0)"},
                    {"sub", "sub(1)"},
                    {"uid", "uid-1"}}));

    // Changing the flag on the running fixture is enough to turn auth(0) into auth(1) in the next
    // request.
    signedIn = true;
    const QString pdf = file(QStringLiteral("labs.pdf"), "%PDF-1.4 tiny");
    const auto blood = test::runSync(repo->startBloodReportAnalysis(pdf));
    EXPECT_TRUE(blood.isSuccess());
    EXPECT_EQ(blood.type, DoctorAnalysisType::bloodReport);
    // The file part takes the place of the prompt and carries the bare name, without the temporary
    // folder's path. The other five fields keep their order.
    EXPECT_EQ(lastParts(QStringLiteral("/app/medical/start-analysis")), (Form{{"report", "file:labs.pdf"},
                                                                              {"type", "BLOOD_REPORT"},
                                                                              {"key", "scrambled-ip"},
                                                                              {"auth", "auth(1)"},
                                                                              {"sub", "sub(1)"},
                                                                              {"uid", "uid-1"}}));
}

// A line break ends a header line within a multipart body. Sent raw, this name would make
// "X-Injected: 1" a header of its own, so the test checks both the name and the headers the server
// parsed.
TEST_F(DoctorRemote, AFileNameWithLineBreaksStaysOneFilePart) {
    const QString pdf = file(QStringLiteral("lab\r\nX-Injected: 1\r\n.pdf"), "%PDF-1.4 tiny");
    // Makes sure the file system accepted the odd name, as the rest would otherwise test a missing
    // file.
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(test::runSync(repo->startBloodReportAnalysis(pdf)).isSuccess());
    const auto requests = server.requestsTo(QStringLiteral("/app/medical/start-analysis"));
    ASSERT_EQ(requests.size(), 1);
    const auto& parts = requests.last().parts;
    // The six parts are report, type, key, auth, sub and uid. This has to be an assertion that
    // stops the test, because parts[0] is read next.
    ASSERT_EQ(parts.size(), 6);
    EXPECT_EQ(parts[0].name, QStringLiteral("report"));
    ASSERT_TRUE(parts[0].filename);
    EXPECT_FALSE(parts[0].filename->contains(u'\r'));
    EXPECT_FALSE(parts[0].filename->contains(u'\n'));
    EXPECT_TRUE(parts[0].header("X-Injected").isEmpty());
}

TEST_F(DoctorRemote, FailuresBecomeResults) {
    const struct {
        const char* prompt;
        const char* error;
        const char* response;
    } cases[] = {
        {"[error]", "The analysis service is busy.", nullptr},
        {"[response]", "", "Please describe your symptoms in more detail."},
        {"[401]", "Analysis failed. Please try again.", nullptr},  // not a server or network failure
    };
    for (const auto& c : cases) {
        const auto r = test::runSync(repo->startHealthAnalysis(QString::fromLatin1(c.prompt)));
        EXPECT_FALSE(r.isSuccess()) << c.prompt;
        EXPECT_EQ(r.error.value_or("<none>"), QString::fromLatin1(c.error)) << c.prompt;
        if (c.response) {
            EXPECT_EQ(r.response, QString::fromLatin1(c.response));
        }
    }
    // An X-ray that is no image is refused by the service, reported as its error.
    const auto xray =
        test::runSync(repo->startXrayReportAnalysis(file(QStringLiteral("scan.png"), "not an image")));
    EXPECT_EQ(xray.error, QStringLiteral("The uploaded file could not be read."));
    EXPECT_EQ(xray.type, DoctorAnalysisType::xrayReport);

    server.stop();  // nothing listens any more
    const auto offline = test::runSync(repo->startHealthAnalysis(QStringLiteral("hello")));
    EXPECT_EQ(offline.status, QStringLiteral("error"));
    EXPECT_TRUE(offline.error && !offline.error->isEmpty());
    // The record calls have no error text to return, so a lost connection shows as an empty list,
    // no value or false, and no exception reaches the caller.
    EXPECT_TRUE(test::runSync(repo->fetchHistory()).isEmpty());
    EXPECT_FALSE(test::runSync(repo->fetchHistoryDetail(100)));
    EXPECT_FALSE(test::runSync(repo->downloadHistory(100)));
    EXPECT_FALSE(test::runSync(repo->deleteHistory(100)));
}

TEST_F(DoctorRemote, RecordsListReopenDownloadAndDelete) {
    userId.clear();  // the uid stands in for the user id
    test::runSync(repo->startHealthAnalysis(QStringLiteral("Why am I dizzy?")));
    const auto list = test::runSync(repo->fetchHistory());
    EXPECT_EQ(lastForm(QStringLiteral("/app/medical/historydt")), (Form{{"user_id", "uid-1"}}));
    ASSERT_EQ(list.size(), 3);  // two seeded and the new one, newest first
    EXPECT_EQ(list[0].prompt, QStringLiteral("Why am I dizzy?"));
    // The server assigns the id, so it is taken from the list. Detail and download need the record
    // to exist, which is why its deletion comes last.
    const qint64 id = list[0].id;

    const auto detail = test::runSync(repo->fetchHistoryDetail(id));
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->contains(QLatin1String("dizzy")));
    EXPECT_EQ(lastForm(QStringLiteral("/app/medical/singledt")), (Form{{"id", QString::number(id)}}));

    const auto pdf = test::runSync(repo->downloadHistory(id));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->startsWith("%PDF-1.4"));
    const test::PdfLook doc = test::pdfLookOf(*pdf);
    EXPECT_EQ(doc.status, QPdfDocument::Status::Ready);
    EXPECT_EQ(doc.pageCount, 1);
    EXPECT_FALSE(test::runSync(repo->downloadHistory(12345)));  // a 404

    EXPECT_FALSE(test::runSync(repo->deleteHistory(901)));  // "statusCode" as text
    EXPECT_TRUE(test::runSync(repo->deleteHistory(id)));
    // Three records less the one deleted leave two, so the refused call for 901 removed nothing.
    EXPECT_EQ(test::runSync(repo->fetchHistory()).size(), 2);

    // userId is already empty, and a uid of spaces is blank once trimmed, so no identity is left
    // to ask with.
    uid = QStringLiteral("  ");
    // Counts requests to every path, so a call to some other route would be noticed too.
    const int before = int(server.requests().size());
    EXPECT_TRUE(test::runSync(repo->fetchHistory()).isEmpty());
    EXPECT_EQ(server.requests().size(), before);  // no user: no request
}

TEST(DoctorTexts, CleanedResult) {
    // The entity row fixes an order. "&amp;lt;" becomes "&lt;" and then "<", so "&amp;" is decoded
    // before "&lt;". Tags have to go before entities are decoded, or the decoded "< b ... >" could
    // be removed as a tag. Block ends at the close of the text leave no trailing line breaks.
    const assistant_kit::Cases<const char*, const char*> cases = {
        {"<p>One</p><p>Two</p>", "One\n\nTwo"},
        {"<div><span></span></div>", ""},
        {"a<BR />b<br>c<br/>d", "a\nb\nc\nd"},
        {"a &amp;lt; b &nbsp;&quot;q&quot; &gt;", "a < b  \"q\" >"},
        {"<b\nclass=x>bold</b>", "bold"},
        {"a < b and c", "a < b and c"},  // an unclosed "<" stays
        {"x <b <br> y", "x <b \n y"},    // the break goes first, then no tag remains
        // A heading, list items and rows end their lines instead of running into the next.
        {"<h3>Summary</h3><p>Haemoglobin</p>", "Summary\n\nHaemoglobin"},
        {"<H2>A</H2>b", "A\n\nb"},
        {"<ul><li>one</li><li>two</li></ul>", "one\ntwo"},
        {"<table><tr><td>a</td></tr><tr><td>b</td></tr></table>", "a\nb"},
        {"<div>x</div><div>y</div>", "x\ny"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(cleanContent(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // 100,000 unclosed tags: one linear pass, the text kept.
    const QString hostile = QString(QStringLiteral("<a")).repeated(100000);
    // No ">" follows any "<". A matcher that searched to the end from each one would make 100,000
    // scans over a text of 200,000 characters, some ten billion steps.
    EXPECT_EQ(cleanContent(hostile), hostile);
}

TEST(DoctorTexts, RecordDatesAndSizes) {
    // The text has no zone suffix, so 14:07 is read as local time and shows as 2:07 PM in any time
    // zone.
    const QString local = QDateTime(QDate(2024, 3, 5), QTime(14, 7)).toString(Qt::ISODate);
    EXPECT_EQ(formatRecordDate(local), QStringLiteral("Mar 5, 2024 \u2022 2:07 PM"));
    EXPECT_EQ(formatRecordDate(QStringLiteral("2024-03-05 09:00:00")),
              QStringLiteral("Mar 5, 2024 \u2022 9:00 AM"));
    // A date alone means midnight. 2000 was a leap year and 2001 was not, so the next text is no
    // date and comes back as it was.
    EXPECT_EQ(formatRecordDate(QStringLiteral("2000-02-29")), QStringLiteral("Feb 29, 2000 \u2022 12:00 AM"));
    EXPECT_EQ(formatRecordDate(QStringLiteral("2001-02-29")), QStringLiteral("2001-02-29"));
    // Blank text gets a word of its own, while other unreadable text is only trimmed.
    EXPECT_EQ(formatRecordDate(QStringLiteral("  ")), QStringLiteral("Recent"));
    EXPECT_EQ(formatRecordDate(QStringLiteral(" last week ")), QStringLiteral("last week"));
    // Sizes on both sides of the first limit: 1023 stays in bytes, 1024 starts KB with one
    // decimal, and 1024 * 1024 starts MB with two.
    EXPECT_EQ(formatFileSize(1023), QStringLiteral("1023 B"));
    EXPECT_EQ(formatFileSize(1024), QStringLiteral("1.0 KB"));
    EXPECT_EQ(formatFileSize(1048576), QStringLiteral("1.00 MB"));
}

TEST_F(DoctorRemote, RecordPdfPassesQpdfCheck) {
    // Without qpdf on the machine the test is reported as skipped, not as passed.
    if (assistant_kit::qpdfPath().isEmpty()) GTEST_SKIP() << assistant_kit::kNoQpdf;
    // The helper returns the problems as text, so comparing with an empty string prints them when
    // the check fails.
    EXPECT_EQ(assistant_kit::firstEntryPdfProblems(*repo), QString());
}

}  // namespace doctor_data_test
