#pragma once
// HEIC and HEIF photos for every QImageReader of the application, decoded by libheif (the image
// plugins Debian ships read JPEG, PNG and WebP but not the format phones save by default).

namespace tovik::assistant_kit {

// Makes QImageReader read HEIC/HEIF by content or by the "heic"/"heif" format; once per process,
// later calls do nothing.
void installHeifImageFormat();

}  // namespace tovik::assistant_kit
