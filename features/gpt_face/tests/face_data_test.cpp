// The face data layer: the reply readers (status texts, titles, prices, lists of mixed kinds,
// unreadable values), the look form as it reaches the loopback stand-in, the photo list and the
// picture fetch rules.
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/gpt_face/data/face_wire.h"
#include "features/gpt_face/data/gpt_face_repo_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace face_data_test {

using namespace tovik;
using namespace tovik::gpt_face;
using backend::Backend;

TEST(FaceReplies, StatusPricesTitlesAndProducts) {
    // A text counts as success unless it is "error" in any letter case, so even "false" and an
    // empty text pass. A number or a missing status counts as failure.
    const std::pair<const char*, bool> statuses[] = {
        {R"({"status": true})", true},      {R"({"status": false})", false},   {R"({"status": "ok"})", true},
        {R"({"status": "false"})", true},   {R"({"status": ""})", true},       {R"({"status": "ErRoR"})", false},
        {R"({"status": 1})", false},        {R"({})", false},
    };
    for (const auto& [text, ok] : statuses) EXPECT_EQ(readLookReply(Json::parse(text)).status, ok) << text;

    // The list mixes six entries, of which the four objects become products in their order. Their
    // gaps differ on purpose, so each index below checks another fallback.
    const FaceRedesignResultEntity r = readLookReply(Json::parse(R"({"status": true, "image": "https://x/look.jpg",
        "product_details": [7, {"price": "12.5", "title_string": null, "product_name": "Lip Kit"},
                            "text", {"price": 9, "title_string": "", "product_name": "Ignored",
                                     "image_small": "", "image_zoom": "https://x/z.jpg"},
                            {"title_string": "Liner", "description_string": "Soft"},
                            {"price": "about ten"}]})"));
    ASSERT_EQ(r.products.size(), 4);  // the number and the text are skipped
    // A null title_string falls back to product_name, unlike the empty one in the next product.
    EXPECT_EQ(r.products[0].title, "Lip Kit");
    EXPECT_EQ(r.products[0].price, 12.5);
    EXPECT_EQ(r.products[1].title, "");  // an empty title_string wins over product_name
    EXPECT_EQ(r.products[1].price, 9.0);
    // The empty small picture is passed over for the zoom one.
    EXPECT_EQ(r.products[1].effectiveImageUrl(), "https://x/z.jpg");
    EXPECT_EQ(r.products[2].price, 0.0);  // no price reads as 0
    EXPECT_EQ(r.products[2].description, "Soft");
    // A price that is present but unreadable stays unset, whereas a missing one became 0 above;
    // the product itself is kept in both cases.
    EXPECT_FALSE(r.products[3].price.has_value());

    // A reply that is not an object does not throw: it becomes an ordinary failed result with a
    // fixed text.
    const FaceRedesignResultEntity notObject = readLookReply(Json::parse(R"(["status"])"));
    EXPECT_FALSE(notObject.status);
    EXPECT_EQ(notObject.response, "Unexpected response from server.");
    // A number where a text belongs makes the reply unreadable.
    EXPECT_THROW(readLookReply(Json::parse(R"({"status": true, "image": 5})")), FaceReplyError);
    // A text as a product's id fails the whole reply, which is stricter than the treatment of an
    // unreadable price.
    EXPECT_THROW(readLookReply(Json::parse(R"({"status": true, "product_details": [{"id": "x"}]})")), FaceReplyError);

    // The bare number is skipped. An empty redesign path falls back to the original photo, a
    // filled one wins over it, and a numeric upload time is kept as text.
    const auto photos = readHistoryReply(Json::parse(R"({"images": [1, {"id": 7, "image_path": "a.jpg",
        "redesign_image_path": ""}, {"image_path": "b.jpg", "redesign_image_path": "b-look.jpg", "uploaded_at": 5}]})"));
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0].displayUrl(), "a.jpg");
    EXPECT_EQ(photos[1].displayUrl(), "b-look.jpg");
    EXPECT_EQ(photos[1].uploadedAt, "5");
    // An object where the list belongs reads as no photos and raises no error.
    EXPECT_TRUE(readHistoryReply(Json::parse(R"({"images": {}})")).isEmpty());
}

TEST(FaceVocabulary, ValuesSentAndTheStepsCheck) {
    // The label is what the person sees and the value is what is sent, and the two may differ, so
    // rewording a label must leave the value alone.
    EXPECT_EQ(skinConcernOptions()[1].label, "Wrinkles");
    EXPECT_EQ(skinConcernOptions()[1].value, "Fine Lines & Wrinkles");
    EXPECT_EQ(makeupOptions()[0].value,
              "Slightly Comfortable, I occasionally wear makeup and feel unsure what suits me best.");
    EXPECT_TRUE(makeupOptions()[0].isSvg());
    EXPECT_FALSE(skinToneOptions()[0].isSvg());
    EXPECT_EQ(faceStepTexts(2).title, QString::fromUtf8("What\u2019s your eye color?"));
    // The stamp puts the month first and pads each part with zeros: March 4, 2026 at 7:08:09 gives
    // 03042026_070809.
    EXPECT_EQ(GptFaceRepoImpl::saveName("ZeriZUR_Style", QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9))),
              "ZeriZUR_Style_03042026_070809");
}

TEST(FacePictures, OnlyWebAddressesOfTheWebOrThisMachine) {
    // Plain http passes for this machine's own addresses and is refused for another host, which
    // needs https. File addresses, bare paths and an empty text are refused.
    const std::pair<const char*, bool> rows[] = {
        {"https://cdn.test/a.jpg", true}, {"http://127.0.0.1:9/a.jpg", true}, {"http://localhost/a", true},
        {"http://cdn.test/a.jpg", false}, {"file:///etc/passwd", false},      {"/tmp/a.jpg", false},
        {"", false},
    };
    for (const auto& [url, ok] : rows) EXPECT_EQ(facePictureAddressAllowed(url), ok) << url;
}

