#pragma once
// The room-redesign vocabularies built into the application: kinds of space, room types,
// studio styles, colour palettes and the catalogue of 120 inspiration pictures.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace tovik::gpt_design {

enum class DesignCategory { interior, exterior, garden };

QList<DesignCategory> allCategories();
QString nameOf(DesignCategory c);   // "interior", "exterior", "garden" (sent as "house_area")
QString labelOf(DesignCategory c);  // "Interior Design", ...
QColor accentOf(DesignCategory c);
QStringList roomTypesOf(DesignCategory c);
// "internal" or "interior" gives interior, else "garden" gives garden, else exterior.
DesignCategory categoryFromText(const QString& text);

struct RoomThemeEntity {
    QString name, imageAsset;
};
const QList<RoomThemeEntity>& roomThemes();

struct ColorPaletteEntity {
    QString name, description;
    QColor primaryColor, secondaryColor;
    QString imageAsset;
    bool operator==(const ColorPaletteEntity&) const = default;
};
const QList<ColorPaletteEntity>& colorPalettes();
// The palette name with blanks as "-", lower-cased.
QString paletteWireOf(const QString& name);

struct InspirationItemEntity {
    QString id, title, style, imageUrl, category, roomType;
    bool operator==(const InspirationItemEntity&) const = default;
};
const QStringList& inspirationStyles();
// The 120 pictures under `assetBase` ("<site>/assets/img"), interior, exterior, then garden.
QList<InspirationItemEntity> generateDefaultInspirations(const QString& assetBase);
// The items shown for a category text and room type (the built-in catalogue when `source` is empty).
QList<InspirationItemEntity> filterInspirations(const QList<InspirationItemEntity>& source, const QString& assetBase,
                                                const QString& category, const QString& roomType);

}  // namespace tovik::gpt_design
