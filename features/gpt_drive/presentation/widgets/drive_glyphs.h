/*
 * Names code points from Unicode's private use area, which become pictures only in the Material
 * icon font; being inline constexpr, they can be included by many sources without clashing
 * definitions.
 */
#pragma once
// Material glyphs of the drive's pieces.

namespace tovik::gpt_drive {

inline constexpr char32_t kFolder = 0xe2c7, kNewFolder = 0xe2cc, kArchive = 0xe149, kPdf = 0xe415,
                          kTable = 0xe265, kImage = 0xe3f4, kFile = 0xe24d, kRestore = 0xe8b3,
                          kDownload = 0xf090, kShare = 0xe80d, kDelete = 0xe872, kClock = 0xe8b5,
                          kCloud = 0xe2bd, kCloudUpload = 0xe2c3, kHome = 0xe88a, kDrive = 0xe1db,
                          kUsers = 0xe7fb, kChevron = 0xe5cc, kAdd = 0xe145, kUpload = 0xe9fc, kMore = 0xe5d4;

}  // namespace tovik::gpt_drive
