// The library's data layer: record reading (ids, flags, typed fields), lenient replies, the
// extension and media type of a saved picture, the share name, and the two endpoints and the
// download against the loopback stand-in.
#include "core/network/api_client.h"
#include "features/library/data/library_repo_impl.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace library_data_test {

using namespace tovik;
using namespace tovik::library;

namespace {

// The text must be valid JSON, because the optional is dereferenced unchecked. "null" is fine: it
// parses to a value that holds null.
Json parsed(const char* text) {
    return *json::parse(text);
}

TEST(LibraryModels, RecordsAndLenientReplies) {
    // Five entries, of which 7 and null are skipped. A numeric id becomes text and a missing one
    // an empty string. A flag is set by the text "1" or by true, but not by the number 1.
    const QList<LibraryCreationModel> list = readCreations(parsed(
        R"({"images":[{"id":42,"is_fav":"1","is_deleted":true,"prompt":"p","s3_url":"u"},7,null,
                      {"is_fav":1,"is_deleted":"0"},{"id":"a","is_fav":true,"is_deleted":false}]})"));
    ASSERT_EQ(list.size(), 3) << "maps only, in order";
    EXPECT_EQ(list[0].creationId, "42");
    EXPECT_TRUE(list[0].isFavourite);
    EXPECT_TRUE(list[0].isDeleted) << "still listed";
    EXPECT_EQ(list[0].toEntity().imageUrl, QStringLiteral("u"));
    EXPECT_EQ(list[1].creationId, "");
    EXPECT_FALSE(list[1].isFavourite) << "the number 1 is not a favourite";
    EXPECT_TRUE(list[2].isFavourite);
    // The whole text is compared, so the order of the keys counts too. Missing fields are written
    // as null, and a flag read as true goes out as the text "1".
    EXPECT_EQ(json::dump(list[0].toJson()),
              R"({"id":"42","user_id":null,"chat_id":null,"prompt":"p","s3_url":"u","is_fav":"1","is_deleted":"1","uploaded_at":null})");
    // Only the id may be a number. A numeric user_id makes the reader throw, and that refuses the
    // whole reply, not just the one record.
    EXPECT_THROW(readCreations(parsed(R"({"images":[{"id":1,"user_id":7}]})")), std::invalid_argument);

    for (const char* empty : {R"({"images":[]})", R"({})", R"({"images":{}})", R"({"images":"x"})", "null", "[1]"})
        EXPECT_TRUE(readCreations(parsed(empty)).isEmpty()) << empty;
    // A reply can also arrive as text with a warning in front: the object inside it is found and
    // read. Text without an object gives an empty list instead of an exception.
    EXPECT_EQ(readCreations(Json("warning: slow\n{\"images\":[{\"id\":\"z\"}]}")).size(), 1);
    EXPECT_TRUE(readCreations(Json("no object here")).isEmpty());
    // The comparison is exact, so "Success" with a capital letter is not a deletion, and
    // unreadable text counts as a no.
    EXPECT_TRUE(readDeleted(parsed(R"({"status":"success"})")));
    EXPECT_FALSE(readDeleted(parsed(R"({"status":"Success"})")));
    EXPECT_FALSE(readDeleted(Json("oops")));
}

TEST(LibraryModels, ExtensionsMediaTypesAndShareNames) {
    // The extension comes from the path, in lower case. In the first address the last dot stands
    // in the query, and cutting there would give "2" instead of "png". An extension that is not
    // known, or none at all, becomes jpg.
    const struct {
        const char* url;
        const char* ext;
        const char* mime;
    } cases[] = {{"https://x.test/a/PIC.PNG?sig=1.2", "png", "image/png"},
                 {"https://x.test/a.bmp", "jpg", "image/jpeg"},
                 {"https://x.test/images/pic", "jpg", "image/jpeg"},
                 {"https://x.test/a.webp", "webp", "image/webp"},
                 {"https://x.test/a.gif", "gif", "image/gif"}};
    for (const auto& c : cases) {
        EXPECT_EQ(imageExtensionOf(QString::fromUtf8(c.url)), QString::fromUtf8(c.ext)) << c.url;
        EXPECT_EQ(imageMimeTypeOf(imageExtensionOf(QString::fromUtf8(c.url))), QString::fromUtf8(c.mime)) << c.url;
    }
    // The id is stripped to a plain file name, so "../../x" leaves "x" and cannot lead out of the
    // folder. The time is used only when nothing is left, as for "" and "../".
    EXPECT_EQ(shareFileNameFor("abc", "png", 5), "tovik_abc.png");
    EXPECT_EQ(shareFileNameFor("../../x", "png", 5), "tovik_x.png");
    EXPECT_EQ(shareFileNameFor("", "jpg", 1700000000000), "tovik_1700000000000.jpg");
    EXPECT_EQ(shareFileNameFor("../", "jpg", 9), "tovik_9.jpg");
    EXPECT_EQ(builtInTemplates().size(), 7);
    EXPECT_EQ(builtInTemplates().first().templateId, "cinematic");
    EXPECT_EQ(builtInTemplates().last().title, "Architecture");
}

