// What a tapped link in a reply does: web pages go to the browser, mailto to the system, other
// schemes nowhere, and a label that hides its destination asks first.
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"

#include "core/services/file_download_service.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

namespace {

// Swaps the global link handlers for recorders, so that a tap leaves its trace in two lists
// instead of a browser or a prompt. Both handlers capture this fixture and read its members when
// they are called, which lets a test change the reply between two taps. The lists grow over a
// whole test unless the test clears them.
struct OpenerTest : ::testing::Test {
    // Copied while the fixture is constructed, before SetUp replaces anything, so it holds the
    // handlers the process started with.
    ChatLinkHandlers saved = chatLinkHandlers();
    QList<QUrl> opened;
    QList<QUrl> asked;
    bool answer = true;
    QWidget context;

    void SetUp() override {
        chatLinkHandlers().openWebPage = [this](const QUrl& u) { opened << u; };
        chatLinkHandlers().confirmDestination = [this](QWidget*, const QUrl& u) {
            asked << u;
            return answer;
        };
    }
    // Puts back the whole struct, including handlers a derived fixture replaced. Without this the
    // global would keep lambdas that point at a destroyed fixture.
    void TearDown() override { chatLinkHandlers() = saved; }
    void tap(const QString& link, const QString& label = QString(),
             const QList<AgentArtifact>& artifacts = {}) {
        // The expectations read the lists as soon as tap returns, so the link has to be handled to
        // its end here.
        tovik::test::runSync(openMessageLink(&context, link, label, artifacts));
    }
};

TEST_F(OpenerTest, WebPagesOpenAndOtherSchemesDoNot) {
    tap(u"https://ex.example/docs"_s, u"https://ex.example/docs"_s);
    // An address without a scheme is expected to open as https.
    tap(u"ex.example/guide"_s);
    tap(u"myapp://auth?token=abc"_s, u"Sign in"_s);
    tap(u"file:///etc/passwd"_s);
    tap(u"javascript:alert(1)"_s);
    // The whole list is compared, so it also shows that the three other schemes added nothing and
    // that the order of taps was kept.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(u"https://ex.example/docs"_s), QUrl(u"https://ex.example/guide"_s)}));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(OpenerTest, ALabelThatHidesItsDestinationAsksFirst) {
    answer = false;
    tap(u"https://evil.example/login"_s, u"bank.example"_s);
    EXPECT_EQ(asked, QList<QUrl>{QUrl(u"https://evil.example/login"_s)});
    EXPECT_TRUE(opened.isEmpty());
    answer = true;
    tap(u"https://evil.example/login"_s, u"bank.example"_s);
    // One entry after two taps: the refused tap left nothing behind, and the list was not cleared
    // in between.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://evil.example/login"_s)});
}

// The network and the save dialog of a download, recorded.
struct FakeDownloads final : tovik::core::IDownloadClient, tovik::core::SaveFileDialog {
    QStringList fetched;
    QStringList proposed;
    // The default is a download that succeeds: status 200, a file type that is no page, and a body
    // that is not empty.
    tovik::core::ApiDownload answer{200, u"application/pdf"_s, QByteArray("%PDF-1.4")};
    bool cancel = false;
    QList<qint64> caps;  // the byte cap each capped fetch carried
    // Ignores the authentication flag and records only the path. The reply is copied out, so the
    // same one serves the next fetch too.
    QCoro::Task<tovik::core::ApiDownload> getRaw(QString path, bool) override {
        fetched << path;
        co_return answer;
    }
    QCoro::Task<tovik::core::ApiDownload> getRawUpTo(QString path, bool authenticated,
                                                     qint64 maxBytes) override {
        caps << maxBytes;
        // The qualified name calls the base version; a plain call would come back to this override
        // without end. The fetch still has to show up in the list of fetched paths, next to its
        // cap.
        co_return co_await IDownloadClient::getRawUpTo(path, authenticated, maxBytes);
    }
    QCoro::Task<tovik::core::ApiDownload> postRaw(QString, tovik::core::RequestBody,
                                                  tovik::core::ApiBodyType) override {
        co_return answer;
    }
    // Writes no file. The name is noted before the cancel check, so a cancelled dialog is recorded
    // as well, and an empty optional stands for the cancellation.
    QCoro::Task<std::optional<QString>> save(QString, QString suggestedName, QString, QByteArray) override {
        proposed << suggestedName;
        if (cancel) co_return std::nullopt;
        co_return u"/tmp/"_s + suggestedName;
    }
};

// Adds a visible host for snack bars, an empty downloads folder and the two locator entries a
// download needs. One fake plays both the network and the save dialog, so a test sets and reads
// everything in one place.
struct DownloadTest : OpenerTest {
    std::shared_ptr<FakeDownloads> fake = std::make_shared<FakeDownloads>();
    QTemporaryDir downloads;
    void SetUp() override {
        OpenerTest::SetUp();
        context.resize(600, 400);
        context.show();
        // Names are checked against this temporary folder. The fake never writes there, so it
        // holds just what a test puts in it.
        chatLinkHandlers().downloadsFolder = [this] { return downloads.path(); };
        auto& l = tovik::locator();
        l.registerSingleton<tovik::core::IDownloadClient>(fake);
        l.registerSingleton<tovik::core::FileDownloadService>(
            std::make_shared<tovik::core::FileDownloadService>(fake, fake));
    }
    void TearDown() override {
        // The locator is global, so both entries must go before the next test; they are removed in
        // reverse order of registration.
        tovik::locator().unregister<tovik::core::FileDownloadService>();
        tovik::locator().unregister<tovik::core::IDownloadClient>();
        OpenerTest::TearDown();
    }
    // A bar that is already on its way out counts as none, so a dismissed message is not mistaken
    // for a new one.
    QString snack() {
        auto* bar = tovik::ui::TovikSnackBar::current(&context);
        return bar && !bar->isLeaving() ? bar->message() : QString();
    }
};

TEST_F(DownloadTest, AFileLinkIsSavedUnderANameNoEarlierDownloadHas) {
    // An empty file is enough to take the name report.pdf.
    QFile earlier(downloads.filePath(u"report.pdf"_s));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    tap(u"https://files.example/q3/report.pdf"_s);
    EXPECT_EQ(fake->fetched, QStringList{u"https://files.example/q3/report.pdf"_s});
    // 40 × 1024 × 1024 = 41,943,040 bytes.
    EXPECT_EQ(fake->caps, QList<qint64>{41'943'040}) << "the fetch itself stops at 40 MiB";
    EXPECT_EQ(fake->proposed, QStringList{u"report (1).pdf"_s});
    // The message keeps the name from the link, although the dialog was offered "report (1).pdf"
    // and returned a path ending in it.
    EXPECT_EQ(snack(), u"Downloaded report.pdf"_s);
    EXPECT_TRUE(opened.isEmpty());
}

// Runs the same link through different replies on one fixture. An empty snack text in a row means
// that no message may be showing.
TEST_F(DownloadTest, OutcomesOfTheFetch) {
    struct Case {
        const char* name;
        tovik::core::ApiDownload answer;
        bool cancel;
        QString snack;
        bool opensPage;
    };
    // Each failing row differs from a good download in one point: the 404 has a body and a file
    // type, and the oversized body is 41,943,041 bytes, one above the limit. The charset suffix
    // shows that a content type with parameters still counts as HTML.
    const Case cases[] = {
        {"an HTML page opens in the browser",
         {200, u"text/html; charset=utf-8"_s, "<html>"},
         false,
         QString(),
         true},
        {"a status outside 2xx",
         {404, u"application/pdf"_s, "nope"},
         false,
         u"Could not download this file."_s,
         false},
        {"an empty body", {200, u"application/pdf"_s, {}}, false, u"Could not download this file."_s, false},
        {"a body over 40 MiB",
         {200, u"application/pdf"_s, QByteArray(41'943'041, 'x')},
         false,
         u"Could not download this file."_s,
         false},
        {"the save dialog cancelled", {200, u"application/pdf"_s, "%PDF"}, true, QString(), false},
    };
    for (const Case& c : cases) {
        fake->answer = c.answer;
        fake->cancel = c.cancel;
        // Without this the page opened by the first row would count for the later ones.
        opened.clear();
        // Three rows in succession expect the same text, so an old bar left in place could pass
        // for the new one.
        if (auto* bar = tovik::ui::TovikSnackBar::current(&context)) bar->dismiss();
        tap(u"https://files.example/a.pdf"_s);
        EXPECT_EQ(snack(), c.snack) << c.name;
        EXPECT_EQ(!opened.isEmpty(), c.opensPage) << c.name;
    }
}

TEST_F(DownloadTest, AnArtifactIsSavedEvenWhenItIsAPage) {
    fake->answer = {200, u"text/html"_s, "<html><body>report</body></html>"};
    // The link and the artifact differ only in their query, sig=2 against sig=1, and still match.
    // The saved name comes from the artifact, not from page.html in the address.
    tap(u"https://files.example/out/page.html?sig=2"_s, u"the page"_s,
        {{u"Weekly page.html"_s, u"https://files.example/out/page.html?sig=1"_s}});
    EXPECT_EQ(fake->proposed, QStringList{u"Weekly page.html"_s});
    EXPECT_TRUE(opened.isEmpty());
    // The label "the page" raises no question here.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DownloadTest, WithoutTheServicesNothingIsFetched) {
    // The download client stays registered, so the empty fetch list shows that a missing service
    // alone stops the download before the network.
    tovik::locator().unregister<tovik::core::FileDownloadService>();
    tap(u"https://files.example/a.zip"_s);
    EXPECT_TRUE(fake->fetched.isEmpty());
    EXPECT_EQ(snack(), u"Could not open the save dialog."_s);
    // Registered again so that TearDown finds both entries it removes.
    tovik::locator().registerSingleton<tovik::core::FileDownloadService>(
        std::make_shared<tovik::core::FileDownloadService>(fake, fake));
}

}  // namespace
