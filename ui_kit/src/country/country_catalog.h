#pragma once

#include "platform/regex/regex.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik::ui {

// One country: ISO code, English name, nationality adjective, international dial code, flag and
// local mobile-number pattern (none for some territories). Equal when the codes are equal.
class CountryInfo {
  public:
    CountryInfo(QString iso2, QString name, QString nationality, QString dialCode,
                std::optional<QString> mobilePattern);

    const QString& iso2() const { return _iso2; }
    const QString& name() const { return _name; }
    const QString& nationality() const { return _nationality; }
    const QString& dialCode() const { return _dialCode; }
    const QString& flag() const { return _flag; }
    const std::optional<QString>& mobilePattern() const { return _mobilePattern; }

    bool operator==(const CountryInfo& other) const { return _iso2 == other._iso2; }

    // The two regional-indicator symbols of the code's letters.
    static QString flagOf(const QString& iso2);

  private:
    QString _iso2, _name, _nationality, _dialCode, _flag;
    std::optional<QString> _mobilePattern;
};

size_t qHash(const CountryInfo& country, size_t seed = 0);

class CountryCatalog {
  public:
    static const QList<CountryInfo>& countries();  // the 215 rows
    // Trimmed and upper-cased; none for an empty or unknown code.
    static std::optional<CountryInfo> byIso2(const QString& code);
    // The row's pattern, else "^\d{7,15}$".
    static Regex mobilePatternFor(const QString& code);
    static bool isValidLocalMobile(const QString& localNumber, const QString& code);
    static const CountryInfo& unitedStates();
    // Name or nationality containing the lower-cased query, the dial code containing it, or the
    // code equal to it; in catalog order. An empty query gives the whole catalog.
    static QList<CountryInfo> filter(const QString& query);
};

}  // namespace tovik::ui
