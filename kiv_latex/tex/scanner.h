#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/register_ref.h"
#include "kiv_latex/tex/values.h"

namespace tovik::latex {

// A quantity handed around by the scanner: nothing, an integer, a length, a glue or tokens.
using ScanValue = std::variant<std::monostate, qint64, TexLength, TexGlue, TokenList>;

qint64 asInt(const ScanValue& v);
TexLength asLength(const ScanValue& v);
TexGlue asGlue(const ScanValue& v);

enum class ExprKind : quint8 { number, dimen, glue, mu };

// Reads TeX quantities from the expanded token stream: integers, dimensions, glue, keywords,
// internal quantities and eTeX expressions. Made for one scan. Integer results stay within
// +-2147483647 and lengths below 16384pt in expressions: arithmetic saturates or reports.
class TexScanner {
  public:
    using ReportFn3 = std::function<void(const QString& code, const QString& message, SourceSpan span)>;

    explicit TexScanner(MacroExpander& expander, ReportFn3 report = {}, bool boxDimensions = false);

    std::optional<qint64> scanInt();
    std::optional<TexLength> scanDimen();
    std::optional<TexGlue> scanGlue(bool mu = false);
    bool keyword(QStringView word);

    // The register a control sequence designates, consuming what it reads.
    std::optional<RegisterRef> registerFor(Token token);  // by value: it pops what it reads
    // Optional "=", then a value of the register's kind.
    std::optional<RegisterValue> value(const RegisterRef& ref);
    // An internal quantity at the next token, or nothing (nothing consumed).
    ScanValue internal();
    ScanValue expression(ExprKind kind);

    bool incomplete = false;
    bool keywordAtEnd = false;

    MacroExpander& expander() { return _e; }

  private:
    int sign();
    std::optional<double> decimal();
    std::optional<double> numberBeforeUnit(const ScanValue& q, const Token& first);
    std::optional<TexLength> unitFor(double x, bool mu, SourceSpan first);
    std::optional<TexLength> unitOf(double x, bool mu, SourceSpan first);
    bool stretchComponent(bool mu, double& amount, int& order);
    ScanValue sum(ExprKind kind);
    ScanValue term(ExprKind kind);
    ScanValue factor(ExprKind kind);
    void report(const QString& code, const QString& message, SourceSpan span);
    bool overflows(const ScanValue& v) const;

    MacroExpander& _e;
    ReportFn3 _report;
    bool _box;
    int _depth = 0;
    bool _decimalClamped = false;  // the last decimal() passed the largest dimension
};

}  // namespace tovik::latex
