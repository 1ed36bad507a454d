// siunitx settings: defaults, key=value reading, legacy key names and declarations.
#include <limits>

#include "kiv_latex/tex/packages/siunitx_options.h"

namespace tovik::latex::pkg {
namespace {

// Resolves siunitx options from three layers: values set so far, options attached to a unit, and a
// fixed table of defaults. Option text is split at top-level commas, cut into key and value,
// mapped from legacy keys to current ones, and only then stored, so lookups by current name also
// see settings written the old way. The apply, forUnit and declare methods are const and return a
// changed copy, which leaves settings held elsewhere untouched. The per mode is kept twice, as
// text among the values and as an enum, and apply updates both together.
const QHash<QString, QString>& defaults() {
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> d;
        // Values go in directly without passing through the option parser, so they are written
        // without protecting braces.
        auto all = [&d](std::initializer_list<const char*> keys, const char* value) {
            for (const char* k : keys) d.insert(QString::fromLatin1(k), QString::fromUtf8(value));
        };
        all({"parse-numbers", "print-unity-mantissa", "print-zero-integer", "round-pad",
             "round-zero-positive", "bracket-ambiguous-numbers", "parse-units", "bracket-unit-denominator"},
            "true");
        all({"retain-explicit-plus",
             "retain-explicit-decimal-marker",
             "retain-negative-zero",
             "retain-zero-uncertainty",
             "drop-exponent",
             "drop-uncertainty",
             "drop-zero-decimal",
             "print-implicit-plus",
             "print-mantissa-implicit-plus",
             "print-exponent-implicit-plus",
             "print-zero-exponent",
             "bracket-negative-numbers",
             "tight-spacing",
             "zero-decimal-as-symbol",
             "power-half-as-sqrt",
             "sticky-per",
             "print-complex-unity",
             "angle-symbol-over-decimal",
             "fill-angle-degrees",
             "fill-angle-minutes",
             "fill-angle-seconds"},
            "false");
        // An empty default is still an entry: defaultOf returns a pointer to an empty string for
        // these keys, and nullptr only for keys missing from the table.
        all({"color", "number-color", "negative-color", "unit-color", "output-exponent-marker",
             "uncertainty-separator", "qualifier-phrase", "angle-separator"},
            "");
        // In an option list this value would need braces, as in "input-decimal-markers = {.,}",
        // because a bare comma ends the piece.
        all({"input-decimal-markers"}, ".,");
        all({"exponent-mode"}, "input");
        all({"exponent-thresholds"}, "-3:3");
        // Numbers are kept as text like every other value; integer() converts them when asked.
        all({"fixed-exponent", "minimum-integer-digits", "minimum-decimal-digits", "round-minimum"}, "0");
        all({"round-mode"}, "none");
        all({"round-precision"}, "2");
        all({"round-direction"}, "nearest");
        all({"round-half"}, "up");
        all({"output-decimal-marker"}, ".");
        all({"group-digits"}, "all");
        all({"group-minimum-digits"}, "5");
        all({"digit-group-size"}, "3");
        all({"group-separator", "inter-unit-product", "quantity-product"}, "\\,");
        all({"exponent-base"}, "10");
        all({"exponent-product", "product-symbol"}, "\\times");
        all({"uncertainty-mode"}, "compact");
        all({"output-open-uncertainty", "list-open-bracket", "product-open-bracket", "range-open-bracket"},
            "(");
        all({"output-close-uncertainty", "list-close-bracket", "product-close-bracket",
             "range-close-bracket"},
            ")");
        all({"zero-symbol"}, "\\mbox{---}");
        all({"unit-font-command"}, "\\mathrm");
        all({"per-symbol"}, "/");
        all({"fraction-command"}, "\\frac");
        all({"qualifier-mode"}, "subscript");
        all({"separate-uncertainty-units"}, "bracket");
        all({"list-units", "product-units", "range-units"}, "repeat");
        all({"product-mode"}, "symbol");
        all({"complex-mode", "angle-mode"}, "input");
        all({"complex-angle-unit"}, "degrees");
        all({"complex-root-position"}, "after-number");
        all({"complex-symbol-angle"}, "\\angle");
        all({"input-complex-root"}, "ij");
        all({"output-complex-root"}, "\\mathrm{i}");
        all({"angle-symbol-degree"}, "\\degree");
        all({"angle-symbol-minute"}, "\\arcminute");
        all({"angle-symbol-second"}, "\\arcsecond");
        all({"duration-unit-hour"}, "\\hour");
        all({"duration-unit-minute"}, "\\minute");
        all({"duration-unit-second"}, "\\second");
        return d;
    }();
    return t;
}

// Options the built-in units bring when nothing was declared for them.
const QHash<QString, QString>& builtinUnitOptions() {
    // Each value is option text that forUnit passes to apply. There "{}" is unbraced to an empty
    // string, which is stored and so hides the "\," default of the same key.
    static const QHash<QString, QString> t = {
        {"\\arcminute", "quantity-product = {}"},
        {"\\arcsecond", "quantity-product = {}"},
        {"\\degree", "quantity-product = {}"},
        {"\\kWh", "inter-unit-product = {}"},
    };
    return t;
}

// Splits at the character outside braces; the last piece is always taken. A backslash before it
// makes it a control symbol ("\," is a thin space, not a separator).
QStringList splitTopLevel(const QString& text, QChar at) {
    // With a comma as separator, "a,{b,c},d" gives "a", "{b,c}" and "d". Empty text gives one
    // empty piece, so callers have to skip blanks themselves.
    QStringList out;
    int depth = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            ++i;
        else if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        else if (c == at && depth == 0) {
            out << text.mid(from, i - from);
            from = i + 1;
        }
    }
    out << text.mid(from);
    return out;
}

}  // namespace

