// The walk's order over a small tree, a subtree, a leaf and an empty start.
#include "platform/tree/tree_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Node {
    char name;
    std::int32_t parent, firstChild, next;
};
struct Tree {
    std::vector<Node> nodes;
    const Node& node(std::int32_t id) const { return nodes[std::size_t(id)]; }
};

// a(b(d e) c)
const Tree kTree{{{'a', -1, 1, -1}, {'b', 0, 3, 2}, {'c', 0, -1, -1}, {'d', 1, -1, 4}, {'e', 1, -1, -1}}};

std::string walk(std::int32_t from) {
    std::string out;
    tovik::TreeWalker<Tree> w(kTree, from);
    for (auto e = w.next(); e != tovik::TreeWalker<Tree>::Event::done; e = w.next())
        out += e == tovik::TreeWalker<Tree>::Event::enter ? std::string(1, w.current().name) + "(" : ")";
    return out;
}

TEST(TreeWalker, EntersAndExitsInDocumentOrder) {
    EXPECT_EQ(walk(0), "a(b(d()e())c())");
    EXPECT_EQ(walk(1), "b(d()e())");  // a subtree stops at its own exit, not at its sibling
    EXPECT_EQ(walk(4), "e()");
    EXPECT_EQ(walk(-1), "");
}

}  // namespace
