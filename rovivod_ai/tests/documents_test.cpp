/*
 * Checks how read_file turns PDFs and workbooks into text, and how the workbook reader limits the
 * memory a small package can claim. DocumentsTest sets up a temporary home with a granted
 * Documents folder and registers the file tools with the real readers, so a test saves a file and
 * compares the text that comes back. PDFs are assembled from objects, and ordinary workbooks come
 * from libxlsxwriter. The reader tests skip the tool and feed hand-written XML parts to
 * XlsxSpreadsheetReader.
 */
#include "rovivod_ai/src/data/documents/qt_pdf_text_reader.h"
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/pdf_file.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

using namespace tovik::rovivod_ai;
using tovik::Json;
using tovik::test::runSync;

namespace {

// A PDF with one line of text per page (empty texts give a page without text), offsets computed.
QByteArray makePdf(const QStringList& pageTexts) {
    // Objects refer to each other by their place in this list, counted from 1: catalog, page tree,
    // font, then a page and its content stream in turn. Three pages are objects 4, 6 and 8 with
    // streams 5, 7 and 9, so inserting an object earlier means moving firstPage.
    QList<QByteArray> objects;
    const int n = int(pageTexts.size());
    const int firstPage = 4;
    QByteArray kids;
    for (int i = 0; i < n; ++i) kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < n; ++i) {
        objects
            << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents " +
                   QByteArray::number(firstPage + 2 * i + 1) + " 0 R >>";
        // The text goes unescaped into a PDF string literal, so it must not contain backslashes or
        // unbalanced parentheses.
        const QByteArray stream = pageTexts[i].isEmpty()
                                      ? QByteArray()
                                      : "BT /F1 12 Tf 72 720 Td (" + pageTexts[i].toLatin1() + ") Tj ET";
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
                       "\nendstream";
    }
    return tovik::test::pdfOfObjects(objects);
}

// Member order matters: home is built from root, docs and homeEnv from home, and the grant store
// from fixture. The canonical path removes links in the temporary folder's own path, so that paths
// compare equal later.
struct DocumentsTest : ::testing::Test {
    QTemporaryDir root;
    QString home = QDir(root.path()).canonicalPath() + "/home";
    QString docs = home + "/Documents";
    test::ScopedEnv homeEnv{"HOME", home.toUtf8()};
    test::StoreFixture fixture;
    std::shared_ptr<AppFolderReadGrantStore> reads = std::make_shared<AppFolderReadGrantStore>(fixture.store);
    AgentToolRegistry registry;

    DocumentsTest() {
        qunsetenv("USERPROFILE");
        // Points the lookup of mounts at a folder that does not exist, so the machine's real
        // mounts play no part. The setting is static, hence the reset in the destructor.
        FolderPath::setMountParentsForTesting({root.path() + "/no-mounts"});
        QDir().mkpath(docs);
        runSync(reads->remember(docs));
        registerFileTools(registry, {reads, std::make_shared<AppFolderWriteGrantStore>(fixture.store),
                                     std::make_shared<QtPdfTextReader>(),
                                     std::make_shared<XlsxSpreadsheetReader>(), nullptr});
    }
    ~DocumentsTest() override { FolderPath::setMountParentsForTesting({}); }

    void save(const QString& name, const QByteArray& bytes) {
        QFile f(docs + "/" + name);
        // A failed assertion here leaves only save, not the calling test. The file is closed on
        // return, so its bytes are on disk before read looks for them.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString read(const QString& name) {
        // The path is relative to the home folder, and only the message is returned, so failures
        // show up as their text.
        return runSync(registry.lookup("read_file")
                           ->execute({{"path", tovik::json::toStdString("Documents/" + name)}}))
            .message;
    }
};

}  // namespace

