// Code points of the Material Icons font that the chat column draws (names as the font's own
// ligatures give them; the font has one style, so rounded and outlined names map here too).
#pragma once

namespace tovik::rovivod_ai::chat::ChatIcons {

inline constexpr char32_t add = 0xe145;
inline constexpr char32_t arrowOutward = 0xf1e1;  // north_east: the font has no arrow_outward
inline constexpr char32_t arrowUpward = 0xe5d8;
inline constexpr char32_t attachFile = 0xe226;
inline constexpr char32_t autoAwesome = 0xe65f;
inline constexpr char32_t brokenImage = 0xe3ad;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t checkCircleOutline = 0xe92d;
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t description = 0xe873;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t downloadDone = 0xf091;
inline constexpr char32_t errorOutline = 0xe001;
inline constexpr char32_t extension = 0xe87b;
inline constexpr char32_t folder = 0xe2c7;
inline constexpr char32_t folderOff = 0xeb83;
inline constexpr char32_t folderOpen = 0xe2c8;
inline constexpr char32_t folderZip = 0xeb2c;
inline constexpr char32_t image = 0xe3f4;
inline constexpr char32_t label = 0xe892;
inline constexpr char32_t moreHoriz = 0xe5d3;
inline constexpr char32_t musicNote = 0xe405;
inline constexpr char32_t pictureAsPdf = 0xe415;
inline constexpr char32_t priorityHigh = 0xe645;
inline constexpr char32_t publicGlobe = 0xe80b;
inline constexpr char32_t shoppingBag = 0xf1cc;
inline constexpr char32_t speed = 0xe9e4;
inline constexpr char32_t star = 0xe838;
inline constexpr char32_t stop = 0xe047;
inline constexpr char32_t tableChart = 0xe265;
inline constexpr char32_t travelExplore = 0xe2db;
inline constexpr char32_t videocam = 0xe04b;
inline constexpr char32_t warning = 0xe002;

}  // namespace tovik::rovivod_ai::chat::ChatIcons
