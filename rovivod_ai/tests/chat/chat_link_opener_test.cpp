// What a tapped link in a reply does: web pages go to the browser, mailto to the system, other
// schemes nowhere, and a label that hides its destination asks first.
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"

#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

namespace {

struct OpenerTest : ::testing::Test {
    ChatLinkHandlers saved = chatLinkHandlers();
    QList<QUrl> opened;
    QList<QUrl> asked;
    bool answer = true;
    QWidget context;

    void SetUp() override {
        chatLinkHandlers().openWebPage = [this](const QUrl& u) { opened << u; };
        chatLinkHandlers().confirmDestination = [this](QWidget*, const QUrl& u) {
            asked << u;
            return answer;
        };
    }
    void TearDown() override { chatLinkHandlers() = saved; }
    void tap(const QString& link, const QString& label = QString()) {
        tovik::test::runSync(openMessageLink(&context, link, label, {}));
    }
};

TEST_F(OpenerTest, WebPagesOpenAndOtherSchemesDoNot) {
    tap(u"https://ex.example/docs"_s, u"https://ex.example/docs"_s);
    tap(u"ex.example/guide"_s);
    tap(u"myapp://auth?token=abc"_s, u"Sign in"_s);
    tap(u"file:///etc/passwd"_s);
    tap(u"javascript:alert(1)"_s);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(u"https://ex.example/docs"_s), QUrl(u"https://ex.example/guide"_s)}));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(OpenerTest, ALabelThatHidesItsDestinationAsksFirst) {
    answer = false;
    tap(u"https://evil.example/login"_s, u"bank.example"_s);
    EXPECT_EQ(asked, QList<QUrl>{QUrl(u"https://evil.example/login"_s)});
    EXPECT_TRUE(opened.isEmpty());
    answer = true;
    tap(u"https://evil.example/login"_s, u"bank.example"_s);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://evil.example/login"_s)});
}

}  // namespace
