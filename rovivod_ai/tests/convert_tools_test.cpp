/*
 * Runs the agent's file tools for converting, merging, splitting, validating, previewing and
 * reading metadata, along with the CSV code. Tests on ConvertToolsTest write inputs into a
 * downloads folder, run a tool by name with JSON arguments, then check its message or the files it
 * left. Steps inside one test build on each other: the output of an early call becomes the source,
 * or the blocking destination, of a later one. The plain tests hand bytes straight to the parsers,
 * with EXIF and PNG input assembled by two helpers.
 */
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace convert_tools_test {

// The constructor stores a write grant for the downloads folder before a test body runs, so the
// answers checked here come from the tools' own rules. call blocks until the tool's task has
// finished.
struct ConvertToolsTest : FileToolsTest {
    ConvertToolsTest() { runSync(writes->remember(downloads)); }
    AgentToolResult call(const char* name, const Json& args) { return runSync(tool(name).execute(args)); }
    std::string at(const char* name) { return (downloads + "/" + name).toStdString(); }
};

TEST(CsvTest, ReadingAndWriting) {
    // A quote may open in the middle of a cell, so ab"c,d"e is the one cell abc,de. A line break
    // inside quotes belongs to the cell. Empty text has no rows, while a lone newline gives one
    // row with one empty cell; a newline after the last row adds nothing. An unclosed quote runs
    // to the end of the text instead of failing.
    const std::pair<QString, QList<QStringList>> cases[] = {
        {"a,\"b,c\",\"d\"\"e\"", {{"a", "b,c", "d\"e"}}},
        {"ab\"c,d\"e", {{"abc,de"}}},
        {"\"two\nlines\",x\r\ny\r\n", {{"two\nlines", "x"}, {"y"}}},
        {"\"in\rquote\"", {{"in\rquote"}}},
        {"", {}},
        {"\n", {{""}}},
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"\"unclosed,x\ny", {{"unclosed,x\ny"}}},
    };
    for (const auto& [text, rows] : cases) EXPECT_EQ(csv::read(text), rows) << text.toStdString();
    // A comma or a quote makes a cell quoted, outer spaces do not. Rows may differ in length, and
    // no newline follows the last.
    EXPECT_EQ(csv::write({{"a,b", " spaced ", "q\"q"}, {"x"}}), "\"a,b\", spaced ,\"q\"\"q\"\nx");
}

