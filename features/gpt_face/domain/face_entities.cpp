/*
 * Holds the wizard's fixed texts and option lists, and the small rules that pick which picture to
 * show. Each list is a function-local static, built at its first use and returned by const
 * reference, so callers share one copy and must not expect it to change. An option's value is what
 * travels on, through the state and FaceLookInput into the request form, while its label, subtitle
 * and asset serve the display. Changing a label can therefore change the request wherever the
 * value is taken from it.
 */
#include "features/gpt_face/domain/face_entities.h"

#include <algorithm>

namespace tovik::gpt_face {
namespace {

using Options = QList<FaceOptionItemEntity>;

// Builds one option from literals. Without a value the label doubles as the value: "Fair" is shown
// and sent, whereas the concern "Wrinkles" is sent as "Fine Lines & Wrinkles". To give a value, a
// subtitle argument must be given too, since it comes first.
FaceOptionItemEntity picture(const char* label, const char* file, const char* subtitle = nullptr,
                             const char* value = nullptr) {
    FaceOptionItemEntity o;
    o.label = QString::fromUtf8(label);
    o.value = value ? QString::fromUtf8(value) : o.label;
    o.asset = QStringLiteral("assets/images/") + QString::fromLatin1(file);
    // Without a subtitle the member stays unset, which is not the same as an empty text.
    if (subtitle) o.subtitle = QString::fromUtf8(subtitle);
    return o;
}

}  // namespace

QString FaceProductEntity::effectiveImageUrl() const {
    // An empty small picture counts as missing: "" beside a large "z.jpg" gives "z.jpg".
    if (imageSmall && !imageSmall->isEmpty()) return *imageSmall;
    if (imageZoom) return *imageZoom;
    return {};
}

QString FaceHistoryItemEntity::displayUrl() const {
    // An empty redesign path is treated like a missing one, so the original photo is shown.
    return redesignImagePath && !redesignImagePath->isEmpty() ? *redesignImagePath : imagePath;
}

// Looks only at the end of the asset path. Of the lists below, only the makeup options use an
// .svg; the others use .webp files.
bool FaceOptionItemEntity::isSvg() const {
    return asset.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

const FaceStepTexts& faceStepTexts(int step) {
    // The row number is the wizard step, so the order must match the cases of faceStepProblem: row
    // 1 goes with the skin tone check, row 7 with the concerns.
    static const FaceStepTexts kSteps[] = {
        {"BIOMETRIC ANALYSIS", "Upload your selfie",
         "Position your face directly towards the camera in bright lighting for accurate biometrics & harmonic "
         "facial synthesis."},
        {"COLOR PROFILE", "Which best describes your skin tone?",
         "Determines baseline warmth, melanin depth, and complementary foundation palettes."},
        {"FEATURE MAPPING", QString::fromUtf8("What\u2019s your eye color?"),
         "Select your iris hue to curate contrasting and enhancing pigment harmonies."},
        {"FRAME ANALYSIS", "How would you describe your hair color?",
         "Balances overall facial contrast and brow-to-lash color saturation."},
        {"STYLE PREFERENCE", QString::fromUtf8("What\u2019s your comfort level with makeup?"),
         "Customizes application intensity from sheer minimalism to full glam."},
        {"FORMULATION CALIBRATION", "Refine Eyeliners & Lip Accents",
         "Fine-tune precision pigments and glide textures tailored to your natural undertone profile."},
        {"COMPLEXION FINISH", "What complexion shades do you prefer?",
         "Adds natural dimension and healthy radiance to your cheekbones."},
        {"SKINCARE INTELLIGENCE", "What are your main skin concerns?",
         "Select all that apply to personalize your care & formula calibration."},
    };
    // Keeps any number inside the table: -1 gives the first row, and 8, the result step, gives the
    // last. The bound 7 has to follow the number of rows.
    return kSteps[std::clamp(step, 0, 7)];
}

// No separate values are given, so "Light Medium" goes out word for word as the skin-tone field.
// Rewording a label here rewords the request.
const Options& skinToneOptions() {
    static const Options k = {picture("Fair", "skint_fair.webp"),           picture("Light", "skint_light.webp"),
                              picture("Light Medium", "skint_light_medium.webp"),
                              picture("Medium", "skint_medium.webp"),       picture("Medium Tan", "skint_medium_tan.webp"),
                              picture("Tan", "skint_tan.webp"),             picture("Dark", "skint_dark.webp"),
                              picture("Deep", "skint_deep.webp"),           picture("Very Deep", "skint_very_deep.webp")};
    return k;
}

const Options& eyeColorOptions() {
    static const Options k = {picture("Brown", "eye_brown.webp"), picture("Hazel", "eye_hazel.webp"),
                              picture("Blue", "eye_blue.webp"),   picture("Green", "eye_green.webp"),
                              picture("Amber", "eye_amber.webp"), picture("Gray", "eye_gray.webp")};
    return k;
}

// "Gray" is also an eye colour. The two stay apart only because each choice has its own member in
// the state and its own field in the form.
const Options& hairColorOptions() {
    static const Options k = {picture("Black", "hair_black.webp"),   picture("Dark Brown", "hair_dark_brown.webp"),
                              picture("Light Brown", "hair_light_brown.webp"),
                              picture("Blonde", "hair_blonde.webp"), picture("Red", "hair_red.webp"),
                              picture("Gray", "hair_gray.webp"),     picture("White", "hair_white.webp")};
    return k;
}

const Options& makeupOptions() {
    // The lambda runs once, when the static is initialised. The options are built by hand because
    // picture() neither joins label and subtitle into a value nor looks outside assets/images/.
    static const Options k = [] {
        const std::pair<const char*, const char*> levels[] = {
            {"Slightly Comfortable", "I occasionally wear makeup and feel unsure what suits me best."},
            {"Fairly Comfortable", "I enjoy makeup but want to learn what best suits my features."},
            {"Completely Comfortable", "I\u2019m very comfortable with makeup and enjoy enhancing my features."},
        };
        Options out;
        for (const auto& [label, subtitle] : levels) {
            FaceOptionItemEntity o;
            o.label = QString::fromUtf8(label);
            o.subtitle = QString::fromUtf8(subtitle);
            o.value = o.label + QStringLiteral(", ") + *o.subtitle;
            o.asset = QStringLiteral("assets/svgs/makeup_check.svg");
            out << o;
        }
        return out;
    }();
    return k;
}

// Unlike the makeup levels, the subtitle is no part of the value: "Black" with "Intense Kohl" is
// sent as "Black".
const Options& eyelinerOptions() {
    static const Options k = {picture("Black", "eyel_black.webp", "Intense Kohl"),
                              picture("Brown", "eyel_brown.webp", "Soft Espresso"),
                              picture("Plum", "eyel_plum.webp", "Smoky Violet"),
                              picture("Gold / Bronze", "eyel_gold_bronze.webp", "Luminous Metallic"),
                              picture("Adventurous", "eyel_adventurous.webp", "Cosmic Shimmer")};
    return k;
}

// File names do not follow from the labels: "Neutrals" uses lip_neutral.webp here but
// blush_neutrals.webp among the blushes, so each is written out.
const Options& lipOptions() {
    static const Options k = {picture("Reds", "lip_red.webp", "Scarlet Satin"),
                              picture("Berries", "lip_berries.webp", "Deep Mauve"),
                              picture("Neutrals", "lip_neutral.webp", "Cashmere Buff"),
                              picture("Adventurous", "lip_adventurous.webp", "Duo-chrome Prism")};
    return k;
}

// "Neutrals" and "Adventurous" also occur among the lips and blushes. A value identifies an option
// only within its own list.
const Options& eyeshadowOptions() {
    static const Options k = {picture("Neutrals", "eyesh_neutral.webp", "Earthy Warm"),
                              picture("Smokey", "eyesh_smokey.webp", "Dramatic Slate"),
                              picture("Blues", "eyesh_blue.webp", "Electric Azure"),
                              picture("Greens", "eyesh_green.webp", "Lush Emerald"),
                              picture("Plums", "eyesh_plum.webp", "Deep Royal"),
                              picture("Adventurous", "eyesh_adventurous.webp", "Vibrant Fusion")};
    return k;
}

const Options& blushOptions() {
    static const Options k = {picture("Pinks", "blush_pinks.webp", "Soft Rose"),
                              picture("Peaches", "blush_peaches.webp", "Warm Apricot"),
                              picture("Mauves", "blush_mauves.webp", "Dusty Lilac"),
                              picture("Neutrals", "blush_neutrals.webp", "Natural Flush"),
                              picture("Adventurous", "blush_adventurous.webp", "Bold Statement")};
    return k;
}

// The one list that passes explicit values: "Oiliness" is shown, "Oiliness & Large Pores" is sent.
// Several can be chosen at once and are joined by commas for the request, so the values must stay
// distinct and free of commas.
const Options& skinConcernOptions() {
    static const Options k = {
        picture("Redness", "skin_redness.webp", "Calming tone", "Redness"),
        picture("Wrinkles", "skin_wrinkles.webp", "Smoothing care", "Fine Lines & Wrinkles"),
        picture("Pigmentation", "skin_pigmentation.webp", "Brightening focus", "Hyper-Pigmentation"),
        picture("Acne", "skin_acne.webp", "Blemish clarity", "Acne & Blemishes"),
        picture("Dryness", "skin_dryness.webp", "Deep hydration", "Dryness & Dehydration"),
        picture("Oiliness", "skin_oiliness.webp", "Matte balance", "Oiliness & Large Pores")};
    return k;
}

}  // namespace tovik::gpt_face