// Shared starting point with nothing applied; built on the first call and const, so changes start
// from a copy.
const SiOptions& SiOptions::initial() {
    static const SiOptions o;
    return o;
}

// The pointer refers into the static table, so it stays valid after the call. A null result means
// the key has no default, which differs from a default that is empty.
const QString* SiOptions::defaultOf(const QString& key) {
    const auto& d = defaults();
    const auto it = d.constFind(key);
    return it == d.cend() ? nullptr : &*it;
}

// A stored value wins even when it is empty, so "quantity-product = {}" really removes the default
// "\,". An unknown key gives an empty string. The table has no "per-mode" entry, so use
// perModeText for that key.
QString SiOptions::operator[](const QString& key) const {
    if (const auto it = values.constFind(key); it != values.cend()) return *it;
    if (const QString* d = defaultOf(key)) return *d;
    return {};
}

// Reads the option as a whole number. Empty, fractional or other non-numeric text gives the
// fallback, so "2.5" does not become 2.
qint64 SiOptions::integer(const QString& key, qint64 fallback) const {
    const QString t = (*this)[key].trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) return v;
    // A run of digits too long for 64 bits saturates instead of falling back.
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    // Empty text or a lone sign has no digits to saturate.
    if (i == t.size()) return fallback;
    // isDigit also accepts digits of other scripts, so the ASCII check is needed to keep those on
    // the fallback path.
    for (qsizetype j = i; j < t.size(); ++j)
        if (!t[j].isDigit() || t[j].unicode() >= 128) return fallback;
    // Only digits remain here, so the conversion failed because of size: "99999999999999999999"
    // gives the largest value, and with a leading minus the smallest.
    return t.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// The stored text is preferred because it is finer than the enum: "power-positive-first" and
// "power" share one enum value. The enum decides only when no text was stored.
QString SiOptions::perModeText() const {
    if (const auto it = values.constFind(QStringLiteral("per-mode")); it != values.cend()) return *it;
    switch (perMode) {
        case PerMode::fraction:
            return QStringLiteral("fraction");
        case PerMode::symbol:
            return QStringLiteral("symbol");
        case PerMode::power:
            break;
    }
    return QStringLiteral("power");
}

// Trims, then removes one pair of braces, but only if the first brace closes at the very end.
// "{a,b}" becomes "a,b" and "{{a}}" becomes "{a}", while "{a}{b}" stays whole, since cutting its
// ends would leave "a}{b".
QString siUnbrace(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() <= 1) return t;
    if (!t.startsWith(u'{') || !t.endsWith(u'}')) return t;
    int depth = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'{')
            ++depth;
        else if (t[i] == u'}' && --depth == 0)
            return i == t.size() - 1 ? t.mid(1, t.size() - 2) : t;
    }
    // Reached when the opening brace is never closed, as in "{{a}"; the text is returned with its
    // braces.
    return t;
}

