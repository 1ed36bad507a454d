#pragma once
// The image-improvement tools and their options: labels for the screens, fixed wire words for
// the requests. Nothing here does I/O.
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tovik::gpt_improve {

enum class ImproveToolType { removeBackground, improveQuality, blurBackground, aiEdit, createImage };
enum class BgRemovalMode { general, transparent, color };
enum class QualityEnhanceMode { general, people, digitalArt };
enum class BlurCategory { general, product };
enum class BlurLevel { low, medium, high };
enum class BlurStyle { regular, lens };

QList<ImproveToolType> allTools();
QString actionCodeOf(ImproveToolType tool);
QString labelOf(ImproveToolType tool);
QString endpointOf(ImproveToolType tool);
bool takesImage(ImproveToolType tool);
// "1".."5" exactly; every other text, and none, gives removeBackground.
ImproveToolType toolFromActionCode(const std::optional<QString>& code);

template <typename E>
QList<E> allValues();
template <>
QList<BgRemovalMode> allValues<BgRemovalMode>();
template <>
QList<QualityEnhanceMode> allValues<QualityEnhanceMode>();
template <>
QList<BlurCategory> allValues<BlurCategory>();
template <>
QList<BlurLevel> allValues<BlurLevel>();
template <>
QList<BlurStyle> allValues<BlurStyle>();

QString labelOf(BgRemovalMode v);
QString labelOf(QualityEnhanceMode v);
QString labelOf(BlurCategory v);
QString labelOf(BlurLevel v);
QString labelOf(BlurStyle v);
QString wireOf(BgRemovalMode v);
QString wireOf(QualityEnhanceMode v);
QString wireOf(BlurCategory v);
QString wireOf(BlurLevel v);
QString wireOf(BlurStyle v);

// "2" for a colour fill, "1" otherwise.
QString colorTypeOf(BgRemovalMode v);
// "#RRGGBB" in upper case, without alpha.
QString colorText(const QColor& c);
QString decompressText(bool on);
// The eight fill colours, the default first.
const QList<QColor>& fillColors();
QColor defaultFillColor();

}  // namespace tovik::gpt_improve
