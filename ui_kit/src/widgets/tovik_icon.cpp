/*
 * Draws icons given either as a font glyph or as an SVG asset path, and answers size and
 * visibility questions about assets. A glyph is painted as text straight onto the target; an asset
 * is rendered to an image for the exact size, pixel ratio and tint, then drawn from there. Where
 * an asset has no usable file, a glyph looked up by its name takes its place. Parsed renderers and
 * finished images are kept in two function-local statics that no lock guards, so calls must not
 * run on several threads at once.
 */
#include "ui_kit/src/widgets/tovik_icon.h"

#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/platform/assets.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <memory>

namespace tovik::ui {

namespace {

// The Material glyph that stands in for an icon asset the build carries no drawing of, by the
// asset's file name: every icon a screen names draws something.
std::optional<char32_t> materialStandIn(const QString& assetPath) {
    // Keys are bare file names without folder or extension and are matched with their case, so a
    // new entry has to be spelled exactly as the file is.
    static const QHash<QString, char32_t> glyphs = {{"astro_compatibility", 0xe87d},
                                                    {"arrow_bend_up_left", 0xe15e},
                                                    {"arrow_clockwise", 0xe5d5},
                                                    {"arrow_square_out", 0xe89e},
                                                    {"astro_gpt", 0xea46},
                                                    {"astro_natal_chart", 0xe87a},
                                                    {"astro_numerology", 0xea5f},
                                                    {"astro_tarot_predictions", 0xe41d},
                                                    {"backIcon", 0xe5c4},
                                                    {"calendar", 0xe935},
                                                    {"camera", 0xe412},
                                                    {"canvas_tool", 0xe3ae},
                                                    {"chart_bar", 0xe26b},
                                                    {"chat_circle", 0xe0cb},
                                                    {"check", 0xe5ca},
                                                    {"clock", 0xe8b5},
                                                    {"cloud_shopping", 0xe8cc},
                                                    {"code", 0xe86f},
                                                    {"create_image", 0xe43e},
                                                    {"cube", 0xe9fe},
                                                    {"database", 0xe1db},
                                                    {"deep_research", 0xe2db},
                                                    {"design_gpt", 0xf10a},
                                                    {"dots_three_vertical", 0xe5d4},
                                                    {"download", 0xf090},
                                                    {"dr_blood", 0xefe4},
                                                    {"dr_gpt", 0xf109},
                                                    {"dr_health", 0xe1d5},
                                                    {"dr_xray", 0xe5fa},
                                                    {"edit_image", 0xe663},
                                                    {"eye", 0xe8f4},
                                                    {"face_gpt", 0xe87c},
                                                    {"facebook", 0xf234},
                                                    {"file", 0xe24d},
                                                    {"file-archive", 0xe149},
                                                    {"file-audio", 0xeb82},
                                                    {"file-code", 0xef54},
                                                    {"file-csv", 0xe265},
                                                    {"file-doc", 0xe873},
                                                    {"file-image", 0xe3f4},
                                                    {"file-pdf", 0xe415},
                                                    {"file-ppt", 0xe41b},
                                                    {"file-txt", 0xf1c6},
                                                    {"file-video", 0xe02c},
                                                    {"file-xls", 0xe3ec},
                                                    {"file-zip", 0xeb2c},
                                                    {"files", 0xe173},
                                                    {"gift", 0xe8f6},
                                                    {"globe", 0xe894},
                                                    {"gptdrive_icon", 0xe2bd},
                                                    {"graduation_cap", 0xe80c},
                                                    {"image", 0xe3f4},
                                                    {"image_to_video", 0xe04a},
                                                    {"imagine_gpt", 0xe43a},
                                                    {"improve_image_gpt", 0xe663},
                                                    {"info_circle", 0xe88e},
                                                    {"inverted_triangle", 0xe3c8},
                                                    {"kids", 0xeb41},
                                                    {"lightbulb", 0xe0f0},
                                                    {"link", 0xe157},
                                                    {"linkedin", 0xeb3f},
                                                    {"list_checks", 0xe6b1},
                                                    {"magnifying_glass", 0xe8b6},
                                                    {"makeup_check", 0xef4e},
                                                    {"mens", 0xe58e},
                                                    {"music_ai", 0xe405},
                                                    {"music_gpt", 0xe030},
                                                    {"music_stem", 0xe03d},
                                                    {"note_text", 0xe873},
                                                    {"oval", 0xe40c},
                                                    {"pause", 0xe034},
                                                    {"pencil_simple", 0xe3c9},
                                                    {"photos", 0xe413},
                                                    {"play", 0xe037},
                                                    {"plug", 0xe63c},
                                                    {"plus", 0xe145},
                                                    {"prompt_lyrics", 0xec0b},
                                                    {"razaravev_code", 0xe86f},
                                                    {"razaravev_create", 0xe148},
                                                    {"razaravev_explore", 0xe87a},
                                                    {"razaravev_history", 0xe889},
                                                    {"razaravev_ideas", 0xe0f0},
                                                    {"razaravev_plus", 0xe145},
                                                    {"razaravev_send", 0xe163},
                                                    {"razaravev_write", 0xe745},
                                                    {"share", 0xe80d},
                                                    {"slim", 0xea16},
                                                    {"sound", 0xe050},
                                                    {"sparkle", 0xe65f},
                                                    {"squares_four_plus", 0xe146},
                                                    {"stack", 0xe53b},
                                                    {"stock_price", 0xe6e1},
                                                    {"stop", 0xe047},
                                                    {"style_gpt", 0xf19e},
                                                    {"text_align_left", 0xe236},
                                                    {"trash", 0xe872},
                                                    {"triangle", 0xe86b},
                                                    {"twitter", 0xe0e6},
                                                    {"whatsapp", 0xe0b7},
                                                    {"womens", 0xe590},
                                                    {"x", 0xe5cd}};
    // Takes the part after the last slash, then cuts it at its first dot: "icons/file-pdf.svg"
    // gives "file-pdf", and "a.b.svg" would give just "a".
    const QString name = assetPath.section(u'/', -1).section(u'.', 0, 0);
    if (const auto it = glyphs.constFind(name); it != glyphs.constEnd()) return *it;
    return std::nullopt;
}

// The image holds logicalSize times dpr pixels and gets its ratio before the painter opens, so the
// glyph is placed in logical units. It is sized by the shorter side in order to fit: 24x16 at
// ratio 2 makes a 48x32 image with a glyph of 16 logical pixels.
QImage glyphRaster(char32_t glyph, const QSize& logicalSize, qreal dpr, const QColor& color) {
    QImage image((QSizeF(logicalSize) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    paint::SmoothPainter p(&image);
    TovikIcon::material(glyph).paint(p, QRectF(QPointF(0, 0), QSizeF(logicalSize)),
                                     std::min(logicalSize.width(), logicalSize.height()), color);
    return image;
}

std::shared_ptr<QSvgRenderer> rendererFor(const QString& assetPath) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    if (auto it = renderers.constFind(assetPath); it != renderers.constEnd()) return *it;
    // An asset that is not there takes its stand-in glyph without Qt's warning about the file.
    const QString file = resolveAsset(assetPath);
    std::shared_ptr<QSvgRenderer> renderer;
    if (QFile::exists(file)) renderer = std::make_shared<QSvgRenderer>(file);
    if (renderer && !renderer->isValid()) renderer.reset();
    // A null result is stored as well, so a missing asset costs one file check and not one per
    // paint. In return, a file that turns up later under the same path is not noticed while the
    // program runs.
    renderers.insert(assetPath, renderer);
    return renderer;
}

}  // namespace

QSizeF svgDefaultSize(const QString& assetPath) {
    const auto r = rendererFor(assetPath);
    if (!r && materialStandIn(assetPath)) return {24, 24};
    return r ? QSizeF(r->defaultSize()) : QSizeF();
}

bool iconAssetDraws(const QString& assetPath) {
    const QImage image = svgRaster(assetPath, QSize(24, 24), 1, QColor(Qt::black));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

QImage svgRaster(const QString& assetPath, const QSize& logicalSize, qreal dpr,
                 const std::optional<QColor>& tint) {
    // Each entry's cost is its byte count, so the limit bounds memory and not the number of icons:
    // a 48x48 image takes 9216 bytes, and about 910 of them fit before older ones are dropped.
    static QCache<QString, QImage> cache(8 * 1024 * 1024);  // bytes
    if (logicalSize.isEmpty()) return {};
    // Everything that changes the pixels has to be in the key, or one variant would be served for
    // another. The trailing "t" tells a fully transparent tint ("0t") from no tint ("0"); opaque
    // red at 24x24 and ratio 2 ends in "|24x24|2|ffff0000t".
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(assetPath)
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(dpr)
                            .arg(tint ? tint->rgba() : 0u, 0, 16)
                            .append(tint ? QStringLiteral("t") : QString());
    if (const QImage* hit = cache.object(key)) return *hit;
    const auto renderer = rendererFor(assetPath);
    if (!renderer) {
        const auto glyph = materialStandIn(assetPath);
        if (!glyph) return {};
        auto* image = new QImage(glyphRaster(*glyph, logicalSize, dpr, tint.value_or(QColor(Qt::black))));
        // The copy is made before the insert because QCache takes ownership and deletes at once an
        // object whose cost is over the limit, as a 1500x1500 image with its 9,000,000 bytes would
        // be. QImage shares its data, so the copy is cheap and outlives the cache entry.
        const QImage result = *image;
        cache.insert(key, image, qMax<qsizetype>(1, image->sizeInBytes()));
        return result;
    }
    const QSize device = (QSizeF(logicalSize) * dpr).toSize();
    auto* image = new QImage(device, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    {
        // The image still has a ratio of 1 here, so both the render and the tint fill work in
        // device pixels. The block ends the painter before the ratio is set and the image is
        // shared with the cache.
        paint::SmoothPainter p(image);
        renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(device)));
        if (tint) {
            // Source-in: every painted pixel takes the colour, keeping its coverage.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image->rect(), *tint);
        }
    }
    // Set only after painting: with the ratio in place earlier, the painter would scale the
    // device-sized rectangles once more and the drawing would run past the image.
    image->setDevicePixelRatio(dpr);
    const QImage result = *image;
    cache.insert(key, image, qMax<qsizetype>(1, image->sizeInBytes()));
    return result;
}

// The icon's own size and colour win over the defaults passed in. It is centred in the box and not
// clipped to it: a size of 24 in a 40x40 box at the origin starts at (8, 8), while a size above 40
// sticks out evenly on all sides.
void TovikIcon::paint(QPainter& painter, const QRectF& box, double defaultSize,
                      const QColor& defaultColor) const {
    if (isNull()) return;
    const double s = size.value_or(defaultSize);
    const QColor c = color.value_or(defaultColor);
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    if (glyph) {
        // The icon font has to be registered before a QFont is made from its family name, or Qt
        // could settle on another font that lacks these glyphs.
        AppFonts::ensureRegistered();
        QFont f(AppFonts::iconFamily());
        // QFont refuses a pixel size of zero or less, so a tiny icon is drawn at 1.
        f.setPixelSize(qMax(1, qRound(s)));
        painter.save();
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(r, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
        painter.restore();
        return;
    }
    // Rasters exist in whole logical pixels only, so a size of 18.5 is rendered and drawn at 19x19
    // from the same top-left corner. Rounding up keeps a fraction from shrinking the icon, and a
    // size of 0 gives an empty raster that draws nothing.
    const QSize logical(qCeil(s), qCeil(s));
    // An asset's own colours are kept; a stand-in glyph for a missing asset has none and takes the
    // colour given (black would vanish on a dark ground).
    const bool ownColors = keepOriginalColors && rendererFor(svgPath);
    // The ratio comes from the device being painted on, so the raster has that device's density.
    // No tint is passed only when a real SVG is to keep its colours.
    const QImage img = svgRaster(svgPath, logical, painter.device()->devicePixelRatioF(),
                                 ownColors ? std::nullopt : std::optional<QColor>(c));
    if (!img.isNull()) painter.drawImage(QRectF(r.topLeft(), QSizeF(logical)), img);
}

}  // namespace tovik::ui

namespace tovik::ui {

QPixmap iconPixmap(const TovikIcon& icon, double size, const QColor& color, qreal devicePixelRatio) {
    const int px = qCeil(size * devicePixelRatio);
    QPixmap pixmap(px, px);
    pixmap.fill(Qt::transparent);
    // Needed before the painter opens: it lets the icon be placed in logical units, and it is the
    // ratio that paint reads back from the device to choose the raster's density.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    paint::SmoothPainter p(&pixmap);
    icon.paint(p, QRectF(0, 0, size, size), size, color);
    return pixmap;
}

}  // namespace tovik::ui
