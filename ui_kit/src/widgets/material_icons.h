#pragma once

// Code points of the Material Icons font. The Debian font has one style; the rounded and
// outlined names map to their nearest glyph in it.
namespace tovik::ui::MaterialIcons {

inline constexpr char32_t add = 0xe145;
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowForwardRounded = 0xe5c8;
inline constexpr char32_t autoAwesomeRounded = 0xe65f;
inline constexpr char32_t brokenImageOutlined = 0xe3ad;
inline constexpr char32_t checkCircleRounded = 0xe86c;
inline constexpr char32_t chevronRight = 0xe5cc;
inline constexpr char32_t close = 0xe5cd;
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

}  // namespace tovik::ui::MaterialIcons
