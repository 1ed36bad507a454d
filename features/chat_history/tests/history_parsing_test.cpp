// The history answers: the recent JSON and the older history's menu markup and JSON.
#include "features/chat_history/data/models/chat_item.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace tovik::chat_history {
namespace {

// Checks the readers that turn history answers into labelled chats, without network or cache.
// Markup goes through parseOlderHistoryHtml, and flatten reduces the result to label, id and title
// rows that are compared with the expected ones. JSON goes through parsed into
// parseOlderHistoryResponse or parseHistoryResponse, whose groups are looked at directly. The
// older reader tries several fields and forms, while the recent one throws on a wrong shape.
struct Found {
    QString label;
    QString id;
    QString title;
    bool operator==(const Found&) const = default;
};

// One row per chat, in the order of the groups and of the chats within them. A group without chats
// leaves no row, so tests that use this say nothing about empty groups.
QList<Found> flatten(const LabelledChats& chats) {
    QList<Found> out;
    for (const auto& [label, items] : chats)
        for (const auto& c : items) out.append({label, c.id, c.firstMessage});
    return out;
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Found. It makes
// a failed comparison print rows such as Older/1/One.
void PrintTo(const Found& f, std::ostream* os) {
    *os << f.label.toStdString() << "/" << f.id.toStdString() << "/" << f.title.toStdString();
}

struct HtmlCase {
    const char* name;
    const char* html;
    // The rows in document order. An empty list means the markup holds no chat that can be
    // identified.
    QList<Found> expected;
};

TEST(OlderHistoryHtml, RecognisesHeadingsEntriesAndIds) {
    // The cases also fix which source of an id wins. A data-chatid of 0 is passed over for the
    // href, and in ?chat_id=9&id=3 the chat_id gives 9. An anchor without an id of its own takes
    // the one of the li around it, but not that of the ul. In the escaped case the C++ literal
    // holds a real backslash followed by u003c, so the reader has to undo the escapes before it
    // can see any tag.
    const HtmlCase cases[] = {
        {"entries before a heading go under Older",
         "<a class='dropdown-item' data-id='1'>One</a>",
         {{"Older", "1", "One"}}},
        {"heading words alone in childless elements",
         "<div>Previous 30 Days</div><a class='dropdown-item' data-id='a'>A</a>"
         "<span> TODAY </span><a class='dropdown-item' data-id='b'>B</a>"
         "<p>  march </p><a class='dropdown-item' data-id='c'>C</a>",
         {{"Previous 30 Days", "a", "A"}, {"TODAY", "b", "B"}, {"march", "c", "C"}}},
        {"not headings: Previous days, March 2024 in a div",
         "<div>Previous days</div><div>March 2024</div><a class='dropdown-item' data-id='a'>A</a>",
         {{"Older", "a", "A"}}},
        {"an h6 is a heading whatever its text",
         "<h6>March 2024</h6><a class='dropdown-item' data-id='a'>A</a>",
         {{"March 2024", "a", "A"}}},
        {"a dropdown-header's children are not chats",
         "<ul><li class='dropdown-header'>Yesterday<a href='/chat/x'></a></li>"
         "<li><a class='dropdown-item' href='/chat/y'>Y</a></li></ul>",
         {{"Yesterday", "y", "Y"}}},
        {"href path with white space in the title",
         "<a class='dropdown-item' href='/chat/abc123'>Hello   world</a>",
         {{"Older", "abc123", "Hello world"}}},
        {"href /c/", "<a class='dropdown-item' href='/c/xyz'>T</a>", {{"Older", "xyz", "T"}}},
        {"href path: empty segments skipped, the parent in any case, a parent alone is no id",
         "<a class='dropdown-item' href='/CHAT//x1/'>A</a><a class='dropdown-item' href='/chat/'>B</a>"
         "<a class='dropdown-item' href='History/h%20i'>C</a>",
         {{"Older", "x1", "A"}, {"Older", "h i", "C"}}},
        {"href query order",
         "<a class='dropdown-item' href='?chat_id=9&amp;id=3'>T</a>",
         {{"Older", "9", "T"}}},
        {"href /share/ has no id", "<a class='dropdown-item' href='/share/xyz'>T</a>", {}},
        {"onclick quoted",
         "<a class='dropdown-item' href='#' onclick=\"openChat('q1w2')\">T</a>",
         {{"Older", "q1w2", "T"}}},
        {"onclick number",
         "<a class='dropdown-item' href='#' onclick='load(42)'>T</a>",
         {{"Older", "42", "T"}}},
        {"element ids",
         "<button id='history_77'>A</button><button id='123'>B</button><button id='sidebar'>C</button>",
         {{"Older", "77", "A"}, {"Older", "123", "B"}}},
        {"data-chatid 0 passes to href",
         "<a class='dropdown-item' data-chatid='0' href='/chat/h1'>T</a>",
         {{"Older", "h1", "T"}}},
        {"an empty data-chatid hides data-id but not href",
         "<a class='dropdown-item' data-chatid='' data-id='5' href='/chat/h2'>T</a>",
         {{"Older", "h2", "T"}}},
        {"the id of the li around the anchor",
         "<ul><li data-id='55'><a class='dropdown-item'>T</a></li></ul>",
         {{"Older", "55", "T"}}},
        {"nothing from the ul itself",
         "<ul data-id='9'><a class='dropdown-item'>T</a></ul><a class='dropdown-item' data-id='2'>U</a>",
         {{"Older", "2", "U"}}},
        {"the same id twice counts once",
         "<h6>Today</h6><a class='dropdown-item' data-id='1'>A</a><h6>Older</h6><a class='dropdown-item' "
         "data-id='1'>B</a>",
         {{"Today", "1", "A"}}},
        {"escaped markup",
         "\\u003ca class=\\\"dropdown-item\\\" data-id=\\\"5\\\"\\u003eHi\\u003c/a\\u003e",
         {{"Older", "5", "Hi"}}},
        {"fallback query for entries the walk does not know",
         "<div data-chat-id='z1'>Loose</div>",
         {{"Older", "z1", "Loose"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lists are compared whole, so a missing, extra or reordered chat fails the case.
        EXPECT_EQ(flatten(parseOlderHistoryHtml(QString::fromUtf8(c.html))), c.expected);
    }
}

TEST(OlderHistoryHtml, ALongMenuKeepsTheFirstOfEachIdInOrder) {
    // Enough entries for the seen ids to outgrow their first table several times.
    QString html;
    QList<Found> expected;
    for (int i = 0; i < 600; ++i) {
        // Entries 0 to 399 bring the ids c0 to c399. Entries 400 to 599 repeat c0 to c199 under
        // new titles, so c0 appears as T0 and again as T400.
        const QString id = QStringLiteral("c%1").arg(i % 400);
        html += QStringLiteral("<a class='dropdown-item' data-id='%1'>T%2</a>").arg(id).arg(i);
        // Only the first sight of an id is expected. If a repeat replaced the earlier entry, c0
        // would carry the title T400 and the comparison would fail.
        if (i < 400) expected.append({"Older", id, QStringLiteral("T%1").arg(i)});
    }
    EXPECT_EQ(flatten(parseOlderHistoryHtml(html)), expected);
}

TEST(OlderHistoryHtml, DeepNestingIsBoundedAndWalkedWithoutRecursion) {
    QString html;
    // The div elements are never closed, so each one nests inside the one before. A reader that
    // called itself once per level could run out of stack here.
    for (int i = 0; i < 50000; ++i) html += QStringLiteral("<div>");
    html += QStringLiteral("<a class='dropdown-item' data-id='deep'>Deep</a>");
    const auto found = flatten(parseOlderHistoryHtml(html));
    // Past the depth bound the markup is text: the entry is either found or dropped, never a crash.
    EXPECT_LE(found.size(), 1);
}

// Dereferences the parse result without a check, so the text must be valid JSON. Broken shapes are
// fine, broken syntax is not.
Json parsed(const char* text) {
    return *json::parse(text);
}

TEST(OlderHistoryResponse, TriesDataResponseAndMobileMenuInOrder) {
    // A data object without conversations is the (empty) answer; response is not tried.
    auto r = parseOlderHistoryResponse(
        parsed(R"({"data":{"x":[]},"response":{"Today":[{"id":"1","name":"n"}]}})"));
    // Had response been tried, the chat under Today would be here.
    EXPECT_TRUE(r.response.isEmpty());
    // A data markup text with none lets response be tried; a blank first message takes the name.
    r = parseOlderHistoryResponse(parsed(
        R"({"data":"<p>nothing</p>","response":{"Today":[{"id":"1","name":" n ","first_message":""}]}})"));
    // Stops the test before the indexing below could reach into an empty list.
    ASSERT_EQ(r.response.size(), 1);
    // The name is trimmed on its way into the first message: " n " becomes "n".
    EXPECT_EQ(r.response[0].second[0].firstMessage, "n");
    // A JSON text under mobile_menu.
    r = parseOlderHistoryResponse(
        parsed(R"({"mobile_menu":"{\"May\":[{\"id\":7,\"first_message\":\"q\"}]}"})"));
    ASSERT_EQ(r.response.size(), 1);
    EXPECT_EQ(r.response[0].first, "May");
    // The id is the number 7 in the JSON and is kept as text.
    EXPECT_EQ(r.response[0].second[0].id, "7");
    // An integer rule broken inside an object fails the whole answer.
    EXPECT_THROW(
        parseOlderHistoryResponse(parsed(R"({"data":{"A":[{"id":"1","name":"x","message_count":"5"}]}})")),
        std::exception);
    // ... but inside a JSON text it sends the text to the markup reader.
    EXPECT_NO_THROW(parseOlderHistoryResponse(
        parsed(R"({"data":"{\"A\":[{\"id\":\"1\",\"name\":\"x\",\"last_updated\":5.0}]}"})")));
}

TEST(RecentHistoryResponse, ReadsLabelsInOrderAndRejectsBrokenShapes) {
    const auto r = parseHistoryResponse(parsed(
        R"({"status":"success","response":{"Today":[{"id":42,"first_message":"a","message_count":3,"last_updated":1700000000123}],"Empty":[],"Old":[null]}})"));
    // Unlike the repository, the reader keeps a label without chats: Empty stays in place as the
    // second of three groups.
    ASSERT_EQ(r.response.size(), 3);
    EXPECT_EQ(r.response[0].first, "Today");
    // The number 42 becomes the text "42", and absent text fields become empty. The time stamp is
    // kept as sent, in milliseconds here, and needs 64 bits.
    EXPECT_EQ(r.response[0].second[0], (ChatItem{"42", "", "", "", 3, "a", 1700000000123}));
    EXPECT_TRUE(r.response[1].second.isEmpty());
    // A null in the list does not fail the answer but becomes an item with default values.
    EXPECT_EQ(r.response[2].second[0], ChatItem{});
    // Each text breaks one rule: response is a list, a label holds an object, an entry is a
    // number, stats is a list, or a count is 5.0 where an integer is required. The last shows that
    // a floating number is refused even when its value is whole.
    for (const char* bad : {R"({"response":[]})", R"({"response":{"A":{}}})", R"({"response":{"A":[1]}})",
                            R"({"stats":[]})", R"({"response":{"A":[{"message_count":5.0}]}})"}) {
        SCOPED_TRACE(bad);
        // The whole answer is refused; the reader does not return the part it could read.
        EXPECT_THROW(parseHistoryResponse(parsed(bad)), std::exception);
    }
}

}  // namespace
}  // namespace tovik::chat_history
