// The room-redesign catalogue, readers, data source and repository: the 120 inspirations and their
// filters, reply checks, products and prices in cents, media types, and the requests against the
// loopback stand-in (fields in order, upload progress, history, feedback and refused deletion).
#include "features/assistant_kit/tests/photo_stand_in.h"
#include "features/assistant_kit/tests/stand_in_fixture.h"
#include "features/gpt_design/data/design_readers.h"
#include "features/gpt_design/data/gpt_design_repo_impl.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/saved_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace design_data_test {

using namespace tovik;
using namespace tovik::gpt_design;

namespace {

// The catalogue tests pass this base in and build their expected addresses from it, so a mismatch
// lies in the path after it.
const QString kBase = QStringLiteral("http://site.test/assets/img");

TEST(DesignCatalogue, OneHundredTwentyItemsInOrder) {
    const auto all = generateDefaultInspirations(kBase);
    // A wrong size must stop the test here, since the checks below index up to position 119.
    ASSERT_EQ(all.size(), 120);
    // Position 56 is where the interior pictures end: seven rooms of eight fill 0 to 55, so
    // changing the number of rooms or pictures per room moves each index used here.
    EXPECT_EQ(all[56].id, "exterior_house_0");
    EXPECT_EQ(all[56].imageUrl, kBase + "/vevirader/exterior/house/1.jpg");
    EXPECT_EQ(all[0].imageUrl, kBase + "/rooms/livingroom/1.jpg");
    // Ids count from 0 but picture files count from 1. Position 15 is number 7 of the second room,
    // 15 = 8 + 7, so its file is 8.jpg.
    EXPECT_EQ(all[15].imageUrl, kBase + "/rooms/dining/8.jpg");
    EXPECT_EQ(all[119].id, "garden_greenhouse_7");
    const auto zen =
        std::find_if(all.begin(), all.end(), [](const auto& i) { return i.id == "garden_zengarden_3"; });
    ASSERT_NE(zen, all.end());
    // A garden item may borrow its picture from another folder: number 3 of the zen garden shows
    // the fourth exterior house, so the folder can't be worked out from the id.
    EXPECT_EQ(zen->imageUrl, kBase + "/vevirader/exterior/house/4.jpg");
    EXPECT_EQ(all[55].title, "Mediterranean Gaming Room");
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& i) { return i.category == "Garden"; }),
              40);
}

TEST(DesignCatalogue, FiltersFallBackToTheCategorysFirstEight) {
    struct Case {
        QString category, room, firstId;
        int count;
    };
    // A room that does not belong to the category, such as Living Room under Exterior, gives that
    // category's first eight items. Outdoor and "internal spaces" are other wordings for the
    // exterior and interior categories.
    const Case cases[] = {{"Interior", "Office", "interior_office_0", 8},
                          {"Exterior", "Living Room", "exterior_house_0", 8},
                          {"Outdoor", "Villa", "exterior_villa_0", 8},
                          {"internal spaces", "Kitchen", "interior_kitchen_0", 8},
                          {"Garden", "Terrace", "garden_terrace_0", 8}};
    for (const Case& c : cases) {
        // The list handed in is empty, yet eight items come back: the filter then falls back on
        // the default catalogue built from the base.
        const auto shown = filterInspirations({}, kBase, c.category, c.room);
        ASSERT_EQ(shown.size(), c.count) << c.category.toStdString();
        EXPECT_EQ(shown.first().id, c.firstId);
    }
    EXPECT_EQ(categoryFromText("Outdoor"), DesignCategory::exterior);
    // The wire form is lower case with spaces turned into hyphens, and hyphens already in the
    // label stay.
    EXPECT_EQ(paletteWireOf("High-Contrast Neutrals"), "high-contrast-neutrals");
    EXPECT_EQ(paletteWireOf("Forest-Inspired"), "forest-inspired");
}

