// A reply's list of entries: only its objects are read, in order, and anything that is no list
// reads as no entries; what a removal's reply says under each server's rule.
#include "features/assistant_kit/data/reply_lists.h"
#include "features/assistant_kit/data/reply_fields.h"
#include "features/assistant_kit/tests/case_table.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::assistant_kit;

TEST(ReplyLists, ObjectsInOrderOthersPassedOver) {
    const auto idOf = [](const Json& o) { return o.value("id", -1); };
    struct Case {
        const char* name;
        Json reply;
        QList<int> ids;
    };
    const Case cases[] = {
        {"objects in order", Json::parse(R"({"data":[{"id":3},{"id":1},{"id":2}]})"), {3, 1, 2}},
        {"texts, numbers and nulls between", Json::parse(R"({"data":[1,{"id":5},"x",null,[],{}]})"), {5, -1}},
        {"an empty list", Json::parse(R"({"data":[]})"), {}},
        {"an object in place of the list", Json::parse(R"({"data":{"id":9}})"), {}},
        {"a text in place of the list", Json::parse(R"({"data":"[]"})"), {}},
        {"no member", Json::parse(R"({"other":[{"id":1}]})"), {}},
    };
    for (const Case& c : cases) {
        const Json* list = c.reply.contains("data") ? &c.reply["data"] : nullptr;
        EXPECT_EQ(readObjects(list, idOf), c.ids) << c.name;
    }
}

TEST(DeletedReply, StatusTextAndCodeUnderEachRule) {
    // Columns: the reply, then removed under the default rule, with exact case, with any number.
    const Cases<const char*, bool, bool, bool> cases = {
        {R"({"status":"success"})", true, true, true},
        {R"({"status":"Success"})", true, false, true},
        {R"({"status":true,"statusCode":"200"})", false, false, false},
        {R"({"statusCode":200})", true, true, true},
        {R"({"status_code":200})", true, true, true},
        {R"({"statusCode":200.0})", false, false, true},
        {R"({"statusCode":200.5,"status":"error"})", false, false, false},
        {R"({"statusCode":201})", false, false, false},
        {R"(["success"])", false, false, false},
        {R"("success")", false, false, false},
    };
    for (const auto& [reply, plain, exact, anyNumber] : cases) {
        const Json j = Json::parse(reply);
        EXPECT_EQ(deletedIn(j), plain) << reply;
        EXPECT_EQ(deletedIn(j, {.anyCase = false}), exact) << reply;
        EXPECT_EQ(deletedIn(j, {.anyNumber = true}), anyNumber) << reply;
    }
}