TEST_F(DocumentsTest, PdfTextPageByPage) {
    save("one.pdf", makePdf({"Only page"}));
    EXPECT_EQ(read("one.pdf"), "Only page");
    save("REPORT.PDF", makePdf({"First", "", "Third"}));
    // A page without text is left out but still counted, so Third stays page 3. The single-page
    // file above gets no page heading at all.
    EXPECT_EQ(read("REPORT.PDF"), "--- Page 1 ---\nFirst\n\n--- Page 3 ---\nThird");
    // Eleven pages is one past the limit of ten, the smallest document that brings up the note.
    QStringList eleven;
    for (int i = 1; i <= 11; ++i) eleven << QString("Text %1").arg(i);
    save("eleven.pdf", makePdf(eleven));
    const QString text = read("eleven.pdf");
    EXPECT_TRUE(text.startsWith("--- Page 1 ---\nText 1\n\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("--- Page 10 ---\nText 10"));
    EXPECT_FALSE(text.contains("Text 11"));
    EXPECT_TRUE(text.endsWith("\n\n[Note: Displaying first 10 of 11 pages]"));
    save("blank.pdf", makePdf({"", ""}));
    EXPECT_EQ(read("blank.pdf"), "[PDF contains no selectable text (scanned or image-only document)]");
    save("empty.pdf", "");
    EXPECT_EQ(read("empty.pdf"), "[PDF file is empty (0 bytes)]");
    save("broken.pdf", "%PDF-1.4 this is not a document");
    // Only the beginning is compared, because the rest depends on the reason given for the
    // failure.
    EXPECT_TRUE(read("broken.pdf").startsWith("[Error reading PDF document: "));
}

TEST_F(DocumentsTest, SpreadsheetAsMarkdownTables) {
    const QByteArray path = QFile::encodeName(docs + "/book.xlsx");
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    worksheet_write_string(sheet, 0, 0, "Name", nullptr);
    worksheet_write_string(sheet, 0, 1, "Value", nullptr);
    // Both characters would break a Markdown table: the pipe would split the cell and the newline
    // would end the row. They are expected as a slash and a space.
    worksheet_write_string(sheet, 1, 0, "a|b\nc", nullptr);
    worksheet_write_number(sheet, 1, 1, 2.5, nullptr);
    worksheet_write_string(sheet, 2, 0, "whole", nullptr);
    worksheet_write_number(sheet, 2, 1, 3, nullptr);
    worksheet_write_boolean(sheet, 3, 0, 1, nullptr);
    lxw_datetime when = {2024, 3, 5, 0, 0, 0};
    // The third column exists only in this row, so the table grows to three columns and the
    // others, header included, are padded with empty cells. The date format matters, as a workbook
    // stores a date as a plain number.
    worksheet_write_datetime(sheet, 3, 2, &when, date);
    workbook_add_worksheet(book, "Empty");
    lxw_worksheet* big = workbook_add_worksheet(book, "Big");
    // Values 0 to 100 make 101 rows. The first 100 are shown: 0 becomes the header and 1 to 99 the
    // body.
    for (int r = 0; r < 101; ++r) worksheet_write_number(big, lxw_row_t(r), 0, r, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const QString text = read("book.xlsx");
    QString expected =
        "### Sheet: Data\n"
        "| Name | Value |  |\n"
        "| --- | --- | --- |\n"
        "| a/b c | 2.5 |  |\n"
        "| whole | 3 |  |\n"
        "| true |  | 2024-03-05T00:00:00.000Z |\n"
        "\n"
        "### Sheet: Empty\n"
        "(Empty sheet)\n"
        "\n"
        "### Sheet: Big\n"
        "| 0 |\n"
        "| --- |\n";
    for (int r = 1; r < 100; ++r) expected += QString("| %1 |\n").arg(r);
    expected += "\n[Note: Showing first 100 of 101 rows in sheet \"Big\"]";
    EXPECT_EQ(text, expected);

    save("old.xls", "\xD0\xCF\x11\xE0 not a zip");
    // Unlike the broken PDF, which is answered with an error text, an unreadable workbook makes
    // the call throw.
    EXPECT_THROW(runSync(registry.lookup("read_file")->execute({{"path", "Documents/old.xls"}})),
                 DocumentError);
}

TEST(SheetTextTest, CellTextForms) {
    EXPECT_EQ(ReadFileTool::cellText(std::nullopt), "");
    // A double keeps its decimal point, so 2.0 stays 2.0. The whole number 3 in the table above
    // prints without one because it is read as an integer.
    EXPECT_EQ(ReadFileTool::cellText(SheetCell(2.0)), "2.0");
    EXPECT_EQ(ReadFileTool::cellText(SheetCell(1e-7)), "1e-7");
    EXPECT_EQ(ReadFileTool::cellText(SheetCell(qint64(42))), "42");
    EXPECT_EQ(ReadFileTool::cellText(SheetCell(QTime(7, 5, 3))), "07:05:03");
    EXPECT_EQ(ReadFileTool::sheetsText({}), "[Excel workbook contains no sheets]");
    EXPECT_EQ(ReadFileTool::truncated(QString(12001, 'x')),
              QString(12000, 'x') + "\n\n[Note: Truncated to 12000 characters]");
}

// Workbooks built part by part, as a producer other than libxlsxwriter might write them.
QByteArray workbook(const QByteArray& sheets, const QByteArray& sheetXml) {
    // The package has a single worksheet part under rId1, so each sheet element passed in must
    // refer to rId1. Several sheets then share that part, which multiplies the cells without
    // adding XML.
    return *archive_codec::writeZip(
        {{"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets>" + sheets + "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetXml + "</sheetData></worksheet>"}});
}

TEST(XlsxReaderTest, OptionalPartsAndTheBudgetOfPlaces) {
    // No shared strings and no styles: a workbook of numbers only.
    const auto numbers = XlsxSpreadsheetReader().read(
        workbook("<sheet name=\"N\" r:id=\"rId1\"/>", "<row r=\"1\"><c><v>7</v></c></row>"));
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].rows[0][0], std::optional<SheetCell>(qint64(7)));

    // A few kilobytes that would lay out 40 sheets of 60 rows 16,384 places wide (1.5 GB).
    QByteArray rows, sheets;
    // XFD is the last column, 16,384, so each row lays out that many places for one value: 60 rows
    // make 983,040 a sheet, and 40 sheets over 39 million.
    for (int i = 1; i <= 60; ++i)
        rows += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"XFD" + QByteArray::number(i) +
                "\"><v>1</v></c></row>";
    for (int i = 0; i < 40; ++i) sheets += "<sheet name=\"s" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    const QByteArray wide = workbook(sheets, rows);
    EXPECT_LT(wide.size(), 8192);
    try {
        XlsxSpreadsheetReader().read(wide);
        ADD_FAILURE() << "read a workbook past its budget";
    } catch (const DocumentError& e) {
        EXPECT_STREQ(e.what(), "xlsx workbook has too many cells");
    }
    // The last row a sheet may have, alone, stays within it.
    const auto tall = XlsxSpreadsheetReader().read(
        workbook("<sheet name=\"T\" r:id=\"rId1\"/>", "<row r=\"1048576\"><c><v>1</v></c></row>"));
    // The 1,048,575 rows before it are present but empty, so the index in rows matches the sheet's
    // row number.
    EXPECT_EQ(tall[0].rows.size(), 1'048'576u);
}

TEST(XlsxReaderTest, EmptyPlacesFollowTheSheetsXml) {
    // True only for the budget error. A successful read or a different DocumentError gives false,
    // so a workbook rejected for another reason does not pass.
    const auto refused = [](const QByteArray& bytes) {
        try {
            XlsxSpreadsheetReader().read(bytes);
        } catch (const DocumentError& e) {
            return std::string(e.what()) == "xlsx workbook has too many cells";
        }
        return false;
    };
    // Five sheets on one part whose only row is the last: 5.2 million places (within the place
    // limit, some 130 MB) from a package of a few hundred bytes.
    QByteArray five;
    for (int i = 0; i < 5; ++i) five += "<sheet name=\"s" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    EXPECT_TRUE(refused(workbook(five, "<row r=\"1048576\"><c><v>1</v></c></row>")));
    // A far cell in each of 70 rows skips 1.1 million places in 2 KB of XML.
    QByteArray far;
    // Each row skips 16,383 places before its cell: 70 * 16,383 = 1,146,810. The rows carry no
    // number and take the next one in turn.
    for (int i = 1; i <= 70; ++i) far += "<row><c r=\"XFD" + QByteArray::number(i) + "\"><v>1</v></c></row>";
    EXPECT_TRUE(refused(workbook("<sheet name=\"F\" r:id=\"rId1\"/>", far)));

    // A sparse sheet whose XML holds its cells: two columns 20 apart over 60,000 rows skip as many
    // places, 1.1 million, and are read.
    QByteArray sparse;
    // Between A and U lie 19 empty places, so 60,000 rows skip 1,140,000, close to the refused
    // sheet above. The difference is the amount of XML behind them, so a fixed limit on skipped
    // places would wrongly refuse this one.
    for (int i = 1; i <= 60'000; ++i) {
        const QByteArray n = QByteArray::number(i);
        sparse += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"U" + n +
                  "\"><v>2</v></c></row>";
    }
    const auto read = XlsxSpreadsheetReader().read(workbook("<sheet name=\"S\" r:id=\"rId1\"/>", sparse));
    ASSERT_EQ(read[0].rows.size(), 60'000u);
    EXPECT_EQ(read[0].rows[59'999].size(), 21u);
    EXPECT_EQ(read[0].rows[59'999][0], std::optional<SheetCell>(qint64(60'000)));
    EXPECT_EQ(read[0].rows[59'999][20], std::optional<SheetCell>(qint64(2)));
    // A skipped place is an empty optional, distinct from a cell holding zero or empty text.
    EXPECT_FALSE(read[0].rows[59'999][1].has_value());
}
