#pragma once
// Local photos decoded for showing: at the width they are shown, HEIC included.
#include <QImage>
#include <QString>

namespace tovik::assistant_kit {

// A local photo decoded for showing at most `width` pixels wide (never wider than it is), turned
// as its orientation says, within 256 MiB of decoded pixels; HEIC included. Null when unreadable.
QImage readPhotoAtWidth(const QString& path, int width);

}  // namespace tovik::assistant_kit