TEST_F(ConvertToolsTest, AnXlsxWrittenAndReadBack) {
    writeBytes(downloads + "/report.csv", "name,amount\n\"Smith, J\",12\nLee,\"7\"\"\"\n");
    const Json toXlsx = {
        {"source", at("report.csv")}, {"destination", at("report.xlsx")}, {"targetFormat", ".XLSX"}};
    // Has to come before the conversion: the same arguments give the opposite answer once
    // report.xlsx exists.
    EXPECT_FALSE(tool("convert_file").confirmThisCall(toXlsx));
    const auto written = call("convert_file", toXlsx);
    ASSERT_TRUE(written.success) << written.message.toStdString();
    EXPECT_EQ(written.data["targetFormat"], "xlsx");
    const auto sheets = XlsxSpreadsheetReader().read(readAll(downloads + "/report.xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "Sheet1");
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    EXPECT_EQ(std::get<QString>(*sheets[0].rows[1][0]), "Smith, J");
    EXPECT_EQ(std::get<QString>(*sheets[0].rows[1][1]), "12");  // text, nothing inferred
    const Json back = {
        {"source", at("report.xlsx")}, {"destination", at("back.csv")}, {"targetFormat", "csv"}};
    ASSERT_TRUE(call("convert_file", back).success);
    // Equals the source minus its final newline, since rows are joined by newlines rather than
    // ended by them.
    EXPECT_EQ(readAll(downloads + "/back.csv"), "name,amount\n\"Smith, J\",12\nLee,\"7\"\"\"");
    // An existing destination asks first.
    EXPECT_TRUE(tool("convert_file").confirmThisCall(toXlsx));
    EXPECT_EQ(tool("convert_file").confirmTitle(toXlsx), "Replace report.xlsx");
    EXPECT_EQ(tool("convert_file").deniedMessage(), "The user declined to replace that file.");
    EXPECT_EQ(refusal("convert_file",
                      {{"source", at("report.csv")}, {"destination", at("x.csv")}, {"targetFormat", "csv"}}),
              "Unsupported conversion from csv to csv.");
    EXPECT_EQ(refusal("convert_file",
                      {{"source", at("report.csv")}, {"destination", at("x.pdf")}, {"targetFormat", "pdf"}}),
              "Unsupported conversion to pdf.");
}

TEST_F(ConvertToolsTest, MergeAndSplit) {
    writeBytes(downloads + "/a.md", "first");
    writeBytes(downloads + "/b.md", "second");
    writeBytes(downloads + "/c.markdown", "third");
    const auto merged =
        call("merge_files", {{"sourcePaths", {at("a.md"), at("b.md")}}, {"destination", at("ab.md")}});
    ASSERT_TRUE(merged.success) << merged.message.toStdString();
    EXPECT_EQ(readAll(downloads + "/ab.md"), "first\n\nsecond");
    EXPECT_EQ(refusal("merge_files",
                      {{"sourcePaths", {at("a.md"), at("c.markdown")}}, {"destination", at("x.md")}}),
              "Source files must share one extension.");
    // ab.md is left over from the merge above. merge_files refuses an existing destination
    // outright, where convert_file asks for confirmation.
    EXPECT_EQ(refusal("merge_files", {{"sourcePaths", {at("a.md")}}, {"destination", at("ab.md")}}),
              "Destination already exists: " + downloads + "/ab.md");
    Json many = Json::array();
    for (int i = 0; i < 21; ++i) many.push_back(at("a.md"));
    EXPECT_EQ(refusal("merge_files", {{"sourcePaths", many}, {"destination", at("m.md")}}),
              QString::fromUtf8(
                  "Missing required \"sourcePaths\" (1\u201320 files) and \"destinationPath\" arguments."));

    // Both inputs hold 250 numbered items, so the part boundaries can be read from the contents:
    // at 100 to a part they fall into 100, 100 and 50.
    QByteArray text, table = "h1,h2\n";
    for (int i = 1; i <= 250; ++i) {
        text += "line " + QByteArray::number(i) + "\n";
        table += QByteArray::number(i) + ",x\n";
    }
    writeBytes(downloads + "/notes.txt", text);
    writeBytes(downloads + "/Data.CSV", table);
    const auto split = call("split_file", {{"path", at("notes.txt")}, {"destinationDirectory", at("parts")}});
    ASSERT_TRUE(split.success) << split.message.toStdString();
    EXPECT_EQ(split.message, "Split " + downloads + "/notes.txt into 3 files");
    EXPECT_EQ(readAll(downloads + "/parts/notes_003.txt").count('\n'), 49);
    const auto csvSplit =
        call("split_file", {{"path", at("Data.CSV")}, {"destinationDirectory", at("parts")}});
    ASSERT_TRUE(csvSplit.success) << csvSplit.message.toStdString();
    // The header is repeated on top of the second part and does not count towards the 100 rows, so
    // the data resumes at row 101. The part's extension is in lower case although the source is
    // Data.CSV.
    EXPECT_TRUE(readAll(downloads + "/parts/Data_002.csv").startsWith("h1,h2\n101,x"));
    EXPECT_EQ(call("split_file", {{"path", at("notes.txt")}, {"destinationDirectory", at("parts")}}).message,
              "Destination already exists: " + downloads + "/parts/notes_001.txt");
    writeBytes(downloads + "/empty.txt", "");
    // An empty source still yields one part, itself empty, rather than no files.
    ASSERT_TRUE(call("split_file", {{"path", at("empty.txt")}, {"destinationDirectory", at("e")}}).success);
    EXPECT_EQ(readAll(downloads + "/e/empty_001.txt"), "");
}

TEST(ValidateFileTest, VerdictsByExtension) {
    // check judges the bytes it is given, so these paths need not exist. The extension picks the
    // format, whatever its case. Empty JSON fails but empty CSV passes; a trailing blank line
    // fails because it is a row of one cell among rows of two. An extension without a check is
    // reported as unknown and not valid. The webp bytes carry an explicit length of 16 because
    // they contain NULs.
    const std::tuple<const char*, QByteArray, const char*, bool, const char*> cases[] = {
        {"/a/data.json", "", "json", false, "The file is not valid JSON."},
        {"/a/data.json", "\xEF\xBB\xBF{\"a\": 1}", "json", true, ""},
        {"/a/data.csv", "", "csv", true, ""},
        {"/a/data.csv", "a,b\n1,2\n\n", "csv", false, "Rows do not share one column count."},
        {"/a/data.csv", "a,b\n\"1,x\",\"2\ny\"", "csv", true, ""},
        {"/a/photo.jpg", "\xFF\xD8\xFF\xE0", "jpeg", true, ""},
        {"/a/photo.jpg", "\xFF\xD8\xE0", "jpeg", false, "The file is not a jpeg file."},
        {"/a/image.png", "\x89P", "png", false, "The file is not a png file."},
        {"/a/pic.webp", QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "webp", true, ""},
        {"/a/notes.MD", "caf\xC3\xA9", "md", true, ""},
        {"/a/notes.MD", "caf\xE9", "md", false, "The file is not readable text."},
        {"/a/doc.pdf", "%PDF-1.7", "pdf", true, ""},
        {"/a/book.xlsx", "not a zip", "xlsx", false, "The file is not a zip archive."},
        {"/a/archive.zip", "PK", "unknown", false, "Format was not checked."},
        {"/a/README", "x", "unknown", false, "Format was not checked."},
    };
    for (const auto& [path, bytes, format, valid, problem] : cases) {
        const auto r = ValidateFileTool::check(path, bytes);
        EXPECT_EQ(r.format, format) << path;
        EXPECT_EQ(r.valid, valid) << path << " " << bytes.toStdString();
        EXPECT_EQ(r.problems.join(' '), problem) << path;
    }
}

TEST_F(ConvertToolsTest, ValidateAWorkbook) {
    writeBytes(downloads + "/t.csv", "a,b\n");
    ASSERT_TRUE(call("convert_file",
                     {{"source", at("t.csv")}, {"destination", at("t.xlsx")}, {"targetFormat", "xlsx"}})
                    .success);
    const auto v = call("validate_file", {{"path", at("t.xlsx")}});
    EXPECT_EQ(v.message, "xlsx valid. No problems.");
}

TEST_F(ConvertToolsTest, ImagesAndPreviews) {
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(downloads + "/photo.JPG", "jpeg"));
    ASSERT_TRUE(image.save(downloads + "/big.png", "png"));
    const auto read = call("read_image", {{"path", at("photo.JPG")}});
    ASSERT_TRUE(read.success) << read.message.toStdString();
    EXPECT_EQ(read.data["mediaType"], "image/jpeg");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(read.data["imageBase64"].get<std::string>())),
              readAll(downloads + "/photo.JPG"));
    // A name made of a dot and letters has no extension, so it does not count as a PNG.
    writeBytes(downloads + "/.png", "x");
    EXPECT_EQ(refusal("read_image", {{"path", at(".png")}}),
              "Path is not a png, jpg, jpeg, gif, or webp image: " + downloads + "/.png");
    // 8 * 1048576 = 8388608 bytes is the largest size accepted; one byte more is refused. The
    // filler is not a real PNG, so acceptance here rests on name and size, not on decoding.
    writeBytes(downloads + "/exact.png", QByteArray(8 * 1048576, 'p'));
    writeBytes(downloads + "/over.png", QByteArray(8 * 1048576 + 1, 'p'));
    EXPECT_EQ(refusal("read_image", {{"path", at("exact.png")}}), "<none>");
    EXPECT_EQ(refusal("read_image", {{"path", at("over.png")}}), "File is too large to read as an image.");
    // The target is the photo that was read successfully above, so it is the link itself that is
    // refused.
    QFile::link(downloads + "/photo.JPG", downloads + "/link.jpg");
    EXPECT_EQ(refusal("read_image", {{"path", at("link.jpg")}}),
              "Path is not a file: " + downloads + "/link.jpg");

    const auto preview = call("preview_file", {{"path", at("big.png")}});
    ASSERT_TRUE(preview.success) << preview.message.toStdString();
    const QImage thumb = QImage::fromData(
        QByteArray::fromBase64(QByteArray::fromStdString(preview.data["imageBase64"].get<std::string>())),
        "jpeg");
    // The longer side goes from 2000 to 1280, a factor of 0.64, and the shorter follows from 1000
    // to 640. The preview is a JPEG even though the source is a PNG.
    EXPECT_EQ(thumb.size(), QSize(1280, 640));
    writeBytes(downloads + "/notes.md", "x");
    EXPECT_EQ(refusal("preview_file", {{"path", at("notes.md")}}), "Use read_file_preview for plain text.");
    writeBytes(downloads + "/data.csv", "a,b\n");
    EXPECT_EQ(call("preview_file", {{"path", at("data.csv")}}).message,
              ".csv 4 bytes. No preview is available for this file.");
    writeBytes(downloads + "/broken.pdf", "%PDF-not really");
    EXPECT_EQ(call("preview_file", {{"path", at("broken.pdf")}}).message, "Could not preview that file.");

    // An Office document's own thumbnail, kept in its package.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    // The buffer writes straight into png, so the bytes are complete for writeZip without closing
    // it.
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    picture.save(&pngBuffer, "png");
    writeBytes(downloads + "/report.docx", *archive_codec::writeZip({{"[Content_Types].xml", "<Types/>"},
                                                                     {"word/document.xml", "<document/>"},
                                                                     {"docProps/thumbnail.png", png}}));
    const auto office = call("preview_file", {{"path", at("report.docx")}});
    ASSERT_TRUE(office.success) << office.message.toStdString();
    // 400 by 300 already fits the limit, so the picture must keep its size and not be enlarged.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(
                                   QByteArray::fromStdString(office.data["imageBase64"].get<std::string>())),
                               "jpeg")
                  .size(),
              QSize(400, 300));
}

