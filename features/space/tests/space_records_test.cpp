// The records as read from the service, their ages under a fixed clock, the excerpts and kinds
// of answers (hostile ones included), and the colour pair of a space.
#include "features/space/data/space_models.h"
#include "features/space/domain/space_thread_digest.h"
#include "features/space/presentation/theme/space_visual_theme.h"
#include "platform/json/json.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tovik::space {
namespace {

// Checks the path from service JSON to what a space screen shows. JSON literals go through the
// parsing helper into models, and models turn into entities compared with expected values. Age
// wording, answer digests and colours are then tested on entities or plain strings built in place,
// so those tests need no JSON. The tests share just the parsing helper and one constant clock, so
// they can run in any order. Most expectations sit in tables whose loops print the failing input.
Json parsed(const char* text) {
    return json::parse(text).value();
}

// Ages are computed by subtracting from this instant, so the expected wording does not depend on
// when or in which time zone the tests run.
const QDateTime kRecordsNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

TEST(SpaceModels, ListEntriesReadWithTheirDefaults) {
    // With no "id" key, the numeric space_id also supplies the identifier, and both come out as
    // the text "42". The expected entity is filled by position, so reordering its fields breaks
    // this comparison.
    const SpaceEntity bare = SpaceModel::fromJson(parsed(R"({"space_id": 42})")).toEntity();
    EXPECT_EQ(bare, (SpaceEntity{"42", "", QStringLiteral("42"), {}, {}, false, {}, {}, {}}));

    // Flags arrive as numbers, strings or booleans, and the string form is matched without regard
    // to case.
    for (const char* v : {"1", "\"1\"", "true", "\"TRUE\""})
        EXPECT_TRUE(SpaceModel::fromJson(parsed((std::string(R"({"is_public": )") + v + "}").c_str()))
                        .toEntity()
                        .isPublic)
            << v;
    // An explicit null reads as false instead of raising an error.
    for (const char* v : {"0", "\"false\"", "null"})
        EXPECT_FALSE(SpaceModel::fromJson(parsed((std::string(R"({"is_public": )") + v + "}").c_str()))
                         .toEntity()
                         .isPublic)
            << v;

    // Here id and space_id differ, so swapping the two or letting one overwrite the other shows up
    // in the round trip below.
    const SpaceModel full = SpaceModel::fromJson(parsed(
        R"({"id": "7", "title": "T", "space_id": "T-1", "description": "d", "instructions": "i", "is_public": "1",
            "updated_at": "2026-02-28T12:00:00Z", "owner_id": 3, "share_user_status": "pending"})"));
    EXPECT_EQ(SpaceModel::fromJson(full.toJson()), full);
    EXPECT_EQ(full.toEntity().updatedAt, QDateTime(QDate(2026, 2, 28), QTime(12, 0), Qt::UTC));
}

TEST(SpaceModels, DetailOwnerFlagNestingAndListTypes) {
    struct Case {
        // A JSON fragment pasted after the id, hence its leading comma. The empty one leaves the
        // key out, which must count as being the owner.
        const char* owner;
        bool isOwner;
    } cases[] = {{"", true},
                 {R"(, "is_owner": "yes")", true},
                 {R"(, "is_owner": 1)", true},
                 {R"(, "is_owner": "0")", false},
                 {R"(, "is_owner": 0)", false}};
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"id": "1")") + c.owner + "}";
        EXPECT_EQ(SpaceDetailModel::fromJson(parsed(text.c_str())).toEntity().isOwner, c.isOwner) << c.owner;
    }
    // The record may be wrapped in "data". Inside lists, the number 5 becomes the text "5", while
    // a thread entry that is not an object is dropped, leaving one thread of two.
    const SpaceDetailModel nested = SpaceDetailModel::fromJson(
        parsed(R"({"data": {"id": "9", "title": "Inner", "share_emails": ["a@x.org", 5],
                   "thread_data": [{"chat_id": "c1", "prompt": "p"}, "skipped"]}})"));
    EXPECT_EQ(nested.title, "Inner");
    EXPECT_EQ(nested.shareEmails, (QList<QString>{"a@x.org", "5"}));
    ASSERT_EQ(nested.threads.size(), 1);
    EXPECT_EQ(SpaceDetailModel::fromJson(nested.toJson()), nested);

    // A list key holding a string rejects the whole record, unlike a bad element within a list,
    // which is tolerated. Null is accepted below.
    for (const char* key : {"thread_data", "shared_thread_data", "share_emails", "shared_chats"}) {
        const std::string text = std::string(R"({"id": "1", ")") + key + R"(": "none"})";
        EXPECT_THROW(SpaceDetailModel::fromJson(parsed(text.c_str())), SpaceFormatError) << key;
    }
    EXPECT_NO_THROW(SpaceDetailModel::fromJson(parsed(R"({"thread_data": null})")));
}

