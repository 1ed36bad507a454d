/*
 * Supplies the two sources of a first-page picture for the zipped Office formats and the page
 * drawing for the second. A caller asks for the package's own thumbnail first; failing that, it
 * takes the first page's lines as text and hands them to the drawing function, which needs no
 * package. Parts are found by fixed names inside the ZIP, and sheets go through the spreadsheet
 * reader. A missing or unreadable source comes back as an empty optional, not as an exception.
 */
#include "rovivod_ai/src/data/documents/office_preview.h"

#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QXmlStreamReader>

namespace tovik::rovivod_ai::office_preview {

namespace {

// Handed to zipEntry for the thumbnail, document and slide parts; the .xlsx branch is held by the
// spreadsheet reader's own limits instead.
constexpr qint64 kPartLimit = 8 * 1'048'576;
// More than a page holds; the drawing cuts at the page's end.
constexpr int kLines = 80;
constexpr int kLineCharacters = 400;

// Paragraph texts of a WordprocessingML or DrawingML part: `paragraph` and `text` are the local
// names of the paragraph and text-run elements.
QStringList paragraphs(const QByteArray& xml, QStringView paragraph, QStringView text) {
    // An empty paragraph still adds an empty line, which keeps the vertical spacing. Malformed XML
    // ends the loop and the lines gathered so far are returned.
    QStringList out;
    QString current;
    bool open = false;
    QXmlStreamReader r(xml);
    while (!r.atEnd() && out.size() < kLines) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == paragraph) {
                open = true;
                current.clear();
            } else if (r.name() == text) {
                current += r.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (r.name() == u"tab") {
                current += u"    ";
            } else if (r.name() == u"br") {
                // A break closes the current line but not the paragraph: "a", break, "b" gives "a"
                // here and "b" at the paragraph's end.
                out.append(current.left(kLineCharacters));
                current.clear();
            }
        } else if (r.isEndElement() && r.name() == paragraph && open) {
            out.append(current.left(kLineCharacters));
            open = false;
        }
    }
    return out;
}

}  // namespace

// Tries each matching entry in package order and returns the first that decodes; an entry that
// fails only moves the search on.
std::optional<QImage> embeddedThumbnail(const QByteArray& package) {
    const auto names = archive_codec::zipEntryNames(package);
    if (!names) return std::nullopt;
    for (const QString& name : *names) {
        if (!name.startsWith(QStringLiteral("docProps/thumbnail."), Qt::CaseInsensitive)) continue;
        auto bytes = archive_codec::zipEntry(package, name, kPartLimit);
        if (!bytes) continue;
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size is asked for before read(), so the pixel limit holds before the picture is
        // decoded. The product is taken in 64 bits because two large int sides could overflow.
        const QSize size = reader.size();
        // Windows metafiles (.wmf, .emf), which some programs keep here, are not read by Qt.
        if (!size.isValid() || qint64(size.width()) * size.height() > 64'000'000) continue;
        const QImage image = reader.read();
        if (!image.isNull()) return image;
    }
    return std::nullopt;
}

std::optional<QStringList> firstPageText(const QByteArray& package, const QString& extension) {
    if (extension == u".docx") {
        const auto xml = archive_codec::zipEntry(package, QStringLiteral("word/document.xml"), kPartLimit);
        if (!xml) return std::nullopt;
        return paragraphs(*xml, u"p", u"t");
    }
    if (extension == u".pptx") {
        const auto xml =
            archive_codec::zipEntry(package, QStringLiteral("ppt/slides/slide1.xml"), kPartLimit);
        if (!xml) return std::nullopt;
        return paragraphs(*xml, u"p", u"t");
    }
    if (extension == u".xlsx") {
        try {
            const auto sheets = XlsxSpreadsheetReader().read(package);
            // A workbook without sheets gives an empty list, not none, so the caller draws a blank
            // page.
            if (sheets.empty()) return QStringList();
            // The sheet's name and a blank line count towards kLines, which leaves room for 78
            // rows.
            QStringList out{sheets.front().name, QString()};
            for (const auto& row : sheets.front().rows) {
                if (out.size() >= kLines) break;
                QStringList cells;
                for (const auto& cell : row) cells.append(ReadFileTool::cellText(cell));
                out.append(cells.join(QStringLiteral("   ")).left(kLineCharacters));
            }
            return out;
        } catch (const DocumentError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QImage drawnPage(const QStringList& lines, bool landscape) {
    // The longer side is 1280 both ways, the thumbnailer's own limit, so a drawn page is not
    // scaled again.
    const QSize size = landscape ? QSize(1280, 720) : QSize(905, 1280);
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font;
    font.setPixelSize(landscape ? 30 : 20);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QFontMetrics metrics(font);
    const int margin = landscape ? 64 : 72;
    const int width = size.width() - 2 * margin;
    // drawText takes y as the baseline, hence the ascent here and the descent in the check below.
    // A landscape page stops before a line whose descent would pass 720 - 64 = 656.
    int y = margin + metrics.ascent();
    for (const QString& line : lines) {
        if (y + metrics.descent() > size.height() - margin) break;
        painter.drawText(margin, y, metrics.elidedText(line, Qt::ElideRight, width));
        y += metrics.lineSpacing();
    }
    return page;
}

}  // namespace tovik::rovivod_ai::office_preview
