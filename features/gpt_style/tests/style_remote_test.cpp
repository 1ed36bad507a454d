// The styling data source and repository against the loopback stand-in: the form of each audience
// in order, the look shapes over the wire, the history, and temporary copies of earlier photos.
#include "core/network/api_client.h"
#include "features/assistant_kit/tests/stand_in_fixture.h"
#include "features/gpt_style/data/gpt_style_repo_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace style_remote_test {

using namespace tovik;
using namespace tovik::gpt_style;

namespace {

using Form = QList<std::pair<QString, QString>>;

// Joins the real data source and repository to the server of the base fixture, so requests are
// built, sent and parsed for real. The server and the temporary directory come from that base.
struct StyleRemote : assistant_kit::StandInFixture {
    QString photo;
    std::shared_ptr<GptStyleRepoImpl> repo;
    // The order matters: the routes are registered before the server listens, and its base address
    // is read for the client and the data source after listening has succeeded.
    void SetUp() override {
        backend::registerCreationRoutes(server);
        backend::registerAnswerMediaRoutes(server);  // the pictures behind the addresses
        ASSERT_NE(server.listen(), 0);
        // The second argument puts "enc" before its text. The forms below end with "sub" as
        // "enc1", which shows both that the function was applied and that it was given "1".
        auto source = std::make_shared<GptStyleRemoteDataSourceImpl>(
            test::loopbackClients(server.baseUrl()).api,
            [](const QString& t) { return QStringLiteral("enc") + t; }, server.baseUrl().toString());
        // The two functions stand for the session. The second gives "u1", the value expected as
        // "uid" in both forms.
        repo = std::make_shared<GptStyleRepoImpl>(
            source, [] { return true; }, [] { return QStringLiteral("u1"); });
        photo = dir.filePath(QStringLiteral("me.png"));
        // The file is closed when it goes out of scope at the end of this method, so its bytes are
        // on disk before a test uploads it.
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(backend::mediaPicture(2, 64));
    }
    // Turns the latest styling request into name and value pairs. A list keeps the order and the
    // repeated names, such as "preferences" sent twice, which a map would lose. At least one
    // request must have been sent before, since the last element of an empty list can't be taken.
    Form lastForm() {
        Form out;
        const backend::BackendRequest sent = server.requestsTo(QStringLiteral("/app/redesignStyle"))
                                                 .last();  // a copy: the list is a temporary
        // A part with a file name is shown by that name alone, so the picture's bytes are not
        // compared here.
        for (const auto& part : sent.parts)
            out.append({part.name, part.filename ? QStringLiteral("<file ") + *part.filename + u'>'
                                                 : QString::fromUtf8(part.data)});
        return out;
    }
    // A filled-in adult request in which just the gender varies. The inches are left blank on
    // purpose: the expected form shows that a blank value is still sent, as an empty "In" part.
    StyleRedesignRequest adult(const QString& gender) {
        StyleRedesignRequest r;
        r.gender = gender;
        r.firstName = QStringLiteral("Ana");
        r.imageFile = photo;
        r.preferences = {"A Good Fit", "Saving Time"};
        r.clothingTypes = {"Casual"};
        r.heightFeet = QStringLiteral("5");
        r.heightInches = QStringLiteral("");
        r.weightLbs = QStringLiteral("150");
        r.bodyShape = QStringLiteral("Slim");
        return r;
    }
};

}  // namespace

