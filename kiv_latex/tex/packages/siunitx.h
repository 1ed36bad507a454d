#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kiv_latex/tex/packages/siunitx_options.h"

// The writers of the siunitx commands: each turns argument texts and the settings in force into
// TeX text, which the command hands back to the expander. Pure functions; nothing here reports.
namespace tovik::latex::pkg::si {

// A parsed number; every part holds ASCII digits.
struct Number {
    QString comparator;              // "\leq", "<", ... or ""
    QString sign;                    // "", "+", "-", "\pm", "\mp"
    std::optional<QString> integer;  // none: an exponent alone
    std::optional<QString> decimal;  // "" after a bare marker, none without a marker
    QString uncertainty;             // in units of the last decimal place; "" for none
    QString exponentSign;            // "", "+", "-"
    std::optional<QString> exponent;

    bool isZero() const;
};

// The characters the writers may still produce for the command being expanded: past it they throw
// OverBudget (frame.h), so no output is built beyond the parse's budget. Without one in force
// (direct calls) nothing is counted.
class OutputBudget {
  public:
    explicit OutputBudget(qint64 chars);
    ~OutputBudget();
    OutputBudget(const OutputBudget&) = delete;
    OutputBudget& operator=(const OutputBudget&) = delete;

  private:
    qint64 _left;
    qint64* _outer;
};
// Counts characters about to be written against the budget in force.
void charge(qint64 chars);

// Numbers.
QString normaliseNumber(const QString& text);
std::optional<Number> parseNumber(const QString& normalised, const SiOptions& s);
Number process(const Number& n, const SiOptions& s);
QString formatNumber(const Number& n, const SiOptions& s, bool quantity = false);
// The mantissa side (comparator, sign, digits, uncertainty) and the exponent side.
std::pair<QString, QString> formatParts(const Number& n, const SiOptions& s, bool quantity);
QString numToTex(const QString& text, const SiOptions& s);
QString augment(const QString& digits, qsizetype places, const SiOptions& s);
QString cat(const QString& left, const QString& right);
QString colored(const QString& colour, const QString& text);
QString ordComma(const QString& text);
QString formatDouble(double value);

// Units.
QString unitToTex(const QString& unit, const SiOptions& s);
QString unitToTex(const QString& unit, const SiOptions& s, qint64 multiplier);
// Whether the macro is one of the built-in units; its symbol when it is.
std::optional<QString> builtinUnitSymbol(const QString& macro);

// Numbers with units and the compound forms.
QString quantityParts(const QString& number, const QString& unitSource, const QString& unitText,
                      const SiOptions& s);
QString quantityToTex(const QString& number, const QString& unit, const SiOptions& s);
QString productToTex(const QString& text, const SiOptions& s, const std::optional<QString>& unit = {});
QString listToTex(const QString& text, const SiOptions& s, const std::optional<QString>& unit = {});
QString rangeToTex(const QString& from, const QString& to, const SiOptions& s,
                   const std::optional<QString>& unit = {});
QString durationToTex(const QString& text, const SiOptions& s);
QString angleToTex(const QString& text, const SiOptions& s);

struct Complex {
    std::optional<QString> real;  // the real part, or the magnitude of a polar number
    QString imaginary;            // the signed coefficient without its root, or the angle
    bool polar = false;
};
std::optional<Complex> parseComplex(const QString& text, const SiOptions& s);
// The TeX of a complex number, and whether it has two parts (a unit then brackets it).
std::pair<QString, bool> formatComplex(const Complex& c, const SiOptions& s);
QString complexToTex(const QString& text, const SiOptions& s);
QString complexQuantityToTex(const QString& number, const QString& unit, const SiOptions& s);

}  // namespace tovik::latex::pkg::si
