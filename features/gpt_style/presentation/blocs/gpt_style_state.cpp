/*
 * Judges the wizard's answers and finds size fields by name. The validators return the text of the
 * first problem, or nothing when the answers pass; redesignValidationMessage chains them in the
 * order of the steps and picks those that apply to the audience. They only read the state, so they
 * can be called at any time. Clothing is counted through audienceClothing, so leftovers from
 * another audience cannot satisfy a check.
 */
#include "features/gpt_style/presentation/blocs/gpt_style_state.h"

#include "features/gpt_style/domain/style_image_data.h"
#include "features/gpt_style/domain/style_options.h"
#include "platform/text/trim.h"

namespace tovik::gpt_style {
namespace {

// Text that is not a whole number, the empty text included, gives nullopt and not 0, so callers
// can tell a missing value from a small one.
std::optional<int> integer(const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

int ageOn(const QDate& dob, const QDate& today) {
    int age = today.year() - dob.year();
    // The year difference is one too high until the birthday comes round. With a difference of 5
    // and a birthday on 15 June, 14 June gives 4 and 15 June gives 5. A birth date after today
    // gives a negative age.
    if (today.month() < dob.month() || (today.month() == dob.month() && today.day() < dob.day())) --age;
    return age;
}

bool GptStyleState::hasImage() const {
    // An empty history address counts as no picture; submitRedesign applies the same test before
    // it downloads.
    return selectedImageFile.has_value() || (selectedHistoryImageUrl && !selectedHistoryImageUrl->isEmpty());
}

bool GptStyleState::hasKidRelationship() const {
    return !text::trim(kidRelationship).isEmpty();
}

QStringList GptStyleState::audienceClothing() const {
    return options::clothingOfAudience(gender, clothingTypes);
}

// Checks run in a fixed order and stop at the first problem, so the user sees one message at a
// time. The name and image are needed for every audience, the rest for kids only.
std::optional<QString> GptStyleState::identityValidationMessage() const {
    if (text::trim(firstName).isEmpty()) return QStringLiteral("Please enter your name");
    if (!hasImage()) return QStringLiteral("Please upload or select an image");
    if (isKids()) {
        if (text::trim(kidName).isEmpty()) return QStringLiteral("Please enter your kid's name");
        if (!hasKidRelationship()) return QStringLiteral("Please select your relationship to the kid.");
        if (!kidDob) return QStringLiteral("Please choose the Date of Birth");
        // Ages 0 to 7 pass, both ends included. An age out of range gives the same message as a
        // missing date, since choosing another date settles both.
        if (kidAge < 0 || kidAge > 7) return QStringLiteral("Please choose the Date of Birth");
    }
    return std::nullopt;
}

std::optional<QString> GptStyleState::bodyValidationMessage() const {
    // Kids have no body answers, so nothing is asked of them here.
    if (isKids()) return std::nullopt;
    const auto feet = integer(heightFeet);
    // Parsing comes before the range check, because feet may only be read once it holds a number.
    if (heightFeet.isEmpty() || !feet) return QStringLiteral("Please enter your height(in feet)");
    if (*feet < 3 || *feet > 7) return QStringLiteral("Feet value should be between 3 to 7");
    // Inches are optional: an empty text passes, while "12" or "x" is turned down.
    if (!heightInches.isEmpty()) {
        const auto inches = integer(heightInches);
        if (!inches || *inches < 0 || *inches > 11)
            return QStringLiteral("Inches value should be between 0 to 11");
    }
    const auto weight = integer(weightLbs);
    if (weightLbs.isEmpty() || !weight) return QStringLiteral("Lbs cannot be empty");
    // Both limits are allowed: 30 and 500 pass, 29 and 501 do not.
    if (*weight < 30 || *weight > 500) return QStringLiteral("Lbs value should be between 30 to 500");
    if (text::trim(bodyShape).isEmpty()) return QStringLiteral("Please select the body type.");
    return std::nullopt;
}

std::optional<QString> GptStyleState::sizeValidationMessage() const {
    using Rule = std::pair<const QString*, const char*>;
    // The rules point at this state's own fields, so the list must not outlive the call.
    std::vector<Rule> rules;
    if (isMen())
        rules = {{&sizeShirt, "Please choose your shirt size"},
                 {&sizeWaist, "Please choose your waist size"},
                 {&sizeInseam, "Please choose your inseam size"},
                 {&sizeBlazer, "Please choose your blazer size"},
                 {&sizeShoe, "Please choose your shoe size"}};
    else if (isWomen())
        rules = {{&sizeWomenTops, "Please choose your top size"},
                 {&sizeWomenBottoms, "Please choose your bottoms size"},
                 {&sizeWomenDresses, "Please choose your dresses size"},
                 {&sizeWomenJeanWaist, "Please choose your jean waist size"},
                 {&sizeWomenShoe, "Please choose your shoe size"}};
    else if (isKids())
        rules = {{&sizeKidsTop, "Please choose kid's top size"},
                 {&sizeKidsBottom, "Please choose kid's bottoms size"},
                 {&sizeKidsShoe, "Please choose your shoe size"}};
    // The order of the list decides which missing size is reported first. An audience that is none
    // of the three has no rules and passes.
    for (const auto& [field, message] : rules)
        if (field->isEmpty()) return QString::fromUtf8(message);
    return std::nullopt;
}

std::optional<QString> GptStyleState::redesignValidationMessage() const {
    // The audience comes first, because it decides which of the later checks apply.
    if (text::trim(gender).isEmpty()) return QStringLiteral("Please select gender.");
    if (auto m = identityValidationMessage()) return m;
    // Counts the current audience's values only: with "men" selected, a choice found only in the
    // women's list still leaves this true.
    const bool noClothing = audienceClothing().isEmpty();
    if (isKids()) {
        if (noClothing || kidsExcitedAbout.isEmpty())
            return QStringLiteral("Please select at least one item.");
        // Kids skip both the preferences and the body check and go straight to sizes.
        return sizeValidationMessage();
    }
    if (preferences.isEmpty() || noClothing) return QStringLiteral("Please select at least one item.");
    if (auto m = bodyValidationMessage()) return m;
    return sizeValidationMessage();
}

// Tells whether the wizard stands at the result with nothing it can show: no result at step 4, a
// blank image, or an embedded image that does not decode. For other addresses the answer is false,
// since only loading them can show a failure; the cubit has markResultImageFailed for that.
bool GptStyleState::restartAfterFailedResultImage() const {
    if (!result && currentStep < 4) return false;
    const QString image = result ? text::trim(result->image.value_or(QString())) : QString();
    if (image.isEmpty()) return true;
    if (image.startsWith(QStringLiteral("data:image"))) return !decodeStyleImageDataUri(image).has_value();
    return false;
}

QString* GptStyleState::sizeField(const QString& name) {
    // Built once and shared by all states: it holds member pointers, not addresses, so one table
    // fits every instance.
    static const QHash<QString, QString GptStyleState::*> fields{
        {"shirt", &GptStyleState::sizeShirt},
        {"waist", &GptStyleState::sizeWaist},
        {"inseam", &GptStyleState::sizeInseam},
        {"blazer", &GptStyleState::sizeBlazer},
        {"shoe", &GptStyleState::sizeShoe},
        {"womenTops", &GptStyleState::sizeWomenTops},
        {"womenBottoms", &GptStyleState::sizeWomenBottoms},
        {"womenDresses", &GptStyleState::sizeWomenDresses},
        {"womenJeanWaist", &GptStyleState::sizeWomenJeanWaist},
        {"womenShoe", &GptStyleState::sizeWomenShoe},
        {"kidsTop", &GptStyleState::sizeKidsTop},
        {"kidsBottom", &GptStyleState::sizeKidsBottom},
        {"kidsShoe", &GptStyleState::sizeKidsShoe}};
    const auto it = fields.find(name);
    // The pointer leads into this very state and is valid only as long as the state is. An unknown
    // name gives null, which callers must check.
    return it == fields.end() ? nullptr : &(this->*(*it));
}

QString GptStyleState::size(const QString& name) const {
    // The cast lets the read share sizeField's table; the field is only copied, so a const state
    // is never changed.
    QString* f = const_cast<GptStyleState*>(this)->sizeField(name);
    return f ? *f : QString();
}

}  // namespace tovik::gpt_style
