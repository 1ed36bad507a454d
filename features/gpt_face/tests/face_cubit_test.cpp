// The face wizard's state holder over a scripted repository: each step's check, the selfie's
// sources and size and decode checks, the concerns' order, the submission with a file or an
// earlier photo, the product pager, saving, restart and messages.
#include "features/gpt_face/tests/face_fakes.h"
#include "testing/helpers/event_loop.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace face_cubit_test {

using namespace tovik;
using namespace tovik::gpt_face;
using namespace tovik::gpt_face::fakes;

namespace {

// Each test gets its own fixture, with a new repository, folder and cubit. The picker reads
// `picked` and `pickError` when it runs, so a test sets them before starting a pick.
struct FaceCubitTest : ::testing::Test {
    std::shared_ptr<FakeFaceRepo> repo = std::make_shared<FakeFaceRepo>();
    QTemporaryDir dir;
    std::optional<QString> picked;
    QString pickError;
    std::unique_ptr<GptFaceCubit> cubit;

    void SetUp() override {
        // The picker captures the fixture by pointer. The cubit is declared last and therefore
        // destroyed first, while the members its picker reads still exist.
        cubit = std::make_unique<GptFaceCubit>(
            repo, [this](std::function<void(const QString&)> onError) -> QCoro::Task<std::optional<QString>> {
                // The error goes through the callback and the result is returned separately, so a
                // refused pick needs `pickError` set and `picked` empty.
                if (!pickError.isEmpty()) onError(pickError);
                std::optional<QString> copy = picked;
                co_return copy;
            });
    }
    const GptFaceState& s() const { return cubit->state(); }
    QString selfie(const QString& name, int side = 200) {
        const QString path = dir.filePath(name);
        // A non-fatal check, because the fatal ASSERT macros return without a value and cannot
        // stand in a function that returns a QString.
        EXPECT_TRUE(writeFile(path, noiseJpeg(side, 7)));
        return path;
    }
    void pick(const QString& path) {
        // The path stays set after the pick, so a later pick returns it again unless the test
        // resets it.
        picked = path;
        test::runSync(cubit->pickImageFromDevice());
    }
    // Walks to step 7 with every answer given.
    void answerAll() {
        // Each answer comes before its nextStep, since a step with a missing answer is not left;
        // the fifth step needs three. The concerns of step 7 stay empty for the test to choose.
        pick(selfie("me.jpg"));
        cubit->nextStep();
        cubit->selectSkinTone("Fair");
        cubit->nextStep();
        cubit->selectEyeColor("Blue");
        cubit->nextStep();
        cubit->selectHairColor("Red");
        cubit->nextStep();
        cubit->selectMakeup(makeupOptions()[1].value);
        cubit->nextStep();
        cubit->selectEyeshadow("Blues");
        cubit->selectEyeliner("Plum");
        cubit->selectLip("Reds");
        cubit->nextStep();
        cubit->selectBlush("Pinks");
        cubit->nextStep();
        // A failure here ends this helper alone; the calling test goes on.
        ASSERT_EQ(s().currentStep, 7);
    }
};

}  // namespace

TEST_F(FaceCubitTest, EachStepNamesWhatIsMissing) {
    cubit->nextStep();
    EXPECT_EQ(s().currentStep, 0);
    EXPECT_EQ(s().errorMessage, "Please upload or select an image.");
    cubit->selectHistoryImage("https://cdn.test/old.jpg");
    cubit->nextStep();
    EXPECT_EQ(s().currentStep, 1);
    // Step 0 is covered by the cubit calls above and step 5, which asks for three answers, by the
    // block below, so neither is in the table.
    const std::pair<int, const char*> missing[] = {{1, "Please select a skin tone."},
                                                   {2, "Please select an eye color."},
                                                   {3, "Please select a hair color."},
                                                   {4, "Please select your makeup comfort level."},
                                                   {6, "Please select a blush shade."},
                                                   {7, "Please select at least one skin concern."}};
    for (const auto& [step, message] : missing) {
        // The check depends on the state alone, so a blank state with just its step number set is
        // enough and no walk through the wizard is needed.
        GptFaceState at;
        at.currentStep = step;
        EXPECT_EQ(faceStepProblem(at), message) << step;
    }
    GptFaceState five;
    five.currentStep = 5;
    // With the lip shade already given, the eyeshadow is still named first and the eyeliner next:
    // the message follows a fixed order, one gap at a time.
    five.lipTone = "Reds";
    EXPECT_EQ(faceStepProblem(five), "Please select an eyeshadow option.");
    five.eyeshadowTone = "Blues";
    EXPECT_EQ(faceStepProblem(five), "Please select an eyeliner option.");
    // An empty text counts as missing, just like an unset value.
    five.eyelinerTone = "";
    EXPECT_EQ(faceStepProblem(five), "Please select an eyeliner option.");
    // From step 1 the first call reaches 0 and the second stays there, so the step never becomes
    // -1.
    cubit->previousStep();
    cubit->previousStep();
    EXPECT_EQ(s().currentStep, 0);
}

