#pragma once
// The feature introductions' pictures, drawn rather than shipped: each artwork a caller names
// ("assets/webps/library_intro_peaks.webp") is a small scene painted in the theme's colours, so it
// reads alike in light and dark and at any scale.

#include <QString>

class QPainter;
class QRectF;

namespace tovik::core {
struct ThemeData;
}

namespace tovik::ui {

// Paints the scene named by `assetPath` (its file's stem) into `card`, a portrait card of the
// introduction (118 x 144 at scale 1); false, and nothing painted, for a name it does not know.
bool paintIntroArtwork(QPainter& p, const QRectF& card, const QString& assetPath,
                       const core::ThemeData& theme);

// Whether `assetPath` names one of the drawn scenes.
bool hasIntroArtwork(const QString& assetPath);

}  // namespace tovik::ui
