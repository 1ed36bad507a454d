#pragma once
// The products' sum as the result shows it.
#include "features/gpt_style/domain/style_entities.h"

namespace tovik::gpt_style {

// The sum of the products' prices in cents, read from their texts ("12.99", "$1,020.50").
qint64 totalCents(const QList<StyleProductEntity>& products);
QString formatCents(qint64 cents);

}  // namespace tovik::gpt_style
