/*
 * Names an icon font's glyphs as compile-time constants, one code point each. All values lie in
 * Unicode's Private Use Area (U+E000 to U+F8FF), where the font alone gives them a meaning: text
 * holding them must be drawn in that font, or it shows a missing or unrelated glyph. Several names
 * share a value, so such names cannot be told apart once stored, and two of them cannot both be
 * case labels in one switch.
 */
#pragma once

// Code points of the Material Icons font. The Debian font has one style; the rounded and
// outlined names map to their nearest glyph in it.
namespace tovik::ui::MaterialIcons {

// These values are below 0x10000, so each takes a single UTF-16 unit in a QString, with no
// surrogate pair.
inline constexpr char32_t add = 0xe145;
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowForwardRounded = 0xe5c8;
inline constexpr char32_t autoAwesomeRounded = 0xe65f;
inline constexpr char32_t brokenImageOutlined = 0xe3ad;
inline constexpr char32_t checkCircleRounded = 0xe86c;
inline constexpr char32_t chevronLeft = 0xe5cb;
inline constexpr char32_t chevronRight = 0xe5cc;
inline constexpr char32_t close = 0xe5cd;
// Same value as `close`, but written out separately: a change to one does not reach the other.
inline constexpr char32_t closeRounded = 0xe5cd;
inline constexpr char32_t deleteOutlineRounded = 0xe92e;
inline constexpr char32_t errorOutlineRounded = 0xe001;
inline constexpr char32_t infoOutlineRounded = 0xe88f;
inline constexpr char32_t link = 0xe157;
inline constexpr char32_t mic = 0xe029;
inline constexpr char32_t micNoneOutlined = 0xe02a;
inline constexpr char32_t search = 0xe8b6;
inline constexpr char32_t stopRounded = 0xe047;
inline constexpr char32_t image = 0xe3f4;
inline constexpr char32_t refreshRounded = 0xe5d5;
inline constexpr char32_t openInBrowserRounded = 0xe89d;
inline constexpr char32_t wifiRounded = 0xe63e;
inline constexpr char32_t wifiOffRounded = 0xe648;
inline constexpr char32_t moreVert = 0xe5d4;
inline constexpr char32_t photoLibraryOutlined = 0xe413;
inline constexpr char32_t keyboardArrowDownRounded = 0xe313;
inline constexpr char32_t arrowDropDown = 0xe5c5;
inline constexpr char32_t inboxOutlined = 0xe156;
inline constexpr char32_t shareRounded = 0xe80d;
// Not the glyph of `download` further down (0xf090 here, 0xe2c4 there), so the two names are not
// interchangeable.
inline constexpr char32_t downloadRounded = 0xf090;
inline constexpr char32_t editOutlined = 0xe3c9;
inline constexpr char32_t playArrowRounded = 0xe037;
inline constexpr char32_t closedCaption = 0xe01c;
inline constexpr char32_t closedCaptionOff = 0xe996;
inline constexpr char32_t graphicEq = 0xe1b8;
inline constexpr char32_t menu = 0xe5d2;
inline constexpr char32_t visibilityOff = 0xe8f5;
inline constexpr char32_t person = 0xe7fd;
inline constexpr char32_t home = 0xe88a;
inline constexpr char32_t creditCard = 0xe870;
inline constexpr char32_t people = 0xe7fb;
inline constexpr char32_t deleteBin = 0xe872;
inline constexpr char32_t cloudUpload = 0xe2c3;
inline constexpr char32_t subdirectoryArrowLeft = 0xe5d9;

// The market, wallet and research screens' glyphs.
inline constexpr char32_t trendingUp = 0xe8e5;
inline constexpr char32_t trendingDown = 0xe8e3;
inline constexpr char32_t business = 0xe0af;
inline constexpr char32_t northEast = 0xf1e1;
// A different code point from `close`, unlike the pairs here that share one.
inline constexpr char32_t clear = 0xe14c;
inline constexpr char32_t brokenImage = 0xe3ad;
// One below `infoOutlineRounded` (0xe88f), and a separate glyph.
inline constexpr char32_t info = 0xe88e;
inline constexpr char32_t wallet = 0xe850;
inline constexpr char32_t coin = 0xe263;
inline constexpr char32_t lock = 0xe897;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t receipt = 0xe8b0;
inline constexpr char32_t mail = 0xe0be;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t hourglass = 0xe88b;
inline constexpr char32_t calendar = 0xe935;
inline constexpr char32_t sync = 0xe627;
inline constexpr char32_t accountBalance = 0xe84f;
inline constexpr char32_t verifiedUser = 0xe8e8;
inline constexpr char32_t update = 0xe923;
inline constexpr char32_t error = 0xe000;
inline constexpr char32_t thumbUp = 0xe8dc;
inline constexpr char32_t thumbUpOutline = 0xe9f3;
inline constexpr char32_t thumbDown = 0xe8db;
inline constexpr char32_t thumbDownOutline = 0xe9f2;
inline constexpr char32_t expandMore = 0xe5cf;
inline constexpr char32_t apps = 0xe5c3;
inline constexpr char32_t connector = 0xe87b;
// Shares 0xe037 with `playArrowRounded`, as `edit` below shares 0xe3c9 with `editOutlined`; keep
// each pair in step when changing a value.
inline constexpr char32_t play = 0xe037;
inline constexpr char32_t edit = 0xe3c9;
inline constexpr char32_t notes = 0xe26c;
inline constexpr char32_t code = 0xe86f;
inline constexpr char32_t table = 0xe265;
inline constexpr char32_t slideshow = 0xe41b;
inline constexpr char32_t grid = 0xe3ec;
inline constexpr char32_t description = 0xe873;
inline constexpr char32_t chart = 0xe6e1;
inline constexpr char32_t file = 0xe24d;
inline constexpr char32_t chatBubble = 0xe0cb;
inline constexpr char32_t chip = 0xe322;
// Equal to `autoAwesomeRounded`.
inline constexpr char32_t sparkle = 0xe65f;
inline constexpr char32_t ring = 0xe836;
inline constexpr char32_t download = 0xe2c4;
// Equal to `keyboardArrowDownRounded`, while `expandMore` and `arrowDropDown` have code points of
// their own.
inline constexpr char32_t arrowDown = 0xe313;
inline constexpr char32_t errorOutline = 0xe001;

}  // namespace tovik::ui::MaterialIcons
