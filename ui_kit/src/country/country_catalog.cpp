/*
 * Finds and filters rows of the country list and checks local mobile numbers against a row's
 * pattern. Codes from outside go through byIso2, so the pattern lookup and the number check accept
 * the same untidy spelling. Lookups scan countries() in its order, and compiled patterns stay in
 * one cache for the life of the process.
 */
#include "ui_kit/src/country/country_catalog.h"

#include "platform/text/trim.h"

#include <QHash>

namespace tovik::ui {

// The flag is built from the member _iso2, because the argument has already been moved from; this
// needs _iso2 to stay declared before _flag.
CountryInfo::CountryInfo(QString iso2, QString name, QString nationality, QString dialCode,
                         std::optional<QString> mobilePattern)
    : _iso2(std::move(iso2)),
      _name(std::move(name)),
      _nationality(std::move(nationality)),
      _dialCode(std::move(dialCode)),
      _flag(flagOf(_iso2)),
      _mobilePattern(std::move(mobilePattern)) {}

QString CountryInfo::flagOf(const QString& iso2) {
    QString flag;
    for (QChar c : iso2) {
        if (c < u'A' || c > u'Z') return {};
        // For "US", U is 20 letters after A and gives 0x1F1FA. Such symbols lie above 0xFFFF, so
        // each takes two QChars.
        const char32_t indicator = 0x1F1E6 + (c.unicode() - u'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

// Hashes the code alone, as operator== compares it alone, so equal countries hash equally.
size_t qHash(const CountryInfo& country, size_t seed) {
    return ::qHash(country.iso2(), seed);
}

std::optional<CountryInfo> CountryCatalog::byIso2(const QString& code) {
    const QString wanted = text::trim(code).toUpper();
    if (wanted.isEmpty()) return std::nullopt;
    for (const CountryInfo& c : countries())
        if (c.iso2() == wanted) return c;
    return std::nullopt;
}

Regex CountryCatalog::mobilePatternFor(const QString& code) {
    // Compiled once per pattern: case-sensitive, single-line, no Unicode mode.
    static QHash<QString, Regex> compiled;
    const auto row = byIso2(code);
    const QString pattern =
        row && row->mobilePattern() ? *row->mobilePattern() : QStringLiteral("^\\d{7,15}$");
    // Keyed by pattern, not by country, so countries with the same pattern, and those on the
    // fallback, share one entry.
    auto it = compiled.find(pattern);
    if (it == compiled.end()) it = compiled.insert(pattern, Regex(pattern));
    return *it;
}

bool CountryCatalog::isValidLocalMobile(const QString& localNumber, const QString& code) {
    const QString number = text::trim(localNumber);
    if (number.isEmpty()) return false;
    return mobilePatternFor(code).test(number, 0);
}

// Takes the first row, so the order of countries() matters here.
const CountryInfo& CountryCatalog::unitedStates() {
    return countries().first();
}

QList<CountryInfo> CountryCatalog::filter(const QString& query) {
    const QString q = text::trim(query).toLower();
    if (q.isEmpty()) return countries();
    QList<CountryInfo> out;
    for (const CountryInfo& c : countries())
        if (c.name().toLower().contains(q) || c.nationality().toLower().contains(q) ||
            c.dialCode().contains(q) || c.iso2().toLower() == q)
            out.append(c);
    return out;
}

}  // namespace tovik::ui
