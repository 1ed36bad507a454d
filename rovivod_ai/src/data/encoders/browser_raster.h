// The bytes the screenshot and page-saving operations hand out, made from captured frames: a PNG
// writer for raw RGBA rows, frames stacked into one tall image, a PDF with one frame per page, and
// the screenshot's transport form (WebP when that is smaller, else the PNG). Pure functions; the
// writers fail with BrowserStateError and never answer partial output.
#pragma once

#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace tovik::rovivod_ai::browser_raster {

struct EncodedScreenshot {
    QByteArray bytes;
    QString mimeType;
};

// An 8-bit RGBA PNG: signature, IHDR, one IDAT of the filter-0 rows, IEND. Bytes past
// width x height x 4 are ignored.
QByteArray encodePngFromRgba(const QByteArray& rgba, qint64 width, qint64 height);
// The frames' raw pixels top to bottom, cut to the narrowest frame.
QByteArray stitchRgbaVertical(const QList<BrowserViewportShot>& frames);
// One page per frame, the page as large in points as the frame in pixels; a frame's JPEG is
// embedded as it is, else its pixels flattened on white and deflated.
QByteArray encodePdf(const QList<BrowserViewportShot>& frames);
// WebP (quality 75, effort 6, flattened on white) when it is shorter than the PNG, else the PNG.
EncodedScreenshot encodeScreenshotForTransport(const BrowserViewportShot& shot);
// Lossy WebP of the shot's image, empty when it gives no image.
QByteArray encodeWebp(const BrowserViewportShot& shot, int quality = 75, int method = 6);
// RGBA over white, 3 bytes a pixel.
QByteArray rgbaToRgb(const QByteArray& rgba, qint64 pixels);
// A PNG or JPEG decoded into a frame with raw RGBA rows (the encoded bytes kept as PNG bytes);
// none when they do not decode.
std::optional<BrowserViewportShot> decodeToFrame(const QByteArray& encoded);
// The pixel size a PNG's header states, none for bytes that are not a PNG.
std::optional<QSize> pngSize(const QByteArray& png);

}  // namespace tovik::rovivod_ai::browser_raster
