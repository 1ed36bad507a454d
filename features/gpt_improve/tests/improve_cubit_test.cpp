// The improvement state holder over a scripted repository: drop checks (size edge, formats, FIFOs
// and device links), run checks, results, history entries, deletion and saving by the bytes' type.
#include "core/errors/exceptions.h"
#include "features/assistant_kit/tests/scripted_replies.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "testing/helpers/event_loop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace improve_cubit_test {

using namespace tovik;
using namespace tovik::gpt_improve;
using tovik::assistant_kit::PlainDownload;

namespace {

// Scripted repository: tests change its public fields between calls to choose the next answer, and
// read `calls` to see what was asked. Requests are recorded as one line of text, so a single
// comparison covers the tool, its arguments and their order.
class FakeRepo final : public GptImproveRepo {
  public:
    ImproveImageResultEntity reply{"success", QStringLiteral("https://cdn.test/in.png"),
                                   QStringLiteral("https://cdn.test/out.png"), std::nullopt, 1};
    QStringList calls;
    bool throws = false;
    // Three outcomes in one field: true and false are the service's answers, and an empty optional
    // makes deleteImage throw.
    std::optional<bool> deleted = true;
    QMap<QString, ImproveImageDetailEntity> details;
    QList<ImproveImageHistoryItemEntity> history{{"a", {}, {}, {}, "1", {}, {}},
                                                 {"b", {}, {}, {}, "2", {}, {}}};

    // The call is recorded before the throw, so a failed request still shows in `calls`. The
    // exception is held by the task and surfaces where the cubit awaits it.
    QCoro::Task<ImproveImageResultEntity> run(QString call) {
        calls.append(call);
        if (throws) throw core::NetworkException(QStringLiteral("No internet connection detected."));
        ImproveImageResultEntity copy = reply;
        co_return copy;
    }
    QCoro::Task<ImproveImageResultEntity> removeBackground(QColor c, QString f, BgRemovalMode m) override {
        // The multi-argument arg() fills all places in one pass, so a % in a file name is not
        // taken for a placeholder.
        return run(QStringLiteral("bg %1 %2 %3").arg(colorText(c), f, wireOf(m)));
    }
    QCoro::Task<ImproveImageResultEntity> improveQuality(bool d, QString f, QualityEnhanceMode m) override {
        return run(QStringLiteral("quality %1 %2 %3").arg(decompressText(d), f, wireOf(m)));
    }
    QCoro::Task<ImproveImageResultEntity> blurBackground(BlurCategory c, QString f, BlurLevel l,
                                                         QualityEnhanceMode q, BlurStyle s) override {
        return run(QStringLiteral("blur %1 %2 %3 %4 %5").arg(wireOf(c), f, wireOf(l), wireOf(q), wireOf(s)));
    }
    QCoro::Task<ImproveImageResultEntity> aiEdit(QString f, QString i) override {
        return run(QStringLiteral("edit %1 %2").arg(f, i));
    }
    QCoro::Task<ImproveImageResultEntity> createImage(QString p) override {
        return run(QStringLiteral("create ") + p);
    }
    QCoro::Task<QList<ImproveImageHistoryItemEntity>> fetchHistory() override {
        return assistant_kit::recordedReply(calls, QStringLiteral("history"), history);
    }
    QCoro::Task<ImproveImageDetailEntity> getImageDetail(QString id) override {
        // An id that was not inserted into `details` fails like a missing entry on the service.
        if (!details.contains(id)) throw core::ServerException(QStringLiteral("Image not found"), 404);
        ImproveImageDetailEntity d = details.value(id);
        co_return d;
    }
    QCoro::Task<bool> deleteImage(QString) override {
        if (!deleted) throw core::NetworkException(QStringLiteral("offline"));
        co_return *deleted;
    }
    void updateProviders(std::function<bool()>, std::function<QString()>, std::function<QString()>) override {
    }
};

// Builds a cubit over the fake repository, with fetching, saving and the clock replaced, so no
// test touches the network or the real Downloads folder.
struct Improve : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    PlainDownload download{200, QByteArray("\xFF\xD8\xFF\xE0 jpeg body"), {}};
    QList<std::pair<QString, QString>> saved;  // suffix, name
    // Declared last so that it is destroyed first: its seams reach `download` and `saved` through
    // `this`.
    std::unique_ptr<GptImproveCubit> cubit;
    void SetUp() override {
        GptImproveCubit::Seams s;
        // `download` is read when the cubit fetches, so a test can swap it between two presses.
        s.fetch = [this](QString, qint64) { return assistant_kit::heldReply(download); };
        s.save = [this](QByteArray, QString suffix, QString name) -> QCoro::Task<std::optional<QString>> {
            saved.append({suffix, name});
            co_return QStringLiteral("/home/u/Downloads/") + name + u'.' + suffix;
        };
        // A fixed clock makes the saved file's name predictable.
        s.nowMs = [] { return qint64(1700000000000); };
        cubit = std::make_unique<GptImproveCubit>(repo, s);
    }
    const GptImproveState& s() const { return cubit->state(); }
    // Resizing gives the exact size without writing the content, so 10 MB files cost little. The
    // bytes are all zero, yet such a file is accepted as a photo: a drop is judged by name, size
    // and file type, not by content.
    QString file(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return path;
    }
    std::optional<QString> takeError() { return assistant_kit::takeError(*cubit); }
};

