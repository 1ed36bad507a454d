/*
 * Each check turns raw form input into either no verdict or the message to show. Most trim the
 * text first and treat an absent value like a blank one, while the two password checks look at the
 * raw text, so spaces count as characters there. The number checks share wholeNumber and the
 * .com/.in checks share isComOrInAddress, each adding its own limit or message.
 */
#include "core/validators/app_validator.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"

namespace tovik::core {

namespace {

using text::trim;

const Regex& emailPattern() {
    static const Regex r(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    return r;
}

const Regex& comOrInPattern() {
    static const Regex r(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.(com|in)$"));
    return r;
}

QString trimmed(const AppValidator::Value& value) {
    return value ? trim(*value) : QString();
}

}  // namespace

std::optional<qint64> AppValidator::wholeNumber(const QString& text) {
    static const Regex shape(QStringLiteral("^[+-]?[0-9]+$"));
    // The shape is tested before converting because toLongLong also skips surrounding whitespace;
    // here " 7" is refused unless the caller has trimmed it.
    if (!shape.test(text, 0)) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Well-shaped digits can still overflow, as 99999999999999999999 does.
    if (!ok) return std::nullopt;
    return n;
}

bool AppValidator::isComOrInAddress(const QString& value) {
    const QString text = trim(value);
    if (text.isEmpty()) return false;
    for (const char* bad : {"..", ".com.in", ".com.com", ".in.in", ".in.com"})
        if (text.contains(QLatin1String(bad))) return false;
    return comOrInPattern().test(text, 0);
}

AppValidator::Verdict AppValidator::email(const Value& value) {
    const QString text = trimmed(value);
    if (text.isEmpty()) return QStringLiteral("Please enter an email address");
    if (!emailPattern().test(text, 0)) return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

AppValidator::Verdict AppValidator::loginPassword(const Value& value) {
    if (!value || value->isEmpty()) return QStringLiteral("Please enter a password");
    return std::nullopt;
}

AppValidator::Verdict AppValidator::password(const Value& value) {
    if (!value || value->isEmpty()) return QStringLiteral("Please enter a password");
    if (value->size() < 8) return QStringLiteral("Password must be at least 8 characters long");
    return std::nullopt;
}

AppValidator::Verdict AppValidator::otp(const QString& value) {
    if (trim(value).isEmpty()) return QStringLiteral("please enter the otp");
    return std::nullopt;
}

AppValidator::Verdict AppValidator::requiredText(const Value& value, const QString& message) {
    if (trimmed(value).isEmpty()) return message;
    return std::nullopt;
}

AppValidator::Verdict AppValidator::positiveInt(const Value& value) {
    const auto n = wholeNumber(trimmed(value));
    // An absent value arrives as empty text and fails the digit shape, so it shares this message
    // with 0, -3 and 1.5.
    if (!n || *n < 1) return QStringLiteral("Please enter valid monthly search budget");
    return std::nullopt;
}

AppValidator::Verdict AppValidator::workEmail(const Value& value) {
    if (!isComOrInAddress(trimmed(value))) return QStringLiteral("Please enter a valid email");
    return std::nullopt;
}

AppValidator::Verdict AppValidator::paypalEmail(const QString& value) {
    const QString text = trim(value);
    if (text.isEmpty()) return QStringLiteral("Please enter a valid paypal id");
    if (!isComOrInAddress(text)) return QStringLiteral("Please Enter a Valid Email Address");
    return std::nullopt;
}

AppValidator::Verdict AppValidator::withdrawalAmount(const QString& value) {
    const QString text = trim(value);
    const auto n = text.isEmpty() ? std::nullopt : wholeNumber(text);
    // 10 passes, 9 is too small, and 10.0 fails the digit shape.
    if (!n || *n < 10) return QStringLiteral("The minimum withdrawal amount is $10");
    return std::nullopt;
}

}  // namespace tovik::core