TEST_F(FaceCubitTest, ASelfieComesFromTheDeviceOrTheHistoryAndMustDecode) {
    pick(selfie("me.jpg"));
    ASSERT_TRUE(s().selectedImageFile.has_value());
    // The picked file and the earlier photo exclude each other: choosing either clears the other,
    // which the next lines check in both directions.
    cubit->selectHistoryImage("https://cdn.test/old.jpg");
    EXPECT_FALSE(s().selectedImageFile.has_value());
    pick(selfie("again.jpg"));
    EXPECT_FALSE(s().selectedHistoryImageUrl.has_value());
    EXPECT_TRUE(s().hasImage());
    cubit->clearSelectedImage();
    EXPECT_FALSE(s().hasImage());

    // The picker's own refusal is shown as it is; a cancelled pick changes nothing.
    pickError = "Image is too small. Minimum required size is 100KB.";
    picked.reset();
    test::runSync(cubit->pickImageFromDevice());
    EXPECT_EQ(s().errorMessage, pickError);
    pickError.clear();
    // Without clearing, the old text would remain in the state and blur what the next pick
    // reports.
    cubit->clearMessages();

    // A PNG of a few KB holding 20,000 x 20,000 one-colour pixels, and a text named like a
    // picture, are refused without decoding them whole.
    const QString bombPath = dir.filePath("bomb.png");
    {
        // One bit per pixel keeps the test's own image at 20,000 / 8 x 20,000 = 50 MB, while its
        // 400 megapixels are ten times the limit of 40. At four bytes per pixel the same picture
        // would take 1.6 GB.
        QImage bomb(20000, 20000, QImage::Format_Mono);
        ASSERT_FALSE(bomb.isNull());
        bomb.fill(0);
        ASSERT_TRUE(bomb.save(bombPath));
    }
    // Confirms that the file really is small, so its length gives no hint of the pixel count.
    EXPECT_LT(QFileInfo(bombPath).size(), 200 * 1024);
    pick(bombPath);
    EXPECT_EQ(s().errorMessage, "Failed to pick image: the image is larger than 40 megapixels.");
    EXPECT_FALSE(s().hasImage());
    const QString fake = dir.filePath("fake.jpg");
    // At 120 KiB the file is above the 100KB minimum named in the picker's refusal, which leaves
    // its content as the reason to refuse it.
    ASSERT_TRUE(writeFile(fake, QByteArray(120 * 1024, 'x')));
    pick(fake);
    EXPECT_EQ(s().errorMessage, "Failed to pick image: the file is not an image that can be read.");
    EXPECT_FALSE(s().hasImage());
}

TEST_F(FaceCubitTest, ConcernsKeepTheirOrderAndTheLookIsAskedWithEveryAnswer) {
    answerAll();
    // The list goes from Redness to Redness and Acne & Blemishes, then the repeated toggle takes
    // Redness out again. Added once more, it stands after the concern that stayed.
    cubit->toggleSkinConcern("Redness");
    cubit->toggleSkinConcern("Acne & Blemishes");
    cubit->toggleSkinConcern("Redness");
    EXPECT_EQ(s().skinConcerns, QStringList{"Acne & Blemishes"});
    cubit->toggleSkinConcern("Redness");
    EXPECT_EQ(s().skinConcerns, (QStringList{"Acne & Blemishes", "Redness"}));

    repo->look.status = true;
    repo->look.image = "https://cdn.test/look.jpg";
    repo->look.products = {product("A"), product("B"), product("C")};
    // The gate holds back the repository's answer, so the state can be seen while the submission
    // is still running; without it the busy flag could rise and fall unseen.
    repo->lookGate = std::make_shared<Completer<Nothing>>();
    cubit->nextStep();
    test::settle();
    EXPECT_TRUE(s().isSubmitting);
    repo->lookGate->complete(Nothing{});
    test::settle();
    EXPECT_FALSE(s().isSubmitting);
    // Step 7 was the last question, so a successful look moves the wizard one further, to the
    // result.
    EXPECT_EQ(s().currentStep, 8);
    EXPECT_EQ(s().successMessage, "Your look has been created!");
    ASSERT_TRUE(repo->lastInput.has_value());
    EXPECT_EQ(repo->lastInput->skinConcerns, (QStringList{"Acne & Blemishes", "Redness"}));
    EXPECT_EQ(repo->lastInput->makeup, makeupOptions()[1].value);

    // The pager wraps; a second failure report emits nothing.
    cubit->previousProduct();
    // With three products, going back from index 0 gives 2 and going forward from 2 gives 0.
    EXPECT_EQ(s().currentProductIndex, 2);
    cubit->nextProduct();
    EXPECT_EQ(s().currentProductIndex, 0);
    EXPECT_FALSE(s().restartAfterFailedResultImage());
    int emitted = 0;
    // Listening starts after the pager calls, so their states are not counted. The callback writes
    // to a local variable, so the subscription is cancelled before that goes out of scope.
    auto sub = cubit->stream().listen([&](const GptFaceState&) { ++emitted; });
    cubit->markResultImageFailed();
    cubit->markResultImageFailed();
    test::settle();
    EXPECT_EQ(emitted, 1);
    EXPECT_TRUE(s().restartAfterFailedResultImage());
    sub.cancel();

    // Saving: the look's bytes go to the save dialog; a cancelled dialog says nothing.
    repo->pictures.insert("https://cdn.test/look.jpg", "JPEG");
    test::runSync(cubit->downloadResultImage());
    EXPECT_EQ(s().successMessage, "Image saved to downloads.");
    // The recorded call holds the name's stem and a 4, the length of the "JPEG" bytes stored
    // above.
    EXPECT_TRUE(repo->calls.contains("save:ZeriZUR_Style:4"));
    cubit->clearMessages();
    // An empty saved path plays the cancelled dialog. The earlier success text was cleared first,
    // so its absence afterwards belongs to this run, and the busy flag must still drop.
    repo->savedPath.reset();
    test::runSync(cubit->downloadResultImage());
    EXPECT_FALSE(s().successMessage.has_value());
    EXPECT_FALSE(s().isDownloading);
    // With no bytes stored under the look's address the fetch comes back empty, which is reported
    // as an error, unlike a cancel.
    repo->pictures.clear();
    test::runSync(cubit->downloadResultImage());
    EXPECT_EQ(s().errorMessage, "Failed to download image.");

    repo->history = {FaceHistoryItemEntity{"https://cdn.test/p.jpg", {}, {}}};
    // The history is loaded before the reset to show what survives it: the answers and the image
    // go, the list of earlier photos stays.
    test::runSync(cubit->loadInitial());
    cubit->reset();
    EXPECT_EQ(s().currentStep, 0);
    EXPECT_FALSE(s().hasImage());
    EXPECT_TRUE(s().skinConcerns.isEmpty());
    EXPECT_EQ(s().historyList.size(), 1);
}