TEST_F(Improve, DropsAreCheckedOnTheFirstFileOnly) {
    // 10485760 is 10 x 1024 x 1024, the largest size accepted; the next file is one byte over. The
    // capital suffix checks that case does not matter.
    const QString exact = file(QStringLiteral("photo.JPG"), 10485760);
    const QString over = file(QStringLiteral("over.png"), 10485761);
    const QString tiff = file(QStringLiteral("scan.tiff"), 10);
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    // Nobody writes to this pipe, so a check that opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("zero.jpg"));
    // The name passes the format check, but the link leads to a device that never stops giving
    // bytes.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString kTooLarge = QStringLiteral("File too large! Maximum allowed size is 10MB");
    const QString kFormats = QStringLiteral("Supported formats: JPG, PNG, WEBP, HEIC (max 10MB)");
    const QString kInvalid = QStringLiteral("Please drop a valid image file");
    // The tiff before a good photo is refused, so a later file does not rescue the drop. "noext"
    // was never created and still gets the formats message: the suffix is judged before the file
    // is looked at.
    const std::pair<QStringList, std::optional<QString>> cases[] = {
        {{over}, kTooLarge},
        {{tiff}, kFormats},
        {{}, kInvalid},
        {{fifo}, kInvalid},
        {{device}, kInvalid},
        {{tiff, exact}, kFormats},
        {{dir.filePath(QStringLiteral("noext"))}, kFormats},
    };
    for (const auto& [paths, error] : cases) {
        cubit->handleDroppedFiles(paths);
        EXPECT_EQ(takeError(), error) << paths.join(',').toStdString();
        EXPECT_FALSE(s().selectedImageFile);
    }
    // The same two files in the other order: the photo is taken and the tiff behind it raises no
    // error.
    cubit->handleDroppedFiles({exact, tiff});
    EXPECT_EQ(s().selectedImageFile, exact);
    EXPECT_FALSE(s().errorMessage);
}

TEST_F(Improve, RunChecksComeInOrderAndSendNothing) {
    cubit->selectTool(ImproveToolType::createImage);
    // A prompt of blanks alone counts as empty.
    cubit->updateCreateImagePrompt(QStringLiteral("   "));
    test::runSync(cubit->applyChanges());
    EXPECT_EQ(takeError(), QStringLiteral("Please enter a prompt to generate an image"));
    // Both the image and the instructions are missing here, so the message shows which check runs
    // first.
    cubit->selectTool(ImproveToolType::aiEdit);
    test::runSync(cubit->applyChanges());
    EXPECT_EQ(takeError(),
              QStringLiteral("Please select or upload an image first"));  // the image comes first
    cubit->handleDroppedFiles({file(QStringLiteral("a.png"), 5)});
    test::runSync(cubit->applyChanges());
    EXPECT_EQ(takeError(), QStringLiteral("Please enter instructions for the AI edit"));
    // `calls` records history requests too, so an empty list means that refused runs did not
    // reload the history either.
    EXPECT_TRUE(repo->calls.isEmpty());
}

