// The rule for opening a saved conversation: go on wide windows and from the search, else push.
#include "features/chat_history/public/open_answer_session.h"

#include <gtest/gtest.h>

namespace tovik::chat_history {
namespace {

TEST(OpenAnswerSession, GoesOnWideWindowsAndFromSearchElsePushes) {
    auto t =
        answerSessionTarget(QStringLiteral(" a b "), QStringLiteral(" Trip "), 599, QStringLiteral("/home"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->location, "/answer?chatId=a%20b");
    EXPECT_FALSE(t->go);
    EXPECT_EQ(t->prompt.chatId, "a b");
    EXPECT_EQ(t->prompt.query, "Trip");
    EXPECT_TRUE(answerSessionTarget("x", "", 600, "/home")->go);
    EXPECT_TRUE(answerSessionTarget("x", "", 300, "/history-search")->go);
    EXPECT_FALSE(answerSessionTarget("  ", "t", 900, "/home"));
}

}  // namespace
}  // namespace tovik::chat_history
