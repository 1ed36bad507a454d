/*
 * Holds the fixed choices of the redesign feature and builds the inspiration catalogue from them.
 * Categories lead to room types, and each room type is combined with the inspiration styles to
 * give an item with its id, title and picture address. filterInspirations then narrows that
 * catalogue, or a list given by the caller, to what suits a category and room. The theme, palette
 * and style lists are built once on first use and shared by reference.
 */
#include "features/gpt_design/domain/design_catalogue.h"

namespace tovik::gpt_design {

// The order here sets the order of the generated catalogue, and with it which items the fallback
// in filterInspirations shows first.
QList<DesignCategory> allCategories() {
    return {DesignCategory::interior, DesignCategory::exterior, DesignCategory::garden};
}

// Goes to the server and into the catalogue ids, so a change here alters both; labelOf has the
// text with capitals.
QString nameOf(DesignCategory c) {
    switch (c) {
        case DesignCategory::interior: return QStringLiteral("interior");
        case DesignCategory::exterior: return QStringLiteral("exterior");
        case DesignCategory::garden: return QStringLiteral("garden");
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return {};
}

QString labelOf(DesignCategory c) {
    switch (c) {
        case DesignCategory::interior: return QStringLiteral("Interior Design");
        case DesignCategory::exterior: return QStringLiteral("Exterior Design");
        case DesignCategory::garden: return QStringLiteral("Garden Design");
    }
    return {};
}

QColor accentOf(DesignCategory c) {
    switch (c) {
        // Building a QColor from a QRgb ignores the alpha byte, so these six-digit values give
        // opaque colours.
        case DesignCategory::interior: return QColor(QRgb(0xF43F5E));
        case DesignCategory::exterior: return QColor(QRgb(0xF59E0B));
        case DesignCategory::garden: return QColor(QRgb(0x10B981));
    }
    return {};
}

// These texts are also keys: relativePath and filterInspirations compare them exactly, so a
// renamed room must be changed in relativePath too.
QStringList roomTypesOf(DesignCategory c) {
    switch (c) {
        case DesignCategory::interior:
            return {"Living Room", "Dining Room", "Bedroom", "Bathroom", "Office", "Kitchen", "Gaming Room"};
        case DesignCategory::exterior: return {"House", "Villa", "Apartment"};
        case DesignCategory::garden: return {"Zen Garden", "Backyard Oasis", "Patio Lounge", "Terrace", "Greenhouse"};
    }
    return {};
}

// The order of the tests decides mixed texts: "Interior garden" gives interior. Empty or unknown
// text ends as exterior.
DesignCategory categoryFromText(const QString& text) {
    const QString t = text.toLower();
    if (t.contains(QLatin1String("internal")) || t.contains(QLatin1String("interior"))) return DesignCategory::interior;
    if (t.contains(QLatin1String("garden"))) return DesignCategory::garden;
    return DesignCategory::exterior;
}

const QList<RoomThemeEntity>& roomThemes() {
    static const QList<RoomThemeEntity> themes = [] {
        QList<RoomThemeEntity> out;
        for (const char* n : {"Modern", "Summer", "Professional", "Tropical", "Coastal", "Vintage", "Industrial", "Neoclassic"}) {
            const QString name = QString::fromLatin1(n);
            // The file name follows from the theme name, "Modern" giving design_gpt_modern.webp,
            // so a new theme needs a picture named to match.
            out.append({name, QStringLiteral("assets/images/design_gpt_%1.webp").arg(name.toLower())});
        }
        return out;
    }();
    return themes;
}

const QList<ColorPaletteEntity>& colorPalettes() {
    static const QList<ColorPaletteEntity> palettes{
        {"Surprise Me", "", QColor(QRgb(0x8B5CF6)), QColor(QRgb(0x6366F1)), "assets/images/design_gpt_surprise_me.webp"},
        {"High-Contrast Neutrals", "", QColor(QRgb(0x4A5565)), QColor(QRgb(0x9CA3AF)),
         "assets/images/design_gpt_high_contrast.webp"},
        {"Warm Earth Tones", "", QColor(QRgb(0xC85A32)), QColor(QRgb(0xE5B288)), "assets/images/design_gpt_romance.webp"},
        {"Forest-Inspired", "", QColor(QRgb(0x4E7D56)), QColor(QRgb(0x2C4A2E)),
         "assets/images/design_gpt_forest_inspired.webp"}};
    return palettes;
}

QString paletteWireOf(const QString& name) {
    // replace edits its string in place, so it works on a copy of the constant argument.
    return QString(name).replace(u' ', u'-').toLower();
}

// generateDefaultInspirations reads positions 0 to 7, so the list must keep at least eight
// entries.
const QStringList& inspirationStyles() {
    static const QStringList styles{"Modern", "Coastal", "Farmhouse", "Biophilic", "Luxury", "Zen", "Mid Century", "Mediterranean"};
    return styles;
}

namespace {

// Picks the folder by exact room name. The key matters only for the first four rooms, as in
// "rooms/livingroom/1.jpg"; the others have fixed folders. Pictures are numbered from 1.
QString relativePath(const QString& roomType, const QString& key, int n) {
    const QString file = QString::number(n) + QStringLiteral(".jpg");
    if (roomType == QLatin1String("Living Room") || roomType == QLatin1String("Bedroom") ||
        roomType == QLatin1String("Bathroom") || roomType == QLatin1String("Kitchen"))
        return QStringLiteral("rooms/") + key + u'/' + file;
    if (roomType == QLatin1String("Dining Room")) return QStringLiteral("rooms/dining/") + file;
    if (roomType == QLatin1String("Office")) return QStringLiteral("vevirader/interior/office/") + file;
    if (roomType == QLatin1String("Gaming Room")) return QStringLiteral("vevirader/interior/gameroom/") + file;
    if (roomType == QLatin1String("Villa")) return QStringLiteral("vevirader/exterior/villa/") + file;
    if (roomType == QLatin1String("Apartment")) return QStringLiteral("vevirader/exterior/apartment/") + file;
    return QStringLiteral("vevirader/exterior/house/") + file;  // House and every garden
}

// The capitalised form stored in each item's category. It differs from nameOf, and
// filterInspirations compares it with regard to case.
QString categoryKey(DesignCategory c) {
    switch (c) {
        case DesignCategory::interior: return QStringLiteral("Interior");
        case DesignCategory::exterior: return QStringLiteral("Exterior");
        case DesignCategory::garden: return QStringLiteral("Garden");
    }
    return {};
}

}  // namespace

QList<InspirationItemEntity> generateDefaultInspirations(const QString& assetBase) {
    QList<InspirationItemEntity> out;
    // 7 interior, 3 exterior and 5 garden rooms make 15, times 8 styles.
    out.reserve(120);
    for (DesignCategory c : allCategories())
        for (const QString& room : roomTypesOf(c)) {
            const QString key = QString(room).remove(u' ').toLower();
            for (int i = 0; i < 8; ++i) {
                const QString style = inspirationStyles().at(i);
                // The id counts from 0 and the picture from 1. The first item is
                // "interior_livingroom_0", titled "Modern Living Room", with picture 1.jpg.
                out.append({nameOf(c) + u'_' + key + u'_' + QString::number(i), style + u' ' + room, style,
                            assetBase + u'/' + relativePath(room, key, i + 1), categoryKey(c), room});
            }
        }
    return out;
}

// Tries three levels: items matching category and room, then the category alone, then the whole
// list. Exact matches are all returned, while the two fallbacks give at most eight.
QList<InspirationItemEntity> filterInspirations(const QList<InspirationItemEntity>& source, const QString& assetBase,
                                                const QString& category, const QString& roomType) {
    const QList<InspirationItemEntity> all = source.isEmpty() ? generateDefaultInspirations(assetBase) : source;
    // The free category text is mapped to a stored key first, so "internal" also finds the
    // "Interior" items.
    const QString key = categoryKey(categoryFromText(category));
    QList<InspirationItemEntity> exact, inCategory;
    for (const InspirationItemEntity& item : all) {
        if (item.category != key) continue;
        inCategory.append(item);
        if (item.roomType == roomType) exact.append(item);
    }
    if (!exact.isEmpty()) return exact;
    const QList<InspirationItemEntity>& pool = inCategory.isEmpty() ? all : inCategory;
    // mid stops at the end of a shorter list. With the built-in catalogue, an unknown interior
    // room shows the eight Living Room items.
    return pool.mid(0, 8);
}

}  // namespace tovik::gpt_design
