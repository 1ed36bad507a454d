// The room-redesign state holder over a scripted repository: generation with progress and its
// failure texts, feedback, downloads (status, cancelled dialog), the inspiration filters, and
// multi-select deletion with a server that refuses.
#include "core/errors/exceptions.h"
#include "features/assistant_kit/tests/scripted_replies.h"
#include "features/gpt_design/data/design_readers.h"
#include "features/gpt_design/presentation/blocs/gpt_design_cubit.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/saved_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace design_cubit_test {

using namespace tovik;
using namespace tovik::gpt_design;

namespace {

// Stands in for the server and the save dialog. Tests set the public fields to script the next
// answer, and read `deleted` and `saves` to see what the cubit asked for.
class FakeRepo final : public GptDesignRepo {
  public:
    std::function<void()> failure;  // throws when set
    QList<DesignHistoryEntity> history{{"h1", "b1", "d1", {}}, {"h2", "b2", "d2", {}}, {"h3", "b3", "", {}}};
    // Three cases in one field: true is confirmed, false is refused, and empty makes the call
    // throw a NetworkException. `feedbackAnswer` works the same way.
    std::optional<bool> deleteAnswer = true;
    std::optional<bool> feedbackAnswer = true;
    std::optional<QString> savedAt = QStringLiteral("/home/u/room.png");
    QStringList deleted;
    QList<std::pair<QByteArray, QString>> saves;

    QCoro::Task<GeneratedDesignEntity> generateRedesign(DesignCategory category, QString palette,
                                                        QString file,
                                                        std::function<void(qint64, qint64)> progress,
                                                        bool empty, QString room, QString style) override {
        (void)category;
        (void)file;
        (void)empty;
        progress(0, 0);  // no total yet: ignored
        progress(50, 100);
        // Throws only after progress was reported, so a failing run leaves the cubit with a
        // progress value it has to clear.
        if (failure) failure();
        GeneratedDesignEntity d;
        // The same id as the second history entry, so that deleting that entry also concerns the
        // result on show.
        d.designId = "h2";
        d.designImageUrl = "https://cdn.test/d2";
        d.roomType = room;
        d.style = style;
        d.colorPalette = palette;
        co_return d;
    }
    QCoro::Task<QList<DesignHistoryEntity>> fetchHistory() override {
        return assistant_kit::heldReply(history);
    }
    QCoro::Task<bool> submitFeedback(QString action, std::optional<QString> email,
                                     std::optional<QString> text, QString id) override {
        (void)action, (void)email, (void)text, (void)id;
        if (!feedbackAnswer) throw core::NetworkException("offline");
        co_return *feedbackAnswer;
    }
    QCoro::Task<bool> deleteHistory(QStringList ids) override {
        // Recorded before the answer is chosen, so refused and failing requests are recorded too.
        deleted = ids;
        if (!deleteAnswer) throw core::NetworkException("offline");
        co_return *deleteAnswer;
    }
    QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString base) override {
        // Recorded even when `savedAt` is empty, which lets a test check the suggested name of a
        // cancelled save.
        saves.append({bytes, base});
        std::optional<QString> at = savedAt;
        co_return at;
    }
};

// Gives each test its own folder, repository and cubit, so scripted answers and state do not leak
// from one test to the next.
struct Design : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    assistant_kit::PlainDownload download{200, QByteArray("\xFF\xD8\xFF jpeg"), {}};
    QList<double> progress;
    std::unique_ptr<GptDesignCubit> cubit;
    StreamSubscription sub;
    void SetUp() override {
        GptDesignCubit::Seams seams;
        // Reads `download` when the fetch happens, not when the cubit is built, so a test can
        // assign a new reply between two downloads.
        seams.fetch = [this](QString, qint64) { return assistant_kit::heldReply(download); };
        seams.assetBase = "http://site.test/assets/img";
        cubit = std::make_unique<GptDesignCubit>(repo, seams);
        sub = cubit->stream().listen([this](const GptDesignState& s) {
            // States without progress are skipped, so the list holds only the values that were
            // shown and not the moment they were cleared.
            if (s.uploadProgress) progress.append(*s.uploadProgress);
        });
    }
    // The listener writes to a member of this fixture, so it is cancelled before the members are
    // destroyed.
    void TearDown() override { sub.cancel(); }
    const GptDesignState& s() const { return cubit->state(); }
    QString photo() {
        // The file holds just the opening bytes of a JPEG and a word, not a picture that could be
        // decoded.
        const QString path = dir.filePath("room.jpg");
        EXPECT_TRUE(test::writeTestFile(path, "\xFF\xD8\xFF room"));
        return path;
    }
    std::optional<QString> takeError() { return assistant_kit::takeError(*cubit); }
};

