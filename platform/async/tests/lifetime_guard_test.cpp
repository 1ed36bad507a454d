/*
 * Pins down when a token stops reporting alive: once its guard is destroyed or explicitly ended,
 * whichever token of that guard is asked.
 */
#include "platform/async/lifetime_guard.h"

#include <gtest/gtest.h>

#include <optional>

namespace tovik {
namespace {

TEST(LifetimeGuard, TokensFollowTheGuardThatMadeThem) {
    // Held in an optional so the guard can be destroyed mid-test while its tokens stay in scope to
    // be queried.
    std::optional<LifetimeGuard> guard(std::in_place);
    const LifetimeGuard::Token early = guard->token();
    const LifetimeGuard::Token copy = early;
    EXPECT_TRUE(guard->alive());
    EXPECT_TRUE(early.alive());
    EXPECT_TRUE(static_cast<bool>(copy));

    guard.reset();
    EXPECT_FALSE(early.alive());
    EXPECT_FALSE(static_cast<bool>(copy));
}

TEST(LifetimeGuard, EndKillsTokensTakenBeforeAndAfter) {
    LifetimeGuard guard;
    const LifetimeGuard::Token before = guard.token();
    LifetimeGuard other;
    const LifetimeGuard::Token unrelated = other.token();

    guard.end();
    EXPECT_FALSE(guard.alive());
    EXPECT_FALSE(before.alive());
    // Asking an ended guard for a token is allowed; the new one starts out dead.
    EXPECT_FALSE(guard.token().alive());
    EXPECT_TRUE(unrelated.alive());  // one guard's end leaves the others alone

    guard.end();  // a second end changes nothing
    EXPECT_FALSE(guard.alive());
}

TEST(LifetimeGuard, DefaultTokenIsNeverAlive) {
    EXPECT_FALSE(LifetimeGuard::Token().alive());
}

}  // namespace
}  // namespace tovik
