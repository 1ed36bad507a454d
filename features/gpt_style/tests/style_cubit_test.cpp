// The wizard's rules and its state holder over a scripted repository: the identity, body and size
// rules with their edges, audiences, the request that goes out, restarts and saving the look.
#include "core/errors/exceptions.h"
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace style_cubit_test {

using namespace tovik;
using namespace tovik::gpt_style;

namespace {

// A repository that answers from its public fields and records what it is given. The cubit holds
// the same object through a shared pointer, so a test can change a field between two calls and the
// next call sees it.
class FakeRepo final : public GptStyleRepo {
  public:
    QList<StyleRedesignRequest> sent;
    // The default answer is a success with an https picture; the third value is the text of a
    // refusal.
    StyleRedesignResultEntity reply{true, QStringLiteral("https://cdn.test/look.png"), std::nullopt, {}};
    bool throws = false;
    // Resetting this plays a photo copy that failed.
    std::optional<QString> copy = QStringLiteral("/tmp/copy.jpg");
    std::optional<QByteArray> remoteBytes = QByteArray("jpeg");
    QList<QByteArray> saved;
    int historyCalls = 0;

    QCoro::Task<StyleRedesignResultEntity> redesignStyle(StyleRedesignRequest r) override {
        // Recorded before the throw, so a request that fails still counts as sent.
        sent.append(r);
        // Thrown inside a coroutine, the exception is kept in the task and surfaces where the task
        // is awaited, not at the call.
        if (throws) throw core::NetworkException(QStringLiteral("No internet connection detected."));
        co_return reply;
    }
    QCoro::Task<QList<StyleHistoryItemEntity>> fetchHistory() override {
        ++historyCalls;
        co_return QList<StyleHistoryItemEntity>{{"1", "u", "https://cdn.test/h1.png", {}, {}, {}}};
    }
    QCoro::Task<std::optional<QString>> downloadRemoteImageToTempFile(QString) override { co_return copy; }
    QCoro::Task<std::optional<QByteArray>> downloadRemoteImageBytes(QString) override {
        co_return remoteBytes;
    }
    QCoro::Task<std::optional<QString>> downloadImage(QByteArray b, QString) override {
        saved.append(b);
        co_return QStringLiteral("/home/u/Downloads/look.jpg");
    }
    void updateProviders(std::function<bool()>, std::function<QString()>) override {}
};

// A fixed day handed to the cubit as its clock, so the ages below do not drift with the real date.
const QDate kToday(2026, 12, 17);

// GoogleTest builds a new fixture for each test, so every test starts with its own repository and
// an untouched cubit.
struct Wizard : ::testing::Test {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::unique_ptr<GptStyleCubit> cubit;
    void SetUp() override {
        GptStyleCubit::Seams s;
        s.today = [] { return kToday; };
        cubit = std::make_unique<GptStyleCubit>(repo, s);
    }
    const GptStyleState& s() const { return cubit->state(); }
    // Fills everything an adult's request needs through the cubit's own setters, without walking
    // the steps. A test that wants one rule to fail calls this first and then spoils a single
    // value.
    void readyAdult(const QString& gender) {
        cubit->selectGender(gender);
        // The spaces are deliberate: the request is later expected to carry "Ana" without them.
        cubit->setFirstName(QStringLiteral("  Ana  "));
        cubit->selectHistoryImage(QStringLiteral("https://cdn.test/h1.png"));
        // Toggles: only switch on what is not on yet, so a wizard can be readied again.
        if (!s().preferences.contains(QStringLiteral("A Good Fit")))
            cubit->togglePreference(QStringLiteral("A Good Fit"));
        if (!s().clothingTypes.contains(QStringLiteral("Casual")))
            cubit->toggleClothingType(QStringLiteral("Casual"));
        cubit->setHeight(QStringLiteral("5"), QStringLiteral("10"));
        cubit->setWeight(QStringLiteral("150"));
        cubit->setBodyShape(QStringLiteral("Slim"));
        // Any gender other than "men" gets the women's sizes, so this helper does not suit kids.
        const QStringList sizes = gender == "men" ? QStringList{"shirt", "waist", "inseam", "blazer", "shoe"}
                                                  : QStringList{"womenTops", "womenBottoms", "womenDresses",
                                                                "womenJeanWaist", "womenShoe"};
        for (const QString& n : sizes) cubit->setSize(n, QStringLiteral("8"));
    }
};

}  // namespace

// Works on a bare state without a cubit. Gender and body shape are valid from the start, so a
// message in the table can only come from the measures.
TEST(StyleRules, BodyEdges) {
    GptStyleState s;
    s.gender = QStringLiteral("men");
    s.bodyShape = QStringLiteral("Slim");
    // Both ends of each range are inside it: 3 and 7 feet, 11 inches, 30 and 500 lbs pass, while
    // 2, 8, 12, 29 and 501 do not. Inches may stay blank, but "5.5" feet is treated like a missing
    // height rather than one out of range.
    const struct {
        const char *feet, *inches, *weight;
        std::optional<QString> message;
    } cases[] = {
        {"3", "", "150", std::nullopt},
        {"7", "11", "30", std::nullopt},
        {"2", "", "150", "Feet value should be between 3 to 7"},
        {"8", "", "150", "Feet value should be between 3 to 7"},
        {"", "", "150", "Please enter your height(in feet)"},
        {"5.5", "", "150", "Please enter your height(in feet)"},
        {"5", "12", "150", "Inches value should be between 0 to 11"},
        {"5", "x", "150", "Inches value should be between 0 to 11"},
        {"5", "0", "29", "Lbs value should be between 30 to 500"},
        {"5", "0", "500", std::nullopt},
        {"5", "0", "501", "Lbs value should be between 30 to 500"},
        {"5", "0", "", "Lbs cannot be empty"},
    };
    for (const auto& c : cases) {
        s.heightFeet = c.feet, s.heightInches = c.inches, s.weightLbs = c.weight;
        EXPECT_EQ(s.bodyValidationMessage(), c.message) << c.feet << "/" << c.inches << "/" << c.weight;
    }
    // A shape of only spaces counts as none; the measures are made valid again so that its message
    // is the one returned.
    s.bodyShape = QStringLiteral(" ");
    s.heightFeet = "5", s.heightInches = "", s.weightLbs = "150";
    EXPECT_EQ(s.bodyValidationMessage(), QString("Please select the body type."));
    // The shape is still blank here, which shows that kids skip the body rules altogether.
    s.gender = QStringLiteral("kids");
    EXPECT_EQ(s.bodyValidationMessage(), std::nullopt);
}

// Each call satisfies just one more rule, so the next message to appear pins the order in which
// the rules are checked: name, photo, kid's name, relationship, date of birth.
TEST_F(Wizard, KidAgesAndTheIdentityRules) {
    cubit->selectGender(QStringLiteral("kids"));
    cubit->setFirstName(QStringLiteral("   "));
    EXPECT_EQ(s().identityValidationMessage(), QString("Please enter your name"));
    cubit->setFirstName(QStringLiteral("Ana"));
    EXPECT_EQ(s().identityValidationMessage(), QString("Please upload or select an image"));
    cubit->selectHistoryImage(QStringLiteral("https://cdn.test/h1.png"));
    EXPECT_EQ(s().identityValidationMessage(), QString("Please enter your kid's name"));
    cubit->setKidName(QStringLiteral("Leo"));
    EXPECT_EQ(s().identityValidationMessage(), QString("Please select your relationship to the kid."));
    cubit->setKidRelationship(QStringLiteral("dad"));
    EXPECT_EQ(s().identityValidationMessage(), QString("Please choose the Date of Birth"));
    // Ages are counted in full years on the fixed day, and 7 is the highest that passes. For 18
    // December 2020 the years differ by 6, but the birthday is still a day away, so the age is 5.
    const struct {
        QDate dob;
        int age;
        bool passes;
    } ages[] = {
        {QDate(2019, 12, 17), 7, true},   // exactly seven years
        {QDate(2019, 12, 16), 7, true},   // one day earlier is still 7 by the age rule
        {QDate(2018, 12, 17), 8, false},  // eight
        {QDate(2020, 12, 18), 5, true},   // birthday later this month: one year less
        {QDate(2026, 12, 17), 0, true},
    };
    for (const auto& a : ages) {
        cubit->setKidDob(a.dob);
        EXPECT_EQ(s().kidAge, a.age) << a.dob.toString().toStdString();
        EXPECT_EQ(s().canContinueFromIdentity(), a.passes) << a.dob.toString().toStdString();
    }
    // nextStep at step 1 refuses with the rule's text.
    cubit->nextStep();
    // The previous call passed with the table's last date and reached step 1. With an age of 8 the
    // next call must leave the step where it is.
    cubit->setKidDob(QDate(2018, 12, 17));
    cubit->nextStep();
    EXPECT_EQ(s().currentStep, 1);
    EXPECT_EQ(s().errorMessage, QString("Please choose the Date of Birth"));
}

TEST_F(Wizard, ClothingPerAudienceAndOnlyTheAudiencesValuesGoOut) {
    cubit->selectGender(QStringLiteral("kids"));
    cubit->toggleClothingType(QStringLiteral("boys clothes"));
    // For kids a second tap keeps the choice on, unlike the men's "Active" below, which a second
    // tap takes off.
    cubit->toggleClothingType(QStringLiteral("boys clothes"));
    EXPECT_EQ(s().clothingTypes, QStringList{"boys clothes"});
    cubit->selectGender(QStringLiteral("men"));
    cubit->toggleClothingType(QStringLiteral("Casual"));
    cubit->toggleClothingType(QStringLiteral("Active"));
    cubit->toggleClothingType(QStringLiteral("Active"));
    // Switching the audience keeps what was filled, but only the men's values count and go out.
    EXPECT_EQ(s().clothingTypes, (QStringList{"boys clothes", "Casual"}));
    EXPECT_EQ(s().audienceClothing(), QStringList{"Casual"});
    // "Casual" is already on, so the helper's check leaves it alone; a blind toggle would switch
    // it off and the wizard would be incomplete.
    readyAdult(QStringLiteral("men"));
    test::runSync(cubit->submitRedesign());
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(repo->sent.size(), 1);
    const StyleRedesignRequest& r = repo->sent[0];
    EXPECT_EQ(r.clothingTypes, QStringList{"Casual"});
    EXPECT_EQ(r.firstName, QString("Ana"));
    EXPECT_EQ(r.imageFile, QString("/tmp/copy.jpg"));  // the earlier photo's private copy
    EXPECT_EQ(r.heightFeet, QString("5"));
    EXPECT_EQ(r.kidAge, std::nullopt);
    // Success leads to the result step directly, though nextStep was not called here.
    EXPECT_EQ(s().currentStep, 4);
    EXPECT_EQ(s().successMessage, QString("Your recommended looks have been styled!"));
    EXPECT_FALSE(s().isSubmitting);
}

TEST_F(Wizard, IncompleteWizardsAndRestarts) {
    // Nothing is filled in, so the gender rule answers first and the repository is not reached.
    test::runSync(cubit->submitRedesign());
    EXPECT_EQ(s().errorMessage, QString("Please select gender."));
    EXPECT_TRUE(repo->sent.isEmpty());

    readyAdult(QStringLiteral("women"));
    // An empty value clears the size, leaving the dresses as the only gap.
    cubit->setSize(QStringLiteral("womenDresses"), QString());
    EXPECT_EQ(s().redesignValidationMessage(), QString("Please choose your dresses size"));
    cubit->setSize(QStringLiteral("womenDresses"), QStringLiteral("4"));
    // The wizard is complete now, but the photo cannot be copied. That failure keeps the inputs,
    // unlike those in the table below, which start the wizard over.
    repo->copy.reset();
    test::runSync(cubit->submitRedesign());
    EXPECT_EQ(s().errorMessage, QString("Please select or upload an image to continue."));
    EXPECT_EQ(s().firstName, QString("Ana"));  // inputs kept

    // Ways a sent request can end badly. A reply marked as a success still fails if its picture
    // address cannot be used, and a refusal's own text wins over the general one.
    const struct {
        const char* name;
        StyleRedesignResultEntity reply;
        bool throws;
        QString message;
    } restarts[] = {
        {"refused with a text", {false, std::nullopt, "No look today", {}}, false, "No look today"},
        {"refused without a text",
         {false, std::nullopt, std::nullopt, {}},
         false,
         "Something went wrong. Please try again."},
        {"a data URI that does not decode",
         {true, "data:image/png;base64,%%%", std::nullopt, {}},
         false,
         "Something went wrong. Please try again."},
        {"a file address",
         {true, "file:///etc/passwd", std::nullopt, {}},
         false,
         "Something went wrong. Please try again."},
        {"a thrown error",
         {},
         true,
         "Failed to redesign style: NetworkException(message: No internet connection detected.)"},
    };
    for (const auto& c : restarts) {
        // The previous round wiped the wizard, so it is filled anew each time.
        readyAdult(QStringLiteral("women"));
        repo->copy = QStringLiteral("/tmp/copy.jpg");
        repo->reply = c.reply;
        repo->throws = c.throws;
        // Compared as a difference, because earlier fetches have already been counted.
        const int historyBefore = repo->historyCalls;
        test::runSync(cubit->submitRedesign());
        // Lets work started by the restart finish, so the history fetch is counted before the
        // checks.
        test::settle();
        EXPECT_EQ(s().errorMessage, c.message) << c.name;
        EXPECT_EQ(s().currentStep, 0) << c.name;
        EXPECT_EQ(s().gender, QString()) << c.name;
        EXPECT_EQ(s().firstName, QString()) << c.name;
        EXPECT_EQ(repo->historyCalls, historyBefore + 1) << c.name;
    }
}

TEST_F(Wizard, SavingTheLook) {
    // There is no look yet, so the call must save nothing.
    test::runSync(cubit->downloadLookImage());
    EXPECT_TRUE(repo->saved.isEmpty());
    readyAdult(QStringLiteral("men"));
    // The picture travels inside the address: "AAEC" is base64 for the three bytes 0, 1 and 2,
    // which must reach the repository decoded.
    repo->reply = {true, QStringLiteral("data:image/png;base64,AAEC"), std::nullopt, {}};
    test::runSync(cubit->submitRedesign());
    test::runSync(cubit->downloadLookImage());
    ASSERT_EQ(repo->saved.size(), 1);
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    EXPECT_EQ(repo->saved[0], QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(s().successMessage, QString("Look image saved successfully!"));
    EXPECT_FALSE(s().isDownloading);

    readyAdult(QStringLiteral("men"));
    repo->reply = {true, QStringLiteral("https://cdn.test/look.png"), std::nullopt, {}};
    test::runSync(cubit->submitRedesign());
    // An https look has to be fetched before it can be saved, and this makes that fetch come back
    // with nothing.
    repo->remoteBytes.reset();
    // Clears the messages left by the submission, so the error checked next belongs to the
    // download.
    cubit->clearMessages();
    test::runSync(cubit->downloadLookImage());
    EXPECT_EQ(s().errorMessage, QString("Failed to download image data."));
    // A look that cannot be shown sends the wizard back to its start with the general message, as
    // an unusable reply does.
    cubit->markResultImageFailed();
    EXPECT_EQ(s().currentStep, 0);
    EXPECT_EQ(s().errorMessage, QString("Something went wrong. Please try again."));
}

}  // namespace style_cubit_test