// A thumbnailer that never finishes until the test lets it: the tool answers at its limit.
class HeldThumbnailer final : public Thumbnailer {
  public:
    // Starts without permits, so thumbnail blocks until the test releases some. It is mutable
    // because thumbnail is const while acquire changes the semaphore.
    mutable QSemaphore release;
    // The deadline is ignored, so the tool has to give up by its own clock.
    Thumbnail thumbnail(const QByteArray&, const QString&, QDeadlineTimer) const override {
        release.acquire();
        return {QByteArray("late")};
    }
};

// Abandoned decodes stay on the previews' own pool: more time-outs than the global pool has
// threads still leave it free for everything else.
TEST_F(ConvertToolsTest, APreviewPastItsLimitIsAbandonedOnThePreviewsOwnPool) {
    auto held = std::make_shared<HeldThumbnailer>();
    PreviewFileTool tool([&] { return writes->saved(); }, held);
    writeBytes(downloads + "/slow.png", "png");
    // The limit is static, shared by all instances of the tool, and is therefore set back to 15
    // seconds after the loop.
    PreviewFileTool::setTimeoutForTesting(50);
    // With 8 global threads this makes 9 calls: if each abandoned decode held a global thread,
    // none would be left.
    const int calls = QThreadPool::globalInstance()->maxThreadCount() + 1;
    for (int i = 0; i < calls; ++i)
        EXPECT_EQ(runSync(tool.execute(Json{{"path", at("slow.png")}})),
                  AgentToolResult::failure("Preview timed out."))
            << i;
    PreviewFileTool::setTimeoutForTesting(15'000);
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    EXPECT_LE(PreviewFileTool::thumbnailPool().activeThreadCount(), 2);
    // The global pool still runs other work (a guard of seconds, only against a hang).
    auto other = QtConcurrent::run([] { return 7; });
    QDeadlineTimer guard(5000);
    while (!other.isFinished() && !guard.hasExpired()) QThread::msleep(5);
    EXPECT_TRUE(other.isFinished());
    // One permit per call lets every decode through, whether it is already blocked or still
    // queued. The order matters: waitForDone would hang without the permits, and it makes sure no
    // decode outlives the test.
    held->release.release(calls);
    PreviewFileTool::thumbnailPool().waitForDone();
}

// A JPEG with an APP1 EXIF block in big-endian order: Make, Model, DateTime and a GPS directory.
QByteArray exifJpeg(bool withGps, bool cutLastEntry) {
    QByteArray tiff = "MM";
    const auto u16 = [](QByteArray& b, quint32 v) { b.append(char(v >> 8)).append(char(v)); };
    const auto u32 = [](QByteArray& b, quint32 v) {
        b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    u16(tiff, 42);
    u32(tiff, 8);
    const int entries = withGps ? 4 : 3;
    // Offsets count from the MM mark: 8 bytes of header, 2 for the entry count, 12 per entry and 4
    // for the link to a next directory. With GPS that is 8 + 2 + 48 + 4 = 62, without it 50. The
    // entry count must match the entries written below, or every offset is off.
    const quint32 dataStart = 8 + 2 + 12 * entries + 4;
    QByteArray data;
    // Writes the entry into dir and the text with its closing NUL into data. Canon takes 6 bytes
    // at 62, so the model starts at 68. TIFF keeps values of up to 4 bytes in the entry itself, so
    // this helper suits only texts longer than 3 characters.
    const auto text = [&](quint32 tag, const QByteArray& value, QByteArray& dir) {
        u16(dir, tag);
        u16(dir, 2);
        u32(dir, quint32(value.size() + 1));
        u32(dir, dataStart + quint32(data.size()));
        data += value + '\0';
    };
    QByteArray dir;
    u16(dir, quint16(entries));
    text(271, "Canon", dir);
    text(272, "EOS 80D", dir);
    text(306, "2021:06:01 12:00:00", dir);
    quint32 gpsAt = 0;
    if (withGps) {
        u16(dir, 34853);
        u16(dir, 4);
        u32(dir, 1);
        // Remembers where the offset field sits in dir, because the GPS directory goes behind the
        // texts and its place is computed from their total length.
        gpsAt = quint32(dir.size());  // patched below
        u32(dir, 0);
    }
    u32(dir, 0);
    QByteArray gps;
    if (withGps) {
        // The three texts take 6 + 8 + 20 = 34 bytes, which puts the GPS directory at 62 + 34 = 96
        // and its three fractions at 96 + 18 = 114.
        const quint32 gpsOffset = dataStart + quint32(data.size());
        dir[gpsAt] = char(gpsOffset >> 24);
        dir[gpsAt + 1] = char(gpsOffset >> 16);
        dir[gpsAt + 2] = char(gpsOffset >> 8);
        dir[gpsAt + 3] = char(gpsOffset);
        const quint32 rationals = gpsOffset + 2 + 12 + 4;
        u16(gps, 1);
        u16(gps, 2);  // latitude without its reference
        u16(gps, 5);
        u32(gps, 3);
        u32(gps, rationals);
        u32(gps, 0);
        for (quint32 v : {37u, 1u, 46u, 1u, 3012u, 100u}) u32(gps, v);
    }
    tiff += dir + data + gps;
    // Cuts at byte 40, 6 bytes into the third entry. The first two entries remain whole, but their
    // texts would start at 62 and 68, past the end, so a parser has to check offsets as well as
    // entries.
    if (cutLastEntry) tiff.truncate(8 + 2 + 12 * 2 + 6);
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += "\xFF\xE1";
    // A JPEG segment's length includes its own two bytes.
    u16(jpeg, quint32(app1.size() + 2));
    jpeg += app1;
    jpeg += QByteArray("\xFF\xDA\x00\x02", 4);
    return jpeg;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    // A chunk is a big-endian length, type, data and checksum. The checksum is left as zeros, so
    // the expectations below rely on a parser that does not verify it.
    QByteArray out;
    const quint32 n = quint32(data.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + type + data + QByteArray(4, '\0');
}

TEST(MetadataTest, ParsersReadWhatFitsAndStopQuietly) {
    const auto full = ExtractFileMetadataTool::jpeg(exifJpeg(true, false));
    EXPECT_EQ(full, (MetadataMap{{"make", "Canon"},
                                 {"model", "EOS 80D"},
                                 {"dateTime", "2021:06:01 12:00:00"},
                                 {"gpsLatitude", "37/1 46/1 3012/100"}}));
    // A block cut inside its directory: the texts behind the cut and the GPS directory are not read.
    EXPECT_EQ(ExtractFileMetadataTool::jpeg(exifJpeg(true, true)), MetadataMap{});
    EXPECT_EQ(ExtractFileMetadataTool::jpeg(QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6)), MetadataMap{});
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Lengths are explicit because a NUL separates keyword from text. The iTXt chunk must be
    // passed over without losing the tEXt after it, whose byte E9 is read as Latin-1.
    png += pngChunk("tEXt", QByteArray("Author\0Ann", 10));
    png += pngChunk("iTXt", QByteArray("Skip\0\0\0\0\0x", 10));
    png += pngChunk("tEXt", QByteArray("Comment\0caf\xe9", 12));
    // Announces 4096 bytes of data with none following; the entries found before it must still be
    // returned.
    png += QByteArray("\x00\x00\x10\x00tEXt", 8);  // runs past the end
    EXPECT_EQ(ExtractFileMetadataTool::png(png),
              (MetadataMap{{"Author", "Ann"}, {"Comment", QString::fromUtf8("caf\xc3\xa9")}}));
    EXPECT_EQ(ExtractFileMetadataTool::png(exifJpeg(false, false)), MetadataMap{});
}

TEST_F(ConvertToolsTest, OfficeCorePropertiesAndEmptyAnswers) {
    const QByteArray core =
        "<cp:coreProperties><dc:title></dc:title><dc:creator>Ann Lee</dc:creator>"
        "<dcterms:created xsi:type=\"x\">2024-01-02T03:04:05Z</dcterms:created></cp:coreProperties>";
    // The empty title is left out of the answer, and the attribute on the created element must not
    // hide its text.
    writeBytes(downloads + "/report.docx", *archive_codec::writeZip({{"docProps/core.xml", core}}));
    EXPECT_EQ(call("extract_file_metadata", {{"path", at("report.docx")}}).message,
              "creator: Ann Lee\ncreated: 2024-01-02T03:04:05Z");
    // PNG bytes under a .jpg name: the mismatch gives an answer without metadata, not an error.
    writeBytes(downloads + "/fake.jpg", "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(call("extract_file_metadata", {{"path", at("fake.jpg")}}).message,
              "No embedded metadata was found.");
    writeBytes(downloads + "/slides.pptx", "x");
    EXPECT_EQ(call("extract_file_metadata", {{"path", at("slides.pptx")}}).data["metadata"], Json::object());
}

}  // namespace convert_tools_test
