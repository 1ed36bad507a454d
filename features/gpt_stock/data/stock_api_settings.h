#pragma once
// Where the market data comes from: the API's origin, its key and the crypto-logo service, read
// from TOVIK_STOCK_API_URL, TOVIK_STOCK_API_KEY and TOVIK_CRYPTO_LOGO_URL. Nothing is built in.
// An origin is usable only over https, or over http on this machine's loopback (the stand-in);
// the key is never written to a log.
#include <QString>

namespace tovik::gpt_stock {

struct StockApiSettings {
    QString baseUrl;  // without a trailing slash
    QString apiKey;
    QString cryptoLogoUrl;

    static StockApiSettings fromEnvironment();
    bool isConfigured() const;
    // https anywhere, http only to 127.0.0.1, ::1 or localhost; no user info, query or fragment.
    static bool isUsableOrigin(const QString& url);
};

}  // namespace tovik::gpt_stock
