#pragma once
// Any reply value to one clean image address or data URI, and the bytes of a data URI.
#include "platform/json/json_fwd.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tovik::gpt_style {

// A data URI longer than this is not a look this application decodes.
inline constexpr qsizetype kMaxDataUriChars = 24 * 1024 * 1024;

std::optional<QString> normalizeStyleImageValue(const Json& value);
// The bytes after the first comma of a "data:image" URI (standard base64, strict); none without
// the prefix or the comma, on bad base64, or past kMaxDataUriChars.
std::optional<QByteArray> decodeStyleImageDataUri(const QString& text);

}  // namespace tovik::gpt_style

namespace tovik::gpt_style {
// A look the result view can show: an http or https address, or a data URI that decodes.
bool isUsableLookImage(const std::optional<QString>& image);
}  // namespace tovik::gpt_style
