/*
 * Drives sign-in challenges through a fake native side and checks what goes back to it as
 * httpAuthResponse calls. A challenge enters as an onHttpAuth event and is offered to the
 * presenter of its browser's controller, whose coroutine stays suspended until the test completes
 * the card. Each answer is a list of challenge id, whether credentials were given, user name and
 * password. Tests must wait for a card to be shown before they answer it, and those about delays
 * move time with the fake's advance.
 */
#include "kiv_webview/tests/fake_native.h"

#include "kiv_webview/src/limits.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::kiv_webview;
using namespace std::chrono_literals;
using tovik::kiv_webview::test::FakeNative;
using tovik::test::runSync;
using tovik::test::settle;
using tovik::test::spinUntil;

namespace {

// Two challenges for the same host differ only by id, so the answers have to be matched by it.
QVariantMap challenge(qint64 id, qint64 browser, const QString& host, bool proxy = false) {
    return QVariantMap{{"challengeId", id}, {"browserId", browser}, {"host", host},     {"isProxy", proxy},
                       {"port", 443},       {"realm", "r"},         {"scheme", "basic"}};
}

// A view's card: each shown request waits for the test to answer it.
struct Card {
    // Keeps every request in order: its size tells how many cards have opened, and its last entry
    // belongs to the completer in open.
    QList<HttpAuthRequest> shown;
    std::shared_ptr<Completer<std::optional<HttpAuthCredentials>>> open;
    bool detachNext = false;
    // Both callbacks capture this card by address, so it must stay in place for as long as the
    // controller may call them.
    void install(WebViewController& c) {
        c.httpAuthPresenter = [this](HttpAuthRequest r) -> QCoro::Task<std::optional<HttpAuthCredentials>> {
            shown.append(r);
            open = std::make_shared<Completer<std::optional<HttpAuthCredentials>>>();
            // This copy keeps the request's own completer alive across the wait, even if open is
            // later pointed at a newer one.
            auto mine = open;
            co_return co_await mine->future();
        };
        c.httpAuthDismisser = [this](const QString& url) {
            // The completed check comes before complete, so a card that was already answered is
            // not completed twice. False means no card was closed.
            if (!open || open->isCompleted() || shown.isEmpty() || !shown.last().isSupersededBy(url))
                return false;
            open->complete(std::nullopt);
            return true;
        };
    }
    // Needs a shown card, because open is null until the presenter has run.
    void answer(std::optional<HttpAuthCredentials> creds) { open->complete(std::move(creds)); }
};

class HttpAuthTest : public ::testing::Test {
  protected:
    void SetUp() override { fake.initialize(); }
    // Reading does not clear the recorded calls, so later reads include the earlier answers too.
    QList<QVariant> responses() {
        QList<QVariant> out;
        for (const auto& c : fake.callsOf("httpAuthResponse")) out << c.arguments;
        return out;
    }
    FakeNative fake;
};

}  // namespace

TEST(HttpAuthRequestTest, SupersedingAndLabels) {
    HttpAuthRequest r;
    r.host = "Example.TEST";
    struct Case {
        QString url;
        bool superseded;
    };
    // Hosts compare without regard to case, and an address without a scheme still counts as
    // another host. Empty, blank or unparsable addresses name no host and leave the challenge
    // standing.
    for (const auto& c : QList<Case>{{"other.test/path", true},
                                     {"https://EXAMPLE.test/a/b", false},
                                     {"", false},
                                     {"   ", false},
                                     {"http://[bad", false}}) {
        EXPECT_EQ(r.isSupersededBy(c.url), c.superseded) << c.url.toStdString();
    }
    HttpAuthRequest proxy = r;
    proxy.isProxy = true;
    EXPECT_FALSE(proxy.isSupersededBy("other.test"));

    HttpAuthRequest site;
    site.port = 8080;
    // Port 8080 is shown while 0 and 443 are left out, and an empty host is replaced by a general
    // name.
    EXPECT_EQ(site.targetLabel(), "This site:8080");
    proxy.host.clear();
    proxy.port = 0;
    EXPECT_EQ(proxy.targetLabel(), "The proxy");
    r.port = 443;
    EXPECT_EQ(r.targetLabel(), "Example.TEST");
    // The id must be a number, so the text "1" gives no request at all. A wrongly typed isProxy is
    // tolerated and read as false.
    EXPECT_FALSE(HttpAuthRequest::fromMap({{"challengeId", "1"}}));
    EXPECT_FALSE(HttpAuthRequest::fromMap({{"challengeId", 1}, {"isProxy", 1}})->isProxy);
}

TEST_F(HttpAuthTest, OneCardAtATimeCountsDownAndSendsWhatWasTyped) {
    auto c = fake.createdController();
    const qint64 id = *c->browserId();
    Card card;
    card.install(*c);
    fake.event("onHttpAuth", challenge(1, id, "a.test"));
    fake.event("onHttpAuth", challenge(2, id, "a.test"));
    ASSERT_TRUE(spinUntil([&] { return card.shown.size() == 1; }));
    EXPECT_EQ(c->pendingHttpAuthCount(), 2);
    EXPECT_EQ(c->pendingHttpAuth()->challengeId, 1);

    // An empty password still counts as credentials: the answer carries true with "ann" and "".
    card.answer(HttpAuthCredentials{"ann", ""});
    ASSERT_TRUE(spinUntil([&] { return card.shown.size() == 2; }));
    EXPECT_EQ(c->pendingHttpAuthCount(), 1);
    // The flag stays up while card 2 is open and falls once that card is refused.
    EXPECT_TRUE(c->httpAuthCredentialsSent());

    card.answer(std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return c->pendingHttpAuthCount() == 0; }));
    EXPECT_FALSE(c->pendingHttpAuth());
    EXPECT_FALSE(c->httpAuthCredentialsSent());
    EXPECT_EQ(responses(),
              (QList<QVariant>{QVariantList{1, true, "ann", ""}, QVariantList{2, false, "", ""}}));
}

