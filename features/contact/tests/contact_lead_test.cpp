// The contact lead: its wire object, the reply rules of "app/generate_lead" against a local
// service, and the form's state holder (consents, one submission at a time, failure texts).
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/contact/data/contact_repository_impl.h"
#include "features/contact/presentation/contact_cubit.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>

namespace tovik::contact {
namespace {

using backend::BackendResponse;

ContactLead aLead() {
    return ContactLead{"Ada",        "Byron", "Chief", "Engines", "ada@engines.com",
                       "2025550123", 2500,    "India", "Hello",   ContactUserType::publisher,
                       true,         true};
}

struct ContactApi : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<core::ApiClient> client;
    void SetUp() override {
        ASSERT_NE(server.listen(), 0);
        client = test::uncachedApiClient(server.baseUrl());
    }
    std::shared_ptr<ContactCubit> cubit() {
        return std::make_shared<ContactCubit>(
            std::make_shared<SubmitContactLead>(std::make_shared<ContactRepositoryImpl>(client)));
    }
};

}  // namespace

TEST(ContactLeadJson, KeysInTheServiceOrderWithTheirTypes) {
    const Json o = contactLeadToJson(aLead());
    EXPECT_EQ(
        QString::fromStdString(o.dump()),
        R"({"email":"ada@engines.com","fname":"Ada","lname":"Byron","job_title":"Chief","phone":"2025550123",)"
        R"("company":"Engines","monthly_search_budget":2500,"country":"India","comment":"Hello",)"
        R"("account_type":"Publisher","is_quorvex_subscribe":true,"is_quorvex_personal_data":true})");
}

TEST_F(ContactApi, RepliesDecideAcceptanceAndTheMessage) {
    const struct {
        const char* reply;
        std::optional<QString> error;  // none: accepted
    } cases[] = {
        {R"({"success": true, "data": {"status": true}})", std::nullopt},
        {R"({"success": true, "data": {"status": false}, "message": "  Known company  "})", "Known company"},
        {R"({"success": true})", "Could not submit your request."},
        {R"([1, 2])", "Could not submit your request."},
        {R"({"success": false, "message": "   "})", "Could not submit your request."},
        {R"({"success": "true", "data": {"status": true}})", "Could not submit your request."},
    };
    for (const auto& c : cases) {
        server.enqueue("POST", "/app/generate_lead", BackendResponse::json(Json::parse(c.reply)));
        auto holder = cubit();
        holder->setAgreedToCommunications(true);
        holder->setAgreedToDataProcessing(true);
        test::runSync(holder->submit(aLead()));
        if (c.error) {
            EXPECT_EQ(holder->state().status, ContactSubmitStatus::failure) << c.reply;
            EXPECT_EQ(holder->state().errorMessage, *c.error) << c.reply;
        } else {
            EXPECT_EQ(holder->state().status, ContactSubmitStatus::success) << c.reply;
        }
        holder->close();
    }
    const auto sent = server.requestsTo("/app/generate_lead");
    ASSERT_EQ(sent.size(), 6);
    EXPECT_EQ(sent[0].json->value("account_type", ""), "Publisher");
    EXPECT_TRUE((*sent[0].json)["monthly_search_budget"].is_number_integer());
}

// Only the consent to store the data is required; other communications are a choice.
TEST_F(ContactApi, TheDataConsentGatesTheRequestAndOneSubmissionRunsAtATime) {
    {
        auto optional = cubit();
        optional->setAgreedToDataProcessing(true);
        server.enqueue("POST", "/app/generate_lead",
                       BackendResponse::json(Json::parse(R"({"success": true, "data": {"status": true}})")));
        test::runSync(optional->submit(aLead()));
        EXPECT_FALSE(optional->state().showConsentErrors);
        EXPECT_EQ(optional->state().status, ContactSubmitStatus::success);
        ASSERT_EQ(server.requestsTo("/app/generate_lead").size(), 1);
        optional->close();
    }
    auto holder = cubit();
    holder->setAgreedToCommunications(true);
    test::runSync(holder->submit(aLead()));  // the data consent is missing
    EXPECT_TRUE(holder->state().showConsentErrors);
    test::runSync(holder->submit(std::nullopt));
    EXPECT_EQ(holder->state().status, ContactSubmitStatus::idle);
    EXPECT_EQ(server.requestsTo("/app/generate_lead").size(), 1);

    holder->setAgreedToDataProcessing(true);
    server.enqueue("POST", "/app/generate_lead", BackendResponse::json({{"message", "Down"}}, 500));
    auto first = holder->submit(aLead());
    EXPECT_FALSE(holder->state().showConsentErrors);
    EXPECT_EQ(holder->state().status, ContactSubmitStatus::submitting);
    auto second = holder->submit(aLead());  // ignored while the first runs
    ASSERT_TRUE(test::spinUntil([&] { return holder->state().status == ContactSubmitStatus::failure; }));
    EXPECT_EQ(server.requestsTo("/app/generate_lead").size(), 2);
    EXPECT_FALSE(holder->state().errorMessage.isEmpty());
    holder->close();
}

}  // namespace tovik::contact