TEST_F(StyleRemote, TheFormOfEachAudienceInOrder) {
    // Waits for the call to finish, so the server has recorded the request before the form is read
    // back.
    test::runSync(repo->redesignStyle(adult(QStringLiteral("men"))));
    EXPECT_EQ(lastForm(), (Form{{"uid", "u1"},
                                {"firstNameInput", "Ana"},
                                {"gender", "men"},
                                {"imageStyleGPT", "<file me.png>"},
                                {"preferences", "A Good Fit"},
                                {"preferences", "Saving Time"},
                                {"clothes_type", "Casual"},
                                {"weight", "150"},
                                {"ft", "5"},
                                {"In", ""},
                                {"shape", "Slim"},
                                {"sub", "enc1"}}));
    // The body measurements stay unset here, and the expected form has no part for weight, height
    // or shape.
    StyleRedesignRequest kid;
    kid.gender = QStringLiteral("kids");
    kid.firstName = QStringLiteral("Ana");
    kid.imageFile = photo;
    kid.clothingTypes = {"boys clothes"};
    kid.preferences = {"trying new styles", "a wardrobe refresh"};
    kid.kidName = QStringLiteral("Leo");
    kid.kidRelationship = QStringLiteral("mom");
    kid.kidAge = QStringLiteral("6");
    test::runSync(repo->redesignStyle(kid));
    // For a child the preferences travel as one part joined by a comma without a space, while an
    // adult's go out as one part per choice. The order of the parts is checked too.
    EXPECT_EQ(lastForm(), (Form{{"uid", "u1"},
                                {"firstNameInput", "Ana"},
                                {"gender", "kids"},
                                {"imageStyleGPT", "<file me.png>"},
                                {"preferences", "trying new styles,a wardrobe refresh"},
                                {"clothes_type", "boys clothes"},
                                {"kidName", "Leo"},
                                {"relationship", "mom"},
                                {"age", "6"},
                                {"sub", "enc1"}}));
}

TEST_F(StyleRemote, LookShapesOverTheWire) {
    auto withName = [&](const QString& name) {
        StyleRedesignRequest r = adult(QStringLiteral("women"));
        r.firstName = name;
        return test::runSync(repo->redesignStyle(r));
    };
    // The base address ends in a slash. It is cut off here so that joining it to "/media/..." does
    // not give two.
    const QString origin = server.baseUrl().toString().chopped(1);
    const StyleRedesignResultEntity flat = withName(QStringLiteral("Ana"));
    EXPECT_TRUE(flat.success);
    EXPECT_EQ(flat.image, origin + "/media/img/31.png");
    EXPECT_EQ(flat.products.size(), 3);
    EXPECT_EQ(withName(QStringLiteral("[nested]")).image, origin + "/media/img/32.png");
    // This shape and the next carry the same picture as the flat reply, so a different address
    // would mean that the unwrapping went wrong.
    EXPECT_EQ(withName(QStringLiteral("[json-text]")).image, origin + "/media/img/31.png");
    EXPECT_EQ(withName(QStringLiteral("[src-html]")).image, origin + "/media/img/31.png");
    // An inline picture is handed on as it came, not turned into an address or a file.
    EXPECT_TRUE(withName(QStringLiteral("[data-uri]")).image->startsWith("data:image/png;base64,"));
    const StyleRedesignResultEntity sku = withName(QStringLiteral("[numeric-sku]"));
    EXPECT_TRUE(sku.success);
    // The numeric sku costs the first product that one field. The reply remains a success and the
    // second product keeps its text sku.
    EXPECT_EQ(sku.products[0].sku, std::nullopt);
    EXPECT_EQ(sku.products[1].sku, QString("SKU-2"));
    // A refusal by the server comes back as an ordinary result with its message, so callers check
    // the success flag rather than catch an error.
    const StyleRedesignResultEntity failed = withName(QStringLiteral("[fail]"));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, QString("We could not style this photo."));
}

TEST_F(StyleRemote, HistoryAndPrivateCopies) {
    const QList<StyleHistoryItemEntity> history = test::runSync(repo->fetchHistory());
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0].userId, QString("u1"));
    const std::optional<QString> copy =
        test::runSync(repo->downloadRemoteImageToTempFile(history[0].imagePath));
    ASSERT_TRUE(copy);
    const QFileInfo info(*copy);
    EXPECT_TRUE(info.fileName().startsWith("style_gpt_"));
    // This checks the directory that holds the copy, not the copy itself. With these bits clear,
    // others can neither list nor write to it, and the group cannot list it.
    EXPECT_EQ(
        QFileInfo(info.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
    EXPECT_GT(info.size(), 0);
    // Only web addresses are fetched, and a missing picture gives nothing.
    EXPECT_FALSE(test::runSync(repo->downloadRemoteImageToTempFile(QStringLiteral("file:///etc/hostname"))));
    EXPECT_FALSE(test::runSync(repo->downloadRemoteImageToTempFile(server.url("/nothing-here").toString())));
}

}  // namespace style_remote_test