// Keeps the order of the list, and duplicates too, so that later entries can override earlier
// ones. A key without "=" gets no value, while "key=" gets an empty one; apply treats the two
// differently. For example "a={b=c},d" yields a with "b=c", and d with none.
std::vector<std::pair<QString, std::optional<QString>>> siKeyValues(const QString& text) {
    std::vector<std::pair<QString, std::optional<QString>>> out;
    for (const QString& piece : splitTopLevel(text, u',')) {
        // Drops the blanks left by a trailing or doubled comma.
        if (piece.trimmed().isEmpty()) continue;
        int depth = 0;
        qsizetype eq = -1;
        // Stops at the first "=" outside braces, so further ones belong to the value.
        for (qsizetype i = 0; i < piece.size() && eq < 0; ++i) {
            if (piece[i] == u'\\')
                ++i;
            else if (piece[i] == u'{')
                ++depth;
            else if (piece[i] == u'}')
                --depth;
            else if (piece[i] == u'=' && depth == 0)
                eq = i;
        }
        if (eq < 0)
            out.emplace_back(piece.trimmed(), std::nullopt);
        else
            out.emplace_back(piece.left(eq).trimmed(), siUnbrace(piece.mid(eq + 1)));
    }
    return out;
}

// Maps one setting to the current key names and value spellings. The result is a list because one
// legacy setting can need two current ones; keys not handled here pass through unchanged.
std::vector<std::pair<QString, QString>> siNormalise(const QString& key, const QString& value) {
    const QString v = value.trimmed();
    auto one = [](const char* k, const QString& val) {
        return std::vector<std::pair<QString, QString>>{{QString::fromLatin1(k), val}};
    };
    static const QHash<QString, QString> renamed = {
        {"number-unit-product", "quantity-product"},
        {"number-unit-separator", "quantity-product"},
        {"bracket-numbers", "bracket-ambiguous-numbers"},
        {"retain-unity-mantissa", "print-unity-mantissa"},
        {"retain-zero-exponent", "print-zero-exponent"},
        {"add-integer-zero", "print-zero-integer"},
        {"zero-decimal-to-integer", "drop-zero-decimal"},
        {"omit-uncertainty", "drop-uncertainty"},
        {"arc-separator", "angle-separator"},
    };
    // Only the key changes here, and the lookup is done once, so a target in the table must
    // already be a current name.
    if (const auto it = renamed.constFind(key); it != renamed.cend()) return {{*it, value}};
    if (key == "separate-uncertainty")
        return one("uncertainty-mode", v == "false" ? QStringLiteral("compact") : QStringLiteral("separate"));
    // With the minimum lowered to 4, a number like 1234 becomes long enough for grouping; "false"
    // gives the same 5 as the default table.
    if (key == "group-four-digits")
        return one("group-minimum-digits", v == "false" ? QStringLiteral("5") : QStringLiteral("4"));
    if (key == "multi-part-units")
        return one("separate-uncertainty-units", value == "brackets" ? QStringLiteral("bracket") : value);
    // Only whether a value is present counts: "explicit-sign = +" turns into "retain-explicit-plus
    // = true".
    if (key == "explicit-sign")
        return one("retain-explicit-plus",
                   value.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
    // Values other than true and false, such as "engineering", are taken as the mode itself.
    if (key == "scientific-notation")
        return one("exponent-mode", value == "true"    ? QStringLiteral("scientific")
                                    : value == "false" ? QStringLiteral("input")
                                                       : value);
    // The inline and display variants write to the same key, so whichever comes last in the list
    // wins.
    if (key == "per-mode" || key == "inline-per-mode" || key == "display-per-mode")
        return one("per-mode", value == "reciprocal"                  ? QStringLiteral("power")
                               : value == "reciprocal-positive-first" ? QStringLiteral("power-positive-first")
                                                                      : value);
    if (key == "qualifier-mode") {
        // The space form becomes a phrase whose text is a control space, hence two settings.
        if (value == "space")
            return {{QStringLiteral("qualifier-mode"), QStringLiteral("phrase")},
                    {QStringLiteral("qualifier-phrase"), QStringLiteral("\\ ")}};
        return one("qualifier-mode", value == "brackets" ? QStringLiteral("bracket")
                                     : value == "text"   ? QStringLiteral("combine")
                                                         : value);
    }
    // These keys use the plural "brackets", whereas separate-uncertainty-units and qualifier-mode
    // use the singular "bracket".
    if (key == "list-units" || key == "range-units" || key == "product-units")
        return {{key, value == "bracket" ? QStringLiteral("brackets") : value}};
    if (key == "group-digits")
        return {{key, value == "true"    ? QStringLiteral("all")
                      : value == "false" ? QStringLiteral("none")
                                         : value}};
    return {{key, value}};
}

// Settings are applied from left to right over the present ones, so a repeated key keeps its last
// value. Keys are stored even if no default knows them.
SiOptions SiOptions::apply(const QString& text) const {
    if (text.trimmed().isEmpty()) return *this;
    SiOptions o = *this;
    for (const auto& [key, value] : siKeyValues(text)) {
        // A bare key counts as switched on: "sticky-per" alone stores "true".
        for (const auto& [k, v] : siNormalise(key, value.value_or(QStringLiteral("true")))) {
            o.values.insert(k, v);
            // Keeps the enum in step with the stored text. Modes without an enum value of their
            // own fall to the nearest one: "symbol-or-fraction" counts as symbol, and any unlisted
            // text as power.
            if (k == "per-mode")
                o.perMode = v == "symbol" || v == "repeated-symbol" || v == "symbol-or-fraction"
                                ? PerMode::symbol
                            : v == "fraction" ? PerMode::fraction
                                              : PerMode::power;
        }
    }
    return o;
}

// Declared options replace the built-in ones entirely rather than adding to them. A unit found in
// neither table leaves the settings as they are.
SiOptions SiOptions::forUnit(const QString& unit) const {
    const QString u = unit.trimmed();
    QString options;
    if (const auto it = unitOptions.constFind(u); it != unitOptions.cend())
        options = *it;
    else if (const auto b = builtinUnitOptions().constFind(u); b != builtinUnitOptions().cend())
        options = *b;
    else
        return *this;
    SiOptions o = *this;
    // Here the unit's options overwrite this object's values; the loop below puts the explicit
    // ones back. If the formula set quantity-product to "~", "\degree" keeps "~"; if not, it gets
    // the empty product.
    o.values = apply(options).values;
    // What the formula set explicitly wins over the unit's own options.
    for (auto it = values.cbegin(); it != values.cend(); ++it) o.values.insert(it.key(), it.value());
    return o;
}

// The name is trimmed in the same way as in forUnit, or the lookup there would miss it.
SiOptions SiOptions::declareUnit(const QString& name, const QString& symbol,
                                 const std::optional<QString>& options) const {
    SiOptions o = *this;
    o.units.insert(name.trimmed(), symbol.trimmed());
    // A new declaration must not inherit options from an earlier one. Without options, a unit such
    // as "\degree" falls back to its built-in ones; with an empty option text, the entry exists
    // and hides them.
    o.unitOptions.remove(name.trimmed());
    if (options) o.unitOptions.insert(name.trimmed(), *options);
    return o;
}

SiOptions SiOptions::declarePrefix(const QString& name, const QString& symbol) const {
    SiOptions o = *this;
    o.prefixes.insert(name.trimmed(), symbol.trimmed());
    return o;
}

SiOptions SiOptions::declareQualifier(const QString& name, const QString& text) const {
    SiOptions o = *this;
    o.qualifiers.insert(name.trimmed(), text.trimmed());
    return o;
}

// Unlike the symbols and texts of the other declarations, the entry is stored untrimmed.
SiOptions SiOptions::declarePower(const QString& name, const QString& entry) const {
    SiOptions o = *this;
    o.powers.insert(name.trimmed(), entry);
    return o;
}

}  // namespace tovik::latex::pkg
