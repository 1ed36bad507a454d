// The directory's data side: reply mapping, the tracking link, the requests over the loopback
// stand-in (paths, fields, reply rules), and the repository's caches and device filters.
#include "core/network/api_client.h"
#include "features/deals/data/deals_mapper.h"
#include "features/deals/data/deals_remote_data_source.h"
#include "features/deals/data/deals_repo_impl.h"
#include "features/deals/tests/deals_fake_repo.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>

namespace tovik::deals {
namespace {

using backend::BackendResponse;

// Runs the real data source against a local server. The source is made in SetUp because it needs
// the server's base URL, known once the server listens.
struct DealsApi : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<DealsRemoteDataSourceImpl> source;
    QString userId = QStringLiteral("u-7");

    void SetUp() override {
        // Zero means that no port was opened; the fatal check then skips the test body, which
        // would otherwise use a null source.
        ASSERT_NE(server.listen(), 0);
        source = std::make_shared<DealsRemoteDataSourceImpl>(test::uncachedApiClient(server.baseUrl()));
    }
    // Each call gives a new repository with empty caches over the same source. The identity
    // callbacks read userId through the fixture when asked, so the repository must not outlive it.
    DealsRepoImpl repo() {
        DealsIdentity id;
        id.userId = [this] { return userId; };
        id.email = [] { return QStringLiteral("me@x.org"); };
        id.ipAddress = [] { return QStringLiteral("203.0.113.9"); };
        return DealsRepoImpl(source, id);
    }
    // Tells a field that was not sent from one sent empty, a difference the letter cases depend
    // on.
    QString field(const backend::BackendRequest& r, const QString& name) {
        return r.form(name).value_or(QStringLiteral("<absent>"));
    }
};

}  // namespace

TEST(DealsMapper, GroupsCategoriesAndEmptyDirectories) {
    const Json reply = Json::parse(R"js({"status": true, "response": {
        "deals": {"Fashion": [{"brand_id": "", "store": "Acme", "merchant": "", "cashback": "",
                               "cashback_value": "5%", "image_url": "   ", "redirect_link": "x"},
                              "junk", {"brand_id": 9, "store": "S", "merchant": "Bolt", "cashback": "10%",
                               "image_url": " https://img.example.com/b.png "}],
                  "Travel": {"not": "a list"},
                  "Books": [{"store": "7 Reads"}]},
        "categories": ["  Fashion ", "", "All Categories", "Books", "Books"]}})js");
    // Three stores survive: two from Fashion, where the string "junk" is skipped, and one from
    // Books. Travel holds an object instead of a list and adds nothing.
    const QList<DealEntity> deals = DealsResponseMapper::fromResponse(reply);
    ASSERT_EQ(deals.size(), 3);
    // An empty brand_id falls back to the store name, an empty merchant does the same for the
    // name, and an empty cashback gives way to cashback_value.
    EXPECT_EQ(deals[0].id, "Acme");
    EXPECT_EQ(deals[0].name, "Acme");
    EXPECT_EQ(deals[0].cashback, "5%");
    // An image address of spaces counts as none, so the optional stays unset; a real one is
    // trimmed, as the next store shows.
    EXPECT_FALSE(deals[0].imageUrl);
    // The reply has the number 9 here, not a string; the id is text either way.
    EXPECT_EQ(deals[1].id, "9");
    EXPECT_EQ(deals[1].imageUrl, "https://img.example.com/b.png");
    EXPECT_EQ(deals[2].category, "Books");
    EXPECT_EQ(deals[2].displaySubtitle(), "Books");
    // Names are trimmed, blanks dropped and "All Categories" put first without appearing twice,
    // but the repeated "Books" is kept. Code that uses the list must not expect unique names.
    EXPECT_EQ(DealsResponseMapper::categoriesFromResponse(reply),
              (QStringList{"All Categories", "Fashion", "Books", "Books"}));
    EXPECT_EQ(DealsResponseMapper::categoriesFromResponse(Json::object()), QStringList{"All Categories"});
    EXPECT_TRUE(DealsResponseMapper::fromResponse(Json::parse(R"({"response": {"deals": [1]}})")).isEmpty());

    // "No deals" needs both an empty deals value, list or object, and a status that is not true.
    // With status true an empty list is an ordinary reply, and a group such as "A" makes the
    // object non-empty even when the group itself holds nothing.
    EXPECT_TRUE(DealsResponseMapper::isNoDealsResponse(
        Json::parse(R"({"status": false, "response": {"deals": []}})")));
    EXPECT_TRUE(DealsResponseMapper::isNoDealsResponse(Json::parse(R"({"response": {"deals": {}}})")));
    EXPECT_FALSE(DealsResponseMapper::isNoDealsResponse(
        Json::parse(R"({"status": true, "response": {"deals": []}})")));
    EXPECT_FALSE(
        DealsResponseMapper::isNoDealsResponse(Json::parse(R"({"response": {"deals": {"A": []}}})")));
}

