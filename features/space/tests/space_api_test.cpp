// The ten operations over the loopback stand-in: the reply rules as one table of scripted
// answers, the fields each request carries, and the whole road against the stand-in's spaces.
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/space/data/space_remote_data_source.h"
#include "features/space/data/space_repository_impl.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/demo_session.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"
#include "testing/helpers/no_api_cache.h"

#include <QCoroTask>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tovik::space {
namespace {

using backend::BackendResponse;

// A fixed clock, 2026-01-01 00:00:00.123 UTC. Its millisecond value becomes the tail of ids made
// on the client, so the tests can spell such an id out in full.
const QDateTime kApiNow = QDateTime::fromMSecsSinceEpoch(1767225600123LL, Qt::UTC);

// One server per test, and a data source that exists only after connect() has been called.
struct SpaceApi : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<SpaceRemoteDataSourceImpl> source;

    // Port 0 means the server could not listen; the fatal assertion then keeps the test body from
    // running against nothing.
    void SetUp() override { ASSERT_NE(server.listen(), 0); }
    // Needs the server to be listening, as it reads the base URL. A second call replaces `source`
    // with one that uses the new token, but whoever holds the earlier pointer keeps the earlier
    // client.
    void connect(const QByteArray& token = {}) {
        auto client = test::uncachedApiClient(server.baseUrl(), token);
        // The three ids cover three cases: an email with blanks around it to check trimming, a
        // plain uid, and a user id that is not known.
        SpaceIdentity id{[] { return std::optional<QString>(QStringLiteral(" me@x.org ")); },
                         [] { return std::optional<QString>(QStringLiteral("uid-1")); },
                         [] { return std::optional<QString>(); }};
        source = std::make_shared<SpaceRemoteDataSourceImpl>(client, id, [] { return kApiNow; });
    }
    template <typename T>
    T run(QCoro::Task<T> task) {
        return test::runSync(std::move(task));
    }
    // Reads a field of the n-th request, counted from 0 in order of arrival, from the multipart
    // parts first and the form fields second. The marker text keeps a field that was not sent
    // apart from one that was sent empty, which the tests below rely on.
    QString field(int request, const QString& name) {
        const backend::BackendRequest r = server.request(request);
        if (const auto* p = r.part(name)) return QString::fromUtf8(p->data);
        if (const auto v = r.form(name)) return *v;
        return QStringLiteral("<absent>");
    }
};

