/*
 * Checks a table of addresses against the verdict each must get: allow, refuse or appCallback. An
 * unlisted custom scheme such as myapp becomes a callback, while mailto and tovik-preview are
 * refused.
 */
#include "kiv_webview/src/navigation_policy.h"

#include <gtest/gtest.h>

using namespace tovik::kiv_webview;

TEST(NavigationPolicyTest, EveryRoadMeetsOneAllowlist) {
    struct Case {
        const char* url;
        NavigationVerdict verdict;
    };
    const Case cases[] = {
        {"https://a.test/x", NavigationVerdict::allow},
        {"HTTP://a.test/", NavigationVerdict::allow},
        {"  \x01http://a.test/ ", NavigationVerdict::allow},
        {"data:text/html,hi", NavigationVerdict::allow},
        {"blob:https://a.test/1", NavigationVerdict::allow},
        {"about:blank", NavigationVerdict::allow},
        {"about:blank#x", NavigationVerdict::allow},
        {"about:srcdoc", NavigationVerdict::allow},
        {"about:config", NavigationVerdict::refuse},
        {"javascript:alert(1)", NavigationVerdict::refuse},
        {"java\tscript:alert(1)", NavigationVerdict::refuse},
        {" j\na\rvascript:alert(1)", NavigationVerdict::refuse},
        {"\x10javascript:alert(1)", NavigationVerdict::refuse},
        {"file:///etc/passwd", NavigationVerdict::refuse},
        {"FILE:///etc/passwd", NavigationVerdict::refuse},
        {"view-source:https://a.test/", NavigationVerdict::refuse},
        {"chrome://settings", NavigationVerdict::refuse},
        {"mailto:a@b.test", NavigationVerdict::refuse},
        {"tovik-preview://page/", NavigationVerdict::refuse},
        {"myapp://merge?status=success", NavigationVerdict::appCallback},
        {"MyApp://auth", NavigationVerdict::appCallback},
        {"my\tapp://auth", NavigationVerdict::appCallback},
        {"", NavigationVerdict::refuse},
        {":nothing", NavigationVerdict::refuse},
        {"ht tp://a.test", NavigationVerdict::refuse},
        {"relative/path", NavigationVerdict::refuse},
    };
    // fromLatin1 turns each byte into one character, so the control characters reach the verdict
    // unchanged.
    for (const auto& c : cases) EXPECT_EQ(navigationVerdict(QString::fromLatin1(c.url)), c.verdict) << c.url;
}
