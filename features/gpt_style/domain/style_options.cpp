/*
 * Holds the fixed choices of the styling wizard and picks the lists that suit an audience. Each
 * list is a function-local static, built on first use and handed out by reference, so callers may
 * keep the reference but can't change the list. Genders are compared as exact lower-case texts,
 * and what an unknown one falls back to differs between functions. clothingOfAudience uses the
 * same lists to drop choices that belong to another audience.
 */
#include "features/gpt_style/domain/style_options.h"

namespace tovik::gpt_style::options {
namespace {

// Builds options whose value is the label itself, so rewording a label also changes the value that
// is stored and compared. Description and icon stay absent.
QList<StyleOptionItemEntity> plain(std::initializer_list<std::pair<const char*, const char*>> rows) {
    QList<StyleOptionItemEntity> out;
    for (const auto& [id, label] : rows)
        out.append({QString::fromUtf8(id), QString::fromUtf8(label), QString::fromUtf8(label), {}, {}});
    return out;
}

// For options whose value differs from the label shown: "Boy's Clothes" is displayed while "boys
// clothes" is the value.
QList<StyleOptionItemEntity> valued(
    std::initializer_list<std::tuple<const char*, const char*, const char*>> rows) {
    QList<StyleOptionItemEntity> out;
    for (const auto& [id, label, value] : rows)
        out.append({QString::fromUtf8(id), QString::fromUtf8(label), QString::fromUtf8(value), {}, {}});
    return out;
}

// Case-sensitive, so "Women" does not match and gets the fallback of whichever function asked.
bool isWomen(const QString& g) {
    return g == QStringLiteral("women");
}

}  // namespace

// The values must keep the exact spelling "men", "women" and "kids", since the gender comparisons
// here and in the redesign request use those texts.
const QList<StyleOptionItemEntity>& personas() {
    static const QList<StyleOptionItemEntity> list{
        {"men", "Men", "men", "Tailored suits, casual streetwear, structured overcoats & elevated everyday.",
         "assets/svgs/mens.svg"},
        {"women", "Women", "women",
         "Clean silhouettes, contemporary trends, fluid tailoring & evening aesthetics.",
         "assets/svgs/womens.svg"},
        {"kids", "Kids", "kids",
         "Comfortable essentials, activewear, school capsules & festive family moments.",
         "assets/svgs/kids.svg"}};
    return list;
}

// Anything other than "women" gets the men's list, including "kids" and an empty gender; kids have
// their own list in kidsExcited.
const QList<StyleOptionItemEntity>& goals(const QString& gender) {
    static const auto women = plain({{"stylist", "Having my own stylist"},
                                     {"best_fit", "Find my best fit"},
                                     {"surprise", "A fun surprise"},
                                     {"unique", "Unique pieces"},
                                     {"update_look", "Update my look"},
                                     {"save_time", "Save time shopping"},
                                     {"new_trends", "Try new trends"},
                                     {"personalized", "Browse a personalized shop"}});
    static const auto men = plain({{"fit", "A Good Fit"},
                                   {"time", "Saving Time"},
                                   {"wardrobe", "Updating My Wardrobe"},
                                   {"style", "Improve My Style"}});
    return isWomen(gender) ? women : men;
}

// As with goals, the men's list is the fallback. Ids differ between the two lists even where
// labels agree, "w_casual" and "casual" for example, so an id tells which audience an option came
// from.
const QList<StyleOptionItemEntity>& clothingTypes(const QString& gender) {
    static const auto women = plain({{"w_casual", "Casual"},
                                     {"w_night_out", "Night out"},
                                     {"w_work", "Workwear"},
                                     {"w_maternity", "Maternity"},
                                     {"w_social", "Social occasions"}});
    static const auto men = plain({{"casual", "Casual"},
                                   {"business_casual", "Business Casual"},
                                   {"night_out", "Night Out"},
                                   {"active", "Active"},
                                   {"leisure", "Leisure"},
                                   {"special_occasions", "Special Occasions"}});
    return isWomen(gender) ? women : men;
}

// Takes the place of clothingTypes for kids; clothingOfAudience checks kids' choices against these
// values.
const QList<StyleOptionItemEntity>& kidsCategories() {
    static const auto list =
        valued({{"boys", "Boy's Clothes", "boys clothes"}, {"girls", "Girl's Clothes", "girls clothes"}});
    return list;
}

// The counterpart of goals for kids. Each value is the label in lower case, so change the two
// together.
const QList<StyleOptionItemEntity>& kidsExcited() {
    static const auto list =
        valued({{"k_styles", "Trying new styles", "trying new styles"},
                {"k_treat", "A treat for the kid", "a treat for the kid"},
                {"k_refresh", "A wardrobe refresh", "a wardrobe refresh"},
                {"k_essentials", "Adding essentials", "adding essentials"},
                {"k_save_time", "Save time or avoid shopping", "save time or avoid shopping"},
                {"k_occasions", "Clothes for special occasions", "clothes for special occasions"}});
    return list;
}

const QList<StyleOptionItemEntity>& relationships() {
    static const auto list =
        valued({{"mom", "Mom", "mom"}, {"dad", "Dad", "dad"}, {"other", "Other", "other"}});
    return list;
}

// Value and label are the same text here, while the id is a separate lower-case form that also
// names the icon file.
const QList<StyleOptionItemEntity>& bodyShapes() {
    static const QList<StyleOptionItemEntity> list{
        {"inverted_triangle", "Inverted Triangle", "Inverted Triangle", "Shoulders are broader then waist",
         "assets/svgs/inverted_triangle.svg"},
        {"slim", "Slim", "Slim", "Shoulders and waist are in similar proportion", "assets/svgs/slim.svg"},
        {"oval", "Oval", "Oval", "Waist is the broadest point", "assets/svgs/oval.svg"},
        {"triangle", "Triangle", "Triangle", "Shoulders are more narrow than waist",
         "assets/svgs/triangle.svg"}};
    return list;
}

// Gives the size questions for an audience. The title alone doesn't identify a question, because
// "Shoe Size (US)" appears for men and women and "Bottoms Size" for women and kids; the third
// text, such as "shoe" or "womenShoe", is different in every row.
const QList<SizeSelector>& sizeSelectors(const QString& gender) {
    // Shared by tops, bottoms and dresses, so an edit here changes all three questions.
    static const QStringList womenSizes{"00", "0",  "2",   "4",   "6",   "8",   "10",  "12",
                                        "14", "16", "14W", "16W", "18W", "20W", "22W", "24W"};
    static const QList<SizeSelector> men{
        {"Shirt Size", {"XS", "S", "M", "L", "XL", "XXL", "3XL"}, "shirt", {}},
        {"Waist Size",
         {"28", "29", "30", "31", "32", "33", "34", "35", "36", "38", "40", "42", "44", "46", "48"},
         "waist",
         {}},
        {"Inseam Size", {"28", "30", "32", "34", "36"}, "inseam", {}},
        {"Blazer Size",
         {"34", "36", "38", "40", "42", "44", "46", "48", "50", "52", "not sure"},
         "blazer",
         {{"not sure", "I'm not sure"}}},
        {"Shoe Size (US)",
         {"7", "7.5", "8", "8.5", "9", "9.5", "10", "10.5", "11", "11.5", "12", "12.5", "13", "14", "15",
          "16"},
         "shoe",
         {}}};
    static const QList<SizeSelector> women{
        {"Tops Size", womenSizes, "womenTops", {}},
        {"Bottoms Size", womenSizes, "womenBottoms", {}},
        {"Dresses Size", womenSizes, "womenDresses", {}},
        {"Jean Waist Size",
         {"24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "I'm not sure"},
         "womenJeanWaist",
         {}},
        {"Shoe Size (US)",
         {"4", "4.5", "5", "5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10", "10.5", "11", "11.5",
          "12"},
         "womenShoe",
         {}}};
    static const QList<SizeSelector> kids{
        {"Top Size", {"2T", "3T", "4T", "5", "6", "7", "8", "10", "12", "14", "16", "18"}, "kidsTop", {}},
        {"Bottoms Size", {"2T", "3T", "4T", "5", "6", "8", "10", "12", "14", "16", "18"}, "kidsBottom", {}},
        {"Shoe Size",
         {"2C", "3C", "4C", "5C", "6C", "7C", "8C", "9C", "10C", "11C", "12C", "13C", "1Y", "2Y", "3Y", "4Y",
          "5Y", "6Y", "7Y"},
         "kidsShoe",
         {}}};
    // Here the fallback is the kids' list, unlike goals and clothingTypes: an empty gender gets
    // men's goals but kids' sizes.
    if (gender == QStringLiteral("men")) return men;
    if (isWomen(gender)) return women;
    return kids;
}

// Keeps the chosen values that the given audience offers, in the order chosen. After a switch from
// women to men, "Casual", "Night out" and "Workwear" leave just "Casual": the men's list spells
// "Night Out" with a capital, and the comparison is exact. A switch to kids leaves none of them.
QStringList clothingOfAudience(const QString& gender, const QStringList& chosen) {
    const QList<StyleOptionItemEntity>& own =
        gender == QStringLiteral("kids") ? kidsCategories() : clothingTypes(gender);
    QStringList out;
    // A value chosen twice is kept twice, because duplicates are not removed here.
    for (const QString& v : chosen)
        for (const StyleOptionItemEntity& o : own)
            if (o.value == v) {
                out.append(v);
                // One match is enough; going on could add the same choice again if two options
                // ever shared a value.
                break;
            }
    return out;
}

}  // namespace tovik::gpt_style::options