TEST(DealsLinks, TheShopperIdFillsThePlaceholder) {
    DealEntity d;
    d.redirectLink = QStringLiteral("https://s.example.com/go?ref={tovik-shopperid}&b={tovik-shopperid}");
    // Both placeholders are filled with the trimmed id, and a missing or blank id leaves them
    // empty instead of leaving the marker in the link. The id is percent-encoded, so "a&b=c/../d"
    // becomes a%26b%3Dc%2F..%2Fd and cannot add a query field of its own.
    const struct {
        std::optional<QString> id;
        const char* link;
    } cases[] = {{QStringLiteral(" u-7 "), "https://s.example.com/go?ref=u-7&b=u-7"},
                 {QStringLiteral("coupon-42"), "https://s.example.com/go?ref=&b="},
                 {QStringLiteral(" coupon-42"), "https://s.example.com/go?ref=coupon-42&b=coupon-42"},
                 {QStringLiteral("  "), "https://s.example.com/go?ref=&b="},
                 {std::nullopt, "https://s.example.com/go?ref=&b="},
                 {QStringLiteral("a&b=c/../d"),
                  "https://s.example.com/go?ref=a%26b%3Dc%2F..%2Fd&b=a%26b%3Dc%2F..%2Fd"}};
    for (const auto& c : cases)
        EXPECT_EQ(d.buildTrackingUrl(c.id), c.link) << c.id.value_or("<none>").toStdString();
}

TEST_F(DealsApi, LettersCategoriesAndReplyRules) {
    const Json empty = Json::parse(R"({"status": true, "response": {"deals": {}, "categories": []}})");
    // The letter travels twice, as a path segment and as the search field, except that "0-9" sends
    // an empty search. "All", "All Categories" and blanks mean no filter: no segment and no field.
    // The slash in "../x" is encoded, which keeps it one segment.
    const struct {
        std::optional<QString> letter, category;
        const char* path;
        const char* search;
        const char* categoryField;
    } cases[] = {
        {QStringLiteral("0-9"), std::nullopt, "/app/dealsData/0-9", "", "<absent>"},
        {QStringLiteral("B"), QStringLiteral("Books"), "/app/dealsData/B", "B", "Books"},
        {QStringLiteral("All"), QStringLiteral("All Categories"), "/app/dealsData", "<absent>", "<absent>"},
        {QStringLiteral("  "), QStringLiteral(""), "/app/dealsData", "<absent>", "<absent>"},
        {QStringLiteral("../x"), std::nullopt, "/app/dealsData/..%2Fx", "../x", "<absent>"}};
    for (const auto& c : cases) {
        server.clearRequests();
        // The reply is queued for any path, since the path is what each case checks.
        server.enqueue("POST", "*", BackendResponse::json(empty));
        test::runSync(source->getDealsRaw("u-7", c.letter, c.category));
        ASSERT_EQ(server.requestCount(), 1);
        const auto r = server.request(0);
        // Compares the undecoded path; decoding would turn %2F back into a slash and hide whether
        // the letter was escaped.
        EXPECT_EQ(QString::fromLatin1(r.rawPath), c.path);
        EXPECT_EQ(field(r, "search"), c.search);
        EXPECT_EQ(field(r, "category"), c.categoryField);
        EXPECT_EQ(field(r, "user_id"), "u-7");
    }

    // Gives the number of stores, or the message of the ServerException, so that success and
    // failure can be compared as one string.
    const auto outcome = [&](const char* reply) -> QString {
        server.enqueue("POST", "/app/dealsData", BackendResponse::json(Json::parse(reply)));
        try {
            return QString::number(
                DealsResponseMapper::fromResponse(test::runSync(source->getDealsRaw("u", {}, {}))).size());
        } catch (const core::ServerException& e) {
            return e.message();
        }
    };
    // A false status with no stores is an empty directory, not an error; the same status with a
    // store in the reply throws with the server's message.
    EXPECT_EQ(outcome(R"({"status": false, "response": {"deals": []}, "message": "none"})"), "0");
    EXPECT_EQ(outcome(R"({"status": false, "response": {"deals": {"A": [{}]}}, "message": "Closed"})"),
              "Closed");
    // Without a status, a message field makes the reply a failure even when it is null, and the
    // default text stands in for it. Without that field the reply passes, and its two empty
    // objects count as two stores.
    EXPECT_EQ(outcome(R"({"message": null, "response": {"deals": {"A": [{}]}}})"), "Failed to load deals.");
    EXPECT_EQ(outcome(R"({"response": {"deals": {"A": [{}, {}]}}})"), "2");
}

