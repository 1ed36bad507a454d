// Drive uploads against the loopback stand-in: whole at 5 MiB, chunked above with the server's
// settings, each chunk read at its offset and checked there for order, size and the whole's
// SHA-256; refusals and bogus settings before any chunk; refusals in a chunk's or the completion's
// reply; cancelling while a chunk is in flight.
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/assistant_kit/tests/stand_in_fixture.h"
#include "features/gpt_drive/data/gpt_drive_repo_impl.h"
#include "features/gpt_drive/tests/drive_stand_in.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace drive_upload_test {

using namespace tovik;
using namespace tovik::gpt_drive;

namespace {

// Builds the repository for user u7 on the server and temporary directory inherited from the base
// fixture. The tests write a file there, upload it, and then look both at the progress reported
// and at the requests the server recorded.
struct DriveUpload : assistant_kit::StandInFixture {
    std::shared_ptr<GptDriveRepoImpl> repo;
    // Grows across all uploads in a test that use record(), so a test that checks positions or
    // looks for a text after a second upload must clear it first.
    QList<std::pair<double, QString>> progress;
    void SetUp() override {
        backend::registerDriveRoutes(server);
        ASSERT_NE(server.listen(), 0);
        auto source = driveSourceOn(server);
        repo = std::make_shared<GptDriveRepoImpl>(
            source, [] { return QStringLiteral("u7"); },
            [this] { return dir.filePath(QStringLiteral("downloads")); });
    }
    // Writes a test file and returns its path. The name matters as much as the size, because files
    // of equal size get different replies from the server depending on it.
    QString file(const QString& name, qint64 size) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The first term repeats every 256 bytes, and i / 4093 shifts the pattern slowly so that
        // chunks differ. For example, byte 253 is 119 in the first 5 MiB and 120 in the second, so
        // chunks swapped or read at a wrong offset change the hash.
        for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 4093) & 0xff);
        const QString path = dir.filePath(name);
        // Closed and flushed when the function returns, so the upload sees the full size.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    GptDriveRepo::Progress record() {
        return [this](double f, const QString& t) { progress.append({f, t}); };
    }
    // Uploads to the root folder and returns the failure's message, or a marker if the upload went
    // through. The cancel handle is passed by reference and lives in this frame until runSync is
    // done.
    QString failureOf(const QString& path) {
        core::RequestCancel cancel;
        try {
            test::runSync(repo->uploadFile(cancel, path, std::nullopt, record()));
        } catch (const GptDriveFailure& f) {
            return f.message();
        }
        return QStringLiteral("<no failure>");
    }
    int requests(const char* path) { return server.requestsTo(QString::fromLatin1(path)).size(); }
};

}  // namespace

TEST_F(DriveUpload, UpToFiveMebibytesGoesWhole) {
    core::RequestCancel cancel;
    // 5242880 is 5 * 1024 * 1024, the largest size that still goes in one request. One byte more
    // takes the chunked path, as a later test shows.
    EXPECT_TRUE(test::runSync(repo->uploadFile(cancel, file("exact.bin", 5242880), std::nullopt, record())));
    EXPECT_EQ(progress,
              (QList<std::pair<double, QString>>{{0.1, "Uploading file..."}, {1.0, "Upload complete!"}}));
    EXPECT_EQ(requests("/tovikbox/upload"), 1);
    EXPECT_EQ(requests("/tovikbox/upload/initiate"), 0);
    const backend::BackendRequest sent =
        server.requestsTo("/tovikbox/upload").last();  // a copy: the list is a temporary
    // part() is dereferenced without a check, so a missing part would crash here rather than fail.
    // With no folder given, the upload goes to the user's root folder.
    EXPECT_EQ(sent.part("folder_id")->data, QByteArray("root_user_u7"));
    EXPECT_EQ(sent.part("file")->data.size(), 5242880);
    // Even a small file can be refused, and the server's own text reaches the caller. A path with
    // no file behind it gets a message of its own.
    EXPECT_EQ(failureOf(file("refuse.txt", 10)), QString("Quota exceeded"));
    EXPECT_EQ(failureOf(dir.filePath("absent.bin")), QString("Selected file does not exist"));
}