TEST_F(FaceCubitTest, SubmissionFailuresKeepTheWizardOnItsLastStep) {
    answerAll();
    cubit->toggleSkinConcern("Redness");
    // The rows run in order on one cubit and one repository, so what a row arranges carries over
    // to the next; the last row has to switch the throwing off again.
    struct Row {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    } rows[] = {
        {"refused with a text", [&] { repo->look = {false, {}, QString("No face found."), {}}; }, "No face found."},
        {"refused without one", [&] { repo->look = {false, {}, {}, {}}; }, "Something went wrong. Please try again!"},
        {"thrown", [&] { repo->lookThrows = true; }, "An unexpected error occurred. Please try again."},
        {"earlier photo not found", [&] {
             repo->lookThrows = false;
             // No bytes are stored for this address, so the photo cannot be fetched and no file
             // can be prepared from it.
             cubit->selectHistoryImage("https://cdn.test/gone.jpg");
         }, "Image file could not be prepared. Please try again."},
    };
    for (Row& r : rows) {
        r.arrange();
        test::runSync(cubit->submitRedesign());
        EXPECT_EQ(s().errorMessage, r.message) << r.name;
        EXPECT_EQ(s().currentStep, 7) << r.name;
        EXPECT_FALSE(s().isSubmitting) << r.name;
        // Clearing between rows keeps a row from passing on the text of the one before.
        cubit->clearMessages();
    }
    // A selfie deleted after it was picked is not sent.
    pick(selfie("soon-gone.jpg"));
    // The state still holds the path while the file is gone, so the submission has to look at the
    // disk again.
    ASSERT_TRUE(QFile::remove(*s().selectedImageFile));
    // Earlier rows already made look calls, so the count before and after is compared instead of
    // expecting none.
    const int looks = int(repo->calls.filter("look:").size());
    test::runSync(cubit->submitRedesign());
    EXPECT_EQ(s().errorMessage, "Image file could not be prepared. Please try again.");
    EXPECT_EQ(repo->calls.filter("look:").size(), looks);
}

TEST_F(FaceCubitTest, AnEarlierPhotoIsUploadedFromAPrivateFolderThatIsRemovedAfter) {
    answerAll();
    cubit->toggleSkinConcern("Redness");
    repo->look.status = true;
    // An address of spaces comes with a true status, so the submission still counts as a success
    // and reaches step 8.
    repo->look.image = "   ";
    repo->pictures.insert("https://cdn.test/old.jpg", "old photo bytes");
    cubit->selectHistoryImage("https://cdn.test/old.jpg");
    test::runSync(cubit->submitRedesign());
    // The bytes are compared as recorded during the upload, because the file itself is expected to
    // be gone by now.
    EXPECT_EQ(repo->lastUploadBytes, "old photo bytes");
    // Dropping the 5 characters of "look:" leaves the name of the file that was sent, which the
    // checks below use.
    const QString sent = repo->calls.filter("look:").last().mid(5);
    EXPECT_TRUE(sent.startsWith("face_history_"));
    // Nothing is left in the shared temporary folder.
    EXPECT_TRUE(QDir::temp().entryList({sent}).isEmpty());
    // A look whose address is blank asks for a restart before any load failure.
    EXPECT_EQ(s().currentStep, 8);
    EXPECT_TRUE(s().restartAfterFailedResultImage());
}

}  // namespace face_cubit_test
