#pragma once
// Sizes and texts the outfit views compute.
#include "features/gpt_style/domain/style_entities.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

namespace tovik::gpt_style {

// The generating frame's height for a window: 0.58 of its height above 700 px of width, else
// 0.52, held within 400 and 560.
int generatingFrameHeight(QSize window);
// The shop link of a product, when it is an http or https address.
std::optional<QUrl> shopLinkOf(const StyleProductEntity& p);
// The price on a card: two decimals with a fractional part, a whole number otherwise.
QString cardPrice(double price);
// "$29.99 Total • Free styling ongoing", or "Free styling ongoing" without a sum.
QString totalLine(const QList<StyleProductEntity>& products);

}  // namespace tovik::gpt_style