TEST_F(Improve, ARunSendsTheStateAndKeepsThePickedFile) {
    const QString a = file(QStringLiteral("a.png"), 5);
    cubit->handleDroppedFiles({a});
    cubit->selectTool(ImproveToolType::improveQuality);
    // Set under one tool and used by another: the quality mode must survive the switch to blur and
    // appear in its request.
    cubit->updateQualityMode(QualityEnhanceMode::people);
    cubit->selectTool(ImproveToolType::blurBackground);
    cubit->updateBlurLevel(BlurLevel::medium);
    test::runSync(cubit->applyChanges());
    // Must stop the test here, because first() may not be called on an empty list.
    ASSERT_FALSE(repo->calls.isEmpty());
    // "medium" and "people" were set above; "general" and "regular" are the category and style the
    // state starts with.
    EXPECT_EQ(repo->calls.first(), QStringLiteral("blur general %1 medium people regular").arg(a));
    EXPECT_EQ(s().selectedImageFile, a);
    EXPECT_EQ(s().originalImageUrl, QStringLiteral("https://cdn.test/in.png"));
    EXPECT_EQ(s().resultImageUrl, QStringLiteral("https://cdn.test/out.png"));
    EXPECT_EQ(s().successMessage, QStringLiteral("Image processed successfully!"));
    // The history reload may still be under way when applyChanges() finishes, so it is waited for
    // separately.
    EXPECT_TRUE(test::spinUntil([&] { return repo->calls.contains(QStringLiteral("history")); }));
    EXPECT_TRUE(s().canCompare());
    cubit->toggleCompare();
    EXPECT_TRUE(s().isComparing);
    // Positions are clamped: 1.7 ends at 1.0.
    cubit->updateComparePosition(1.7);
    EXPECT_EQ(s().comparePosition, 1.0);
    cubit->selectTool(ImproveToolType::createImage);
    EXPECT_FALSE(s().canCompare());
    // Changing the tool leaves the comparing flag set, so isComparing alone does not tell that a
    // comparison can be shown; canCompare() has to be asked too.
    EXPECT_TRUE(s().isComparing);
}

TEST_F(Improve, FailedRepliesAndFailuresBecomeMessages) {
    cubit->handleDroppedFiles({file(QStringLiteral("a.png"), 5)});
    // The scripted status and result address still say success; the error text must win, with its
    // outer blanks trimmed.
    repo->reply.error = QStringLiteral("  Bad picture ");  // with a result: still failed
    test::runSync(cubit->applyChanges());
    EXPECT_EQ(takeError(), QStringLiteral("Bad picture"));
    // Neither an error nor a result: the general message stands in for the missing reason.
    repo->reply = {};
    test::runSync(cubit->applyChanges());
    EXPECT_EQ(takeError(), QStringLiteral("Something went wrong. Please try again."));
    repo->reply.error = QString(20 * 1024 * 1024, u'x');  // a 20 MB text is cut for the snack bar
    test::runSync(cubit->applyChanges());
    EXPECT_LE(takeError()->size(), 301);
    // A thrown failure takes another path than a failed reply: its message is prefixed with
    // "Operation failed: ".
    repo->throws = true;
    test::runSync(cubit->applyChanges());
    EXPECT_EQ(takeError(), QStringLiteral("Operation failed: No internet connection detected."));
    // The busy flag must be cleared after a throw as well, or the page would stay processing.
    EXPECT_FALSE(s().isProcessing);
}

TEST_F(Improve, HistoryEntriesReplaceThePicturesAndCannotBeRunAgain) {
    // The type "3" is what selects the blur tool when this entry is loaded.
    repo->details.insert("7", {"7",
                               {},
                               QStringLiteral("https://cdn.test/7-in.png"),
                               QStringLiteral("https://cdn.test/7.png"),
                               QStringLiteral("3"),
                               {},
                               {}});
    // The type "9" belongs to no tool, and loading falls back to removeBackground.
    repo->details.insert("8", {"8", {}, std::nullopt, std::nullopt, QStringLiteral("9"), {}, {}});
    // A file is picked first so that the load has something to clear.
    cubit->handleDroppedFiles({file(QStringLiteral("a.png"), 5)});
    test::runSync(cubit->loadImageFromHistory("7"));
    EXPECT_EQ(s().selectedTool, ImproveToolType::blurBackground);
    EXPECT_FALSE(s().selectedImageFile);
    EXPECT_EQ(s().activeHistoryId, QStringLiteral("7"));
    // An entry without pictures leaves none of the previous entry's on the canvas.
    test::runSync(cubit->loadImageFromHistory("8"));
    EXPECT_EQ(s().selectedTool, ImproveToolType::removeBackground);
    EXPECT_FALSE(s().originalImageUrl);
    EXPECT_FALSE(s().resultImageUrl);
    test::runSync(cubit->loadImageFromHistory("7"));
    // The canvas shows entry 7's pictures, but a run needs a picked file, and loading from history
    // left none.
    test::runSync(cubit->applyChanges());
    EXPECT_EQ(takeError(), QStringLiteral("Please select or upload an image first"));
    EXPECT_FALSE(s().isProcessing);
    // No such id was scripted, so the load fails; the pictures of entry 7 must remain on the
    // canvas.
    test::runSync(cubit->loadImageFromHistory("404"));
    EXPECT_EQ(takeError(), QStringLiteral("Failed to load history image: Image not found"));
    EXPECT_EQ(s().resultImageUrl, QStringLiteral("https://cdn.test/7.png"));
}

