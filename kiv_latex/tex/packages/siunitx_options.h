#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The settings of the siunitx commands: explicit keys over a fixed table of defaults, and the
// units, prefixes, qualifiers and powers a formula declared. A value never changes once made;
// every change gives a new one (the maps are shared until one of them is written).
namespace tovik::latex::pkg {

enum class PerMode : quint8 { power, fraction, symbol };

class SiOptions {
  public:
    using Map = QHash<QString, QString>;

    PerMode perMode = PerMode::power;
    Map values;       // keys set explicitly, after legacy names were translated
    Map units;        // declared unit macro -> its definition text
    Map unitOptions;  // declared unit macro -> the options it was declared with
    Map prefixes;     // declared prefix macro -> symbol
    Map qualifiers;   // declared qualifier macro -> text
    Map powers;       // declared power macro -> "pre:<power>" or "post:<power>"

    // The settings every formula starts from.
    static const SiOptions& initial();
    // The default of a key, or none for a key without one.
    static const QString* defaultOf(const QString& key);

    // The explicit value, else the default, else "".
    QString operator[](const QString& key) const;
    bool isSet(const QString& key) const { return values.contains(key); }
    bool flag(const QString& key) const { return (*this)[key] == QLatin1String("true"); }
    // The trimmed value read as an integer (saturating at the 64-bit range), else the fallback.
    qint64 integer(const QString& key, qint64 fallback) const;
    // The per-mode in force: the explicit "per-mode" value, else the enum's name.
    QString perModeText() const;

    // The settings with a key=value text applied (legacy names translated, later keys winning).
    SiOptions apply(const QString& text) const;
    // The settings for one unit: its declared (or built-in) options, under the explicit keys.
    SiOptions forUnit(const QString& unit) const;

    SiOptions declareUnit(const QString& name, const QString& symbol,
                          const std::optional<QString>& options) const;
    SiOptions declarePrefix(const QString& name, const QString& symbol) const;
    SiOptions declareQualifier(const QString& name, const QString& text) const;
    SiOptions declarePower(const QString& name, const QString& entry) const;
};

// The pieces of a key=value text: the trimmed key and its unbraced value (none without "=").
std::vector<std::pair<QString, std::optional<QString>>> siKeyValues(const QString& text);
// The text trimmed, without one pair of braces that encloses all of it.
QString siUnbrace(const QString& text);
// The key/value pairs a possibly legacy key stands for.
std::vector<std::pair<QString, QString>> siNormalise(const QString& key, const QString& value);

}  // namespace tovik::latex::pkg
