/*
 * Turns a file's bytes into a JPEG thumbnail, choosing the route by extension, which must be lower
 * case with its dot. Every route ends in one helper that shrinks, flattens and encodes. Older
 * Office files become a PDF first and then re-enter the same method as one. An empty result means
 * no picture; only the conversion step sets the timed-out flag.
 */
#include "rovivod_ai/src/data/documents/qt_thumbnailer.h"

#include "rovivod_ai/src/data/documents/office_pdf_converter.h"
#include "rovivod_ai/src/data/documents/office_preview.h"
#include "rovivod_ai/src/data/documents/pdf_reading.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace tovik::rovivod_ai {

namespace {

constexpr int kLongSide = 1280;
constexpr int kQuality = 75;

// A null image gives none, so callers can pass a failed decode straight in. Larger pictures shrink
// to fit (2560 x 1440 becomes 1280 x 720); smaller ones are never enlarged.
std::optional<QByteArray> jpeg(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const QImage scaled =
        std::max(image.width(), image.height()) > kLongSide
            ? image.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kQuality);
    // JPEG has no alpha: a transparent background (a PDF page as Qt Pdf renders it, a PNG with
    // alpha) goes onto white, not black.
    QImage flat(scaled.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the writer reads flat.
    QPainter(&flat).drawImage(0, 0, scaled);
    if (!writer.write(flat)) return std::nullopt;
    return out;
}

}  // namespace

Thumbnail QtThumbnailer::thumbnail(const QByteArray& bytes, const QString& extension,
                                   QDeadlineTimer deadline) const {
    if (extension == u".docx" || extension == u".xlsx" || extension == u".pptx") {
        // An embedded thumbnail settles the result: if its encoding fails, the text is not tried.
        if (const auto image = office_preview::embeddedThumbnail(bytes)) return {jpeg(*image)};
        // Drawing text takes the GUI application's fonts.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
        const auto lines = office_preview::firstPageText(bytes, extension);
        if (!lines) return {};
        return {jpeg(office_preview::drawnPage(*lines, extension == u".pptx"))};
    }
    if (office_pdf::converts(extension)) {
        const office_pdf::Converted converted = office_pdf::toPdf(bytes, extension, deadline);
        // Kept apart from the plain failure below, so the caller can tell a passed deadline from a
        // file that gave no PDF.
        if (converted.timedOut) return {std::nullopt, true};
        if (!converted.pdf) return {};
        return thumbnail(*converted.pdf, QStringLiteral(".pdf"), deadline);
    }
    if (extension == u".pdf") {
        const PdfReading& reading = loadedPdfReading();
        return reading.firstPage ? Thumbnail{jpeg(reading.firstPage(bytes, kLongSide))} : Thumbnail{};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoded at most at the thumbnail's size, so a huge image never takes its full memory.
    const QSize full = reader.size();
    // A format that cannot tell its size before decoding is refused too, since its cost could not
    // be bounded.
    if (!full.isValid() || qint64(full.width()) * full.height() > 400'000'000) return {};
    if (std::max(full.width(), full.height()) > kLongSide)
        reader.setScaledSize(full.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio));
    return {jpeg(reader.read())};
}

}  // namespace tovik::rovivod_ai