TEST_F(DriveUpload, LargerFilesGoInTheServersChunks) {
    // 12000000 bytes are two chunks of 5242880 and a rest of 1514240, so three requests are
    // expected.
    const QString path = file("movie.bin", 12000000);
    core::RequestCancel cancel;
    EXPECT_TRUE(test::runSync(repo->uploadFile(cancel, path, QStringLiteral("10"), record())));
    // Order and values are compared exactly, so each chunk's fraction must be the same double as
    // chunk / count. The percentage in the text is cut, not rounded: 2/3 shows as 66. Finalizing
    // reports 0.98 after the last chunk's 1.0, so a listener can't count on rising fractions.
    const QList<std::pair<double, QString>> expected{
        {0.05, "Initiating upload..."},           {1.0 / 3, "Uploading (33%) - chunk 1/3"},
        {2.0 / 3, "Uploading (66%) - chunk 2/3"}, {1.0, "Uploading (100%) - chunk 3/3"},
        {0.98, "Finalizing upload..."},           {1.0, "Upload complete!"}};
    EXPECT_EQ(progress, expected);
    QList<qint64> sizes;
    for (const auto& r : server.requestsTo("/tovikbox/upload/chunk")) sizes << r.part("chunk")->data.size();
    EXPECT_EQ(sizes, (QList<qint64>{5242880, 5242880, 1514240}));
    const Json init = *server.requestsTo("/tovikbox/upload/initiate").last().json;
    EXPECT_EQ(json::dump(init),
              R"({"fileName":"movie.bin","fileSize":12000000,"user_id":"u7","folder_id":"10"})");
    // The stand-in put the chunks together in order and got the file back.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sha = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    const GptDriveDataEntity folder = test::runSync(repo->getDriveList(QStringLiteral("10")));
    ASSERT_EQ(folder.files.size(), 2);  // plan.md and the movie
    // Fetching the file back checks the joined content from the outside: a lost, repeated or
    // misplaced chunk would give another hash. The movie comes after plan.md, hence index 1.
    const QString back = test::runSync(repo->downloadFile(*folder.files[1].id, QString()));
    QFile g(back);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(g.readAll(), QCryptographicHash::Sha256).toHex(), sha);

    // A real-number chunk size is used as a whole number.
    progress.clear();
    EXPECT_TRUE(
        test::runSync(repo->uploadFile(cancel, file("real-size.bin", 6000000), std::nullopt, record())));
    // Nine reports are one for initiating, six for chunks, one for finalizing and one for the end.
    // Index 6 is therefore the last chunk.
    ASSERT_EQ(progress.size(), 9);
    EXPECT_EQ(progress[6].second, QString("Uploading (100%) - chunk 6/6"));
}