TEST(SpaceModels, ThreadFieldsAndSharedFlag) {
    // Without a chat_id, message_id identifies the thread, and a timestamp written as digits in a
    // string is still read as a number.
    const SpaceThreadModel t = SpaceThreadModel::fromJson(parsed(
        R"({"message_id": "m1", "timestamp": "1700000000", "humanised_timestamp": "2h", "is_shared": "1"})"));
    EXPECT_EQ(t.chatId, "m1");
    EXPECT_EQ(t.timestamp, 1700000000);
    EXPECT_EQ(t.humanised, "2h");
    EXPECT_TRUE(t.isShared);
    EXPECT_TRUE(SpaceThreadModel::fromJson(parsed(R"({"shared": true})")).isShared);
    // A number other than 1 does not mark the thread as shared.
    EXPECT_FALSE(SpaceThreadModel::fromJson(parsed(R"({"is_shared": 2})")).isShared);
    // Text that is not a number leaves the timestamp unset, which keeps it apart from a real
    // value.
    EXPECT_EQ(SpaceThreadModel::fromJson(parsed(R"({"timestamp": "soon"})")).timestamp, std::nullopt);
}

TEST(SpaceAges, SpacesAndThreadsAgainstAFixedClock) {
    // Spaces and threads part ways at 30 days: a space switches to months, while a thread keeps
    // counting whole weeks, 30 / 7 = 4. Likewise 800 days give 800 / 365 = 2 years but 800 / 7 =
    // 114 weeks.
    struct Case {
        qint64 secondsAgo;
        const char* space;
        const char* thread;
    } cases[] = {{59, "59s ago", "Just now"},
                 {60 * 59, "59m ago", "59m ago"},
                 {86400, "yesterday", "Yesterday"},
                 {13 * 86400, "1 week ago", "1w ago"},
                 {29 * 86400, "4 weeks ago", "4w ago"},
                 {30 * 86400, "1 month ago", "4w ago"},
                 {365 * 86400, "1 year ago", "52w ago"},
                 {800 * 86400, "2 years ago", "114w ago"}};
    for (const Case& c : cases) {
        SpaceEntity s;
        s.updatedAt = kRecordsNow.addSecs(-c.secondsAgo);
        EXPECT_EQ(s.formattedTimeAgo(kRecordsNow), c.space) << c.secondsAgo;
        SpaceThreadEntity seconds{.timestamp = kRecordsNow.toSecsSinceEpoch() - c.secondsAgo};
        // The same instant in milliseconds must read the same, so the unit has to be told from the
        // size of the value: about 1.77 billion for seconds here, a thousand times that for
        // milliseconds.
        SpaceThreadEntity millis{.timestamp = (kRecordsNow.toSecsSinceEpoch() - c.secondsAgo) * 1000};
        EXPECT_EQ(seconds.formattedTime(kRecordsNow), c.thread) << c.secondsAgo;
        EXPECT_EQ(millis.formattedTime(kRecordsNow), c.thread) << c.secondsAgo;
    }
    EXPECT_EQ(SpaceEntity{}.formattedTimeAgo(kRecordsNow), "Recently");
    EXPECT_EQ(SpaceThreadEntity{}.formattedTime(kRecordsNow), "Recently");
    // Zero counts as a missing time, not as 1970.
    EXPECT_EQ(SpaceThreadEntity{.timestamp = 0}.formattedTime(kRecordsNow), "Recently");
    // Wording supplied by the service wins over the timestamp.
    EXPECT_EQ(
        (SpaceThreadEntity{.timestamp = 5, .humanised = QStringLiteral("3 days")}.formattedTime(kRecordsNow)),
        "3 days");
    // The largest value lies in the future and must neither overflow nor yield a negative age.
    EXPECT_EQ(SpaceThreadEntity{.timestamp = INT64_MAX}.formattedTime(kRecordsNow), "Just now");
}

