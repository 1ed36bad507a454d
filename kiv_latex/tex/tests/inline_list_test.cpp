#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "kiv_latex/tex/node_tree.h"

using tovik::latex::InlineList;
using tovik::latex::Key;
using tovik::latex::Prop;
using tovik::latex::PropList;
using tovik::latex::PropValue;

// Moved by its bytes, as Qt's values are: the lists below then take the byte-copy path with
// elements that own memory, where a lost or doubled element shows.
template <>
struct tovik::latex::IsRelocatable<std::pair<QString, PropValue>> : std::true_type {};

namespace {

// The list's contents as a vector, to compare with what std::vector holds after the same steps.
template <typename L>
std::vector<typename L::value_type> contents(const L& l) {
    return std::vector<typename L::value_type>(l.begin(), l.end());
}

QString text(int i) {
    return QStringLiteral("value %1").arg(i);  // allocated, so a lost or doubled string shows
}

}  // namespace

// Every way a list fills, moves and copies, on both sides of its inline capacity, against the
// same steps on std::vector.
TEST(InlineList, BehavesAsAVectorOnBothSidesOfItsCapacity) {
    for (int n : {0, 1, 3, 4, 5, 9, 40}) {
        SCOPED_TRACE(n);
        InlineList<std::pair<QString, PropValue>, 4> list;
        std::vector<std::pair<QString, PropValue>> expected;
        for (int i = 0; i < n; ++i) {
            list.emplace_back(text(i), PropValue(text(-i)));
            expected.emplace_back(text(i), PropValue(text(-i)));
        }
        EXPECT_EQ(list.size(), size_t(n));
        EXPECT_EQ(contents(list), expected);

        const auto copy = list;  // a copy is independent of its source
        EXPECT_EQ(contents(copy), expected);
        auto moved = std::move(list);
        EXPECT_EQ(contents(moved), expected);
        EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): moved-from lists are empty
        list = moved;
        list.push_back({QStringLiteral("extra"), true});
        EXPECT_EQ(contents(moved), expected);
        EXPECT_EQ(list.size(), size_t(n) + 1);
        EXPECT_EQ(list.back().first, u"extra");

        moved = std::move(list);
        expected.emplace_back(QStringLiteral("extra"), true);
        EXPECT_EQ(contents(moved), expected);
        moved.clear();
        EXPECT_TRUE(moved.empty());
        moved.emplace_back(text(7), PropValue(qint64(7)));
        EXPECT_EQ(moved.front().first, text(7));

        // Room made at once and filled in place, from inside the inline room and past it.
        auto* room = moved.extendUninitialized(size_t(n));
        std::vector<std::pair<QString, PropValue>> extended{moved.front()};
        for (int i = 0; i < n; ++i) {
            new (room + i) std::pair<QString, PropValue>(text(100 + i), PropValue(text(i)));
            extended.emplace_back(text(100 + i), PropValue(text(i)));
        }
        EXPECT_EQ(contents(moved), extended);
        // Taken off the end as a stack is, down to empty.
        while (!moved.empty()) {
            moved.pop_back();
            extended.pop_back();
            EXPECT_EQ(contents(moved), extended);
        }
    }
}

// A value whose moved-from and destroyed states show, so that reading one is seen.
struct Marked {
    int value = 0;
    explicit Marked(int v) : value(v) {}
    Marked(const Marked& o) : value(o.value) {}
    Marked(Marked&& o) noexcept : value(o.value) { o.value = -1; }
    Marked& operator=(const Marked&) = default;
    ~Marked() { value = -2; }
    friend bool operator==(const Marked& a, const Marked& b) { return a.value == b.value; }
};

// An element appended from the list itself survives the growth that moves the old elements.
TEST(InlineList, AppendingOwnElementWhileGrowing) {
    InlineList<Marked, 2> list{Marked(1), Marked(2)};
    list.push_back(list[0]);
    list.push_back(list[2]);
    list.emplace_back(list.back());
    EXPECT_EQ(contents(list), (std::vector<Marked>{Marked(1), Marked(2), Marked(1), Marked(1), Marked(1)}));
}

TEST(InlineList, TakesAVectorsElements) {
    std::vector<Prop> v{{Key::a, text(1)}, {Key::b, false}};
    const PropList l(std::move(v));
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(std::get<QString>(l[0].second), text(1));
    EXPECT_EQ(std::get<bool>(l[1].second), false);
}
