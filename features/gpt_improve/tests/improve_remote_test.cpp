// The improvement data source and repository against the loopback stand-in: each tool's fields in
// order, the reply shapes over the wire, the history calls, and the size limit on the bytes sent.
#include "features/assistant_kit/tests/photo_stand_in.h"
#include "features/assistant_kit/tests/stand_in_fixture.h"
#include "features/gpt_improve/data/gpt_improve_repo_impl.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/saved_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace improve_remote_test {

using namespace tovik;
using namespace tovik::gpt_improve;

namespace {

using Form = QList<std::pair<QString, QString>>;

// googletest builds a fresh fixture for each test, so requests and history entries of one test do
// not reach the next.
struct ImproveRemote : assistant_kit::StandInFixture {
    std::shared_ptr<GptImproveRepoImpl> repo;
    // A fatal failure here keeps the test body from running, so the tests use repo without
    // checking it. The last callback puts "enc" before its text, which makes its use visible on
    // the wire: auth and sub arrive as "enc1", while uid stays the plain "u1".
    void SetUp() override {
        auto client = assistant_kit::photoStandIn(server);
        ASSERT_TRUE(client);
        repo = std::make_shared<GptImproveRepoImpl>(
            std::make_shared<GptImproveRemoteDataSourceImpl>(client), [] { return true; },
            [] { return QStringLiteral("u1"); }, [] { return QStringLiteral("u1"); },
            [](const QString& t) { return QStringLiteral("enc") + t; });
    }
    // Writes the given bytes into the test's folder, or a small generated picture when none are
    // given; an empty file therefore cannot be made through this helper.
    QString photo(const QString& name, QByteArray bytes = {}) {
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_TRUE(test::writeTestFile(path, bytes.isEmpty() ? backend::mediaPicture(3, 96) : bytes));
        return path;
    }
    // Flattens the newest request to a path into name and value pairs, so a single comparison
    // checks names, values and order. A file part becomes "<name type>" instead of its bytes. The
    // path must have been requested at least once, since last() needs a non-empty list.
    Form lastForm(const QString& path) {
        Form out;
        const backend::BackendRequest sent =
            server.requestsTo(path).last();  // a copy: the list is a temporary
        for (const auto& part : sent.parts)
            out.append({part.name, part.filename ? QStringLiteral("<%1 %2>").arg(
                                                       *part.filename, QString::fromLatin1(part.contentType))
                                                 : QString::fromUtf8(part.data)});
        return out;
    }
};

TEST_F(ImproveRemote, EachToolSendsItsFieldsInOrder) {
    const QString p = photo(QStringLiteral("cat.jpeg"));
    // The fields shared by the tools that send a photo. The file is named .jpeg yet goes out as
    // image/png, so the content type does not follow the suffix.
    const Form head{{"auth", "enc1"}, {"sub", "enc1"}, {"uid", "u1"}, {"file", "<cat.jpeg image/png>"}};
    // The colour is sent even for a transparent background; color_type "1" is what marks the mode.
    test::runSync(repo->removeBackground(QColor(0, 0, 255), p, BgRemovalMode::transparent));
    EXPECT_EQ(lastForm("/app/removebackground"), (head + Form{{"type", "transparent"},
                                                              {"color_type", "1"},
                                                              {"color", "#0000FF"},
                                                              {"imageprocessaction", "1"}}));
    test::runSync(repo->improveQuality(true, p, QualityEnhanceMode::digitalArt));
    EXPECT_EQ(lastForm("/app/improvequality"),
              (head + Form{{"mode", "digital_art"}, {"decompress", "1"}, {"imageprocessaction", "2"}}));
    // The call takes the category first, but the form starts with the mode: the wire order is
    // independent of the parameter order.
    test::runSync(repo->blurBackground(BlurCategory::product, p, BlurLevel::high, QualityEnhanceMode::people,
                                       BlurStyle::lens));
    EXPECT_EQ(lastForm("/app/blurbg"), (head + Form{{"mode", "people"},
                                                    {"category", "product"},
                                                    {"level", "high"},
                                                    {"type", "lens"},
                                                    {"imageprocessaction", "3"}}));
    test::runSync(repo->aiEdit(p, QStringLiteral("Recolor jacket")));
    EXPECT_EQ(lastForm("/app/imageaiedit"),
              (head + Form{{"instruction", "Recolor jacket"}, {"imageprocessaction", "4"}}));
    // Creating a picture uploads none, so its form has no "file" part and is written out in full
    // instead of extending head.
    const auto created = test::runSync(repo->createImage(QStringLiteral("An eagle")));
    EXPECT_EQ(lastForm("/app/imageaicreate"), (Form{{"auth", "enc1"},
                                                    {"sub", "enc1"},
                                                    {"uid", "u1"},
                                                    {"instruction", "An eagle"},
                                                    {"imageprocessaction", "5"}}));
    EXPECT_TRUE(created.result && created.result->startsWith(server.baseUrl().toString()));
    EXPECT_FALSE(created.image);
}

TEST_F(ImproveRemote, ReplyShapesOverTheWire) {
    const auto log = test::runSync(
        repo->improveQuality(false, photo(QStringLiteral("a[log].png")), QualityEnhanceMode::general));
    EXPECT_EQ(log.status, "success");
    EXPECT_TRUE(log.result && log.image);
    // The type matches the action code of improveQuality, "2".
    EXPECT_EQ(log.type, 2);
    // A plain-text reply ends as an error inside the entity; the call itself does not throw.
    const auto plain =
        test::runSync(repo->aiEdit(photo(QStringLiteral("b.png")), QStringLiteral("x [plain]")));
    EXPECT_EQ(plain.error, QStringLiteral("The image service is busy"));
    EXPECT_FALSE(plain.result);
    // A 422 answer's body is read like a reply.
    const auto failed =
        test::runSync(repo->aiEdit(photo(QStringLiteral("c.png")), QStringLiteral("x [fail]")));
    EXPECT_EQ(failed.error, QStringLiteral("Quota exceeded"));
    // A text reply of 20 MiB comes through uncut: the error holds 20 * 1024 * 1024 = 20971520
    // characters.
    const auto huge = test::runSync(repo->aiEdit(photo(QStringLiteral("d.png")), QStringLiteral("x [huge]")));
    EXPECT_EQ(huge.error->size(), 20 * 1024 * 1024);
}

TEST_F(ImproveRemote, TheLimitHoldsForTheBytesSentAndOnlyRegularFilesAreRead) {
    QByteArray big = backend::mediaPicture(3, 32);
    // Zero bytes after the picture bring the file to 10485761 bytes, one more than the limit of 10
    // * 1024 * 1024.
    big.append(QByteArray(10485760 - big.size() + 1, '\0'));
    const auto refused =
        test::runSync(repo->improveQuality(false, photo(QStringLiteral("big.png"), big), {}));
    EXPECT_EQ(refused.error, QStringLiteral("File too large! Maximum allowed size is 10MB"));
    const auto gone =
        test::runSync(repo->improveQuality(false, dir.filePath(QStringLiteral("missing.png")), {}));
    EXPECT_TRUE(gone.error);
    // Neither the oversized nor the missing file led to a request. This must be checked before the
    // exact-size upload, which goes to the same path.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/app/improvequality")).isEmpty());
    // Now exactly 10485760 bytes, which is accepted: the limit itself is still allowed.
    big.chop(1);
    const auto exact =
        test::runSync(repo->improveQuality(false, photo(QStringLiteral("exact.png"), big), {}));
    EXPECT_TRUE(exact.result) << exact.error.value_or("").toStdString();
}

TEST_F(ImproveRemote, HistoryDetailAndDeletion) {
    test::runSync(repo->removeBackground(defaultFillColor(), photo(QStringLiteral("one.png")), {}));
    test::runSync(repo->aiEdit(photo(QStringLiteral("two.png")), QStringLiteral("keep me [keep]")));
    const auto list = test::runSync(repo->fetchHistory());
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.last().id, "seed-1");  // undated, last
    EXPECT_EQ(lastForm("/app/get_allimages"), (Form{{"user_id", "u1"}}));
    // The order of the two new entries is not assumed, as they are made in quick succession. The
    // aiEdit entry is recognised by its type "4", and the other one is the background removal.
    const QString kept = list[0].type == QStringLiteral("4") ? list[0].id : list[1].id;
    const QString other = kept == list[0].id ? list[1].id : list[0].id;
    const auto detail = test::runSync(repo->getImageDetail(other));
    EXPECT_EQ(detail.type, QStringLiteral("1"));
    EXPECT_TRUE(detail.resultImgPath);
    // The same id travels as "imgid" for the detail but as "id" for the deletion.
    EXPECT_EQ(lastForm("/app/get_image_url"), (Form{{"imgid", other}}));
    EXPECT_TRUE(test::runSync(repo->deleteImage(other)));
    EXPECT_EQ(lastForm("/app/del_image_url"), (Form{{"id", other}}));
    // A refused deletion is reported as false, not as an exception, and the entry stays: three
    // entries less one leaves two.
    EXPECT_FALSE(test::runSync(repo->deleteImage(kept)));
    EXPECT_EQ(test::runSync(repo->fetchHistory()).size(), 2);
}

}  // namespace

}  // namespace improve_remote_test
