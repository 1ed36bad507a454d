// Boxes and items: combining, moving, decorating, and the deferred node id.
#include <gtest/gtest.h>

#include <thread>

#include "kiv_latex/layout/box.h"
#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;
using namespace tovik::latex::layout;

namespace {

RectItem rect(double x, std::optional<LatexColor> color = {}, ItemInfo info = {}) {
    RectItem r;
    r.x = x;
    r.width = 1;
    r.height = 1;
    r.color = color;
    r.info = std::move(info);
    return r;
}

}  // namespace

TEST(Box, HboxAndVboxMetrics) {
    EXPECT_EQ(Box::hbox({}).toString(), "Box(w: 0.000, h: 0.000, d: 0.000, 0 items)");
    const Box one(1, 2, 3, {rect(0)}, 0.5, 0.25);
    const Box same = Box::hbox({one});
    EXPECT_TRUE(same.sameItemsAs(one));
    EXPECT_EQ(same.accentShift(), 0.25);
    const Box two = Box::hbox({one, Box(2, -1, -1, {rect(0)}, 0.75, 0.5)});
    EXPECT_EQ(two.width(), 3);
    EXPECT_EQ(two.height(), 2);
    EXPECT_EQ(two.italicCorrection(), 0.75);
    EXPECT_EQ(two.accentShift(), 0);
    EXPECT_EQ(std::get<RectItem>(two.items()[1]).x, 1);  // moved by the first box's width

    const Box negative = Box::hbox({Box(1, -2, -3), Box(1, -1, -1)});
    EXPECT_EQ(negative.height(), 0);
    EXPECT_EQ(negative.depth(), 0);
    EXPECT_LT(Box(1, 1, 0).raise(2).depth(), 0);  // raise may leave a negative depth

    const Box v = Box::vbox({{Box(2, 1, 0.5, {rect(0)}), -1, 0.5}, {Box(1, 1, 1), 2, 0}}, 1.0);
    EXPECT_EQ(v.width(), 1);  // a given width wins even when smaller
    EXPECT_EQ(v.height(), 2);
    EXPECT_EQ(v.depth(), 3);
    EXPECT_EQ(std::get<RectItem>(v.items()[0]).x, 0.5);
    EXPECT_EQ(std::get<RectItem>(v.items()[0]).y, -1);
}

// An hbox of boxes given up is the same row as the copying hbox, and a box another box still holds
// keeps its own items where they were.
TEST(Box, HboxOfGivenUpBoxesMatchesTheCopyAndSparesSharedLists) {
    PathItem path;
    path.commands = {PathCommand::moveTo(0, 0), PathCommand::lineTo(1, 1)};
    const Box kept(1.5, 1, 0.5, {rect(0), rect(0.5)});
    const auto boxes = [&] {
        Box head(2, 1, 0, {rect(0), rect(1)});
        return std::vector<Box>{head, Box(1, 2, 1, {path}), kept, Box::empty(0.25),
                                Box(1, 0, 0, {rect(0)}, 0.5)};
    };
    const Box copied = Box::hbox(boxes());
    std::vector<Box> given = boxes();
    const Box moved = Box::hbox(std::move(given));
    EXPECT_EQ(moved.toString(), copied.toString());
    EXPECT_EQ(moved.italicCorrection(), copied.italicCorrection());
    ASSERT_EQ(moved.items().size(), copied.items().size());
    for (size_t i = 0; i < copied.items().size(); ++i) {
        if (const auto* r = std::get_if<RectItem>(&copied.items()[i])) {
            EXPECT_EQ(std::get<RectItem>(moved.items()[i]).x, r->x) << i;
        } else {
            EXPECT_EQ(std::get<PathItem>(moved.items()[i]).commands[1].x1,
                      std::get<PathItem>(copied.items()[i]).commands[1].x1);
        }
    }
    ASSERT_EQ(kept.items().size(), 2u);
    EXPECT_EQ(std::get<RectItem>(kept.items()[1]).x, 0.5);  // not moved by the row's offset
}

