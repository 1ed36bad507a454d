// The research payload readers and record labels, as tables of odd payloads and what they give.
#include "features/razaravev/data/models/razaravev_artefact_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_detail_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_history_mapper.h"
#include "features/razaravev/data/models/razaravev_graph_mapper.h"
#include "features/razaravev/data/models/razaravev_run_event_mapper.h"
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "features/razaravev/domain/entities/razaravev_model.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace tovik::razaravev {
namespace {

Json j(const char* text) {
    return *json::parse(text);
}

TEST(RAzaravevRecords, LabelsFollowTheirRules) {
    const struct {
        qint64 ms;
        const char* label;
    } durations[] = {{0, "0.0s"}, {999, "1.0s"}, {1000, "1s"}, {1500, "1.5s"}, {61000, "61s"}, {-5, "0.0s"}};
    for (const auto& c : durations)
        EXPECT_EQ(RAzaravevAnswerStep{.durationMs = c.ms}.durationLabel(), c.label) << c.ms;
    const struct {
        qint64 bytes;
        const char* label;
    } sizes[] = {{0, ""},          {1023, "1023 B"},       {1024, "1.0 KB"},
                 {1536, "1.5 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(RAzaravevArtefact{.sizeBytes = c.bytes}.sizeLabel(), c.label) << c.bytes;
    EXPECT_EQ(RAzaravevConnector{.name = "n"}.tagLabel(), "n");
    RAzaravevConnector c;
    c.product = "p";
    c.name = "n";
    EXPECT_EQ(c.tagLabel(), "p");
    EXPECT_EQ(RAzaravevConnector{}.tagLabel(), "");
    EXPECT_FALSE(RAzaravevArtefact{.title = "chart only"}.canDownload());
    RAzaravevGraph two;
    two.series = {{"a", {{"x", 1}, {"y", 2}}}, {"b", {{"z", 3}}}};
    EXPECT_EQ(two.labels(), QStringList({"x", "y"}));
    EXPECT_FALSE(RAzaravevChatMessage::failure("Could not start an answer.").hasRichAnswer());
    EXPECT_EQ(RAzaravevModels::byId("nope").id, "default");
    EXPECT_EQ(RAzaravevModels::byId("gpt-4o").label, "GPT-4o");
}

TEST(RAzaravevRunEventMapper, ReadsEachEventByItsExactName) {
    using M = RAzaravevRunEventMapper;
    EXPECT_FALSE(M::fromSse({"", "{\"text\":\"x\"}", {}}).has_value()) << "data without a name is skipped";
    EXPECT_EQ(M::fromSse({"Step_Started", "{}", {}}),
              RAzaravevRunEvent(RAzaravevRunEventIgnored{"Step_Started"}));
    EXPECT_EQ(M::fromSse({"answer_delta", "", {}}),
              RAzaravevRunEvent(RAzaravevRunEventIgnored{"answer_delta"}));
    EXPECT_EQ(M::fromSse({"answer_delta", "[1]", {}}),
              RAzaravevRunEvent(RAzaravevRunEventIgnored{"answer_delta"}));
    EXPECT_EQ(M::fromSse({"answer_delta", "{\"text\":\"<p>\"}", {}}),
              RAzaravevRunEvent(RAzaravevAnswerDelta{"<p>"}));
    EXPECT_EQ(M::fromSse({"step_finding", R"({"id":"s","text":"t","finding":"f","ts":12.6})", {}}),
              RAzaravevRunEvent(RAzaravevStepFinding{"s", "", "t", 13}));
    EXPECT_EQ(M::fromSse({"step_started", R"({"id":7,"label":"L","ts":"12"})", {}}),
              RAzaravevRunEvent(RAzaravevStepStarted{"7", "L", "", 0}));
    const auto source =
        M::fromSse({"sources", R"({"content":{"title":"  Guide ","site_name":"g.example"}})", {}});
    EXPECT_EQ(std::get<RAzaravevSourceReceived>(*source).source,
              (RAzaravevSource{"Guide", "g.example", "", "", ""}));
    EXPECT_EQ(std::get<RAzaravevSourceReceived>(*M::fromSse({"sources", R"({"title":""})", {}})).source.title,
              "Source");
    const auto connectors =
        M::fromSse({"connectors",
                    R"({"connectors":[{"id":"a","site_name":"s","used":true},{"id":"b","used":"yes"},3]})",
                    {}});
    const auto& list = std::get<RAzaravevConnectorsReceived>(*connectors).connectors;
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].used);
    EXPECT_EQ(list[0].siteName, "s");
    EXPECT_FALSE(list[1].used);
    const auto done = M::fromJson("run_done", j(R"({"chat_id":"c","artefacts":[{"id":"1","title":"T"}],
                                                   "charts":[{"values":[1]}]})"));
    EXPECT_EQ(std::get<RAzaravevRunDone>(done).chatId, "c");
    EXPECT_EQ(std::get<RAzaravevRunDone>(done).artefacts.size(), 1);
    EXPECT_EQ(std::get<RAzaravevRunDone>(done).graphs.size(), 1);
}

TEST(RAzaravevRunEventMapper, HostileDataEndsAsAnIgnoredEvent) {
    QString deep(10000, u'[');
    deep += QString(10000, u']');
    EXPECT_EQ(RAzaravevRunEventMapper::fromSse({"answer_delta", "{\"text\":" + deep + "}", {}}),
              RAzaravevRunEvent(RAzaravevRunEventIgnored{"answer_delta"}));
    EXPECT_EQ(RAzaravevRunEventMapper::fromSse({"step_started", "{\"ts\":1e300}", {}}),
              RAzaravevRunEvent(RAzaravevStepStarted{"", "", "", std::numeric_limits<qint64>::max()}));
}

TEST(RAzaravevGraphMapper, ReadsLooseCharts) {
    const struct {
        const char* name;
        const char* json;
        QList<RAzaravevGraph> expected;
    } cases[] = {
        {"numbers and formatted texts",
         R"({"labels":["Q1","Q2"],"values":[10,"1,200","n/a"]})",
         {{"", "", RAzaravevGraphType::bar, {{"", {{"Q1", 10}, {"Q2", 1200}}}}}}},
        {"missing labels count from one",
         R"({"type":"line","labels":["a"],"values":[5,6,7]})",
         {{"", "", RAzaravevGraphType::line, {{"", {{"a", 5}, {"2", 6}, {"3", 7}}}}}}},
        {"type names are exact",
         R"({"type":"Line","data":[1]})",
         {{"", "", RAzaravevGraphType::bar, {{"", {{"1", 1}}}}}}},
        {"no values, no chart", R"({"title":"empty"})", {}},
        {"empty series fall back to values",
         R"({"series":[{"name":"x","data":[]}],"values":[4],"type":"donut"})",
         {{"", "", RAzaravevGraphType::pie, {{"", {{"1", 4}}}}}}},
        {"a list under charts",
         R"({"charts":[{"id":"g","title":" T ","chart_type":"spline","x":["m"],
                                    "datasets":[{"label":"s","points":[{"x":"p","y":"2"}]}]},5]})",
         {{"g", "T", RAzaravevGraphType::line, {{"s", {{"p", 2}}}}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(RAzaravevGraphMapper::fromRaw(j(c.json)), c.expected) << c.name;
    EXPECT_TRUE(RAzaravevGraphMapper::fromRaw(j("3")).isEmpty());
}

TEST(RAzaravevArtefactMapper, NamesKindsAndDuplicates) {
    using A = RAzaravevArtefactMapper;
    EXPECT_EQ(A::fromMap(j(R"({"title":"R","kind":"PDF"})"))->kind, RAzaravevArtefactKind::note);
    EXPECT_EQ(A::fromMap(j(R"({"title":"R","kind":"pdf","bytes":12.7})"))->sizeBytes, 13);
    const auto chart = A::fromMap(j(R"({"title":"Trend","data":[1,2]})"));
    ASSERT_TRUE(chart && chart->graph);
    EXPECT_EQ(chart->kind, RAzaravevArtefactKind::graph);
    EXPECT_FALSE(A::fromMap(j(R"({"id":"only an id"})")).has_value());
    EXPECT_EQ(A::fromMap(j(R"({"download_url":"https://x.example/files/Q3%20report.pdf"})"))->title,
              "Q3 report.pdf");
    const QList<RAzaravevArtefact> merged =
        A::fromRaw(j(R"([{"id":"1","title":"first"},{"id":"1","title":"second"},
        {"download_url":"https://u/a","title":"u1"},{"download_url":"https://u/a","title":"u2"},
        {"title":"t","kind":"csv"},{"title":"t","kind":"xlsx"},{"title":"t","kind":"pdf"}])"));
    QStringList titles;
    for (const auto& a : merged) titles.append(a.title);
    EXPECT_EQ(titles, QStringList({"first", "u1", "t", "t"}));
}

TEST(RAzaravevChatMappers, RebuildAStoredChat) {
    const RAzaravevChatDetail detail = RAzaravevChatDetailMapper::fromResponse(j(R"({"success":true,"data":{
        "dataList":[
          {"search":"  first  ","response":"<p>One</p> <b>two</b>","feedback_type":" LIKE ",
           "steps":[{"id":"s","label":"L","meta":"m","duration_ms":1500.4}],
           "artefacts":[{"id":"a1","title":"Chart","labels":["x"],"values":[1]}],
           "sources":[{"title":"S","content":{"title":"ignored"}}]},
          {"search":"   ","response":"","feedback_type":"meh","artefacts":[{"id":"a1","title":"again"}],
           "graphs":[{"title":"G","values":[1]},{"title":"G","values":[1]}]}],
        "charts":[{"title":"chat level","values":[2]}]}})"));
    ASSERT_EQ(detail.messages.size(), 3);
    EXPECT_EQ(detail.messages[0], RAzaravevChatMessage::user("first"));
    EXPECT_EQ(detail.messages[1].text, "One two");
    EXPECT_EQ(detail.messages[1].feedback, "like");
    EXPECT_EQ(detail.messages[1].steps, (QList<RAzaravevAnswerStep>{{"s", "L", "m", 1500, true}}));
    EXPECT_EQ(detail.messages[1].graphs.size(), 1) << "the chart its artefact carries";
    EXPECT_EQ(detail.messages[2].text, "");
    EXPECT_EQ(detail.messages[2].feedback, "");
    QStringList last;
    for (const auto& g : detail.messages[2].graphs) last.append(g.title);
    EXPECT_EQ(last, QStringList({"G", "chat level"})) << "chat-level charts go to the last answer";
    EXPECT_EQ(detail.sources.size(), 1);
    EXPECT_EQ(detail.sources[0].title, "S");
    EXPECT_EQ(detail.artefacts.size(), 1);
    EXPECT_TRUE(RAzaravevChatDetailMapper::fromResponse(j(R"({"success":true})")).messages.isEmpty());
    const RAzaravevChatDetail endsWithPrompt = RAzaravevChatDetailMapper::fromResponse(j(
        R"({"data":{"dataList":[{"search":"q","response":"a"},{"search":"q2"}],"graphs":[{"values":[1]}]}})"));
    ASSERT_EQ(endsWithPrompt.messages.size(), 4) << "an answer message for every turn";
    EXPECT_EQ(endsWithPrompt.messages.last().graphs.size(), 1);
}

TEST(RAzaravevChatMappers, ReadTheHistoryList) {
    const auto chats = RAzaravevChatHistoryMapper::fromResponse(j(R"({"data":{"chats":[
        {"id":"1","name":"  ","updated_at":"2024-05-01 10:20:30"},{"name":"no id"},{"id":"3","updated_at":"soon"}]}})"));
    ASSERT_EQ(chats.size(), 3);
    EXPECT_EQ(chats[0].title, "Untitled chat");
    EXPECT_EQ(chats[0].updatedAt, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::LocalTime));
    EXPECT_EQ(chats[2].updatedAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

}  // namespace
}  // namespace tovik::razaravev
