// The older binary Office formats previewed through LibreOffice without a display: documents that
// LibreOffice itself writes from small texts, and a converter that hangs past the limit. With
// TOVIK_SHOTS_DIR set, the thumbnails are saved there to be looked at.
#include "rovivod_ai/src/data/documents/qt_thumbnailer.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/tests/file_tools_fixture.h"
#include "testing/helpers/adopted_processes.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace legacy_office_preview_test {

struct LegacyOfficePreviewTest : FileToolsTest {
    LegacyOfficePreviewTest() { runSync(writes->remember(downloads)); }
    PreviewFileTool preview{[this] { return writes->saved(); }, std::make_shared<QtThumbnailer>()};
    // The tool answers within its own limit (15 s): a loaded machine's conversion may take longer
    // than runSync's usual wait.
    AgentToolResult call(const QString& name) {
        return runSync(preview.execute(Json{{"path", (downloads + "/" + name).toStdString()}}),
                       std::chrono::seconds(30));
    }

    // LibreOffice writes `target` (in Downloads) from the source text, in a profile of the test's own.
    void convert(const QString& sourceName, const QByteArray& text, const QString& format,
                 const QString& target) {
        const QString source = root.filePath(sourceName);
        writeBytes(source, text);
        QProcess lo;
        lo.start(QStringLiteral("soffice"),
                 {"--headless", "--norestore",
                  "-env:UserInstallation=" + QUrl::fromLocalFile(root.filePath("lo-profile")).toString(),
                  "--convert-to", format, "--outdir", root.filePath("made"), source});
        ASSERT_TRUE(lo.waitForFinished(120'000)) << lo.errorString().toStdString();
        ASSERT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().toStdString();
        const QString made = root.filePath("made/" + QFileInfo(sourceName).completeBaseName() + "." + format);
        ASSERT_TRUE(QFile::rename(made, downloads + "/" + target)) << made.toStdString();
    }
};

// Dark and light pixels: a page with text has some ink on a light page.
std::pair<qint64, qint64> inkAndPaperOf(const QImage& image) {
    qint64 ink = 0, paper = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            ink += g < 128;
            paper += g > 230;
        }
    return {ink, paper};
}

TEST_F(LegacyOfficePreviewTest, DocXlsAndPptArePreviewedThroughLibreOffice) {
    ASSERT_FALSE(QStandardPaths::findExecutable("soffice").isEmpty())
        << "scripts/install-deps installs LibreOffice";
    convert("letter.txt", "Dear reader,\nthis letter has a few lines of text.\n", "doc", "letter.doc");
    convert("sums.csv", "item,amount\napples,3\npears,5\n", "xls", "sums.xls");
    convert(
        "talk.fodp",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.presentation\"><office:body>"
        "<office:presentation><draw:page draw:name=\"one\"><draw:frame svg:x=\"2cm\" svg:y=\"2cm\" "
        "svg:width=\"20cm\" svg:height=\"5cm\"><draw:text-box><text:p>Quarterly talk</text:p>"
        "</draw:text-box></draw:frame></draw:page></office:presentation></office:body></office:document>\n",
        "ppt", "talk.ppt");
    struct Case {
        const char* name;
        bool landscape;
    };
    for (const Case c : {Case{"letter.doc", false}, Case{"sums.xls", false}, Case{"talk.ppt", true}}) {
        SCOPED_TRACE(c.name);
        const AgentToolResult r = call(c.name);
        ASSERT_TRUE(r.success) << r.message.toStdString();
        EXPECT_EQ(r.message, "Preview image/jpeg " + downloads + "/" + c.name);
        EXPECT_EQ(r.data["mediaType"], "image/jpeg");
        const QImage page = QImage::fromData(
            QByteArray::fromBase64(QByteArray::fromStdString(r.data["imageBase64"].get<std::string>())),
            "jpeg");
        ASSERT_FALSE(page.isNull());
        if (const QString shots = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !shots.isEmpty())
            page.save(shots + "/preview_" + c.name + ".png");
        EXPECT_EQ(std::max(page.width(), page.height()), 1280);
        EXPECT_EQ(page.width() > page.height(), c.landscape);
        const auto [ink, paper] = inkAndPaperOf(page);
        EXPECT_GT(ink, 100);                                         // the text is drawn
        EXPECT_GT(paper, qint64(page.width()) * page.height() / 2);  // on a white page
    }
    // No converter on the PATH: the file cannot be previewed.
    ScopedEnv path{"PATH", root.filePath("nowhere").toUtf8()};
    EXPECT_EQ(call("letter.doc"), AgentToolResult::failure("Could not preview that file."));
}

// A picture linked from the web (kept as a link, not embedded) is not fetched while the preview
// is drawn: the converter's profile sends every fetch to a closed port. LibreOffice's default
// profile fetches it.
TEST_F(LegacyOfficePreviewTest, ALinkedPictureIsNotFetched) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();  // making the document finds nobody there
    convert("linked.fodt",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
            "<text:p>Linked picture:<draw:frame draw:name=\"p\" svg:width=\"3cm\" svg:height=\"3cm\">"
            "<draw:image xlink:href=\"http://127.0.0.1:" +
                QByteArray::number(port) +
                "/picture.png\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"
                "</draw:frame></text:p></office:text></office:body></office:document>\n",
            "doc", "linked.doc");
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            ++connections;
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            s->disconnectFromHost();
        }
    });
    const AgentToolResult r = call("linked.doc");
    EXPECT_TRUE(r.success) << r.message.toStdString();
    EXPECT_EQ(connections, 0);
}

TEST_F(LegacyOfficePreviewTest, AConverterPastTheLimitIsEndedWithWhatItStarted) {
    ASSERT_TRUE(tovik::test::adoptOrphans());
    // A stand-in converter that starts a child, leaves its process group with another, and hangs.
    const QString bin = root.filePath("bin");
    QDir().mkpath(bin);
    writeBytes(bin + "/soffice", "#!/bin/sh\nsleep 300 &\necho $! > \"" +
                                     root.filePath("child.pid").toUtf8() +
                                     "\"\nsetsid sleep 301 &\necho $! > \"" +
                                     root.filePath("session.pid").toUtf8() + "\"\nsleep 302\n");
    QFile::setPermissions(bin + "/soffice", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedEnv path{"PATH", (bin + ":" + qgetenv("PATH")).toUtf8()};
    writeBytes(downloads + "/stuck.doc", "not really a document");
    PreviewFileTool::setTimeoutForTesting(1500);
    const AgentToolResult r = call("stuck.doc");
    PreviewFileTool::setTimeoutForTesting(15'000);
    EXPECT_EQ(r, AgentToolResult::failure("Preview timed out."));
    for (const char* file : {"child.pid", "session.pid"}) {
        QFile f(root.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        const qint64 pid = f.readAll().trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(
            tovik::test::spinUntil([&] { return tovik::test::processGone(pid); }, std::chrono::seconds(5)))
            << file;
    }
    EXPECT_EQ(tovik::test::waitForNoAdoptedProcesses({}, 3000), QStringList());
}

}  // namespace legacy_office_preview_test