TEST(DesignReaders, RedesignRepliesAreCheckedInOrder) {
    const QString invalid =
        "Uploaded image is invalid or room type selected does not match the uploaded image type. "
        "Please try again with a valid room image.";
    // No reply at all and an empty text are separate cases with separate messages. Other text is
    // shown trimmed, except the one replaced by the longer image message. In an object, both
    // "error" and a plain false count as failure, and "response" wins over "message" when both are
    // there.
    const std::pair<std::optional<Json>, QString> failures[] = {
        {std::nullopt, "No response from server"},
        {Json("Some error occured"), invalid},
        {Json("  Busy right now "), "Busy right now"},
        {Json(""), "Image generation failed. Please try again."},
        {Json{{"status", "error"}}, "Design generation failed"},
        {Json{{"status", "error"}, {"message", "m"}, {"response", "r"}}, "r"},
        {Json{{"status", false}, {"message", "Limit"}}, "Limit"},
        {Json::array(), "Unexpected response format from server"}};
    for (const auto& [reply, message] : failures) {
        try {
            checkRedesignReply(reply);
            // Reached only if the check did not throw; the failure is recorded and the remaining
            // replies are still tried.
            ADD_FAILURE() << "accepted " << (reply ? reply->dump() : "none");
        } catch (const DesignException& e) {
            EXPECT_EQ(e.message(), message);
            // The person sees message(), while what() carries the same text behind the prefix
            // "Exception: ".
            EXPECT_EQ(QString::fromUtf8(e.what()), "Exception: " + message);
        }
    }
    EXPECT_NO_THROW(checkRedesignReply(Json{{"status", true}}));
}

TEST(DesignReaders, ProductsPricesHistoryAndMediaTypes) {
    // The two products differ on purpose: one has a numeric price and no merchant, the other uses
    // the alternative title key, a price as text with a thousands comma, and its own shop.
    const Json reply{{"image", "https://x.test/d.png"},
                     {"product_details", Json::array({Json{{"id", 1}, {"title", "Chair"}, {"price", 12.5}},
                                                      Json{{"product_name", "Sofa"},
                                                           {"price", "1,299.5"},
                                                           {"merchant", "Shop"},
                                                           {"image", "i.png"},
                                                           {"redirect_url", "https://s.test"}}})}};
    const auto d = readGeneratedDesign(reply, "Living Room", "Modern", "Surprise Me", 1765000000123);
    // The reply brings no id of its own, so the number passed as the last argument becomes the
    // design's id as text.
    EXPECT_EQ(d.designId, "1765000000123");
    ASSERT_EQ(d.products.size(), 2);
    EXPECT_EQ(d.products[0].merchantName, "Tovik Store");
    EXPECT_EQ(d.products[0].priceText, "12.5");
    EXPECT_EQ(d.products[0].displayPrice(), "$12.50");
    EXPECT_EQ(d.products[1].displayPrice(), "$1299.50");
    EXPECT_EQ(d.products[1].thumbnailUrl, "i.png");
    // A product entry that is not an object makes the whole reading throw; it is not skipped.
    EXPECT_THROW(readGeneratedDesign(Json{{"product_details", Json::array({1})}}, "", "", "", 0),
                 std::invalid_argument);
    // Prices become whole cents, rounded to the nearest: 19.999 gives 2000 and 0.005 gives 1. The
    // dollar sign and commas are ignored and a leading point is allowed, but words, empty text and
    // exponents such as 1e3 give no value.
    const std::pair<QString, std::optional<qint64>> prices[] = {
        {"12", 1200},       {"$1,299.5", 129950},  {"0.005", 1}, {"19.999", 2000}, {"Sold out", std::nullopt},
        {"", std::nullopt}, {"1e3", std::nullopt}, {".5", 50}};
    for (const auto& [text, cents] : prices) EXPECT_EQ(priceCents(text), cents) << text.toStdString();
    DesignProductEntity sold;
    sold.priceText = "Sold out";
    // Without a readable amount the text is shown as it came, with no dollar sign.
    EXPECT_EQ(sold.displayPrice(), "Sold out");
    const auto h = readHistoryEntry(Json{{"id", 4}, {"image_path", "a.png"}});
    EXPECT_EQ(h.historyId, "4");
    EXPECT_EQ(h.designedImageUrl, "a.png");
    // Only a list under "data" would hold entries: a single object there, or a bare array at the
    // top, reads as an empty history and does not throw.
    EXPECT_TRUE(readHistoryMaps(Json{{"data", {{"id", 1}}}}).isEmpty());
    EXPECT_TRUE(readHistoryMaps(Json::array({Json{{"id", 1}}})).isEmpty());
    // The type follows the file's extension in any letter case. A name without one counts as JPEG,
    // while an extension that is not known falls to the general binary type.
    const std::pair<QString, QByteArray> types[] = {{"/p/room.PNG", "image/png"},
                                                    {"/p/room", "image/jpeg"},
                                                    {"/p/a.Jpeg", "image/jpeg"},
                                                    {"/p/a.heic", "image/heic"},
                                                    {"/p/a.svg", "application/octet-stream"}};
    for (const auto& [path, type] : types) EXPECT_EQ(photoMediaType(path), type) << path.toStdString();
}

