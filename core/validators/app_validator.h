#pragma once

#include <QString>
#include <optional>

namespace tovik::core {

// The application's form checks: none for an acceptable value, else the error text the field
// shows under itself. Absent values are std::nullopt.
class AppValidator {
  public:
    using Value = std::optional<QString>;
    using Verdict = std::optional<QString>;

    static Verdict email(const Value& value);
    static Verdict loginPassword(const Value& value);
    static Verdict password(const Value& value);
    static Verdict otp(const QString& value);
    static Verdict requiredText(const Value& value, const QString& message);
    static Verdict positiveInt(const Value& value);
    static Verdict workEmail(const Value& value);
    static Verdict paypalEmail(const QString& value);
    static Verdict withdrawalAmount(const QString& value);

    // The .com/.in address test of the work and PayPal e-mails, on the trimmed text.
    static bool isComOrInAddress(const QString& value);
    // An optional sign and ASCII digits that fit 64 bits; anything else is not a whole number.
    static std::optional<qint64> wholeNumber(const QString& trimmed);
};

}  // namespace tovik::core
