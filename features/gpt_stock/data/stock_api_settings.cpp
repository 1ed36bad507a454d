/*
 * Reads the service settings from the environment and judges whether they can be used.
 * fromEnvironment only trims and strips, so the values it returns may still fail isConfigured.
 */
#include "features/gpt_stock/data/stock_api_settings.h"

#include <QUrl>

namespace tovik::gpt_stock {

StockApiSettings StockApiSettings::fromEnvironment() {
    StockApiSettings s;
    // Trimmed first, so slashes before trailing blanks go too: "host// " becomes "host".
    s.baseUrl = qEnvironmentVariable("TOVIK_STOCK_API_URL").trimmed();
    while (s.baseUrl.endsWith(u'/')) s.baseUrl.chop(1);
    s.apiKey = qEnvironmentVariable("TOVIK_STOCK_API_KEY").trimmed();
    s.cryptoLogoUrl = qEnvironmentVariable("TOVIK_CRYPTO_LOGO_URL").trimmed();
    while (s.cryptoLogoUrl.endsWith(u'/')) s.cryptoLogoUrl.chop(1);
    return s;
}

bool StockApiSettings::isUsableOrigin(const QString& text) {
    // StrictMode makes a malformed address invalid instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return false;
    if (url.scheme() == u"https") return true;
    const QString host = url.host();
    return url.scheme() == u"http" && (host == u"127.0.0.1" || host == u"::1" || host == u"localhost");
}

bool StockApiSettings::isConfigured() const {
    // The key goes into a header: a control character would split it.
    for (const QChar c : apiKey)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
    // The logo address is not part of the test, so it may be missing.
    return !apiKey.isEmpty() && isUsableOrigin(baseUrl);
}

}  // namespace tovik::gpt_stock
