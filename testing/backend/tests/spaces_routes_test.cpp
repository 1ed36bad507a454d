// The stand-in's spaces over a real loopback socket: two accounts, each known by its login
// token alone; invitations between them; threads made by the answer route.
#include "testing/backend/services/default_routes.h"
#include "testing/backend/tests/test_support.h"

#include <QUrlQuery>

using namespace tovik::backend;
using namespace tovik::backend::test;
using json = nlohmann::ordered_json;

namespace {

// The fixture starts a listening backend with the default routes and signs in two accounts, so
// every test begins with one session that owns what it creates and one outsider. All form requests
// pass through post, which adds the bearer token of the session it is given; create, view and
// titles are thin layers over it that pick out the part of the reply a test needs. State lives in
// the backend of the one test, so calls build on each other in order: a space must be created
// before it can be viewed, shared or filled, and checks after a refused call view the space again
// to see that nothing changed.
class SpacesRoutes : public ::testing::Test {
  protected:
    void SetUp() override {
        // Signing in is itself a request to the backend, so the routes must be registered and the
        // port open before the two sessions can be filled.
        registerDefaultRoutes(backend);
        backend.setTimeScale(0);
        ASSERT_NE(backend.listen(), 0) << backend.errorString().toStdString();
        demo = signIn("demo@tovik.test");
        friendly = signIn("friend@tovik.test");
    }

    struct Session {
        QByteArray token;
        QString uid, userId;
    };

