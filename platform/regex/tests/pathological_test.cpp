// Patterns built to hurt a reader: each case a generated pattern and a verdict on the shape of what
// the front end makes of it. A hang or a stack overflow fails through the test's TIMEOUT or a crash.
#include "platform/regex/limits.h"
#include "platform/regex/pattern_tree.h"
#include "platform/regex/regex.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tovik::regex;

namespace {

QString repeat(const QString& s, int n) {
    return s.repeated(n);
}

// Counts nodes by walking them, so the walk itself is under test too.
int walked(const PatternTree& t) {
    int n = 0;
    PatternWalker w(t, t.root());
    for (auto e = w.next(); e != PatternWalker::Event::done; e = w.next())
        if (e == PatternWalker::Event::enter) ++n;
    return n;
}

bool isDepthError(const PatternTree& t) {
    return !t.isValid() && t.errorString().contains(QStringLiteral("too deeply nested"));
}

struct Case {
    const char* name;
    std::function<QString()> pattern;
    std::function<bool(const PatternTree&)> verdict;
};

TEST(RegexPathological, PatternFrontEnd) {
    const Case cases[] = {
        {"deep groups",
         [] { return repeat(QStringLiteral("("), 100000) + repeat(QStringLiteral(")"), 100000); },
         isDepthError},
        {"deep lookaheads", [] { return repeat(QStringLiteral("(?="), 100000); }, isDepthError},
        {"unclosed groups", [] { return repeat(QStringLiteral("(a"), 200); },
         [](const PatternTree& t) {
             return t.errorString() == u"Unterminated group" && t.errorOffset() == 398;
         }},
        {"long literal", [] { return repeat(QStringLiteral("a"), 300000); },
         [](const PatternTree& t) { return t.isValid() && walked(t) == 300002; }},
        {"many branches", [] { return repeat(QStringLiteral("a|"), 100000); },
         [](const PatternTree& t) { return t.isValid() && walked(t) == 1 + 100001 + 100000; }},
        {"many repeated groups", [] { return repeat(QStringLiteral("(?:(a)*b)+"), 20000); },
         [](const PatternTree& t) { return t.isValid() && t.captureCount() == 20000; }},
        {"nested repeats at the cap",
         [] {
             const int d = limits::kMaxGroupDepth;
             return repeat(QStringLiteral("("), d) + u'a' + repeat(QStringLiteral(")*"), d);
         },
         [](const PatternTree& t) {
             return t.isValid() && walked(t) == 1 + 1 + limits::kMaxGroupDepth * 4 + 1;
         }},
        {"unterminated class", [] { return QStringLiteral("[") + repeat(QStringLiteral("a-"), 100000); },
         [](const PatternTree& t) { return t.errorString() == u"Unterminated character class"; }},
        {"huge class", [] { return QStringLiteral("[") + repeat(QStringLiteral("a-z\\d"), 50000) + u']'; },
         [](const PatternTree& t) {
             return t.isValid() && t.node(t.node(t.node(t.root()).firstChild).firstChild)
                                           .as<CharacterClass>()
                                           .items.size() == 100000;
         }},
        {"many group names",
         [] {
             QString p;
             for (int i = 0; i < 3000; ++i) p += QStringLiteral("(?<n%1>x)").arg(i);
             return p + QStringLiteral("\\k<n2999>");
         },
         [](const PatternTree& t) { return t.isValid() && t.captureCount() == 3000; }},
    };
    for (const Case& c : cases) {
        const QString p = c.pattern();
        EXPECT_TRUE(c.verdict(parsePattern(p, false))) << c.name;
        EXPECT_TRUE(c.verdict(parsePattern(p, true))) << c.name << " (u)";
    }
}

// The translation walks the same trees: deep and long patterns end in a result, not in a crash.
TEST(RegexPathological, RegexOverTheTrees) {
    EXPECT_FALSE(
        tovik::Regex(repeat(QStringLiteral("("), 100000) + repeat(QStringLiteral(")"), 100000)).isValid());
    const tovik::Regex longAlternation(repeat(QStringLiteral("ab|"), 5000) + QStringLiteral("c"));
    EXPECT_TRUE(longAlternation.test(QStringLiteral("xxc"), 0));
}

}  // namespace