TEST(Box, DecorateColoursOnlyUncolouredItemsAndStacksClasses) {
    ImageItem image;
    const Box b(1, 1, 0, {rect(0, LatexColor{0xFF0000FF}), rect(1), image});
    const Box red = b.decorate(std::nullopt, LatexColor{0xFFFF0000});
    EXPECT_EQ(std::get<RectItem>(red.items()[0]).color->argb, 0xFF0000FFu);
    EXPECT_EQ(std::get<RectItem>(red.items()[1]).color->argb, 0xFFFF0000u);
    EXPECT_FALSE(std::get<ImageItem>(red.items()[2]).color.has_value());

    const Box classes = b.decorate(QString("first"), std::nullopt)
                            .decorate(QString("second"), std::nullopt, QString("https://a"));
    const ItemInfo& info = itemBase(classes.items()[1]).info;
    EXPECT_EQ(info.classes(), (QStringList{"first", "second"}));
    EXPECT_EQ(info.link(), QString("https://a"));
    EXPECT_EQ(itemBase(classes.decorate(std::nullopt, std::nullopt, QString("b")).items()[0]).info.link(),
              QString("b"));
    // Items that shared one info still share one after decorating.
    EXPECT_TRUE(itemBase(classes.items()[0]).info.sameAs(itemBase(classes.items()[1]).info));

    const Box islands = b.island(2).island(5);
    for (const DisplayItem& i : islands.items()) EXPECT_EQ(itemBase(i).info.island(), 5);
}

// A combined box makes its list when asked, once: a part placed twice, a box asked before and after
// it is placed, and the list of a box placed in two others all carry the infos made for it (the
// painter joins items by their info), at the offsets of every level, inner first.
TEST(Box, CombinedBoxesMakeTheirItemsOnceWithEveryOffset) {
    const ItemInfo shared = ItemInfo::forSpan({0, 1});
    const Box leaf(1, 1, 0, {rect(0, {}, shared), rect(0.5, {}, shared)});
    const Box marked = Box::hbox({Box::empty(0.25), leaf}).island(4).decorate(QString("c"), std::nullopt);
    const Box twice = Box::hbox({marked, marked.raise(0.5)});
    const Box outer = Box::vbox({{twice, 2, 0.125}, {marked, 0, 0}});  // dy, then dx
    const Items& items = outer.items();
    ASSERT_EQ(items.size(), 6u);
    const ItemInfo& info = itemBase(items[0]).info;
    EXPECT_EQ(info.island(), 4);
    EXPECT_EQ(info.classes(), QStringList{"c"});
    EXPECT_FALSE(info.sameAs(shared));
    // An island gives each item an info of its own; every placing of the box shares those.
    EXPECT_FALSE(itemBase(items[1]).info.sameAs(info));
    for (size_t i = 2; i < items.size(); ++i)
        EXPECT_TRUE(itemBase(items[i]).info.sameAs(itemBase(items[i % 2]).info)) << i;
    EXPECT_TRUE(itemBase(marked.items()[0]).info.sameAs(info));
    // A list another box still holds is copied, not taken.
    ASSERT_EQ(leaf.items().size(), 2u);
    EXPECT_EQ(std::get<RectItem>(leaf.items()[1]).x, 0.5);
    EXPECT_TRUE(itemBase(leaf.items()[1]).info.sameAs(shared));
    struct At {
        size_t item;
        double x, y;
    };
    for (const At& at : {At{0, 0.375, 2}, At{1, 0.875, 2}, At{2, 1.625, 1.5}, At{3, 2.125, 1.5},
                         At{4, 0.25, 0}, At{5, 0.75, 0}}) {
        EXPECT_EQ(std::get<RectItem>(items[at.item]).x, at.x) << at.item;
        EXPECT_EQ(std::get<RectItem>(items[at.item]).y, at.y) << at.item;
    }
    Items placed;
    marked.appendItemsAt(placed, 1, 0);
    marked.appendItemsAt(placed, 0, 0);
    EXPECT_TRUE(itemBase(placed[0]).info.sameAs(itemBase(placed[2]).info));
    EXPECT_EQ(std::get<RectItem>(placed[0]).x, 1.25);
    EXPECT_EQ(std::move(Box(outer)).flattened().items().size(), 6u);
    EXPECT_EQ(outer.toString(), "Box(w: 2.625, h: 1.000, d: 2.000, 6 items)");
}

