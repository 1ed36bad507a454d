/*
 * Pins down the behaviour of the JSON layer: parsing and its limits, the written form of numbers
 * and strings, the QVariant conversion and the typed getters. Most expectations compare dumped
 * text, which shows member order and number kind together. The last test compares two input routes
 * of the library's own value type, expecting the same values and the same error messages from
 * both.
 */
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/json/json_variant.h"

#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tovik::Json;
using namespace tovik::json;

// The dump must equal the input text: "z" stays before "a", 5.0 keeps its fraction, and the
// largest 64-bit unsigned integer is not turned into a float.
TEST(Json, ParseKeepsOrderAndNumberKinds) {
    const auto j = parse(R"({"z":1,"a":5.0,"m":[true,null,"x"],"big":18446744073709551615,"neg":-3})");
    ASSERT_TRUE(j);
    EXPECT_EQ(dump(*j), R"({"z":1,"a":5.0,"m":[true,null,"x"],"big":18446744073709551615,"neg":-3})");
    // The parser stores 1 as unsigned, for which is_number_integer() is true as well.
    EXPECT_TRUE((*j)["z"].is_number_integer());
    EXPECT_TRUE((*j)["a"].is_number_float());
}

TEST(Json, MalformedInputIsAnErrorNotAnException) {
    // Covers empty and truncated text, a trailing comma, a missing colon, a second document, a
    // lone surrogate, single quotes, a comment and a non-JSON number. Each must also fill in
    // `error`.
    for (const char* bad :
         {"", "{", "[1,]", "{\"a\" 1}", "tru", "1 2", "\"\\ud800\"", "{'a':1}", "[1]//c", "nan"}) {
        QString error;
        EXPECT_FALSE(parse(bad, &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    EXPECT_FALSE(parse(QByteArray("\"\xff\"")));  // invalid UTF-8
    // A NUL byte ends nothing: the document after it, or a string holding one, is refused.
    for (const std::string_view nul : {std::string_view("{}\0", 3), std::string_view("{}\0{", 4),
                                       std::string_view("[\"a\0\"]", 6), std::string_view("\0", 1)}) {
        QString error;
        EXPECT_FALSE(parse(nul, &error)) << nul.size();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(parse(QStringLiteral("\"\u00e9\U0001F600\"")));
}

TEST(Json, NestingIsCapped) {
    // Exactly kMaxDepth nested arrays is the deepest accepted input.
    const std::string ok = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
    EXPECT_TRUE(parse(ok));
    // Far beyond the limit, so a parser that recursed without a cap would risk its stack here; the
    // message must name nesting as the reason.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    QString error;
    EXPECT_FALSE(parse(deep, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nesting"))) << error.toStdString();
    // Brackets inside strings do not count.
    EXPECT_TRUE(parse("[\"" + std::string(1000, '[') + "\\\"\"]"));
}

TEST(Json, DumpsNumbersInTheServicesStyle) {
    // Each member shows one rule of the writer: 5 and 5.0 stay distinct, exponents have at least
    // two digits, a third is written with just enough digits to read back the same, and NaN
    // becomes null.
    const Json j = {{"i", 5},      {"f", 5.0},         {"small", 1e-7},
                    {"big", 1e16}, {"third", 1.0 / 3}, {"nan", std::nan("")}};
    EXPECT_EQ(dump(j), R"({"i":5,"f":5.0,"small":1e-07,"big":1e+16,"third":0.3333333333333333,"nan":null})");
    EXPECT_EQ(dumpUtf8(Json{{"a", 1}}, 2), QByteArray("{\n  \"a\": 1\n}"));
    EXPECT_EQ(dump(Json("bad \xff utf8")), "\"bad \xEF\xBF\xBD utf8\"");  // replaced, not thrown
}

TEST(Json, StringConversionIsUtf8) {
    // These characters take two, three and four bytes in UTF-8. The last is a surrogate pair in
    // the QString and must come out as one four-byte sequence, not as two halves.
    const QString s = QStringLiteral("\u00e9\u20ac\U0001F600");
    EXPECT_EQ(toStdString(s), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(toQString(toStdString(s)), s);
    // A null QString becomes an empty string, not a JSON null.
    EXPECT_EQ(dump(stringArray({QStringLiteral("a"), QString(), QStringLiteral("é")})), "[\"a\",\"\",\"é\"]");
    EXPECT_EQ(dump(stringArray({})), "[]");
}

TEST(JsonVariant, RoundTripForTheMethodChannels) {
    const QVariantMap map{
        {QStringLiteral("s"), QStringLiteral("t\u00e9xt")},
        {QStringLiteral("i"), 42},
        {QStringLiteral("ll"), qlonglong(1) << 40},
        {QStringLiteral("d"), 2.5},
        {QStringLiteral("b"), true},
        {QStringLiteral("n"), QVariant()},
        {QStringLiteral("list"),
         QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("k"), false}}}},
    };
    // QVariantMap iterates by key, so the dump below is in alphabetical order whatever the order
    // of the initializer.
    const Json j = fromVariant(map);
    EXPECT_EQ(
        dump(j),
        R"({"b":true,"d":2.5,"i":42,"list":[1,"two",{"k":false}],"ll":1099511627776,"n":null,"s":"téxt"})");
    EXPECT_EQ(toVariant(j), QVariant(map));
    // QVariant's == compares numbers across integer types, so the equality above would also hold
    // for 42 as qlonglong. The type ids are therefore checked separately.
    EXPECT_EQ(toVariant(j).toMap().value(QStringLiteral("i")).typeId(), QMetaType::Int);
    EXPECT_EQ(toVariant(j).toMap().value(QStringLiteral("ll")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(toVariant(j).toMap().value(QStringLiteral("d")).typeId(), QMetaType::Double);
    EXPECT_FALSE(toVariant(j).toMap().value(QStringLiteral("n")).isValid());
}

TEST(JsonVariant, OtherShapes) {
    EXPECT_EQ(dump(fromVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})), R"(["a","b"])");
    // The keys are given in reverse so that the sorting of hash keys shows.
    EXPECT_EQ(dump(fromVariant(QVariantHash{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}})),
              R"({"a":2,"b":1})");
    EXPECT_EQ(dump(fromVariant(QVariant(5.0))), "5.0");
    EXPECT_EQ(dump(fromVariant(QVariant(uint(7)))), "7");
    EXPECT_EQ(dump(fromVariant(QVariant::fromValue(nullptr))), "null");
    EXPECT_EQ(dump(fromVariant(QByteArray("raw"))), "\"raw\"");
    // The value is above the qlonglong range, so the unsigned type is the only one that can hold
    // it.
    EXPECT_EQ(toVariant(Json(std::numeric_limits<std::uint64_t>::max())).typeId(), QMetaType::ULongLong);
    EXPECT_EQ(toVariant(Json(5.0)).typeId(), QMetaType::Double);
    // An empty array must stay a valid, empty list and not turn into an invalid QVariant.
    EXPECT_EQ(toVariant(Json::parse("[]")), QVariant(QVariantList()));
}

TEST(JsonGetters, FallBackOnMissingOrWrongTypes) {
    const Json j = *parse(R"({"s":"x","i":7,"f":7.0,"g":7.5,"u":18446744073709551615,"huge":1e300,
                             "b":true,"a":[1],"o":{"k":1},"n":null})");
    EXPECT_EQ(getString(j, "s"), QStringLiteral("x"));
    EXPECT_EQ(getString(j, "i", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(getString(j, "missing", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(getInt(j, "i"), 7);
    EXPECT_EQ(getInt(j, "f"), 7);
    // The -1 fallbacks tell a refused value from a converted one: 7.5 is not whole, "u" and "huge"
    // are out of range, and "s" is a string.
    EXPECT_EQ(getInt(j, "g", -1), -1);
    EXPECT_EQ(getInt(j, "u", -1), -1);
    EXPECT_EQ(getInt(j, "huge", -1), -1);
    EXPECT_EQ(getInt(j, "s", -1), -1);
    EXPECT_EQ(getDouble(j, "i"), 7.0);
    EXPECT_EQ(getDouble(j, "g"), 7.5);
    // A bool is not a number to the getters, so true does not read as 1.0.
    EXPECT_EQ(getDouble(j, "b", -1), -1);
    EXPECT_TRUE(getBool(j, "b"));
    EXPECT_TRUE(getBool(j, "i", true));
    EXPECT_EQ(getArray(j, "a").size(), 1u);
    // "o" is an object, so asking for an array gives the shared empty array; it must have the
    // array type, not just be empty.
    EXPECT_TRUE(getArray(j, "o").is_array() && getArray(j, "o").empty());
    EXPECT_EQ(getObject(j, "o").size(), 1u);
    EXPECT_TRUE(getObject(j, "n").is_object() && getObject(j, "n").empty());
    // A member that is present but null is found, unlike a missing one, which gives nullptr.
    EXPECT_EQ(member(j, "n")->type(), Json::value_t::null);
    EXPECT_EQ(member(j, "nope"), nullptr);
    // Not an object at all.
    EXPECT_EQ(getString(Json::array({1}), "s", QStringLiteral("d")), QStringLiteral("d"));
    // A default-constructed Json is null, which has no members.
    EXPECT_EQ(getInt(Json(), "i", 3), 3);
}

TEST(JsonGetters, TextFormOfEveryKind) {
    // Floats follow the app's number text, not the wire form of dump() ("1e-07", "1e+16").
    const Json j = *parse(R"({"s":"x é","i":-7,"u":18446744073709551615,"f":5.0,"g":0.1,"tiny":1e-7,
                             "small":0.00001,"big":1e16,"huge":1e21,"b":false,"a":[1,"a",2.5],
                             "o":{"k":null},"n":null})");
    // The float cases lie on both sides of the switch to exponents: 0.00001 and 1e16 are written
    // out in full, 1e-7 and 1e21 are not. The 2.5 inside the array goes through dump() instead.
    const std::pair<const char*, QString> kCases[] = {
        {"s", QStringLiteral("x é")},
        {"i", QStringLiteral("-7")},
        {"u", QStringLiteral("18446744073709551615")},
        {"f", QStringLiteral("5.0")},
        {"g", QStringLiteral("0.1")},
        {"tiny", QStringLiteral("1e-7")},
        {"small", QStringLiteral("0.00001")},
        {"big", QStringLiteral("10000000000000000.0")},
        {"huge", QStringLiteral("1e+21")},
        {"b", QStringLiteral("false")},
        {"a", QStringLiteral(R"([1,"a",2.5])")},
        {"o", QStringLiteral(R"({"k":null})")},
        {"n", QString()},
        {"missing", QString()},
    };
    for (const auto& [key, text] : kCases) EXPECT_EQ(getText(j, key), text) << key;
    EXPECT_EQ(findText(j, "i"), QStringLiteral("-7"));
    EXPECT_EQ(findText(j, "s"), QStringLiteral("x é"));
    // getText() gives "" for both of these keys; findText() reports that there is no value.
    EXPECT_EQ(findText(j, "n"), std::nullopt);
    EXPECT_EQ(findText(j, "missing"), std::nullopt);
    EXPECT_EQ(getText(Json::array({1}), "s"), QString());
    // JSON text cannot carry NaN, so the value is built in code.
    EXPECT_EQ(asText(Json(std::nan(""))), QStringLiteral("NaN"));
}

// nlohmann_json.h gives the library's std::map value a parser of its own for character ranges (the
// one its `_json` literal reaches); it must parse, fail and call back as the library's own does.
TEST(Json, TheLibraryValueStillParsesCharacterRanges) {
    using nlohmann::literals::operator""_json;
    // This value type stores objects in a std::map, so the dump below has "a" before "b" although
    // the text has them the other way round.
    const auto value = R"({"b":[1,2.5,"x"],"a":null})"_json;
    EXPECT_EQ(value.dump(), R"({"a":null,"b":[1,2.5,"x"]})");
    const std::string text = R"({"b":[1,2.5,"x"],"a":null})";
    // The pointer pair selects the parser declared in nlohmann_json.h, while the std::string goes
    // through the library's own.
    EXPECT_EQ(nlohmann::json::parse(text.data(), text.data() + text.size()), nlohmann::json::parse(text));

    const char bad[] = "[1, 2,, 3]";
    // Gives the message of the parse error, or an empty string when parsing succeeds, so two
    // routes can be compared by text, position included.
    const auto failure = [](auto parseIt) {
        try {
            [[maybe_unused]] const nlohmann::json parsed = parseIt();
        } catch (const nlohmann::json::parse_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // The - 1 leaves out the terminating NUL, which would otherwise be part of the range.
    const std::string ours = failure([&] { return nlohmann::json::parse(bad, bad + sizeof bad - 1); });
    const std::string theirs = failure([&] { return nlohmann::json::parse(std::string(bad)); });
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(ours, theirs);
    // With exceptions turned off, a failure is reported as a discarded value instead.
    EXPECT_TRUE(nlohmann::json::parse(bad, bad + sizeof bad - 1, nullptr, false).is_discarded());

    // The callback sees every event and may drop values; comments are skipped when asked.
    const char withComment[] = "{\"keep\": 1, /* note */ \"drop\": 2}";
    const auto kept = nlohmann::json::parse(
        withComment, withComment + sizeof withComment - 1,
        [](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            // At a key event `parsed` holds the key itself; returning false there drops the
            // member, so 2 is never stored.
            return !(event == nlohmann::json::parse_event_t::key && parsed == "drop");
        },
        true, true);
    EXPECT_EQ(kept.dump(), R"({"keep":1})");
}
