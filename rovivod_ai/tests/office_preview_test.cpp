// The first page of Office documents without a thumbnail of their own, drawn from their text (this
// needs the GUI application's fonts, hence a binary of its own).
#include "rovivod_ai/src/data/documents/office_preview.h"
#include "rovivod_ai/src/data/documents/qt_thumbnailer.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace tovik::rovivod_ai;

namespace {

QByteArray package(const QList<std::pair<QString, QByteArray>>& parts) {
    return *archive_codec::writeZip(parts);
}

// Dark pixels in the band of rows, so drawn text shows where it was drawn.
int inkIn(const QImage& image, int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++ink;
    return ink;
}

}  // namespace

TEST(OfficePreviewTest, FirstPageTextOfEachKind) {
    const QByteArray docx = package(
        {{"word/document.xml",
          "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Quarterly "
          "</w:t></w:r><w:r><w:t>report</w:t></w:r>"
          "</w:p><w:p/><w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p></w:body>"
          "</w:document>"}});
    EXPECT_EQ(office_preview::firstPageText(docx, ".docx"),
              (QStringList{"Quarterly report", "", "a    b", "c"}));
    const QByteArray pptx =
        package({{"ppt/slides/slide1.xml",
                  "<p:sld xmlns:p=\"p\" xmlns:a=\"a\"><a:p><a:r><a:t>Title</a:t></a:r></a:p>"
                  "<a:p><a:r><a:t>Point</a:t></a:r></a:p></p:sld>"}});
    EXPECT_EQ(office_preview::firstPageText(pptx, ".pptx"), (QStringList{"Title", "Point"}));
    const QByteArray xlsx = package(
        {{"xl/workbook.xml",
          "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Q1\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml",
          "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>x</t></is></c><c><v>2</v></c></row>"
          "</sheetData></worksheet>"}});
    EXPECT_EQ(office_preview::firstPageText(xlsx, ".xlsx"), (QStringList{"Q1", "", "x   2"}));
    EXPECT_FALSE(office_preview::firstPageText(pptx, ".docx"));  // no document part
    EXPECT_FALSE(office_preview::firstPageText("not a zip", ".xlsx"));
}

TEST(OfficePreviewTest, ThumbnailerDrawsTheTextWhenThereIsNoThumbnail) {
    const QByteArray docx =
        package({{"word/document.xml",
                  "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Hello preview</w:t></w:r>"
                  "</w:p></w:body></w:document>"}});
    const auto jpeg = QtThumbnailer().thumbnail(docx, ".docx", QDeadlineTimer(15000)).jpeg;
    ASSERT_TRUE(jpeg);
    const QImage page = QImage::fromData(*jpeg, "jpeg");
    EXPECT_EQ(page.size(), QSize(905, 1280));
    EXPECT_GT(inkIn(page, 60, 110), 50);   // the first line, at the top margin
    EXPECT_EQ(inkIn(page, 400, 1280), 0);  // and nothing below it
    // Slides are drawn landscape; many lines stop at the page's end.
    QByteArray many = "<p:sld xmlns:p=\"p\" xmlns:a=\"a\">";
    for (int i = 0; i < 60; ++i)
        many += "<a:p><a:r><a:t>line " + QByteArray::number(i) + "</a:t></a:r></a:p>";
    const QImage slide = office_preview::drawnPage(
        *office_preview::firstPageText(package({{"ppt/slides/slide1.xml", many + "</p:sld>"}}), ".pptx"),
        true);
    EXPECT_EQ(slide.size(), QSize(1280, 720));
    EXPECT_EQ(inkIn(slide, 690, 720), 0);  // the bottom margin stays blank
    EXPECT_FALSE(QtThumbnailer().thumbnail("PK but not really", ".pptx", QDeadlineTimer(15000)).jpeg);
}