TEST_F(Design, GenerationReportsProgressAndStripsExceptionFromFailures) {
    // Without a photo the run ends in an error and reports no progress; the list checked further
    // down would otherwise hold more than two values.
    test::runSync(cubit->generateRedesign());
    EXPECT_EQ(takeError(), "Please take or upload a photo of your space first.");
    cubit->takeImage(photo());
    cubit->selectCategory(DesignCategory::garden);
    // Choosing a category also replaces the room type with one that belongs to it.
    EXPECT_EQ(s().selectedRoomType, "Zen Garden");
    test::runSync(cubit->generateRedesign());
    test::settle();
    // The 0.5 is 50 of 100 from the repository. Its first report has a total of 0 and adds
    // nothing, so the 0.0 is the cubit's own starting value.
    EXPECT_EQ(progress, (QList<double>{0.0, 0.5}));
    ASSERT_TRUE(s().generatedDesign);
    EXPECT_EQ(s().generatedDesign->roomType, "Zen Garden");
    EXPECT_FALSE(s().uploadProgress);
    EXPECT_EQ(s().successMessage, "Space redesigned successfully!");
    // Pairs what the repository throws with the text the user sees: an exception's own message
    // passes through without any prefix, and an empty one gives way to a general sentence.
    const std::pair<std::function<void()>, QString> failures[] = {
        {[] { throw DesignException("Your daily limit is reached"); }, "Your daily limit is reached"},
        {[] { throw DesignException(""); }, "Failed to redesign space. Please try again."},
        {[] { throw core::NetworkException("No internet connection detected."); },
         "No internet connection detected."},
        {[] { throw std::invalid_argument("product_details is not a list"); },
         "product_details is not a list"}};
    for (const auto& [thrower, message] : failures) {
        repo->failure = thrower;
        test::runSync(cubit->generateRedesign());
        EXPECT_EQ(takeError(), message);
        // The first round starts with the design made above, so this shows that an earlier result
        // does not outlive a failed new run.
        EXPECT_FALSE(s().generatedDesign);
        EXPECT_FALSE(s().isGenerating);
        EXPECT_FALSE(s().uploadProgress);
    }
    // The percentage is cut, not rounded: 42.6 becomes 42.
    EXPECT_EQ(uploadText(0.426), "Uploading Image (42%)...");
}

TEST_F(Design, FeedbackAndDownloads) {
    cubit->takeImage(photo());
    test::runSync(cubit->generateRedesign());
    test::runSync(cubit->submitFeedback("like"));
    EXPECT_EQ(s().userFeedback, "like");
    EXPECT_EQ(s().successMessage, "Thank you for your feedback!");
    // Removes the thanks from the first feedback; otherwise the check for no message after the
    // refused one would meet the old text.
    cubit->clearMessages();
    // Not confirmed, or failed: the feedback given before stands, without a message.
    repo->feedbackAnswer = false;
    test::runSync(cubit->submitFeedback("dislike"));
    EXPECT_EQ(s().userFeedback, "like");
    EXPECT_FALSE(s().successMessage);
    // Now the call throws instead of answering false. The outcome must be the same, and the
    // loading flag has to be lowered on this path as well.
    repo->feedbackAnswer.reset();
    test::runSync(cubit->submitFeedback("dislike"));
    EXPECT_EQ(s().userFeedback, "like");
    EXPECT_FALSE(s().isActionLoading);
    test::runSync(cubit->downloadResultImage());
    // The suggested name ends with the design's room type, here the default because no category
    // was chosen. A picture from the history ends with "Saved" instead.
    EXPECT_EQ(repo->saves.last().second, "VeviraDER_Living Room");
    EXPECT_EQ(s().successMessage, "Design image saved successfully.");
    cubit->clearMessages();
    repo->savedAt.reset();  // the dialog was cancelled
    test::runSync(cubit->downloadHistoryImage("https://cdn.test/d1"));
    EXPECT_EQ(repo->saves.last().second, "VeviraDER_Saved");
    // Cancelling is neither a success nor an error, so both messages stay empty.
    EXPECT_FALSE(s().successMessage);
    EXPECT_FALSE(s().errorMessage);
    // The same status gives two texts, depending on whether a history picture or the current
    // result was asked for.
    download = {404, {}, {}};
    test::runSync(cubit->downloadHistoryImage("https://cdn.test/d1"));
    EXPECT_EQ(takeError(), "Unable to download image.");
    test::runSync(cubit->downloadResultImage());
    EXPECT_EQ(takeError(), "Unable to download image file.");
    // Status 0 stands for a request that got no HTTP answer; the transport's own error text is
    // then added to the message.
    download = {0, {}, "Connection refused"};
    test::runSync(cubit->downloadHistoryImage("https://cdn.test/d1"));
    EXPECT_EQ(takeError(), "Download failed: Connection refused");
    const auto before = repo->saves.size();
    test::runSync(cubit->downloadHistoryImage(""));
    EXPECT_EQ(repo->saves.size(), before);
}

