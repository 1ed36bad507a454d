#pragma once
// A look's picture as the views and the state holder take it: the bytes of a data URI, and whether
// an address or data URI can be shown at all.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tovik::gpt_style {

// A data URI longer than this is not a look this application decodes.
inline constexpr qsizetype kMaxDataUriChars = 24 * 1024 * 1024;

// The bytes after the first comma of a "data:image" URI (standard base64, strict); none without
// the prefix or the comma, on bad base64, or past kMaxDataUriChars.
std::optional<QByteArray> decodeStyleImageDataUri(const QString& text);
// A look the result view can show: an http or https address, or a data URI that decodes.
bool isUsableLookImage(const std::optional<QString>& image);

}  // namespace tovik::gpt_style