    // A null `as` sends no Authorization header, which sign-in and the 401 check rely on. A body
    // that is not JSON comes back as a discarded value instead of throwing, so the caller's
    // expectation is what fails.
    json post(const QString& path, const QList<std::pair<QString, QString>>& fields, const Session* as,
              int* status = nullptr) {
        QNetworkRequest request = requestFor(backend.url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        if (as) request.setRawHeader("Authorization", "Bearer " + as->token);
        QUrlQuery q;
        // QUrlQuery leaves a plus sign alone, and form decoding would read it as a space, so each
        // value is percent-encoded before it is added.
        for (const auto& [k, v] : fields) q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        const Fetched got = runTask(fetch(nam, request, "POST", q.toString(QUrl::FullyEncoded).toUtf8()));
        if (status) *status = got.status;
        return json::parse(got.body.toStdString(), nullptr, false);
    }

    // Needs a successful sign-in: the three strings are read from the reply's data without looking
    // at the status first.
    Session signIn(const QString& email) {
        const json j = post("/app/signin", {{"email", email}, {"password", "Password1!"}}, nullptr);
        const json& d = j["data"];
        return {QByteArray::fromStdString(d["access_token"].get<std::string>()),
                QString::fromStdString(d["uid"].get<std::string>()),
                QString::fromStdString(d["user_id"].get<std::string>())};
    }

    // Two ids are in play: the caller sends the title plus a fixed suffix as space_id, while the
    // value returned is the id in the backend's reply, which the other helpers and most requests
    // use.
    QString create(const QString& title, const Session& as) {
        const json j =
            post("/createSpace", {{"spaceTitle", title}, {"space_id", title + "-1700000000000"}}, &as);
        return QString::fromStdString(j["data"]["id"].get<std::string>());
    }

    json view(const QString& id, const Session& as) {
        return post("/app/viewSpace", {{"space_id", id}}, &as);
    }

    // Keeps the order of the reply, so comparing with a one-element vector also proves that no
    // second space is listed.
    std::vector<std::string> titles(const Session& as) {
        std::vector<std::string> out;
        const json list = post("/getSpaces", {{"uid", as.uid}}, &as);
        for (const json& s : list["data"]) out.push_back(s["title"].get<std::string>());
        return out;
    }

    Backend backend;
    QNetworkAccessManager nam;
    Session demo, friendly;
};

}  // namespace

TEST_F(SpacesRoutes, OneAccountsTokenCannotChangeAnothersSpace) {
    const QString id = create("Research", demo);
    EXPECT_EQ(titles(demo), std::vector<std::string>{"Research"});
    EXPECT_TRUE(titles(friendly).empty());

    // The body names the owner, the token names someone else: the token decides.
    const QList<std::pair<QString, QString>> asOwner = {
        {"id", id}, {"title", "Taken over"}, {"user_id", demo.userId}, {"uid", demo.uid}};
    EXPECT_EQ(post("/editSpaceDetails", asOwner, &friendly)["success"], false);
    EXPECT_EQ(post("/deleteSpaceDetails", {{"id", id}, {"user_id", demo.userId}}, &friendly)["success"],
              false);
    // This route reports failure as a status string, unlike the success flag of the edit and
    // delete routes.
    EXPECT_EQ(
        post("/shareSpace",
             {{"spaceid", id}, {"sharespaceemail", "x@example.org"}, {"requested_from", "demo@tovik.test"}},
             &friendly)["status"],
        "error");
    // Naming a user_id in the body is not enough without a token: the request is refused at the
    // HTTP level.
    int status = 0;
    post("/getSpaces", {{"user_id", demo.userId}}, nullptr, &status);
    EXPECT_EQ(status, 401);
    // The original title shows that neither the refused edit nor the refused delete took effect.
    EXPECT_EQ(view(id, demo)["data"]["title"], "Research");

    // No user_id or uid is sent this time; the owner's token alone is enough.
    EXPECT_EQ(post("/editSpaceDetails", {{"id", id}, {"title", "Renamed"}}, &demo)["data"]["title"],
              "Renamed");
    EXPECT_EQ(post("/deleteSpaceDetails", {{"id", id}}, &demo)["success"], true);
    EXPECT_TRUE(titles(demo).empty());
}

TEST_F(SpacesRoutes, InvitationIsAcceptedByTheInvitedAccountOnly) {
    const QString id = create("Team", demo);
    // The space is named here by the space_id that create sent, not by the id it returned. The
    // address carries spaces and capitals on purpose: the last check of this test expects it
    // trimmed and in lower case.
    const json shared =
        post("/shareSpace", {{"spaceid", "Team-1700000000000"}, {"sharespaceemail", " Friend@Tovik.test "}},
             &demo);
    EXPECT_EQ(shared["status"], "success");

    // The invited account can already view the space before answering, which is how it learns the
    // share_req_id it must send back. Note the mixed types: is_owner is a number, is_public a
    // string.
    const json pending = view(id, friendly)["data"];
    EXPECT_EQ(pending["is_owner"], 0);
    EXPECT_EQ(pending["share_user_status"], "pending");
    EXPECT_EQ(pending["is_public"], "1");
    const QString request = QString::fromStdString(pending["share_req_id"].get<std::string>());

    // The owner cannot answer the friend's invitation for them.
    EXPECT_EQ(post("/shareActionPerform",
                   {{"share_id", request}, {"space_master_id", id}, {"action", "accept"}}, &demo)["message"],
              "No invitation found");
    // The same three fields the owner just sent now succeed, so only the token made the
    // difference, and the refused attempt did not use up the invitation.
    const json accepted =
        post("/shareActionPerform", {{"share_id", request}, {"space_master_id", id}, {"action", "accept"}},
             &friendly);
    EXPECT_EQ(accepted["data"]["status"], true);
    EXPECT_EQ(view(id, friendly)["data"]["share_user_status"], "approved");
    EXPECT_EQ(view(id, demo)["data"]["share_emails"], json::array({"friend@tovik.test"}));
}

TEST_F(SpacesRoutes, QuestionAskedInASpaceBecomesItsThread) {
    const QString id = create("Trips", demo);
    // The search route is given this value as its space_id, not the plain id that the other calls
    // take.
    const std::string encrypted = view(id, demo)["data"]["encrypted_space_id"].get<std::string>();
    ASSERT_FALSE(encrypted.empty());
    QUrl search = backend.url("/search");
    QUrlQuery q;
    q.addQueryItem("prompt", "Best beaches");
    q.addQueryItem("uid", demo.uid);
    q.addQueryItem("space_id", QString::fromStdString(encrypted));
    search.setQuery(q);
    // This GET carries no token, only the uid in its query. runTask returns once the whole answer
    // has arrived, so the thread must be in the space by the next view.
    ASSERT_EQ(runTask(fetch(nam, requestFor(search))).status, 200);

    const json detail = view(id, demo)["data"];
    ASSERT_EQ(detail["thread_data"].size(), 1u);
    const json thread = detail["thread_data"][0];
    EXPECT_EQ(thread["prompt"], "Best beaches");
    // A new thread starts out unshared; it enters this second list only through shareSpaceChat and
    // leaves it through makeChatPrivate.
    EXPECT_TRUE(detail["shared_thread_data"].empty());
    const QString chat = QString::fromStdString(thread["chat_id"].get<std::string>());

    // Another account cannot touch the thread.
    EXPECT_EQ(post("/shareSpaceChat", {{"space_id", id}, {"chat_id", chat}}, &friendly)["success"], false);
    EXPECT_EQ(post("/shareSpaceChat", {{"space_id", id}, {"chat_id", chat}}, &demo)["success"], true);
    EXPECT_EQ(view(id, demo)["data"]["shared_thread_data"].size(), 1u);
    EXPECT_EQ(post("/makeChatPrivate", {{"space_id", id}, {"chat_id", chat}}, &demo)["success"], true);
    EXPECT_TRUE(view(id, demo)["data"]["shared_thread_data"].empty());
    EXPECT_EQ(post("/removeChatFromSpace", {{"space_id", id}, {"chat_id", chat}}, &demo)["success"], true);
    EXPECT_TRUE(view(id, demo)["data"]["thread_data"].empty());
}

TEST_F(SpacesRoutes, ScriptedRepliesByTitle) {
    // Whole replies are compared, so a missing message and a null message count as different
    // answers.
    EXPECT_EQ(post("/createSpace", {{"spaceTitle", "No message"}}, &demo), json({{"success", false}}));
    EXPECT_EQ(post("/createSpace", {{"spaceTitle", "Null message"}}, &demo),
              json({{"success", false}, {"message", nullptr}}));
    // For these titles creation succeeds as usual, since create needs an id from the reply; the
    // unusual shape appears only when the space is viewed.
    EXPECT_TRUE(view(create("Nested detail", demo), demo)["data"]["data"].is_object());
    EXPECT_TRUE(view(create("Wrong list", demo), demo)["data"]["thread_data"].is_string());
    const json escaped = view(create("Escaped markup", demo), demo)["data"]["thread_data"][0];
    EXPECT_NE(escaped["response"].get<std::string>().find("&lt;p&gt;"), std::string::npos);
}