TEST_F(Design, InspirationFilters) {
    cubit->loadInitial();
    EXPECT_EQ(s().inspirations.size(), 120);
    // Only the entries that match both the selected category and type are listed, 8 of the 120.
    EXPECT_EQ(s().filteredInspirations().size(), 8);
    EXPECT_EQ(s().filteredInspirations().first().id, "interior_livingroom_0");
    // A change of category must also change the type, since a living room left over from the
    // interior would match nothing in the new category.
    cubit->setInspirationCategory("Exterior");
    EXPECT_EQ(s().selectedInspirationType, "House");
    EXPECT_EQ(s().filteredInspirations().first().id, "exterior_house_0");
    cubit->setInspirationCategory("Garden");
    EXPECT_EQ(s().selectedInspirationType, "Zen Garden");
    // With true as second argument the studio tab is the active one afterwards, with a room type
    // that fits the category.
    cubit->selectCategory(DesignCategory::exterior, true);
    EXPECT_EQ(s().activeTab, GptDesignTab::studio);
    EXPECT_EQ(s().selectedRoomType, "House");
}

// Re-design opens the studio as a fresh page has it; the history, the inspiration's filter and the
// history's selection stay.
TEST_F(Design, ReDesignStartsTheStudioAfreshAndKeepsWhatThePageLoaded) {
    cubit->loadInitial();
    test::runSync(cubit->fetchHistory());
    // From here to the feedback, fields are moved away from their defaults, both those that must
    // survive and those that must be reset; a field left at its default could not show the
    // difference.
    cubit->setInspirationCategory("Garden");
    cubit->toggleHistorySelectionMode();
    cubit->toggleHistorySelection("h1");
    cubit->selectCategory(DesignCategory::exterior);
    cubit->selectTheme("Rustic");
    cubit->selectPalette("Ocean Breeze");
    cubit->toggleRemoveFurniture(true);
    cubit->takeImage(photo());
    test::runSync(cubit->generateRedesign());
    test::runSync(cubit->submitFeedback("like"));
    ASSERT_TRUE(s().generatedDesign);
    // A copy, because s() returns a reference to the live state, which onReDesign() changes.
    const GptDesignState before = s();

    cubit->onReDesign();
    // Starts from a default state and fills in only what may be carried over. Comparing whole
    // states means that any other field which keeps its old value fails the test, as far as
    // operator== covers it.
    GptDesignState expected;
    expected.activeTab = GptDesignTab::studio;
    expected.historyList = before.historyList;
    expected.inspirations = before.inspirations;
    expected.selectedInspirationCategory = "Garden";
    expected.selectedInspirationType = "Zen Garden";
    expected.isSelectionMode = true;
    expected.selectedHistoryIds = {"h1"};
    expected.assetBase = before.assetBase;
    EXPECT_EQ(s(), expected);
    // Spelled out because the comparison above takes its defaults from the same type and would not
    // notice if they changed.
    EXPECT_EQ(s().selectedRoomType, "Living Room");
    EXPECT_EQ(s().selectedTheme, "Modern");
}

TEST_F(Design, SelectAllAndDeleteWithARefusingServer) {
    test::runSync(cubit->fetchHistory());
    cubit->takeImage(photo());
    test::runSync(cubit->generateRedesign());  // the result is entry h2
    cubit->toggleHistorySelectionMode();
    cubit->selectAllHistory();
    EXPECT_EQ(s().selectedHistoryIds.size(), 3);
    // With everything selected already, the same call clears the selection.
    cubit->selectAllHistory();
    EXPECT_TRUE(s().selectedHistoryIds.isEmpty());
    cubit->toggleHistorySelection("h1");
    cubit->toggleHistorySelection("h2");
    // A refusal must leave list, selection and selection mode untouched, so that the user can
    // simply try again.
    repo->deleteAnswer = false;
    test::runSync(cubit->deleteSelectedHistory());
    EXPECT_EQ(takeError(), "Failed to delete selected designs.");
    EXPECT_EQ(s().historyList.size(), 3);
    EXPECT_TRUE(s().isSelectionMode);
    EXPECT_EQ(s().selectedHistoryIds, (QSet<QString>{"h1", "h2"}));
    // An exception ends in the same text as the refusal.
    repo->deleteAnswer.reset();
    test::runSync(cubit->deleteSelectedHistory());
    EXPECT_EQ(takeError(), "Failed to delete selected designs.");
    repo->deleteAnswer = true;
    // Nothing is selected again before this third attempt; it works on the selection that outlived
    // both failures.
    test::runSync(cubit->deleteSelectedHistory());
    // The selection is a QSet, which has no fixed order, while this comparison needs the ids as
    // h1, h2.
    EXPECT_EQ(repo->deleted, (QStringList{"h1", "h2"}));
    EXPECT_EQ(s().successMessage, "Selected designs deleted.");
    ASSERT_EQ(s().historyList.size(), 1);
    EXPECT_EQ(s().historyList.first().historyId, "h3");
    EXPECT_FALSE(s().isSelectionMode);
    EXPECT_FALSE(s().generatedDesign);  // it was one of the deleted
}

}  // namespace

}  // namespace design_cubit_test