TEST(Box, TranslateMovesEveryKind) {
    PathItem path;
    path.commands = {PathCommand::moveTo(0, 0), PathCommand::cubicTo(1, 1, 2, 2, 3, 3),
                     PathCommand::closePath()};
    path.source = GlyphSource{nullptr, 1, Affine{}};
    LineItem line;
    line.x2 = 1;
    const Box b(1, 1, 0, {path, line});
    Items moved;
    b.appendItemsAt(moved, 1, 2);
    const PathItem& p = std::get<PathItem>(moved[0]);
    EXPECT_EQ(p.commands[1].x1, 2);
    EXPECT_EQ(p.commands[1].y2, 4);
    EXPECT_EQ(p.commands[2].verb, PathVerb::ClosePath);
    EXPECT_EQ(p.source->transform, (Affine{1, 0, 0, 1, 1, 2}));
    const LineItem& l = std::get<LineItem>(moved[1]);
    EXPECT_EQ((std::array{l.x1, l.y1, l.x2, l.y2}), (std::array{1.0, 2.0, 2.0, 2.0}));
    // Q first, then P.
    const Affine scale{2, 0, 0, 2, 0, 0}, shift{1, 0, 0, 1, 5, 0};
    EXPECT_EQ(shift.times(scale).map(1, 1), (QPair<double, double>(7, 2)));
}

TEST(Box, NodeIdIsDeferredAndNoneOutsideTheTree) {
    auto result = std::make_shared<const ParseResult>(parseLatex("x"));
    const NodeId sym = result->tree().node(result->root()).childSlots[0].second;
    const ItemInfo info = ItemInfo::forNode(result, sym, {0, 1});
    EXPECT_EQ(info.nodeId(), QString("sym@0:1"));
    EXPECT_EQ(info.nodeId(), QString("sym@0:1"));
    EXPECT_FALSE(ItemInfo::forNode(result, 999, {0, 1}).nodeId().has_value());
    EXPECT_FALSE(ItemInfo::forSpan({0, 1}).nodeId().has_value());
}

TEST(Box, BoxesOutliveTheThreadThatMadeThemAndAreFreedOnAnother) {
    // Records of every kind and of sizes past the kept blocks' largest, made on a thread that ends.
    auto make = [] {
        std::vector<Box> boxes;
        for (int n = 1; n <= 24; ++n) {
            std::vector<Box> row;
            for (int k = 0; k < n; ++k) row.push_back(Box::single(1, 1, 0, rect(k)));
            boxes.push_back(Box::hbox(std::move(row)).island(n));
        }
        return boxes;
    };
    std::vector<Box> made;
    std::thread([&] { made = make(); }).join();
    auto check = [](const std::vector<Box>& boxes) {
        for (size_t n = 1; n <= boxes.size(); ++n) {
            const Items& items = boxes[n - 1].items();
            ASSERT_EQ(items.size(), n);
            EXPECT_EQ(std::get<RectItem>(items.back()).x, 2.0 * double(n - 1));
            EXPECT_EQ(itemBase(items.back()).info.island(), int(n));
        }
    };
    check(made);
    made.clear();  // their blocks join this thread's lists
    check(make());
    std::thread([given = make()]() mutable { given.clear(); }).join();  // freed where they were not made
    check(make());
}