struct FaceRemote : ::testing::Test {
    Backend server;
    std::shared_ptr<GptFaceRepoImpl> repo;
    QTemporaryDir dir;
    QString uid = QStringLiteral("uid-1");

    // The order matters: the server must be listening before its base address is read to build the
    // clients, and listen returning 0 means that it did not start.
    void SetUp() override {
        backend::registerFaceRoutes(server);
        ASSERT_NE(server.listen(), 0);
        const test::LoopbackClients clients = test::loopbackClients(server.baseUrl());
        auto source = std::make_shared<GptFaceRemoteDataSourceImpl>(clients.api, clients.downloads);
        assistant_kit::AssistantProviders p;
        // The id is read through the fixture when asked for, so a test can change `uid` after the
        // repository is built and the next call uses the new one.
        p.uid = [this] { return uid; };
        p.accountFlag = [] { return true; };
        // Instead of encrypting, this wraps its input visibly, so the form check can see which
        // text was handed over: "1" arrives as sub(1).
        p.subEncryptor = [](const QString& t) { return QStringLiteral("sub(") + t + QLatin1Char(')'); };
        repo = std::make_shared<GptFaceRepoImpl>(source, p, nullptr);
    }
};

TEST_F(FaceRemote, TheLookFormReachesTheServerInOrderAndItsLookCanBeFetched) {
    QImage selfie(64, 64, QImage::Format_RGB32);
    selfie.fill(Qt::darkRed);
    const QString path = dir.filePath(QStringLiteral("me.png"));
    ASSERT_TRUE(selfie.save(path));
    FaceLookInput in{"Light Medium", "Hazel", "Black", "Fairly", "Blues", "Plum", "Reds", "Pinks",
                     {"Redness", "Acne & Blemishes"}};
    const FaceRedesignResultEntity r = test::runSync(repo->redesignFace(path, in));
    ASSERT_TRUE(r.status);
    ASSERT_EQ(r.products.size(), 3);
    EXPECT_EQ(r.products[0].price, 12.5);
    const auto requests = server.requestsTo("/app/zeriZUR");
    ASSERT_EQ(requests.size(), 1);
    QStringList names, values;
    for (const auto& part : requests[0].parts) {
        names << part.name;
        // The picture part carries a file name and is left out here, so twelve names stand against
        // eleven values.
        if (!part.filename) values << QString::fromUtf8(part.data);
    }
    EXPECT_EQ(names.join(",").toStdString(), "uid,image,skin-tone,eyes-color,hair-color,makeup,eyeshadows-tone,"
                                            "eyeliner-tone,lips-tone,blush-tone,question00,sub");
    // The values are joined with a bar because the concerns already contain a comma: both travel
    // in one field as "Redness,Acne & Blemishes".
    EXPECT_EQ(values.join("|").toStdString(),
              "uid-1|Light Medium|Hazel|Black|Fairly|Blues|Plum|Reds|Pinks|Redness,Acne & Blemishes|sub(1)");
    // The form carries the bare file name, not the folder it was read from.
    EXPECT_EQ(requests[0].part("image")->filename, "me.png");
    // The look is served back over loopback; its history lists it first, after the seeded photos.
    const auto look = test::runSync(repo->fetchPicture(*r.image));
    ASSERT_TRUE(look.has_value());
    // Decoding the bytes shows that a real picture came back, which a non-empty reply alone would
    // not.
    EXPECT_FALSE(QImage::fromData(*look).isNull());
    const auto photos = test::runSync(repo->fetchHistory());
    // Two seeded photos and the new look make three, and the newest comes first.
    ASSERT_EQ(photos.size(), 3);
    EXPECT_EQ(photos[0].displayUrl(), *r.image);
    // A picture the server does not have gives an empty result and does not throw, so callers test
    // the value.
    EXPECT_FALSE(test::runSync(repo->fetchPicture(server.baseUrl().toString() + "media/face/none.jpg")).has_value());
}

TEST_F(FaceRemote, SignedOutAndServerFailuresOfTheServiceReachTheCaller) {
    QImage selfie(64, 64, QImage::Format_RGB32);
    selfie.fill(Qt::darkRed);
    const QString path = dir.filePath(QStringLiteral("me.png"));
    ASSERT_TRUE(selfie.save(path));
    const FaceLookInput in{"Light Medium", "Hazel", "Black", "Fairly", "Blues", "Plum", "Reds", "Pinks", {}};
    // The server answers this id as signed out and the one below as a broken service, so switching
    // `uid` is all it takes to move between the two failures.
    uid = QStringLiteral("signed-out");
    EXPECT_THROW(test::runSync(repo->fetchHistory()), core::UnauthorizedException);
    EXPECT_THROW(test::runSync(repo->redesignFace(path, in)), core::UnauthorizedException);
    uid = QStringLiteral("face-down");
    // Both calls must give the same text. The message starts empty, so a call that throws nothing
    // fails the comparison as well, and an exception of another type is not caught here and fails
    // the test.
    for (int call = 0; call < 2; ++call) {
        QString message;
        try {
            if (call == 0)
                test::runSync(repo->fetchHistory());
            else
                test::runSync(repo->redesignFace(path, in));
        } catch (const core::ServerException& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QStringLiteral("Face service unavailable")) << call;
    }
}

}  // namespace face_data_test
