/*
 * Two tables drive the form validators and the edit filters, each row pairing an input with its
 * expected outcome. A validator row holds a callable that the loop runs and compares with a
 * message or with no verdict. A filter row holds a filter list plus the text before and after an
 * edit, and the loop compares what applyFormatters keeps.
 */
#include "core/validators/app_input_formatters.h"
#include "core/validators/app_validator.h"

#include <gtest/gtest.h>

using namespace tovik::core;

namespace {

using V = std::optional<QString>;
// Serves in two roles: passed to a validator it is an absent input, and as an expectation it means
// the value was accepted.
const V none = std::nullopt;

// The validators take different parameters, so each call is wrapped in a callable without
// arguments, which lets one loop run them all.
struct Case {
    const char* name;
    std::function<V()> verdict;
    V expected;
};

// Limits are probed from both sides: 7 and 8 characters for a password, 9 and 10 for a withdrawal.
// The blank rows separate the checks that trim from those that don't: one space is a login
// password, but a blank otp or e-mail counts as missing.
TEST(AppValidator, InputToVerdict) {
    // The messages are compared exactly, so near twins must stay distinct: the plain e-mail text
    // ends in "email address", the work e-mail text in "email".
    const QString kEmailMissing = "Please enter an email address",
                  kEmailBad = "Please enter a valid email address";
    const QString kPw = "Please enter a password", kPwShort = "Password must be at least 8 characters long";
    const QString kWork = "Please enter a valid email", kBudget = "Please enter valid monthly search budget";
    const QString kMin = "The minimum withdrawal amount is $10";
    // The lambdas capture nothing; their inputs are literals or the namespace-level none.
    const Case cases[] = {
        {"email absent", [] { return AppValidator::email(none); }, kEmailMissing},
        {"email blank", [] { return AppValidator::email(QString("   ")); }, kEmailMissing},
        {"email trimmed", [] { return AppValidator::email(QString("  ana@example.org ")); }, none},
        {"email one-letter label", [] { return AppValidator::email(QString("ana@example.o")); }, kEmailBad},
        {"email no at", [] { return AppValidator::email(QString("ana.example.org")); }, kEmailBad},
        {"login empty", [] { return AppValidator::loginPassword(QString("")); }, kPw},
        {"login one space", [] { return AppValidator::loginPassword(QString(" ")); }, none},
        {"password absent", [] { return AppValidator::password(none); }, kPw},
        {"password 7", [] { return AppValidator::password(QString("1234567")); }, kPwShort},
        {"password eight spaces", [] { return AppValidator::password(QString("        ")); }, none},
        {"otp blank", [] { return AppValidator::otp(" \t"); }, QString("please enter the otp")},
        {"otp", [] { return AppValidator::otp("1234"); }, none},
        {"required blank", [] { return AppValidator::requiredText(QString(" "), "Name please"); },
         QString("Name please")},
        {"required absent", [] { return AppValidator::requiredText(none, "Name please"); },
         QString("Name please")},
        {"required", [] { return AppValidator::requiredText(QString("x"), "Name please"); }, none},
        {"positive 0", [] { return AppValidator::positiveInt(QString("0")); }, kBudget},
        {"positive -3", [] { return AppValidator::positiveInt(QString("-3")); }, kBudget},
        {"positive absent", [] { return AppValidator::positiveInt(none); }, kBudget},
        {"positive 1.5", [] { return AppValidator::positiveInt(QString("1.5")); }, kBudget},
        {"positive +7", [] { return AppValidator::positiveInt(QString(" +7 ")); }, none},
        {"positive huge", [] { return AppValidator::positiveInt(QString("99999999999999999999")); }, kBudget},
        {"work .org", [] { return AppValidator::workEmail(QString("a@b.org")); }, kWork},
        {"work .com.com", [] { return AppValidator::workEmail(QString("a@b.com.com")); }, kWork},
        {"work .in.com", [] { return AppValidator::workEmail(QString("a@x.in.company.com")); }, kWork},
        {"work double dot", [] { return AppValidator::workEmail(QString("a..b@c.com")); }, kWork},
        {"work absent", [] { return AppValidator::workEmail(none); }, kWork},
        {"work .in", [] { return AppValidator::workEmail(QString(" a@b.in ")); }, none},
        {"work .com", [] { return AppValidator::workEmail(QString("a.b@c.com")); }, none},
        {"paypal blank", [] { return AppValidator::paypalEmail(" "); },
         QString("Please enter a valid paypal id")},
        {"paypal bad", [] { return AppValidator::paypalEmail("a@b.net"); },
         QString("Please Enter a Valid Email Address")},
        {"paypal", [] { return AppValidator::paypalEmail("a@b.com"); }, none},
        {"withdraw 9", [] { return AppValidator::withdrawalAmount("9"); }, kMin},
        {"withdraw 10.0", [] { return AppValidator::withdrawalAmount("10.0"); }, kMin},
        {"withdraw empty", [] { return AppValidator::withdrawalAmount(""); }, kMin},
        {"withdraw 10", [] { return AppValidator::withdrawalAmount("10"); }, none},
        {"withdraw 25 spaced", [] { return AppValidator::withdrawalAmount("  25 "); }, none},
    };
    // EXPECT lets the remaining rows run after a failure, and the name tells which row it was,
    // since they all share this line.
    for (const Case& c : cases) EXPECT_EQ(c.verdict(), c.expected) << c.name;
}

// Pasting eleven digits into an empty field keeps the first nine, whereas a tenth digit typed into
// a full field leaves the earlier nine in place. The last letters row ends in an accented letter,
// which is dropped because only ASCII letters pass.
TEST(AppInputFormatters, EditsToKeptText) {
    // Each row stores its own filter list by value, built while the table is initialised.
    const struct {
        const char* name;
        QList<InputFormatter> formatters;
        QString before, after, kept;
    } cases[] = {
        {"digits drop letters", AppInputFormatters::digits(), "", "12a34", "1234"},
        {"eleven digits pasted", AppInputFormatters::digits(), "", "12345678901", "123456789"},
        {"full field refuses", AppInputFormatters::digits(), "123456789", "1234567890", "123456789"},
        {"letters and spaces", AppInputFormatters::lettersAndSpaces(), "", "Ana Maria-2\u00e9", "Ana Maria"},
        {"tab is no space", AppInputFormatters::lettersAndSpaces(), "", "a\tb", "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(applyFormatters(c.formatters, c.before, c.after), c.kept) << c.name;
    // Comparing addresses shows that both calls return the same list, which equal contents would
    // not prove.
    EXPECT_EQ(&AppInputFormatters::lettersAndSpaces(), &AppInputFormatters::lettersAndSpaces());
}

}  // namespace
