/*
 * Stateless helpers that turn a window size, a product or an amount into what the views show; both
 * price texts work in whole cents.
 */
#include "features/gpt_style/presentation/widgets/style_texts.h"

#include "features/gpt_style/domain/style_prices.h"

#include <algorithm>
#include <cmath>

namespace tovik::gpt_style {

int generatingFrameHeight(QSize window) {
    // A window 1180 wide and 900 high gives 522; one of 800 by 600 gives 348, which is raised to
    // 400.
    const double h = window.height() * (window.width() > 700 ? 0.58 : 0.52);
    return std::clamp(int(std::lround(h)), 400, 560);
}

std::optional<QUrl> shopLinkOf(const StyleProductEntity& p) {
    if (!p.redirectUrl || p.redirectUrl->trimmed().isEmpty()) return std::nullopt;
    const QUrl url(p.redirectUrl->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString cardPrice(double price) {
    // Rounding to cents comes before the whole-dollar check, so 29.999 becomes 3000 cents and
    // shows as $30.
    const qint64 cents = qRound64(price * 100);
    if (cents % 100 == 0) return QStringLiteral("$%1").arg(cents / 100);
    return formatCents(cents);
}

QString totalLine(const QList<StyleProductEntity>& products) {
    const qint64 cents = totalCents(products);
    if (cents <= 0) return QStringLiteral("Free styling ongoing");
    return formatCents(cents) + QStringLiteral(" Total • Free styling ongoing");
}

}  // namespace tovik::gpt_style