TEST_F(DriveUpload, RefusalsAndBogusSettingsStopBeforeAnyChunk) {
    // All sizes lie above 5 MiB, so each row gets as far as the initiate request and fails on its
    // reply.
    const struct {
        const char* name;
        qint64 size;
        const char* failure;
    } cases[] = {
        {"zero-chunks.bin", 6000000, "Invalid upload configuration from server"},
        {"no-id.bin", 6000000, "Invalid upload configuration from server"},
        {"text-success.bin", 6000000, "Failed to initiate upload"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(file(c.name, c.size)), QString(c.failure)) << c.name;
    EXPECT_EQ(requests("/tovikbox/upload/chunk"), 0);
    // A server error on chunk 2 carries its own message, and no completion follows.
    EXPECT_EQ(failureOf(file("quota-chunk.bin", 12000000)), QString("Quota exceeded"));
    // The rows above sent no chunk, so both requests belong to this file. It would need three,
    // which shows that the upload stops at the refused one.
    EXPECT_EQ(requests("/tovikbox/upload/chunk"), 2);
    EXPECT_EQ(requests("/tovikbox/upload/complete"), 0);
}

TEST_F(DriveUpload, TheServersSettingsStandAsTheyCome) {
    // No chunk settings: one chunk of 5 MiB (the file's first 5 MiB), then the completion.
    core::RequestCancel cancel;
    // One byte over the limit, the smallest size that takes the chunked path.
    EXPECT_TRUE(
        test::runSync(repo->uploadFile(cancel, file("default.bin", 5242881), std::nullopt, record())));
    const auto chunks = server.requestsTo("/tovikbox/upload/chunk");
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(chunks[0].part("uploadId")->data, QByteArray("77"));
    // The index sent to the server counts from 0, while the progress text for the same chunk
    // counts from 1.
    EXPECT_EQ(chunks[0].part("chunkIndex")->data, QByteArray("0"));
    EXPECT_EQ(chunks[0].part("chunk")->data.size(), 5242880);
    EXPECT_EQ(requests("/tovikbox/upload/complete"), 1);
    EXPECT_EQ(progress[1], (std::pair<double, QString>{1.0, "Uploading (100%) - chunk 1/1"}));
}

TEST_F(DriveUpload, ChunkAndCompletionRepliesFailOnlyWhenTheyRefuse) {
    // A reply that says "success": false fails with its message (or the step's own text), so does a
    // chunk reply without a body; one without a "success" member is taken.
    const struct {
        const char* name;
        qint64 size;
        const char* failure;  // null: the upload goes through
        // Requests expected for this row alone. At 6000000 bytes there are two chunks, so 1 means
        // that the first was refused. At 12000000 there are three, so 2 means that the second was.
        int chunks, completions;
    } cases[] = {
        {"false-chunk.bin", 12000000, "Chunk checksum mismatch", 2, 0},
        {"bare-false-chunk.bin", 6000000, "Failed to upload chunk 1 of 2", 1, 0},
        {"empty-chunk.bin", 6000000, "Failed to upload chunk 1 of 2", 1, 0},
        {"false-complete.bin", 6000000, "Assembly failed", 2, 1},
        {"bare-false-complete.bin", 6000000, "Failed to complete upload", 2, 1},
        {"fine.bin", 6000000, nullptr, 2, 1},
        {"plain-replies.bin", 6000000, nullptr, 2, 1},
    };
    for (const auto& c : cases) {
        // Without this the closing text of an earlier successful row would still be found by the
        // search below.
        progress.clear();
        // The server's record runs on through the whole test, so each row is judged by the
        // difference.
        const int chunksBefore = requests("/tovikbox/upload/chunk");
        const int completionsBefore = requests("/tovikbox/upload/complete");
        EXPECT_EQ(failureOf(file(c.name, c.size)).toStdString(), c.failure ? c.failure : "<no failure>")
            << c.name;
        EXPECT_EQ(requests("/tovikbox/upload/chunk") - chunksBefore, c.chunks) << c.name;
        EXPECT_EQ(requests("/tovikbox/upload/complete") - completionsBefore, c.completions) << c.name;
        const bool completed = std::any_of(progress.begin(), progress.end(), [](const auto& p) {
            return p.second == QStringLiteral("Upload complete!");
        });
        // The closing text must appear exactly when the upload succeeds, so a refused completion
        // must not report it.
        EXPECT_EQ(completed, c.failure == nullptr) << c.name;
    }
}

TEST_F(DriveUpload, CancellingWhileAChunkIsInFlight) {
    const QString path = file("slow.bin", 4 * 5242880);
    core::RequestCancel cancel;
    // runSync keeps the event loop turning, so this timer fires while the upload is running and
    // can cancel it from within. It is declared after the handle it uses and is therefore
    // destroyed first.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Two progress reports mean that initiating and the first chunk are done. Waiting for both
        // conditions keeps the cancel from landing before any chunk has been accepted.
        if (requests("/tovikbox/upload/chunk") >= 1 && progress.size() >= 2)
            cancel.cancel();  // chunk 2 on its way
    });
    watch.start(10);
    EXPECT_THROW(test::runSync(repo->uploadFile(cancel, path, std::nullopt, record())),
                 core::RequestCancelledException);
    // An upper bound, because the second chunk may or may not have been recorded by the time the
    // cancel takes effect.
    EXPECT_LE(requests("/tovikbox/upload/chunk"), 2);
    EXPECT_EQ(requests("/tovikbox/upload/complete"), 0);
    // A handle cancelled before the start sends nothing.
    const int before = requests("/tovikbox/upload/initiate");
    // The handle stays cancelled, so using it again stands for a cancel before the start. The
    // baseline was taken after the first upload, which had sent its own initiate request.
    EXPECT_THROW(test::runSync(repo->uploadFile(cancel, path, std::nullopt, {})),
                 core::RequestCancelledException);
    EXPECT_EQ(requests("/tovikbox/upload/initiate"), before);
}

TEST_F(DriveUpload, AConnectionCutInAChunkEndsTheUploadWithItsError) {
    const QString failure = failureOf(file("cut-chunk.bin", 3 * 5242880));
    // Only the fact of a failure is fixed, not its wording.
    EXPECT_NE(failure, QStringLiteral("<no failure>"));
    // One recorded chunk means that the first went through and the connection was cut in the
    // second of three.
    EXPECT_EQ(requests("/tovikbox/upload/chunk"), 1);  // the cut one is never recorded
    EXPECT_EQ(requests("/tovikbox/upload/complete"), 0);
    EXPECT_NE(progress.last().second, QStringLiteral("Upload complete!"));
    // Nothing of it is listed.
    const GptDriveDataEntity top = test::runSync(repo->getDriveList(std::nullopt));
    for (const auto& f : top.files)
        EXPECT_NE(f.fileName.value_or(QString()), QStringLiteral("cut-chunk.bin"));
}

}  // namespace drive_upload_test