TEST(SpaceDigest, ExcerptsAndKinds) {
    // Escaped markup is decoded before tags are stripped. An image makes the kind image when it
    // comes before the text, but not after a heading or table; the prompt alone can also decide
    // the kind, as with "Create an image".
    struct Case {
        const char* prompt;
        const char* response;
        const char* excerpt;
        SpaceThreadPromptKind kind;
    } cases[] = {
        {"q", "&lt;p&gt;Escaped &lt;b&gt;words&lt;/b&gt;&lt;/p&gt;", "Escaped words",
         SpaceThreadPromptKind::text},
        {"q", "<div class=\"s\"><a href=\"x\">Source</a></div><p>After  the\n sources</p>",
         "After the sources", SpaceThreadPromptKind::text},
        {"q", "<p><img src=\"a.png\"> A caption</p>", "A caption", SpaceThreadPromptKind::image},
        {"q", "<h2>Title</h2><img src=\"a.png\">", "Title", SpaceThreadPromptKind::text},
        {"q", "<table><tr><td>x</td></tr></table><img src=a>", "x", SpaceThreadPromptKind::text},
        {"Image to Video of a cat", "<p>done</p>", "done", SpaceThreadPromptKind::video},
        {"q", "<div data-video-id=\"1\"><video></video></div>", "", SpaceThreadPromptKind::video},
        {"Create an image of a dog", "plain answer", "plain answer", SpaceThreadPromptKind::image},
        {"q", "<img src=a><audio></audio><svg><text>t</text></svg><script>x()</script>", "",
         SpaceThreadPromptKind::image},
        {"q", "   ", "", SpaceThreadPromptKind::text},
        {"q", "<h2>The capital of France?</h2><p>Here is <b>Paris</b>.</p><ul><li>One</li><li>Two</li></ul>",
         "The capital of France? Here is Paris. One Two", SpaceThreadPromptKind::text},
        {"q", "<p>Line one<br>line two</p>", "Line one line two", SpaceThreadPromptKind::text},
    };
    for (const Case& c : cases) {
        const SpaceThreadDigest d = digestThread(QString::fromUtf8(c.prompt), QString::fromUtf8(c.response));
        EXPECT_EQ(d.excerpt, QString::fromUtf8(c.excerpt)) << c.response;
        EXPECT_EQ(d.kind, c.kind) << c.response;
    }
    EXPECT_EQ(threadMarkup("&lt;p&gt;x&lt;/p&gt;"), "<p>x</p>");
    // Computed once; copies share it.
    const SpaceThreadEntity t = SpaceThreadEntity{.prompt = "q", .response = "<p>kept</p>"}.withDigest();
    const SpaceThreadEntity copy = t;
    // Comparing pointers, not contents, fails if a copy digests the response again.
    EXPECT_EQ(copy.digest.get(), t.digest.get());
    EXPECT_EQ(copy.cleanResponse(), "kept");
}

TEST(SpaceDigest, HostileAnswersEndAsTextOrNothing) {
    // Each round opens two elements in 11 characters, so 5 MiB takes 476626 rounds and nests over
    // 950000 levels, none closed. Parsing that recurses per level could exhaust the stack.
    QString nested;
    while (nested.size() < 5 * 1024 * 1024) nested += QStringLiteral("<div><span>");
    const SpaceThreadDigest deep = digestThread("q", nested + QStringLiteral("text"));
    EXPECT_TRUE(deep.excerpt.isEmpty() || !deep.excerpt.contains(u'<'));
    // No comment is ever closed, so nothing here is visible text. Searching to the end again for
    // each of the roughly 300000 openers would take quadratic time.
    QString comments;
    while (comments.size() < 2 * 1024 * 1024) comments += QStringLiteral("<!-- a ");
    EXPECT_EQ(digestThread("q", comments).excerpt, "");
}

TEST(SpaceVisualTheme, HashIndexAndColours) {
    // The hash multiplies by 31 and adds the next unit: "ab" gives 97 * 31 + 98 = 3105, and 3105 %
    // 6 = 3. That is why the padded " ab " below lands on entry 3, once its spaces are trimmed.
    EXPECT_EQ(SpaceVisualTheme::stableIndex(u"a"), 97 % 6);
    EXPECT_EQ(SpaceVisualTheme::stableIndex(u"ab"), 3105 % 6);
    SpaceEntity s;
    s.id = QStringLiteral(" ab ");
    EXPECT_EQ(SpaceVisualTheme::forSpace(s), SpaceVisualTheme::at(3));
    for (const char* blank : {"", "   "}) {
        s.id = QString::fromLatin1(blank);
        EXPECT_EQ(SpaceVisualTheme::forSpace(s).accent(), QColor(0x64, 0x74, 0x8B));
    }
    // The mask keeps every step non-negative; a surrogate pair counts as two units.
    EXPECT_GE(SpaceVisualTheme::stableIndex(QString(100000, u'z')), 0);
    // The pair D83D DE00 gives 55357 * 31 + 56832 = 1772899, hence index 1.
    EXPECT_EQ(SpaceVisualTheme::stableIndex(u"\U0001F600"),
              int(((0xD83Du * 31u + 0xDE00u) & 0x7FFFFFFFu) % 6u));

    // With true, each icon channel moves 45 % of the way to its target: red goes from 100 to 100 +
    // 0.45 * 143 = 164.35, rounded to 164.
    const SpaceVisualTheme t = SpaceVisualTheme::at(0);
    EXPECT_EQ(t.iconFor(false), QColor(0x64, 0x74, 0x8B));
    EXPECT_EQ(t.fillFor(false), QColor(0xE2, 0xE8, 0xF0));
    // 45 % towards F3F4F6; 28 % over 1A1D24.
    EXPECT_EQ(t.iconFor(true),
              QColor(qRound(0x64 + 0.45 * (0xF3 - 0x64)), qRound(0x74 + 0.45 * (0xF4 - 0x74)),
                     qRound(0x8B + 0.45 * (0xF6 - 0x8B))));
    // Red is 28 + 18.72 = 46.72, rounded to 47. Rounding happens once, after the sum; rounding
    // each part first could shift a channel by one.
    EXPECT_EQ(t.fillFor(true), QColor(qRound(0.28 * 0x64 + 0.72 * 0x1A), qRound(0.28 * 0x74 + 0.72 * 0x1D),
                                      qRound(0.28 * 0x8B + 0.72 * 0x24)));
}

}  // namespace
}  // namespace tovik::space