TEST_F(Improve, DeletionHonoursTheReplyAndClearsOnlyTheEntryOnTheCanvas) {
    // Deletion works on the loaded list, so entries "a" and "b" have to be fetched first.
    test::runSync(cubit->fetchHistory());
    repo->details.insert("a", {"a",
                               {},
                               QStringLiteral("https://cdn.test/a-in.png"),
                               QStringLiteral("https://cdn.test/a.png"),
                               QStringLiteral("1"),
                               {},
                               {}});
    test::runSync(cubit->loadImageFromHistory("a"));
    // "b" is not the entry on the canvas, so its removal must leave the result of "a" in place.
    test::runSync(cubit->deleteImageFromHistory("b"));
    EXPECT_EQ(s().resultImageUrl, QStringLiteral("https://cdn.test/a.png"));
    test::runSync(cubit->deleteImageFromHistory("a"));
    EXPECT_EQ(s().successMessage, QStringLiteral("Image deleted from history"));
    // The scripted history still holds both entries, so the empty list comes from removing them in
    // the state and not from a reload.
    EXPECT_TRUE(s().historyList.isEmpty());
    EXPECT_FALSE(s().resultImageUrl);
    // Only the result goes with the deleted entry; its input picture stays.
    EXPECT_EQ(s().originalImageUrl, QStringLiteral("https://cdn.test/a-in.png"));
    repo->history = {{"c", {}, {}, {}, "1", {}, {}}};
    test::runSync(cubit->fetchHistory());
    // The service answers but declines: the entry stays in the list and the message gives no
    // cause.
    repo->deleted = false;
    test::runSync(cubit->deleteImageFromHistory("c"));
    EXPECT_EQ(takeError(), QStringLiteral("Failed to delete image. Please try again."));
    EXPECT_EQ(s().historyList.size(), 1);
    // Now the call throws, and the message carries the exception's text.
    repo->deleted.reset();
    test::runSync(cubit->deleteImageFromHistory("c"));
    EXPECT_EQ(takeError(), QStringLiteral("Failed to delete image: offline"));
    EXPECT_FALSE(s().isDeleting);
}

TEST_F(Improve, SavedPicturesAreNamedByTheirBytes) {
    test::runSync(cubit->downloadResult());
    EXPECT_EQ(takeError(), QStringLiteral("No processed image available to download"));
    cubit->handleDroppedFiles({file(QStringLiteral("a.png"), 5)});
    test::runSync(cubit->applyChanges());
    // Lengths are given because the RIFF header contains zero bytes: without the 16, QByteArray
    // would stop after "RIFF" and the webp would not be recognised. The result's address ends in
    // .png throughout, so a jpg or webp suffix can only come from the bytes.
    const std::pair<QByteArray, QString> kinds[] = {{QByteArray("\xFF\xD8\xFF\xE0", 4), "jpg"},
                                                    {QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
                                                    {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "webp"}};
    for (const auto& [bytes, suffix] : kinds) {
        download = {200, bytes, {}};
        test::runSync(cubit->downloadResult());
        ASSERT_FALSE(saved.isEmpty());
        EXPECT_EQ(saved.last(), std::make_pair(suffix, QStringLiteral("improved_image_1700000000000")));
        EXPECT_EQ(s().successMessage, QStringLiteral("Image saved to downloads!"));
    }
    download = {404, {}, {}};
    test::runSync(cubit->downloadResult());
    EXPECT_EQ(takeError(), QStringLiteral("Failed to download image: Exception: Download HTTP error: 404"));
    // A 200 reply is not enough: bytes without a known picture signature are refused before
    // saving.
    download = {200, QByteArray("<html>"), {}};
    test::runSync(cubit->downloadResult());
    EXPECT_EQ(takeError(), QStringLiteral("Failed to download image: the file is not a picture"));
    // Three pictures were saved in the loop; the two failures after it added nothing.
    EXPECT_EQ(saved.size(), 3);
}

}  // namespace

}  // namespace improve_cubit_test
