// The agent values and their wire form: derived getters, lenient and strict reads, round trips.
#include "platform/json/json.h"
#include "rovivod_ai/src/data/models/agent_chat_models.h"
#include "rovivod_ai/src/data/models/json_read.h"
#include "rovivod_ai/src/data/models/scheduled_task_models.h"

#include <gtest/gtest.h>

namespace tovik::rovivod_ai {
namespace {

// The result is dereferenced without a check, so the text must be valid JSON. It is meant for the
// literals in these tests.
Json parse(const char* text) {
    return *json::parse(text);
}

TEST(AgentEntitiesTest, ArtifactKindsAndNames) {
    // The extension is taken from the name and lowercased, so "report.PDF" counts as a pdf even
    // without a URL.
    const AgentArtifact pdf{QStringLiteral("report.PDF"), {}};
    EXPECT_EQ(pdf.extension(), "pdf");
    EXPECT_TRUE(pdf.isPdf());
    // Nothing follows the dot in this name, so the extension comes from the URL. Its query must be
    // cut off first: data.zip gives "zip", not "zip?X-Amz-Signature=abc".
    const AgentArtifact signedZip{QStringLiteral("bundle."),
                                  QStringLiteral("https://s3.example/a/data.zip?X-Amz-Signature=abc")};
    EXPECT_EQ(signedZip.extension(), "zip");
    EXPECT_TRUE(signedZip.isArchive());
    EXPECT_TRUE(signedZip.isSignedUrl());
    // Without a dot in the name and without a URL there is no extension, and an artifact without
    // one belongs to none of these kinds.
    const AgentArtifact plain{QStringLiteral("README"), {}};
    EXPECT_EQ(plain.extension(), "");
    EXPECT_FALSE(plain.isImage() || plain.isDoc() || plain.isCode() || plain.isPdf());
    // A leading dot belongs to the name and doesn't start an extension, so ".env" stays whole.
    // Otherwise the cut is at the last dot.
    EXPECT_EQ(AgentArtifact{QStringLiteral(".env")}.baseName(), ".env");
    EXPECT_EQ(AgentArtifact{QStringLiteral("a.b.c")}.baseName(), "a.b");
}

TEST(AgentEntitiesTest, SizesPricesAndLabels) {
    // The unit is chosen before rounding: 1048575 bytes are just below a megabyte, so they show as
    // 1024kB and not 1.0MB. Values below 10 in a unit keep one decimal, and 10240 bytes give 10kB
    // without one.
    const std::pair<qint64, const char*> sizes[] = {{0, "0 B"},      {1023, "1023 B"},    {1024, "1.0kB"},
                                                    {10240, "10kB"}, {1048575, "1024kB"}, {1048576, "1.0MB"}};
    for (const auto& [n, expected] : sizes) {
        ComposerAttachment a;
        a.sizeBytes = n;
        EXPECT_EQ(a.formattedSize(), expected) << n;
    }
    AgentShoppingOffer offer;
    // A label from the service wins over the number and is only trimmed. Once it is cleared the
    // price is used, and with neither the text is empty.
    offer.priceLabel = QStringLiteral("  $5 ");
    EXPECT_EQ(offer.formattedPrice(), "$5");
    offer.priceLabel.clear();
    EXPECT_EQ(offer.formattedPrice(), "");
    // A missing currency is shown as dollars, the same as "usd". Another code is put in front of
    // the amount exactly as it was given.
    offer.price = 5;
    EXPECT_EQ(offer.formattedPrice(), "$5.00");
    offer.currency = QStringLiteral("usd");
    EXPECT_EQ(offer.formattedPrice(), "$5.00");
    offer.currency = QStringLiteral("eur");
    EXPECT_EQ(offer.formattedPrice(), "eur 5.00");
    // The merchant is matched without regard to case and as part of a longer name. A web source is
    // matched by its address, and the short-link host counts too.
    offer.merchant = QStringLiteral("AMAZON marketplace");
    EXPECT_TRUE(offer.isAmazon());
    // A label of blanks counts as missing, so the tool's name is shown.
    EXPECT_EQ((AgentToolCallSummary{{}, QStringLiteral("read_file"), QStringLiteral("  ")}.displayLabel()),
              "read_file");
    AgentWebSource link;
    link.url = QStringLiteral("https://amzn.to/x");
    EXPECT_TRUE(link.isAmazon());
}

TEST(AgentEntitiesTest, CopyWithClearsOnlyTheCards) {
    ChatMessage m;
    m.error = QStringLiteral("old");
    // A new card and the flag to clear it are given together, and the flag wins.
    const ChatMessage card =
        m.copyWith({.permissionRequest = AgentPermissionRequest{}, .clearPermissionRequest = true});
    EXPECT_FALSE(card.permissionRequest);
    // An empty optional means "leave as it is", so an error can't be removed this way. Only the
    // cards have flags for clearing.
    EXPECT_EQ(m.copyWith({.error = std::nullopt}).error, "old");
    ChatMessage ads = m;
    // Equality must cover the ad metadata too, or a change in it alone would go unnoticed wherever
    // messages are compared.
    ads.adMetadata = AgentAdMetadata{{QStringLiteral("k")}, {}, {}, {}};
    EXPECT_NE(ads, m);
}

TEST(AgentWireModelsTest, MessageSendersFollowUpsAppsAndPaging) {
    const auto sender = [](const char* text) {
        return ChatMessageModel::fromJson(parse(text)).toEntity().sender;
    };
    // Either role or sender may name the author. Agent and assistant mean the agent, other roles
    // such as system and tool fall to the user, and a message naming neither is the agent's.
    EXPECT_EQ(sender(R"({"role":"assistant"})"), MessageSender::agent);
    EXPECT_EQ(sender(R"({"sender":"agent"})"), MessageSender::agent);
    EXPECT_EQ(sender(R"({"role":"system"})"), MessageSender::user);
    EXPECT_EQ(sender(R"({"role":"tool"})"), MessageSender::user);
    EXPECT_EQ(sender(R"({})"), MessageSender::agent);

    const ChatMessage m = ChatMessageModel::fromJson(
                              parse(R"({"follow_ups":["a","","b","c","d"],"connect_required":["Mail"]})"))
                              .toEntity();
    // Blank entries are dropped before the list is cut to three. Cutting first would leave only
    // "a" and "b".
    EXPECT_EQ(m.followUps, (QStringList{"a", "b", "c"}));
    ASSERT_EQ(m.connectRequiredApps.size(), 1);
    // A bare string is enough for an app: "Mail" gives the lowercase id, the name and the button
    // text.
    EXPECT_EQ(m.connectRequiredApps[0], (AgentConnectApp{"mail", "Mail", "Connect Mail", {}, {}, {}, false}));

    // The first argument is the raw JSON of has_more, so "2" is a number and R"("1")" is a string.
    // An empty one leaves the key out.
    const auto hasMore = [](const std::string& more, int messages) {
        Json page = Json::object();
        page["messages"] = Json::array();
        for (int i = 0; i < messages; ++i) page["messages"].push_back(Json{{"id", std::to_string(i)}});
        if (!more.empty()) page["has_more"] = *json::parse(more);
        return AgentConversationResponseModel::fromJson(page).hasMore;
    };
    // Without the key a full page of 50 messages suggests that more follow, and 49 don't.
    EXPECT_TRUE(hasMore("", 50));
    EXPECT_FALSE(hasMore("", 49));
    EXPECT_TRUE(hasMore(R"("1")", 0));
    EXPECT_TRUE(hasMore(R"("TRUE")", 0));
    EXPECT_TRUE(hasMore("2", 0));
    // A flag that is present overrides the count, so "0" means no more even after 60 messages. A
    // string it doesn't know, such as "yes", also reads as no.
    EXPECT_FALSE(hasMore(R"("0")", 60));
    EXPECT_FALSE(hasMore(R"("yes")", 0));

    // Every second entry is a bare number and is dropped, which leaves 10 agents. More pages are
    // still expected, because the 20 entries received are counted, not the agents read.
    Json roster{{"agents", Json::array()}};
    for (int i = 0; i < 20; ++i)
        roster["agents"].push_back(i % 2 ? Json(i) : Json{{"id", std::to_string(i)}});
    const auto agents = GetAgentsResponseModel::fromJson(roster);
    EXPECT_TRUE(agents.hasMore);
    EXPECT_EQ(agents.agents.size(), 10);

    // A run counts as active only with a usable id. An object without runId and an empty string
    // both mean that none is under way.
    EXPECT_FALSE(AgentConversationResponseModel::fromJson(parse(R"({"activeRun":{"x":1}})")).activeRun);
    EXPECT_FALSE(AgentConversationResponseModel::fromJson(parse(R"({"activeRun":""})")).activeRun);
    EXPECT_EQ(AgentConversationResponseModel::fromJson(parse(R"({"activeRun":{"runId":"r1"}})")).activeRun,
              "r1");
}

TEST(AgentWireModelsTest, StrictFieldsFailTheWholeRead) {
    // One field of the wrong type, even deep in a list, fails the whole message instead of being
    // skipped. A numeric id is refused here, while scheduled tasks accept one.
    const char* bad[] = {R"({"id":5})", R"({"tools":"x"})", R"({"attachments":[1]})",
                         R"({"permission_request":"x"})", R"({"option_prompt":{"options":[1]}})"};
    for (const char* text : bad)
        EXPECT_THROW(ChatMessageModel::fromJson(parse(text)), wire::WireTypeError) << text;
}

TEST(AgentWireModelsTest, SourcesShapesAndTimes) {
    // Only the URL is given, so its host fills the missing names. The index and total stand
    // outside content and must be read from there.
    const AgentWebSource s = AgentWebSourceModel::fromEventJson(
                                 parse(R"({"index":2,"total":5,"content":{"url":"https://ex.org/p"}})"))
                                 .value;
    EXPECT_EQ(s,
              (AgentWebSource{"https://ex.org/p", "ex.org", "https://ex.org/p", "ex.org", "", "", 2, 5, ""}));
    // What is written must be readable by the event reader too, without losing the position or the
    // filled-in names.
    EXPECT_EQ(AgentWebSourceModel::fromEventJson(AgentWebSourceModel{s}.toJson()).value, s);

    // Names are trimmed and matched without regard to case, and some are aliases: drop gives
    // droplet and hexagon gives medal. An empty or unknown name falls back to the circle, so the
    // avatar has a shape in either case.
    EXPECT_EQ(AgentItemModel::resolveShape("Drop"), AgentAvatarShape::droplet);
    EXPECT_EQ(AgentItemModel::resolveShape("  HEXAGON "), AgentAvatarShape::medal);
    EXPECT_EQ(AgentItemModel::resolveShape("cloudy"), AgentAvatarShape::cloud);
    EXPECT_EQ(AgentItemModel::resolveShape("circle-pebble"), AgentAvatarShape::circle);
    EXPECT_EQ(AgentItemModel::resolveShape(""), AgentAvatarShape::circle);
    EXPECT_EQ(AgentItemModel::resolveShape("star"), AgentAvatarShape::circle);

    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-60);
    const QString today = earlier.toString(Qt::ISODate);
    // A time from today appears as a clock time, in the same form as in messages. Older dates
    // appear as month and day.
    EXPECT_EQ(AgentItemModel::_formatUpdatedAt(today), *ChatMessageModel::_formatTimestamp(today));
    // The fixed date must not be today, or a clock time would come back instead of "3/3". On 3
    // March the year 2001 is used, and on other days 2024 will do.
    const int year = QDate::currentDate().month() == 3 && QDate::currentDate().day() == 3 ? 2001 : 2024;
    EXPECT_EQ(AgentItemModel::_formatUpdatedAt(QStringLiteral("%1-03-03T10:00:00").arg(year)), "3/3");
    // Text that isn't a date is passed through unchanged.
    EXPECT_EQ(AgentItemModel::_formatUpdatedAt("soon"), "soon");
    // Hour 0 is written as 12 AM and 13 as 1 PM, with two digits for the minutes.
    EXPECT_EQ(ChatMessageModel::_formatTimestamp(QStringLiteral("2024-01-02T00:07:00")), "12:07 AM");
    EXPECT_EQ(ChatMessageModel::_formatTimestamp(QStringLiteral("2024-01-02T13:30:00")), "1:30 PM");
}

TEST(AgentWireModelsTest, AmazonIsDroppedFromEntitiesButKeptOnTheWire) {
    const Json stored =
        parse(R"({"id":"m1","sources":[{"url":"https://www.amazon.com/x"},{"url":"https://ex.org"}],
        "shopping_result":{"offers":[{"merchant":"Amazon"},{"merchant":"Shop","price":"3.5"}]}})");
    // The model keeps what was stored, and the filtering happens only in toEntity. Filtering
    // during the read would lose the entries for good at the next write.
    const ChatMessageModel model = ChatMessageModel::fromJson(stored);
    const ChatMessage entity = model.toEntity();
    ASSERT_EQ(entity.sources.size(), 1);
    ASSERT_EQ(entity.shoppingResult->offers.size(), 1);
    // The price arrives as a string and is read as a number.
    EXPECT_EQ(entity.shoppingResult->offers[0].price, 3.5);
    const Json written = model.toJson();
    EXPECT_EQ(written["sources"].size(), 2u);
    EXPECT_EQ(written["shopping_result"]["offers"].size(), 2u);
    // The entity read back from what was written is the same entity.
    EXPECT_EQ(ChatMessageModel::fromJson(written).toEntity().sources, entity.sources);
}

TEST(ScheduledTaskModelTest, LenientReads) {
    const ScheduledTask t =
        ScheduledTaskModel::fromJson(
            parse(
                R"({"id":42,"timezone":"Europe/Paris","expression":"Every day at 9:00 AM CET","run_count":"3"})"))
            .toEntity();
    // The numeric id is turned into text, but a run count given as a string isn't parsed and stays
    // 0.
    EXPECT_EQ(t.id, "42");
    EXPECT_EQ(t.runCount, 0);
    // There is no schedule object here, so the schedule is built from the timezone and expression
    // of the task itself.
    EXPECT_EQ(t.schedule,
              (TaskSchedule{{}, {}, "Europe/Paris", {}, {}, {}, {}, {}, "Every day at 9:00 AM CET"}));
    EXPECT_EQ(t.expression, t.schedule.expression);
    // A fractional count is cut, not rounded: 3.7 gives 3. A name that is the word "null" is
    // treated as missing.
    EXPECT_EQ(ScheduledTaskModel::fromJson(parse(R"({"run_count":3.7,"name":"null"})")).runCount, 3);
    EXPECT_EQ(ScheduledTaskModel::fromJson(parse(R"({"name":"null"})")).name, "");

    // A numeric string is a day of the month even with blanks around it. A list with one day reads
    // as that day, blank entries are skipped, and an empty list or a fraction gives no value.
    const std::pair<const char*, std::optional<ScheduledTaskOn>> ons[] = {
        {R"(" 15 ")", ScheduledTaskOn::monthDay(15)},
        {R"("friday")", ScheduledTaskOn::day("friday")},
        {R"(["monday"])", ScheduledTaskOn::day("monday")},
        {R"(["monday"," ","friday"])", ScheduledTaskOn::days({"monday", "friday"})},
        {"[]", std::nullopt},
        {"2.5", std::nullopt},
    };
    for (const auto& [text, expected] : ons)
        EXPECT_EQ(scheduledTaskOnFromJson(parse(text)), expected) << text;

    // Unlike the run count, the interval may be a numeric string. One that can't be parsed leaves
    // it unset, not 0.
    EXPECT_EQ(TaskScheduleModel::fromJson(parse(R"({"every":"30"})")).every, 30);
    EXPECT_FALSE(TaskScheduleModel::fromJson(parse(R"({"every":"x"})")).every);
    const auto instant = schedule_read::_parseDateTime(QStringLiteral("2025-03-04T09:05:00Z"));
    // The comparison is made in UTC, so it holds whichever time zone the parsed value is kept in.
    EXPECT_EQ(instant->toUTC(), QDateTime(QDate(2025, 3, 4), QTime(9, 5), Qt::UTC));
    // Without a zone the time is local. A space instead of the T and an hour of one digit are
    // accepted.
    EXPECT_EQ(*schedule_read::_parseDateTime(QStringLiteral("2025-03-04 9:05")),
              QDateTime(QDate(2025, 3, 4), QTime(9, 5), Qt::LocalTime));
    EXPECT_FALSE(schedule_read::_parseDateTime(QStringLiteral("tomorrow")));

    const ScheduleAgentDetails details =
        ScheduleAgentDetailsModel::fromJson(parse(R"({"tasks":[{"id":"t"}]})")).toEntity();
    // With neither an agent nor a name in the answer, the display name falls back to "Assistant",
    // and the tasks are still read.
    EXPECT_EQ(details.displayName(), "Assistant");
    EXPECT_EQ(details.tasks.size(), 1);

    ScheduleTaskDraft draft{"n", "i", "once", "UTC"};
    // An end time and the flag to clear it are both set. The flag wins and writes an explicit
    // null, while optional fields that were not set are left out of the JSON.
    draft.endsAt = QStringLiteral("2025-01-01 10:00");
    draft.clearEndsAt = true;
    EXPECT_EQ(json::dump(scheduleTaskDraftJson(draft)),
              R"({"name":"n","instruction":"i","repeat":"once","timezone":"UTC","ends_at":null})");
}

}  // namespace
}  // namespace tovik::rovivod_ai
