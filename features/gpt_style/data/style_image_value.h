#pragma once
// Any reply value to one clean image address or data URI.
#include "features/gpt_style/domain/style_image_data.h"
#include "platform/json/json_fwd.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tovik::gpt_style {

std::optional<QString> normalizeStyleImageValue(const Json& value);

}  // namespace tovik::gpt_style