TEST_F(DealsApi, RepositoryCachesSearchesAndExitClicks) {
    backend::registerDealsRoutes(server,
                                 backend::AccountDirectory{[](const backend::BackendRequest&) {
                                                               return std::optional<backend::StandInAccount>(
                                                                   backend::StandInAccount{});
                                                           },
                                                           {}});
    // One repository serves the calls up to the exit clicks, because the later steps depend on the
    // caches filled by the first full load.
    DealsRepoImpl r = repo();
    EXPECT_FALSE(r.cachedResponse());
    const QList<DealEntity> all = test::runSync(r.getDeals(std::nullopt, std::nullopt));
    EXPECT_EQ(all.size(), 5000);
    EXPECT_EQ(r.cachedDeals().size(), 5000);
    const QList<DealEntity> digits = test::runSync(r.getDeals(QStringLiteral("0-9"), std::nullopt));
    ASSERT_FALSE(digits.isEmpty());
    for (const auto& d : digits) EXPECT_TRUE(d.name.front().isDigit()) << d.name.toStdString();
    EXPECT_EQ(r.cachedDeals().size(), 5000);  // a letter does not replace the caches
    EXPECT_EQ(test::runSync(r.getCategories()).first(), "All Categories");
    EXPECT_EQ(server.requestsTo("/app/dealsData").size(), 1);  // the categories reuse the kept reply

    // The server finds nothing for a category name: the kept directory answers.
    const QList<DealEntity> found =
        test::runSync(r.searchDeals(QStringLiteral("Books"), QStringLiteral("zzz-none")));
    // The kept directory has no such store either, so the fallback ends in an empty list and not
    // in an error.
    EXPECT_TRUE(found.isEmpty());
    // Also the yardstick for the failed search below, whose result must have the same size.
    const QList<DealEntity> byName =
        test::runSync(r.searchDeals(QStringLiteral("All Categories"), QStringLiteral("Bora")));
    ASSERT_FALSE(byName.isEmpty());
    // Queued just before the search so that this request meets the 500. The query has spaces and
    // capitals, so the fallback must trim and ignore case to find what "Bora" found.
    server.enqueue("POST", "/app/dealsData", BackendResponse::json({{"message", "down"}}, 500));
    const QList<DealEntity> offline =
        test::runSync(r.searchDeals(QStringLiteral("All Categories"), QStringLiteral(" BORA ")));
    EXPECT_EQ(fakes::names(offline).size(),
              fakes::names(byName).size());  // a failed search falls back to the cache too

    // The first two ids must leave the ref empty and the third must fill it. Requests are cleared
    // each round so that exactly one click is counted.
    for (const char* id : {"coupon-42", "", "u-7"}) {
        userId = QString::fromLatin1(id);
        DealsRepoImpl clicks = repo();
        server.clearRequests();
        test::runSync(clicks.recordExitClick("Acme", "https://s.example.com/?ref={tovik-shopperid}"));
        const auto sent = server.requestsTo("/app/store-exit-clicks");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(field(sent[0], "redirect_url"),
                  userId == u"u-7" ? "https://s.example.com/?ref=u-7" : "https://s.example.com/?ref=");
        EXPECT_EQ(field(sent[0], "merchant"), "Acme");
        EXPECT_EQ(field(sent[0], "email"), "me@x.org");
        EXPECT_EQ(field(sent[0], "ip"), "203.0.113.9");
    }
    server.stop();
    // runSync would pass on an exception and fail the test, so the repository has to swallow the
    // lost connection. The temporary repository lives until the end of this statement, long enough
    // for the task to finish.
    test::runSync(repo().recordExitClick("Acme", "x"));  // never fails
}

}  // namespace tovik::deals