TEST_F(HttpAuthTest, WithoutAViewTheChallengeIsRefusedAfterFiveSeconds) {
    auto c = fake.createdController();
    fake.event("onHttpAuth", challenge(1, *c->browserId(), "a.test"));
    fake.event("onHttpAuth", challenge(2, 999, "a.test"));  // no such browser
    // 4900 + 200 = 5100 ms crosses the five seconds once. Both refusals arrive by then, so the
    // waits overlap and do not follow one another.
    fake.advance(4900ms);
    EXPECT_TRUE(responses().isEmpty());
    fake.advance(200ms);
    ASSERT_TRUE(spinUntil([&] { return responses().size() == 2; }));
    EXPECT_EQ(responses(), (QList<QVariant>{QVariantList{1, false, "", ""}, QVariantList{2, false, "", ""}}));
    EXPECT_EQ(c->pendingHttpAuthCount(), 0);
}

TEST_F(HttpAuthTest, NavigationToAnotherHostRefusesTheCardButAProxyStays) {
    auto c = fake.createdController();
    const qint64 id = *c->browserId();
    Card card;
    card.install(*c);
    fake.event("onHttpAuth", challenge(1, id, "a.test"));
    fake.event("onHttpAuth", challenge(2, id, "a.test"));
    fake.event("onHttpAuth", challenge(3, id, "proxy.test", true));
    ASSERT_TRUE(spinUntil([&] { return card.shown.size() == 1; }));

    // Same host in capitals with a path: nothing happens.
    runSync(fake.manager.dismissHttpAuthForNavigation(id, "https://A.TEST/next"));
    EXPECT_TRUE(responses().isEmpty());

    // Another host: the queued one is refused at once, the shown card closes and is refused; the
    // proxy's card comes next.
    fake.event("urlChanged", QVariantMap{{"browserId", id}, {"url", "b.test/page"}});
    ASSERT_TRUE(spinUntil([&] { return card.shown.size() == 2; }));
    EXPECT_EQ(card.shown.last().challengeId, 3);
    // Challenge 1 comes second because its refusal waits for the presenter coroutine to resume
    // with the empty result.
    EXPECT_EQ(responses(), (QList<QVariant>{QVariantList{2, false, "", ""}, QVariantList{1, false, "", ""}}));
    EXPECT_EQ(c->pendingHttpAuthCount(), 1);

    // The open card is now the proxy's, which no page address supersedes, so there are still two
    // answers until the test gives the third.
    runSync(fake.manager.dismissHttpAuthForNavigation(id, "https://c.test/"));
    EXPECT_EQ(responses().size(), 2);
    card.answer(HttpAuthCredentials{"p", "q"});
    ASSERT_TRUE(spinUntil([&] { return c->pendingHttpAuthCount() == 0; }));
}

TEST_F(HttpAuthTest, ADetachedCardIsShownAgainByTheNextView) {
    auto c = fake.createdController();
    Card first;
    first.install(*c);
    fake.event("onHttpAuth", challenge(1, *c->browserId(), "a.test"));
    ASSERT_TRUE(spinUntil([&] { return first.shown.size() == 1; }));
    // The view goes away: it removes its callbacks and abandons the card.
    c->httpAuthPresenter = nullptr;
    // This error is not a refusal: the challenge is kept for the next presenter. The old presenter
    // is removed first, so the challenge cannot be offered to the leaving view again.
    first.open->completeError(std::make_exception_ptr(HttpAuthViewDetached()));
    // One second is well inside the five that a challenge may wait without a view.
    fake.advance(1000ms);
    EXPECT_TRUE(responses().isEmpty());
    Card second;
    second.install(*c);
    fake.advance(100ms);
    ASSERT_TRUE(spinUntil([&] { return second.shown.size() == 1; }));
    EXPECT_EQ(second.shown[0].challengeId, 1);
    second.answer(HttpAuthCredentials{"u", "p"});
    ASSERT_TRUE(spinUntil([&] { return responses().size() == 1; }));
    EXPECT_EQ(responses()[0], QVariant(QVariantList{1, true, "u", "p"}));
}

TEST_F(HttpAuthTest, AFloodIsRefusedAtOncePastTheBounds) {
    auto a = fake.createdController();
    auto b = fake.createdController();
    Card cardA, cardB;
    cardA.install(*a);
    cardB.install(*b);
    // Card A is never answered, so accepted challenges stay pending and the rest of the twenty
    // must already have been refused.
    for (int i = 1; i <= 20; ++i) fake.event("onHttpAuth", challenge(i, *a->browserId(), "a.test"));
    settle();
    // Past the per-browser bound each one is answered at once and not counted.
    EXPECT_EQ(a->pendingHttpAuthCount(), limits::kAuthPendingPerBrowser);
    EXPECT_EQ(responses().size(), 20 - limits::kAuthPendingPerBrowser);
    for (const auto& r : responses()) EXPECT_FALSE(r.toList().value(1).toBool());
    fake.calls.clear();
    // Another browser still gets its challenge queued.
    fake.event("onHttpAuth", challenge(100, *b->browserId(), "b.test"));
    // The bound is counted per browser, so a full queue for a takes nothing from b.
    EXPECT_EQ(b->pendingHttpAuthCount(), 1);
    EXPECT_TRUE(responses().isEmpty());
}
