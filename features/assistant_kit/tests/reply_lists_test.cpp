// A reply's list of entries: only its objects are read, in order, and anything that is no list
// reads as no entries; what a removal's reply says under each server's rule; a record's members
// read from the first of their keys.
#include "features/assistant_kit/data/reply_lists.h"
#include "features/assistant_kit/data/reply_fields.h"
#include "features/assistant_kit/data/reply_records.h"
#include "features/assistant_kit/tests/case_table.h"
#include "features/assistant_kit/tests/removal_replies.h"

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
    for (const RemovalReply& r : kRemovalReplies) {
        const Json j = Json::parse(r.reply);
        EXPECT_EQ(deletedIn(j), r.plain) << r.reply;
        EXPECT_EQ(deletedIn(j, {.anyCase = false}), r.exact) << r.reply;
        EXPECT_EQ(deletedIn(j, {.anyNumber = true}), r.anyNumber) << r.reply;
    }
}

namespace {
struct Renamed {
    std::optional<QString> id, name;
};
constexpr std::tuple kRenamedMembers{replyMember({"Id", "id", "ID"}, &Renamed::id),
                                     replyMember("name", &Renamed::name)};
}  // namespace

TEST(ReplyRecords, AMemberReadsTheFirstOfItsKeysThatHoldsAValue) {
    const Cases<const char*, std::optional<QString>> cases = {
        {R"({"Id": "a", "id": "b"})", QStringLiteral("a")},
        {R"({"Id": null, "id": "b"})", QStringLiteral("b")},  // a null is passed over
        {R"({"ID": 7})", QStringLiteral("7")},
        {R"({"Id": ""})", QString()},  // an empty text is a value
        {R"({"name": "x"})", std::nullopt},
    };
    for (const auto& [reply, id] : cases)
        EXPECT_EQ(readRecord<Renamed>(Json::parse(reply), kRenamedMembers).id, id) << reply;
    // Written back under the first key only.
    EXPECT_EQ(writeRecord(Renamed{QStringLiteral("a"), std::nullopt}, kRenamedMembers),
              Json::parse(R"({"Id": "a", "name": null})"));
}
