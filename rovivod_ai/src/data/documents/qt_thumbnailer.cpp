#include "rovivod_ai/src/data/documents/qt_thumbnailer.h"

#include "rovivod_ai/src/data/documents/loaded_pdf.h"
#include "rovivod_ai/src/data/documents/office_preview.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPdfDocument>

namespace tovik::rovivod_ai {

namespace {

constexpr int kLongSide = 1280;
constexpr int kQuality = 75;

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
    if (!writer.write(scaled.convertToFormat(QImage::Format_RGB888))) return std::nullopt;
    return out;
}

}  // namespace

std::optional<QByteArray> QtThumbnailer::thumbnail(const QByteArray& bytes, const QString& extension) const {
    if (extension == u".docx" || extension == u".xlsx" || extension == u".pptx") {
        if (const auto image = office_preview::embeddedThumbnail(bytes)) return jpeg(*image);
        // Drawing text takes the GUI application's fonts.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
        const auto lines = office_preview::firstPageText(bytes, extension);
        if (!lines) return std::nullopt;
        return jpeg(office_preview::drawnPage(*lines, extension == u".pptx"));
    }
    if (extension == u".pdf") {
        LoadedPdf pdf(bytes);
        QPdfDocument& document = pdf.document();
        if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) return std::nullopt;
        const QSizeF points = document.pagePointSize(0);
        if (points.isEmpty()) return std::nullopt;
        const QSize size = points.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio).toSize();
        return jpeg(document.render(0, size));
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoded at most at the thumbnail's size, so a huge image never takes its full memory.
    const QSize full = reader.size();
    if (!full.isValid() || qint64(full.width()) * full.height() > 400'000'000) return std::nullopt;
    if (std::max(full.width(), full.height()) > kLongSide)
        reader.setScaledSize(full.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio));
    return jpeg(reader.read());
}

}  // namespace tovik::rovivod_ai
