// The pure rules of the run road: the run's ledger of folder answers, the card texts, the paging
// cursor and the log line of a tool request.
#include "platform/json/json.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/reply_path_ledger.h"
#include "rovivod_ai/src/presentation/bloc/tool_approval_cards.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;
using D = PermissionDecision;
using A = FolderAccess;

TEST(ReplyPathLedgerTest, TheLongestCoveringFolderOfTheSameAccessDecides) {
    ReplyPathLedger ledger;
    // Answers are kept per access and folder. For /a/b/c both /a/b and /a match, and the longer
    // one gives allowOnce; /a/bc lies only under /a and gets never.
    ledger.remember({A::read, "/a/b"}, D::allowOnce);
    ledger.remember({A::read, "/a"}, D::never);
    ledger.remember({A::read, "/c"}, D::alwaysAllow);  // not kept
    ledger.remember({A::confirm, ""}, D::allowOnce);   // not kept
    ledger.remember({A::drives, ""}, D::never);
    ledger.remember({A::drives, ""}, D::allowOnce);
    struct Case {
        FolderApproval target;
        std::optional<D> expected;
    };
    const Case cases[] = {
        {{A::read, "/a/b/c"}, D::allowOnce},  // the longer folder wins
        {{A::read, "/a/x"}, D::never},
        {{A::read, "/a/bc"}, D::never},        // a prefix of the text is not a covering folder
        {{A::write, "/a/b/c"}, std::nullopt},  // another access
        {{A::read, "/c"}, std::nullopt},
        {{A::drives, ""}, D::allowOnce},  // the last drives answer
        {{A::confirm, ""}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ledger.decisionFor(c.target), c.expected) << c.target.path.toStdString();
    // Six answers went in and two were not kept. The second drives answer is added beside the
    // first and does not replace it, so four entries remain.
    EXPECT_EQ(ledger.entries().size(), 4);

    ReplyPathLedger same;
    same.remember({A::read, "/a"}, D::never);
    // The trailing slash does not count towards the length: "/a/" ties with "/a", and the tie goes
    // to the later answer.
    same.remember({A::read, "/a/"}, D::allowOnce);
    EXPECT_EQ(same.decisionFor({A::read, "/a/z"}), D::allowOnce) << "on equal length the later record wins";
}

TEST(ToolApprovalCardsTest, TitlesCodesAndCardTexts) {
    // The query is trimmed and names the folder. Without one, a relative path gives its first
    // part, with both slash kinds as separators, so "Projects\tovik/src" yields Projects. An
    // absolute path or a value that is not a string falls back to the general question.
    EXPECT_EQ(cards::choiceTitle(Json{{"query", " reports "}}), "Which reports folder?");
    EXPECT_EQ(cards::choiceTitle(Json{{"path", "Projects\\tovik/src"}}), "Which Projects folder?");
    EXPECT_EQ(cards::choiceTitle(Json{{"path", "/home/u"}}), "Which folder?");
    EXPECT_EQ(cards::choiceTitle(Json{{"path", 3}}), "Which folder?");
    EXPECT_EQ(cards::optionCode(0), "A");
    EXPECT_EQ(cards::optionCode(25), "Z");
    // Letters cover the indexes 0 to 25; after that the code is the one-based position, so index
    // 26 gives "27" and not "AA".
    EXPECT_EQ(cards::optionCode(26), "27");

    struct Case {
        QString tool;
        Json args;
        FolderApproval target;
        std::optional<cards::Confirmation> confirmation;
        QString title, category, action;
    };
    // A confirmation, when given, supplies the title and the action text, and its category too
    // unless that is empty. Otherwise the texts come from the access, the tool and its arguments:
    // search_files names its pattern, but "*" matches everything and gets the general reading
    // text.
    const Case cases[] = {
        {"list_directory",
         Json::object(),
         {A::read, "/w/docs"},
         std::nullopt,
         "Allow access to docs",
         "Folder access",
         "ls -1p \"/w/docs\""},
        {"list_drives",
         Json::object(),
         {A::drives, ""},
         std::nullopt,
         "See drives on this computer",
         "Drives",
         "This shows drive letters only."},
        {"write_file",
         Json::object(),
         {A::write, "/w/out"},
         std::nullopt,
         "Change files in out",
         "Folder write",
         "The agent can create, change, and move files in this folder."},
        {"search_files",
         Json{{"query", "*.pdf"}},
         {A::read, "/w"},
         std::nullopt,
         "Search files in w",
         "Folder access",
         "Search files matching \"*.pdf\""},
        {"search_files",
         Json{{"query", "*"}},
         {A::read, "/w"},
         std::nullopt,
         "Search files in w",
         "Folder access",
         "Read files in this folder."},
        {"trash_file",
         Json::object(),
         {A::write, "/w/old"},
         cards::Confirmation{"Move to Trash?", "old.txt", "Trash"},
         "Move to Trash?",
         "Trash",
         "old.txt"},
        // A command is labelled a command (it read "Trash" before), a confirmed call without a
        // category of its own "Confirmation".
        {"run_command",
         Json::object(),
         {A::write, "/w"},
         cards::Confirmation{"Run Command", "ls \"-la\"", "Command"},
         "Run Command",
         "Command",
         "ls \"-la\""},
        {"request_user_confirmation",
         Json::object(),
         {A::confirm, ""},
         cards::Confirmation{"Run?", "ls", ""},
         "Run?",
         "Confirmation",
         "ls"},
    };
    for (const Case& c : cases) {
        const auto card = cards::permissionCard("m1", c.tool, c.args, c.target, c.confirmation);
        EXPECT_EQ(card.title, c.title) << c.tool.toStdString();
        EXPECT_EQ(card.category, c.category) << c.tool.toStdString();
        EXPECT_EQ(card.actionDescription, c.action) << c.tool.toStdString();
        // Only read and write targets name a folder. Drives and confirm cards must carry no path
        // at all, which differs from an empty path.
        const bool folder = c.target.access == A::read || c.target.access == A::write;
        EXPECT_EQ(card.targetPath, folder ? std::optional<QString>(c.target.path) : std::nullopt);
        EXPECT_FALSE(card.notice) << c.tool.toStdString();
    }
    // A folder whose name only looks like a plain one says so.
    const auto lookAlike = cards::permissionCard("m1", "read_file", Json::object(),
                                                 {A::read, QString::fromUtf8("/home/u/Downl\xD0\xBE"
                                                                             "ads")},
                                                 std::nullopt);
    // The card keeps the path exactly as given, with the Cyrillic letter U+043E in place of the
    // Latin o, so it still names the real folder. The notice spells out the code point, because
    // the two letters look the same on screen.
    EXPECT_EQ(lookAlike.targetPath, QString::fromUtf8("/home/u/Downl\xD0\xBE"
                                                      "ads"));
    ASSERT_TRUE(lookAlike.notice);
    EXPECT_TRUE(lookAlike.notice->contains("U+043E"));
}

// The cursor picks the earliest moment, not the smallest text. In the first list m2 at 10:00+02:00
// is 08:00 UTC and so comes before m1 at 09:00 UTC, although its text sorts later. The two 2025
// and January entries are older still, but their user_ and temp_ ids are local.
TEST(ConversationRulesTest, TheOlderMessagesCursorIsTheOldestServerMessage) {
    const auto msg = [](QString id, std::optional<QString> at) {
        ChatMessage m;
        m.id = id;
        m.createdAt = at;
        return m;
    };
    using conversation::olderMessagesCursor;
    // Local ids never page, an absent or unreadable time sorts last, parsed times compare as times.
    EXPECT_EQ(olderMessagesCursor({msg("user_1", "2026-01-01T00:00:00Z"), msg("m3", std::nullopt),
                                   msg("m2", "2026-03-01T10:00:00+02:00"), msg("m1", "2026-03-01T09:00:00Z"),
                                   msg("temp_1", "2025-01-01T00:00:00Z"), msg("m4", "not a time")}),
              QString("m2"));
    // With no readable time to compare, a server message is still chosen, here the first in the
    // list.
    EXPECT_EQ(olderMessagesCursor({msg("m3", std::nullopt), msg("m9", "garbage")}), QString("m3"));
    // Ids starting with active_run_ or agent_thinking_ are local too, so no server message remains
    // and there is no cursor.
    EXPECT_EQ(olderMessagesCursor({msg("active_run_r", std::nullopt), msg("agent_thinking_1", std::nullopt)}),
              std::nullopt);
}

TEST(ToolApprovalCardsTest, TheLogLineNamesToolCallAndPathOnly) {
    const AgentChatToolRequested clipboard{
        "c7", "set_clipboard_text",
        std::make_shared<const Json>(Json{{"text", "hunter2"}, {"path", "/w/a.txt"}, {"query", "secret q"}})};
    // The whole line is compared, so any argument added to the log would fail here. The clipboard
    // text and the query must stay out of it, as they can hold private content; of the arguments
    // only the path is written.
    const QString line = cards::toolRequestLogLine(clipboard);
    EXPECT_EQ(line, "[RovivodAiBloc] tool_request name=set_clipboard_text callId=c7 path=/w/a.txt");
    const AgentChatToolRequested command{"c8", "run_command",
                                         std::make_shared<const Json>(Json{{"command", "rm -rf x"}})};
    // A call without a path logs path=null, and the command's text does not appear.
    EXPECT_EQ(cards::toolRequestLogLine(command),
              "[RovivodAiBloc] tool_request name=run_command callId=c8 path=null");
}
