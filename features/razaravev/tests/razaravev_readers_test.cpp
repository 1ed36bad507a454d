// The research payload readers and record labels, as tables of odd payloads and what they give.
#include "features/razaravev/data/models/razaravev_artefact_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_detail_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_history_mapper.h"
#include "features/razaravev/data/models/razaravev_event_reader.h"
#include "features/razaravev/data/models/razaravev_graph_mapper.h"
#include "features/razaravev/data/models/razaravev_run_event_mapper.h"
#include "features/razaravev/domain/entities/razaravev_chat_message.h"
#include "features/razaravev/domain/entities/razaravev_model.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <random>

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

// The mapping through the JSON parser, which the lean reader of the frequent events must equal.
RAzaravevRunEvent throughTheParser(const QString& name, const QString& data) {
    const std::optional<Json> value = json::parse(data);
    if (!value || !value->is_object()) return RAzaravevRunEventIgnored{name};
    return RAzaravevRunEventMapper::fromJson(name, *value);
}

const char* const kFrequentNames[] = {"step_started", "step_finding", "step_completed", "sources",
                                      "answer_delta"};

TEST(RAzaravevEventReader, ReadsTheFrequentEventsAsTheParserDoes) {
    const QString surrogates = QString::fromUtf16(u"\"\U0001F600\"");
    const QString lone = QString(QChar(u'"')) + QChar(0xD800) + QChar(u'"');
    // Each text is read under every frequent name; `taken` says whether the reader must read it
    // itself (the rest it may leave to the parser, but never read otherwise).
    const struct {
        QString data;
        bool taken;
    } cases[] = {
        {R"({"id":"s1","label":"Step 1","finding":"f","ts":1700000001})", true},
        {R"({"text":"<p>a \"b\" \\ \/ \b\f\n\r\t \u00e9 \ud83d\ude00 \u0000 end</p>"})", true},
        {R"({"content":{"title":"  T ","site_name":"s","detail":"d"},"title":"outer"})", true},
        {R"({"content":[1],"title":"outer","domain":null,"site_name":"s"})", true},
        {R"({"content":{"content":{"title":"deep"}},"title":"x"})", true},
        {R"({"t\u0065xt":"escaped key","id":"a","id":"last wins","ts":1,"ts":2})", true},
        {R"({"text":null,"finding":"else","id":true,"label":false,"ts":-0})", true},
        {R"({"id":-12,"label":123456789012345678,"ts":"12"})", true},
        {R"({"id":"a","url":[1,{"a":2}],"ts":[]})", false},
        {R"({"text":"﻿mark","title":"﻿﻿marks"})", true},
        {"\xEF\xBB\xBF {\"text\":\"after a byte-order mark\"} \r\n\t", true},
        {R"( { "text" : "spaces" , "a" : [ ] , "b" : { } } )", true},
        {R"({"text":"x","n":[0,-0.5,1.5e10,2E-3,1e+2]})", true},
        {R"({"text":"x"} trailing)", true},
        {R"({"text":"x",})", true},
        {R"({"text":"x" "id":"y"})", true},
        {R"({"text":01})", true},
        {R"({"text":-})", true},
        {R"({"text":1.})", true},
        {R"({"text":.5})", true},
        {R"({"text":tru})", true},
        {R"({"text":"\x"})", true},
        {R"({"text":"\u12G4"})", true},
        {R"({"text":"\ud800"})", true},
        {R"({"text":"\udc00"})", true},
        {R"({"text":"\ud800\u0041"})", true},
        {"{\"text\":\"raw\ttab\"}", true},
        {R"({"text":"unterminated)", true},
        {R"({"text":"x")", true},
        {R"({"text")", true},
        {"", true},
        {"[1,2]", true},
        {"\"text\"", true},
        {"{}", true},
        {R"({"ts":1.5,"text":"t"})", false},
        {R"({"ts":1e300})", false},
        {R"({"text":1e999})", false},
        {R"({"text":1e-999})", false},
        {R"({"other":1e999,"text":"t"})", false},
        {R"({"text":1234567890123456789012})", false},
        {R"({"text":0.1,"finding":0.1,"label":2.50,"title":1E2})", false},
        {R"({"text":{"a":1},"id":["x"],"title":{"b":[true]}})", false},
        {"{\"text\":" + surrogates + "}", true},
        {"{\"text\":" + lone + "}", false},
        {"{\"text\":\"" + QString(QChar(0xDC00)) + "\"}", false},
        {"{\"a\":" + QString(512, u'[') + QString(512, u']') + ",\"text\":\"t\"}", true},
        {"{\"a\":" + QString(511, u'[') + QString(511, u']') + ",\"text\":\"t\"}", true},
        {"{\"text\":\"t\",\"a\":" + QString(600, u'{') + "}", true},
    };
    for (const auto& c : cases)
        for (const char* n : kFrequentNames) {
            const QString name = QString::fromLatin1(n);
            const std::optional<RAzaravevRunEvent> lean = readFrequentRunEvent(name, c.data);
            if (c.taken) { ASSERT_TRUE(lean.has_value()) << n << " " << c.data.toStdString(); }
            if (lean) { EXPECT_EQ(*lean, throughTheParser(name, c.data)) << n << " " << c.data.toStdString(); }
            EXPECT_EQ(RAzaravevRunEventMapper::fromSse({name, c.data, {}}), throughTheParser(name, c.data))
                << n << " " << c.data.toStdString();
        }
    EXPECT_FALSE(readFrequentRunEvent("connectors", u"{}")) << "the parser's to read";
}

TEST(RAzaravevEventReader, MutatedEventsReadAsTheParserReadsThem) {
    const QString seeds[] = {
        R"({"id":"s1","label":"Step \"1\"","finding":"f\u00e9","ts":1700000001})",
        R"({"content":{"title":" T ","site_name":"s","snippet":"x"},"url":"u","favicon":null})",
        R"({"text":"<p>données \ud83d\ude00</p>\n","n":[1,-2.5e3,{"a":[true,false,null]}]})",
    };
    const char16_t pieces[] = u"{}[]\":,\\u0123456789abcdefABCDEF.eE+-tfnrl \t\n\xD800\xDC00\xFEFF";
    std::mt19937 rng(7);
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        QString data = seeds[round % 3];
        for (int edits = 1 + int(rng() % 3); edits > 0; --edits) {
            const qsizetype at = qsizetype(rng() % quint32(data.size() + 1));
            const QChar piece(pieces[rng() % (std::size(pieces) - 1)]);
            switch (rng() % 3) {
                case 0: data.insert(at, piece); break;
                case 1: if (at < data.size()) data.remove(at, 1); break;
                default: if (at < data.size()) data[at] = piece; break;
            }
        }
        const QString name = QString::fromLatin1(kFrequentNames[rng() % std::size(kFrequentNames)]);
        const std::optional<RAzaravevRunEvent> lean = readFrequentRunEvent(name, data);
        if (!lean) continue;
        ++taken;
        ASSERT_EQ(*lean, throughTheParser(name, data)) << name.toStdString() << " " << data.toStdString();
    }
    EXPECT_GT(taken, 15000) << "the reader leaves little to the parser";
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
