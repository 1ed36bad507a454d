/*
 * Maps an asset path to an icon by looking its base name up in a fixed table of glyph code points.
 * A name in the table gives a Material glyph, and any other name gives an SVG icon built from the
 * unchanged path.
 */
#include "rovivod_ai/src/widgets/schedule/workspace_icons.h"

#include <QFileInfo>
#include <QHash>

namespace tovik::rovivod_ai {

ui::TovikIcon workspaceIcon(const QString& assetPath) {
    // The build carries none of these drawings; their glyphs stand in without probing the file.
    static const QHash<QString, char32_t> glyphs = {
        {QStringLiteral("arrow_clockwise"), 0xe5d5}, {QStringLiteral("arrow_square_out"), 0xe89e},
        {QStringLiteral("calendar"), 0xe935},        {QStringLiteral("chart_bar"), 0xe26b},
        {QStringLiteral("check"), 0xe5ca},           {QStringLiteral("clock"), 0xe8b5},
        {QStringLiteral("globe"), 0xe894},           {QStringLiteral("info_circle"), 0xe88e},
        {QStringLiteral("magnifying_glass"), 0xe8b6}, {QStringLiteral("note_text"), 0xe873},
        {QStringLiteral("pause"), 0xe034},           {QStringLiteral("pencil_simple"), 0xe3c9},
        {QStringLiteral("play"), 0xe037},            {QStringLiteral("plus"), 0xe145},
        {QStringLiteral("sparkle"), 0xe65f},         {QStringLiteral("stop"), 0xe047},
        {QStringLiteral("trash"), 0xe872},           {QStringLiteral("x"), 0xe5cd},
        {QStringLiteral("plug"), 0xe63c},            {QStringLiteral("gear"), 0xe8b8},
        {QStringLiteral("puzzle"), 0xe87b},          {QStringLiteral("folder"), 0xe2c7},
        {QStringLiteral("lock"), 0xe897},            {QStringLiteral("warning"), 0xe002},
    };
    // Only the file name counts: "assets/svgs/pause.svg" becomes "pause" and gives 0xe034,
    // whatever the folder or the last extension. The match is exact and case-sensitive, so
    // "Pause.svg" goes to the SVG branch, as does an empty path.
    const QString name = QFileInfo(assetPath).completeBaseName();
    if (const auto it = glyphs.constFind(name); it != glyphs.constEnd()) return ui::TovikIcon::material(*it);
    return ui::TovikIcon::svg(assetPath);
}

}  // namespace tovik::rovivod_ai