struct DesignRemote : assistant_kit::StandInFixture {
    std::shared_ptr<GptDesignRepoImpl> repo;
    QList<std::pair<QString, QString>> saved;
    void SetUp() override {
        auto client = assistant_kit::photoStandIn(server);
        // A fatal failure in SetUp keeps the test body from running, so no test meets an empty
        // repo.
        ASSERT_TRUE(client);
        auto source = std::make_shared<GptDesignRemoteDataSourceImpl>(
            client, [] { return QStringLiteral("u5"); }, [] { return QStringLiteral("enc0"); });
        repo = std::make_shared<GptDesignRepoImpl>(
            source,
            [this](QByteArray, QString suffix, QString name) -> QCoro::Task<std::optional<QString>> {
                // Nothing is written to disk; the suffix and name are kept for the test to
                // compare. The lambda holds the fixture's pointer, so it must not be called after
                // the fixture is gone.
                saved.append({suffix, name});
                co_return QStringLiteral("/saved/") + name;
            },
            [] { return QDateTime(QDate(2025, 3, 7), QTime(14, 15, 2)); });
    }
    QString photo(const QString& name, int padTo = 0) {
        const QString path = dir.filePath(name);
        QByteArray bytes = backend::mediaPicture(7, 320);
        // Zero bytes after the picture bring the file to exactly padTo bytes, which lets a test
        // hit a size limit to the byte. A padTo below the picture's own size changes nothing.
        if (padTo > bytes.size()) bytes.append(QByteArray(padTo - bytes.size(), '\0'));
        EXPECT_TRUE(test::writeTestFile(path, bytes));
        return path;
    }
};

TEST_F(DesignRemote, TheRedesignSendsItsFieldsInOrderWithProgress) {
    QList<double> progress;
    const auto d = test::runSync(repo->generateRedesign(
        DesignCategory::garden, "Forest-Inspired", photo("yard.PNG", 3 * 1024 * 1024),
        [&](qint64 sent, qint64 total) {
            // A total of zero or less would give a meaningless fraction, so such reports are left
            // out.
            if (total > 0) progress.append(double(sent) / double(total));
        },
        true, "Zen Garden", "Zen"));
    QList<std::pair<QString, QString>> form;
    const backend::BackendRequest sent =
        server.requestsTo("/app/redesign_v2").last();  // a copy: the list is a temporary
    // Each part becomes a name and a text, with files written as "<name type>", so one comparison
    // covers order, names, values and the media type.
    for (const auto& part : sent.parts)
        form.append({part.name, part.filename
                                    ? "<" + *part.filename + " " + QString::fromLatin1(part.contentType) + ">"
                                    : QString::fromUtf8(part.data)});
    EXPECT_EQ(form, (QList<std::pair<QString, QString>>{{"imageVeviraDER", "<yard.PNG image/png>"},
                                                        {"room_type", "zen garden"},
                                                        {"house_area", "garden"},
                                                        {"style", "zen"},
                                                        {"color_palette", "forest-inspired"},
                                                        {"remove_furniture", "1"},
                                                        {"uid", "u5"},
                                                        {"sub", "enc0"}}));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The 3 MB upload is large enough to be reported in steps; a single report at the end would
    // fail here.
    EXPECT_LT(progress.first(), 1.0);
    // The design keeps the labels as the caller gave them, although the form carried their
    // lower-case wire forms.
    EXPECT_EQ(d.roomType, "Zen Garden");
    EXPECT_EQ(d.colorPalette, "Forest-Inspired");
    ASSERT_EQ(d.products.size(), 3);
    EXPECT_EQ(d.products[1].merchantName, "Tovik Store");
    EXPECT_EQ(d.products[2].displayPrice(), "Sold out");
}