// The real repository, data source and clients over a local server. The seams replace the
// downloads folder, the clock and the base address of the template pictures, so nothing is written
// outside the temporary folder and file names can be predicted. `repo` is declared last and so
// released first, before the members its seams refer to.
struct LibraryRemote : ::testing::Test {
    backend::Backend server;
    QTemporaryDir dir;
    std::shared_ptr<LibraryRepoImpl> repo;
    void SetUp() override {
        backend::registerAnswerRoutes(server);
        backend::registerLibraryRoutes(server);
        // The server must listen before its base address is read for the client's options below.
        ASSERT_NE(server.listen(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = server.baseUrl();
        auto engine = std::make_shared<core::HttpEngine>(o);
        LibraryRepoImpl::Seams seams;
        seams.downloadsFolder = [this] { return dir.filePath(QStringLiteral("Downloads")); };
        seams.nowMilliseconds = [] { return qint64(1700000000123); };
        seams.templatePictureBase = [this] { return server.url("/library/templates/").toString(); };
        repo = std::make_shared<LibraryRepoImpl>(
            std::make_shared<LibraryRemoteDataSourceImpl>(std::make_shared<core::ApiClient>(engine, nullptr)),
            std::make_shared<core::DownloadClient>(engine), seams);
    }
};

TEST_F(LibraryRemote, ListDeleteAndDownload) {
    const QList<LibraryTemplateEntity> templates = test::runSync(repo->getTemplates());
    ASSERT_EQ(templates.size(), 7);
    EXPECT_EQ(templates[0].previewUrl, server.url("/library/templates/cinematic.jpg").toString());
    // The space in the user id shows that the query is encoded on the way out and arrives
    // unchanged.
    const QList<LibraryCreationEntity> list = test::runSync(repo->fetchCreations(QStringLiteral("u 7")));
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(server.requestsTo("/library").last().query(QStringLiteral("user_id")), QStringLiteral("u 7"));
    EXPECT_EQ(test::runSync(repo->fetchCreations(QStringLiteral("text-reply"))).size(), 5);
    EXPECT_ANY_THROW(test::runSync(repo->fetchCreations(QStringLiteral("typed"))));

    EXPECT_TRUE(test::runSync(repo->deleteCreation(QStringLiteral("seed-2"), QStringLiteral("u7"))));
    EXPECT_TRUE(server.requestsTo("/delete_image").last().target.endsWith("?user_id=u7&image_id=seed-2"));
    // A refused deletion comes back as false and does not throw. Of the two attempts just the
    // first removes a picture, hence four of five below.
    EXPECT_FALSE(test::runSync(repo->deleteCreation(QStringLiteral("keep"), QStringLiteral("u7"))));
    EXPECT_EQ(test::runSync(repo->fetchCreations(QStringLiteral("u7"))).size(), 4);

    // The Downloads folder does not exist yet, so saving has to create it. The file name is made
    // from the fixed clock and the picture's extension.
    test::runSync(repo->downloadImage(list[0].imageUrl.value_or(QString())));
    const QDir downloads(dir.filePath(QStringLiteral("Downloads")));
    EXPECT_EQ(downloads.entryList(QDir::Files), QStringList({"creation_1700000000123.png"}));
    EXPECT_FALSE(server.requestsTo("/media/img/60.png").last().header("Authorization").size()) << "no login tokens";
    // A second save of the same moment keeps the first file.
    test::runSync(repo->downloadImage(list[0].imageUrl.value_or(QString())));
    EXPECT_EQ(downloads.entryList(QDir::Files).size(), 2);
    // All requests are counted, whatever their path, so the comparison shows that an empty address
    // causes no traffic.
    const qsizetype asked = server.requests().size();
    test::runSync(repo->downloadImage(QString()));
    EXPECT_EQ(server.requests().size(), asked) << "an empty address asks nothing";
    // Caught by hand because the text matters too: a 404 must surface as exactly this message.
    try {
        test::runSync(repo->downloadImage(server.url("/missing.png").toString()));
        ADD_FAILURE() << "a 404 saved something";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Failed to download image.");
    }
}

}  // namespace

}  // namespace library_data_test
