/*
 * Checks the country table and the two widgets built on it. The catalog tests pin the table's
 * contents and order, then its lookup by code, its verdicts on local mobile numbers and its
 * search. libphonenumber serves as an outside source of example numbers for the patterns. The
 * widget tests rely on the same verdicts and search order, so a change to the table can fail them
 * too. Dialogs are replaced by a coroutine that answers at once, which lets a pick run to its end
 * inside the test.
 */
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/country/tovik_country_phone_field.h"
#include "ui_kit/components/country/tovik_country_picker.h"
#include "ui_kit/src/country/country_catalog.h"
#include "ui_kit/src/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <phonenumbers/phonenumberutil.h>

using namespace tovik;
using namespace tovik::ui;

namespace {

QStringList codes(const QList<CountryInfo>& list) {
    QStringList out;
    for (const auto& c : list) out << c.iso2();
    return out;
}

// Decomposition splits "é" into "e" and a combining mark, and the mark is then dropped, so
// "Réunion" compares as "Reunion". Compared raw, "é" would sort after "z".
QString withoutAccents(const QString& s) {
    QString out;
    for (QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out;
}

TEST(CountryCatalog, TheTable) {
    const auto& all = CountryCatalog::countries();
    ASSERT_EQ(all.size(), 215);
    EXPECT_EQ(codes(all.mid(0, 3)), QStringList({"US", "GB", "IN"}));
    // Starts at 4 because US, GB and IN are pinned ahead of the alphabet: the first pair compared
    // is rows 3 and 4. The strict comparison also rules out two equal names.
    for (int i = 4; i < all.size(); ++i)
        EXPECT_LT(withoutAccents(all[i - 1].name()), withoutAccents(all[i].name()))
            << all[i].name().toStdString();
    // Exact counts catch an accidental edit to a shared pattern. With 14 of the 215 rows lacking
    // one, 201 patterns remain.
    int withoutPattern = 0, nines = 0, sevens = 0;
    for (const auto& c : all) {
        EXPECT_TRUE(c.dialCode().startsWith('+'));
        EXPECT_EQ(c.flag(), CountryInfo::flagOf(c.iso2()));
        if (!c.mobilePattern())
            ++withoutPattern;
        else {
            EXPECT_TRUE(Regex(*c.mobilePattern()).isValid()) << c.iso2().toStdString();
            EXPECT_TRUE(c.mobilePattern()->startsWith('^') && c.mobilePattern()->endsWith('$'));
            nines += *c.mobilePattern() == QLatin1String("^[9]\\d{8}$");
            sevens += *c.mobilePattern() == QLatin1String("^\\d{7}$");
        }
    }
    EXPECT_EQ(withoutPattern, 14);
    EXPECT_EQ(nines, 11);
    EXPECT_EQ(sevens, 10);
    const auto us = CountryCatalog::byIso2("US");
    EXPECT_EQ(us->name(), "United States");
    EXPECT_EQ(us->nationality(), "American");
    EXPECT_EQ(us->flag(), QString::fromUtf8("\U0001F1FA\U0001F1F8"));
    EXPECT_EQ(CountryCatalog::byIso2("DJ")->mobilePattern(), QStringLiteral("^77\\d{6}$"));
    EXPECT_EQ(CountryCatalog::byIso2("GQ")->mobilePattern(), QStringLiteral("^222\\d{6}$"));
    EXPECT_EQ(CountryCatalog::byIso2("RE")->name(), QString::fromUtf8("Réunion"));
    // Lookup ignores case and surrounding spaces; an empty or unknown code gives an empty optional
    // instead of a default country.
    EXPECT_EQ(*CountryCatalog::byIso2("gb"), *CountryCatalog::byIso2(" gb "));
    EXPECT_FALSE(CountryCatalog::byIso2("").has_value());
    EXPECT_FALSE(CountryCatalog::byIso2("XX").has_value());
}

// The number is typed without its dial code, so a GB number with the leading 0 fails. Outer and
// inner spaces are tolerated, as "21 12 34" shows. The unknown code ZZ is judged by length: 6
// digits fail and 15 pass. NU accepts 4 digits, so a country's own pattern may allow less than
// that fallback.
TEST(CountryCatalog, LocalMobileVerdicts) {
    const struct {
        const char *number, *code;
        bool valid;
    } cases[] = {
        {"7400123456", "GB", true}, {" 7400123456 ", "GB", true}, {"07400123456", "GB", false},
        {"", "GB", false},          {"1234567", "AS", true},      {"123456789012345", "ZZ", true},
        {"123456", "ZZ", false},    {"77831001", "DJ", true},     {"222123456", "GQ", true},
        {"21 12 34", "FO", true},   {"2642351234", "AI", true},   {"2015550123", "US", true},
        {"8123456789", "IN", true}, {"5123456789", "IN", false},  {"701234567", "AF", true},
        {"201234567", "AF", true},  {"4002", "NU", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountryCatalog::isValidLocalMobile(c.number, c.code), c.valid) << c.number << " " << c.code;
}

// Every pattern accepts libphonenumber's example mobile number for its region (the national
// number, or for dial codes that carry an area code, the digits after it).
TEST(CountryCatalog, PatternsAcceptTheExampleMobileNumbers) {
    using namespace i18n::phonenumbers;
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    int checked = 0;
    for (const CountryInfo& c : CountryCatalog::countries()) {
        if (!c.mobilePattern()) continue;
        PhoneNumber example;
        // Regions for which the library holds no mobile example are skipped, and the count at the
        // end keeps such skips few.
        if (!util->GetExampleNumberForType(c.iso2().toStdString(), PhoneNumberUtil::MOBILE, &example))
            continue;
        std::string national;
        util->GetNationalSignificantNumber(example, &national);
        const QString nsn = QString::fromStdString(national);
        // Strips the plus and the country code, leaving any area code: "+1684" with country code 1
        // leaves "684", while "+44" with 44 leaves nothing.
        const QString areaCode = c.dialCode().mid(1 + QString::number(example.country_code()).size());
        QStringList candidates{nsn};
        if (!areaCode.isEmpty() && nsn.startsWith(areaCode)) candidates << nsn.mid(areaCode.size());
        // One accepted form is enough, since a pattern may be written with or without the area
        // code.
        bool ok = false;
        for (const QString& local : candidates)
            ok = ok || CountryCatalog::isValidLocalMobile(local, c.iso2());
        EXPECT_TRUE(ok) << c.iso2().toStdString() << " " << national;
        ++checked;
    }
    // Guards against a loop that passes by skipping: of the 201 countries with a pattern, at most
    // six may go unchecked.
    EXPECT_GE(checked, 195);
}

TEST(CountryCatalog, Search) {
    // Results keep table order, not closeness of match, so US leads because it is the first row.
    // The others have "us" inside their names, as in Belarus.
    EXPECT_EQ(codes(CountryCatalog::filter("us")), QStringList({"US", "AU", "AT", "BY", "CY", "MU", "RU"}));
    EXPECT_EQ(codes(CountryCatalog::filter(" +44 ")), QStringList({"GB", "GG", "IM", "JE"}));
    // Without the plus, the digits match anywhere in the dial code, which adds Angola (+244) and
    // Bermuda (+1441). With it, the match has to begin at the start of the code.
    EXPECT_EQ(codes(CountryCatalog::filter("44")), QStringList({"GB", "AO", "BM", "GG", "IM", "JE"}));
    EXPECT_TRUE(CountryCatalog::filter("reunion").isEmpty());  // no accent folding
    EXPECT_EQ(codes(CountryCatalog::filter(QString::fromUtf8("Réunion"))), QStringList({"RE"}));
    EXPECT_EQ(CountryCatalog::filter("").size(), 215);
}

TEST(TovikCountryPhoneField, ValidatesAndPicksCountries) {
    AppTheme root(new QWidget);
    root.resize(500, 400);
    root.show();
    // Captured by reference and read at each pick, so assigning it decides what the next picker
    // call returns. It is declared before the field, whose callback refers to it.
    std::optional<CountryInfo> answer = CountryCatalog::byIso2("US");
    QList<QString> changes;
    TovikCountryPhoneField field(
        {.onCountryChanged = [&](const CountryInfo& c) { changes << c.iso2(); },
         .pickCountry = [&](QWidget*, std::optional<CountryInfo>) -> QCoro::Task<std::optional<CountryInfo>> {
             co_return answer;
         }},
        root.child());
    // No country was passed in, so the field begins with US.
    EXPECT_EQ(field.country().iso2(), "US");
    EXPECT_EQ(field.validate(""), QStringLiteral("Please enter a valid phone number"));
    EXPECT_EQ(field.validate("12"), QStringLiteral("Please enter a valid phone number"));
    EXPECT_EQ(field.validate("2015550123"), std::nullopt);

    test::runSync(field.pickCountry());  // the same country: nothing changes
    EXPECT_EQ(field.rebuilds(), 0);
    EXPECT_TRUE(changes.isEmpty());
    answer = CountryCatalog::byIso2("GB");
    test::runSync(field.pickCountry());
    EXPECT_EQ(changes, QList<QString>({"GB"}));
    // Validation follows the newly picked country: this is a GB mobile number without its leading
    // 0.
    EXPECT_EQ(field.validate("7400123456"), std::nullopt);
    answer = std::nullopt;  // dismissed
    test::runSync(field.pickCountry());
    EXPECT_EQ(field.country().iso2(), "GB");
}

TEST(TovikCountryPicker, FiltersMarksTheCurrentAndOpensBySize) {
    AppTheme root(new QWidget);
    std::optional<CountryInfo> picked;
    auto* picker = new TovikCountryPicker(
        CountryCatalog::byIso2("AT"), [&](const CountryInfo& c) { picked = c; }, root.child());
    root.resize(500, 700);
    root.show();
    QTest::keyClicks(picker->searchField(), "us");
    EXPECT_EQ(codes(picker->filtered()), QStringList({"US", "AU", "AT", "BY", "CY", "MU", "RU"}));
    // Rows count within the filtered list: AT is third among the matches, hence 2. The pick below
    // uses the same numbering, so row 1 is AU.
    EXPECT_EQ(picker->selectedRow(), 2);
    picker->pick(1);
    EXPECT_EQ(picked->iso2(), "AU");
    picker->searchField()->setText("zzzz");
    EXPECT_TRUE(picker->showsEmptyMessage());
    // The sheet is for widths under 600; 600 itself already gets the other form.
    EXPECT_TRUE(TovikCountryPicker::opensAsSheet(599));
    EXPECT_FALSE(TovikCountryPicker::opensAsSheet(600));
}

}  // namespace