TEST_F(DesignRemote, FailuresAndTheLimitOnTheBytesSent) {
    auto run = [&](const QString& file, const QString& room = "Living Room") {
        try {
            test::runSync(repo->generateRedesign(DesignCategory::interior, "Surprise Me", file, {}, false,
                                                 room, "Modern"));
        } catch (const DesignException& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(run(photo("a [invalid].jpg")).startsWith("Uploaded image is invalid"));
    EXPECT_TRUE(run(photo("b.jpg"), "House").startsWith("Uploaded image is invalid"));
    EXPECT_EQ(run(photo("c [fail].jpg")), "The design service is busy");
    EXPECT_EQ(run(photo("d [false].jpg")), "Your daily limit is reached");
    // The count taken before the oversized photo shows that it is refused without any request. The
    // limit is inclusive: 5 * 1024 * 1024 = 5242880 bytes pass and one more is refused.
    const auto before = server.requestsTo("/app/redesign_v2").size();
    EXPECT_EQ(run(photo("big.jpg", 5242881)), "File too large! Maximum allowed size is 5MB");
    EXPECT_EQ(server.requestsTo("/app/redesign_v2").size(), before);
    EXPECT_EQ(run(photo("exact.jpg", 5242880)), "");
}

TEST_F(DesignRemote, HistoryFeedbackDeletionAndSaving) {
    auto list = test::runSync(repo->fetchHistory());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].historyId, "seed-keep");
    EXPECT_EQ(list[1].designedImageUrl, list[1].beforeImageUrl);
    EXPECT_EQ(server.requestsTo("/getDesignHistory").last().json, (Json{{"uid", "u5"}}));
    EXPECT_TRUE(test::runSync(repo->submitFeedback("dislike", QString(), QString("Too dim"), "701")));
    // The whole body is compared, so this also shows that a null e-mail is left out and not sent
    // as an empty field.
    EXPECT_EQ(server.requestsTo("/addImageFeedback").last().json,
              (Json{{"uid", "u5"}, {"image_id", "701"}, {"action", "dislike"}, {"feedback", "Too dim"}}));
    EXPECT_FALSE(test::runSync(repo->deleteHistory({"seed-1", "seed-keep"})));  // refused: both stay
    // One id that can't be deleted refuses the whole request, so seed-1 is still there for the
    // next deletion.
    EXPECT_EQ(test::runSync(repo->fetchHistory()).size(), 2);
    EXPECT_TRUE(test::runSync(repo->deleteHistory({"seed-1"})));
    EXPECT_EQ(server.requestsTo("/deleteDesignImages").last().json,
              (Json{{"uid", "u5"}, {"image_ids", {"seed-1"}}}));
    EXPECT_EQ(test::runSync(repo->fetchHistory()).size(), 1);
    // The length is given outright: 8 signature bytes and 4 dots make 12. The suffix comes from
    // these bytes, as the name has none, and the fixed clock adds month, day, year and time.
    test::runSync(repo->downloadImage(QByteArray("\x89PNG\r\n\x1a\n....", 12), "VeviraDER_Saved"));
    EXPECT_EQ(saved.last(), std::make_pair(QString("png"), QString("VeviraDER_Saved_03072025_141502")));
    // Bytes that are not a known picture, such as an HTML page, end in an exception.
    EXPECT_THROW(test::runSync(repo->downloadImage(QByteArray("<html>"), "x")), std::runtime_error);
}

}  // namespace

}  // namespace design_data_test