// What each operation makes of a reply: "ok" for a success, else the thrown message.
QString outcome(SpaceRemoteDataSourceImpl& s, const QString& op) {
    // Comparisons are made one after the other, so a name that matches no operation would fall
    // through to "ok"; the names must be kept in step with the `ops` list. Exceptions of other
    // types get a prefix, so that they cannot pass for an expected server message.
    try {
        if (op == u"getSpaces") test::runSync(s.getSpaces());
        if (op == u"createSpace") test::runSync(s.createSpace("T", {}, {}));
        if (op == u"updateSpace") test::runSync(s.updateSpace("1", "T", {}, {}));
        if (op == u"deleteSpace") test::runSync(s.deleteSpace("1"));
        if (op == u"shareSpace") test::runSync(s.shareSpace("a@b.co", "1"));
        if (op == u"getSpaceDetail") test::runSync(s.getSpaceDetail("1"));
        if (op == u"respondToInvitation") test::runSync(s.respondToInvitation(true, "r", "1"));
        if (op == u"makeThreadPrivate") test::runSync(s.makeThreadPrivate("c", "1"));
        if (op == u"shareThreadWithSpace") test::runSync(s.shareThreadWithSpace("c", "1"));
        if (op == u"removeThreadFromSpace") test::runSync(s.removeThreadFromSpace("c", "1"));
        return QStringLiteral("ok");
    } catch (const core::ServerException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
}

TEST_F(SpaceApi, ReplyRulesOfTheTenOperations) {
    connect();
    // The lists `ops`, `defaults` and `paths`, and the expectations of every row, are parallel:
    // index i means the same operation in all of them. A new operation has to be added at the same
    // place in each.
    const QStringList ops = {"getSpaces",
                             "createSpace",
                             "updateSpace",
                             "deleteSpace",
                             "shareSpace",
                             "getSpaceDetail",
                             "respondToInvitation",
                             "makeThreadPrivate",
                             "shareThreadWithSpace",
                             "removeThreadFromSpace"};
    const QStringList defaults = {"Failed to load spaces.",
                                  "Failed to create space.",
                                  "Failed to update space.",
                                  "Failed to delete space.",
                                  "Failed to share space.",
                                  "Failed to load space details.",
                                  "Failed to respond to invitation.",
                                  "Failed to make thread private.",
                                  "Failed to share thread with space.",
                                  "Failed to remove thread from space."};
    // Several endpoints are named differently from their operation, for instance updateSpace posts
    // to /editSpaceDetails and getSpaceDetail to /app/viewSpace.
    const QStringList paths = {"/getSpaces",          "/createSpace",     "/editSpaceDetails",
                               "/deleteSpaceDetails", "/shareSpace",      "/app/viewSpace",
                               "/shareActionPerform", "/makeChatPrivate", "/shareSpaceChat",
                               "/removeChatFromSpace"};
    struct Row {
        const char* reply;
        // Per operation: "ok", "default" (its default text) or a literal message.
        std::vector<const char*> expected;
    };
    // The odd columns are index 4, shareSpace, and index 6, respondToInvitation. Sharing needs a
    // positive sign of success, so a bare failure or a list gives its default text, while
    // "SUCCESS" in capitals is enough for it; the others take a string status for no success and
    // throw the blank message as it is. Only the invitation looks for the status inside "data", so
    // the last row passes there and throws "x" elsewhere. A null message selects the default text,
    // unlike a missing one.
    const std::vector<Row> rows = {
        {R"({"success": true})", std::vector<const char*>(10, "ok")},
        {R"({"status": true})", std::vector<const char*>(10, "ok")},
        // No "message": a failure counts as a success, except for sharing.
        {R"({"success": false})", {"ok", "ok", "ok", "ok", "default", "ok", "ok", "ok", "ok", "ok"}},
        {R"({"success": false, "message": null})", std::vector<const char*>(10, "default")},
        {R"({"success": false, "message": "No"})", std::vector<const char*>(10, "No")},
        {R"([1, 2])", {"ok", "ok", "ok", "ok", "default", "ok", "ok", "ok", "ok", "ok"}},
        {R"({"status": "SUCCESS", "message": "  "})",
         {"  ", "  ", "  ", "  ", "ok", "  ", "  ", "  ", "  ", "  "}},
        {R"({"data": {"status": true}, "message": "x"})",
         {"x", "x", "x", "x", "x", "x", "ok", "x", "x", "x"}},
    };
    // Eight rows times ten operations give 80 checks, each with one scripted reply that its own
    // call uses up.
    for (const Row& row : rows)
        for (int i = 0; i < ops.size(); ++i) {
            server.enqueue("POST", paths[i], BackendResponse::json(json::parse(row.reply).value()));
            // The std::string makes this a comparison of contents; two const char pointers would
            // be compared by address.
            const QString want =
                row.expected[i] == std::string("default") ? defaults[i] : QString(row.expected[i]);
            EXPECT_EQ(outcome(*source, ops[i]), want) << row.reply << " " << ops[i].toStdString();
        }
}

TEST_F(SpaceApi, FieldsAndLocallyMadeSpaces) {
    connect();
    // A failure without a message counts as success, and this reply describes no space, so the
    // model has to be made from the request: the title, a dash and the clock's milliseconds.
    server.enqueue("POST", "/createSpace", BackendResponse::json({{"success", false}}));
    const SpaceModel made = run(source->createSpace(QStringLiteral("Trip"), QString(), QString()));
    EXPECT_EQ(made.id, "Trip-1767225600123");
    EXPECT_EQ(made.spaceId, made.id);
    EXPECT_EQ(made.isPublic, "0");
    EXPECT_EQ(field(0, "space_id"), "Trip-1767225600123");
    EXPECT_EQ(field(0, "uid"), "uid-1");
    // The unknown user id is still sent, as an empty field.
    EXPECT_EQ(field(0, "user_id"), "");
    // Creating leaves empty texts out of the request, whereas the update below sends a missing
    // description as an empty field.
    EXPECT_EQ(field(0, "spaceDesc"), "<absent>");
    EXPECT_EQ(field(0, "spaceInstructions"), "<absent>");

    server.enqueue("POST", "/editSpaceDetails", BackendResponse::json({{"success", true}}));
    run(source->updateSpace("1", "T", std::nullopt, QStringLiteral("i")));
    EXPECT_EQ(field(1, "description"), "");
    EXPECT_EQ(field(1, "instructions"), "i");

    server.enqueue("POST", "/shareSpace", BackendResponse::json({{"status", "success"}}));
    // A success without a message returns no text, which leaves the wording to the caller.
    EXPECT_EQ(run(source->shareSpace(QStringLiteral("  a@b.co "), "S-1")), std::nullopt);
    // Both addresses arrive trimmed: the one typed in and the one the identity supplies.
    EXPECT_EQ(field(2, "sharespaceemail"), "a@b.co");
    EXPECT_EQ(field(2, "requested_from"), "me@x.org");

    // The detail sits one level deeper than usual, in "data" inside "data", and must still be
    // found.
    server.enqueue(
        "POST", "/app/viewSpace",
        BackendResponse::json({{"success", true}, {"data", {{"data", {{"id", "5"}, {"title", "Deep"}}}}}}));
    EXPECT_EQ(run(source->getSpaceDetail("5")).title, "Deep");
    EXPECT_EQ(field(3, "email"), "me@x.org");
    // A string where the threads belong is reported as a format error, not passed over as an empty
    // list.
    server.enqueue("POST", "/app/viewSpace",
                   BackendResponse::json({{"success", true}, {"data", {{"id", "5"}, {"thread_data", "x"}}}}));
    EXPECT_THROW(run(source->getSpaceDetail("5")), SpaceFormatError);
}

TEST_F(SpaceApi, WholeRoadAgainstTheStandIn) {
    backend::registerDefaultRoutes(server);
    // This first source has no token; it is replaced once the sign-in has delivered one.
    connect();
    // Sign in for a token, then talk as that account.
    const auto plain = test::uncachedApiClient(server.baseUrl());
    connect(test::signInDemo(*plain).accessToken);
    // The repository copies the pointer, so it must be built after the second connect(), or it
    // would keep talking without a token.
    SpaceRepositoryImpl repo(source);

    EXPECT_TRUE(run(repo.getSpaces()).isEmpty());
    const SpaceEntity made =
        run(repo.createSpace(QStringLiteral("Plans"), QStringLiteral("d"), std::nullopt));
    EXPECT_EQ(made.title, "Plans");
    EXPECT_EQ(made.spaceId, "Plans-1767225600123");
    // The list has to return the very entity that creation returned, so both replies must be read
    // into equal values.
    EXPECT_EQ(run(repo.getSpaces()), QList<SpaceEntity>{made});
    const SpaceDetailEntity detail = run(repo.getSpaceDetail(made.id));
    EXPECT_TRUE(detail.isOwner);
    EXPECT_TRUE(detail.encryptedSpaceId.has_value());
    // Sharing takes the public space id, while detail and deletion take the internal one.
    EXPECT_EQ(run(repo.shareSpace(QStringLiteral("friend@tovik.test"), *made.spaceId)),
              QStringLiteral("Invitation sent to friend@tovik.test"));
    // The detail is fetched again, which shows that the server recorded the sharing as making the
    // space public.
    EXPECT_TRUE(run(repo.getSpaceDetail(made.id)).isPublic);
    run(repo.deleteSpace(made.id));
    EXPECT_TRUE(run(repo.getSpaces()).isEmpty());
}

}  // namespace
}  // namespace tovik::space
