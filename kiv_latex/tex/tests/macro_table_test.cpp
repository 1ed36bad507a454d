#include <gtest/gtest.h>

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/macro_table.h"

using namespace tovik::latex;

namespace {
Macro text(const char* s) {
    return Macro::parse(QString::fromUtf8(s));
}
QString source(const Macro& m) {
    return m.isValid() && m.source() ? *m.source() : QString("<none>");
}
}  // namespace

TEST(MacroTable, LayersAndUndefining) {
    auto ext = std::make_shared<MacroMap>();
    ext->set("\\a", text("ext"));
    auto fall = std::make_shared<MacroMap>();
    fall->set("\\a", text("fall"));
    fall->set("\\b", text("fall"));
    auto base = std::make_shared<MacroMap>();
    base->set("\\a", text("base"));
    base->set("\\b", text("base"));
    base->set("\\c", text("base"));
    MacroTable t(base);
    t.setExtensions(ext);
    t.setFallbacks(fall);
    EXPECT_EQ(source(t["\\a"]), "ext");
    EXPECT_EQ(source(t["\\b"]), "base");
    t.set("\\c", Macro());
    EXPECT_FALSE(t["\\c"].isValid());
    EXPECT_FALSE(t.hasOwn("\\c"));

    MacroTable fresh(builtinMacros());
    EXPECT_TRUE(fresh["\\def"].isValid());
    fresh.set("\\def", Macro());
    EXPECT_FALSE(fresh["\\def"].isValid());
}

TEST(MacroTable, GroupingOfDefinitions) {
    MacroTable t(builtinMacros());
    t.set("\\x", text("outer"));
    t.beginGroup();
    t.set("\\x", text("inner"));
    t.set("\\x", text("inner2"));
    EXPECT_EQ(source(t["\\x"]), "inner2");
    t.endGroup();
    EXPECT_EQ(source(t["\\x"]), "outer");

    t.beginGroup();
    t.beginGroup();
    t.set("\\g", text("global"), true);
    t.set("\\new", text("local"));
    t.endGroup();
    EXPECT_FALSE(t["\\new"].isValid());
    EXPECT_FALSE(t.definedNames().contains("\\new"));
    t.set("\\g", text("local after global"));
    t.endGroup();
    EXPECT_EQ(source(t["\\g"]), "global");
    // A group that saves nothing, inside one that does, restores nothing when it closes.
    t.beginGroup();
    t.set("\\x", text("inner"));
    t.beginGroup();
    t.beginGroup();
    EXPECT_EQ(t.depth(), 3);
    t.endGroup();
    t.endGroup();
    EXPECT_EQ(source(t["\\x"]), "inner");
    t.endGroup();
    EXPECT_EQ(source(t["\\x"]), "outer");
    // Closing more groups than were opened changes nothing.
    t.endGroup();
    t.endGroup();
    EXPECT_EQ(source(t["\\x"]), "outer");

    // A built-in redefined locally comes back as an explicit user entry.
    t.beginGroup();
    t.set("\\def", text("mine"));
    t.endGroup();
    EXPECT_TRUE(t.hasUserDefinition("\\def"));
    EXPECT_TRUE(t["\\def"].isFunction());
}

TEST(MacroTable, GroupSavingManyNames) {
    // Past a few saved names a group indexes them: each must still be saved once, restored, and
    // overwritten by a global definition, on either side of that bound.
    MacroTable t(builtinMacros());
    const int n = 20;
    auto name = [](int i) { return QString("\\m%1").arg(i); };
    for (int i = 0; i < n; ++i) t.set(name(i), text("outer"));
    t.beginGroup();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < n; ++i) t.set(name(i), text("inner"));
    t.set(name(3), text("global"), true);
    t.set(name(15), text("global"), true);
    t.endGroup();
    for (int i = 0; i < n; ++i) EXPECT_EQ(source(t[name(i)]), i == 3 || i == 15 ? "global" : "outer") << i;
    // The definitions past the scanned few are indexed too: kept in the order first made, and
    // gone, index and all, when the table is cleared for the next formula.
    const QStringList names = t.definedNames();
    ASSERT_EQ(names.size(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(names[i], name(i));
    t.clearDefinitions();
    EXPECT_TRUE(t.definedNames().isEmpty());
    for (int i = 0; i < 10; ++i) t.set(name(n - 1 - i), text("again"));
    EXPECT_EQ(source(t[name(n - 1)]), "again");
    EXPECT_EQ(source(t[name(n - 10)]), "again");
    EXPECT_FALSE(t[name(0)].isValid());
    EXPECT_FALSE(t.hasUserDefinition(name(3)));
}

TEST(MacroTable, GroupingOfState) {
    MacroTable t(builtinMacros());
    t.beginGroup();
    t.setState("n", qint64(1));
    t.setState("g", qint64(2), true);
    t.endGroup();
    EXPECT_FALSE(t.hasState("n"));
    EXPECT_EQ(std::get<qint64>(t.state("g")), 2);

    // A few values are found by a scan, more by an index: a value set in a group goes at its end,
    // and a kind-and-name key is found by its parts either way.
    MacroTable many(builtinMacros());
    for (int i = 0; i < 12; ++i) {
        many.setState(u'v', QString("\\s%1").arg(i), qint64(i));
        EXPECT_NE(many.findState(u'v', "\\s0"), nullptr) << i;
        EXPECT_EQ(many.findState(u'b', "\\s0"), nullptr) << i;
    }
    many.beginGroup();
    many.setState(u'v', "\\s3", qint64(30));
    many.setState(u'v', "\\new", qint64(1));
    many.setState(u'v', "\\newer", qint64(2));
    EXPECT_EQ(std::get<qint64>(*many.findState(u'v', "\\new")), 1);
    many.endGroup();
    EXPECT_EQ(std::get<qint64>(*many.findState(u'v', "\\s3")), 3);
    EXPECT_EQ(many.findState(u'v', "\\new"), nullptr);
    EXPECT_EQ(many.findState(u'v', "\\newer"), nullptr);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::get<qint64>(*many.findState(u'v', QString("\\s%1").arg(i))), i);
    EXPECT_EQ(std::get<qint64>(many.state("v\\s11")), 11);
    many.clearDefinitions();
    EXPECT_FALSE(many.hasAnyState());
    EXPECT_EQ(many.findState(u'v', "\\s11"), nullptr);
}

TEST(MacroTable, HighestParameter) {
    EXPECT_EQ(Macro::highestParameter(u"#1 and #3"), 3);
    EXPECT_EQ(Macro::highestParameter(u"none"), 0);
    EXPECT_EQ(Macro::highestParameter(u"#0 ##"), 0);
    EXPECT_EQ(Macro::highestParameter(u"##1"), 1);
}

TEST(MacroTable, MergedCacheHoldsSixteenAndEmpties) {
    // Unregistered extension maps are looked up layer by layer and add nothing.
    const int before = MacroTable::mergedCacheSize();
    auto loose = std::make_shared<MacroMap>();
    loose->set("\\z", text("loose"));
    MacroTable t(builtinMacros());
    t.setExtensions(loose);
    EXPECT_EQ(source(t["\\z"]), "loose");
    EXPECT_EQ(MacroTable::mergedCacheSize(), before);

    std::vector<MacroMapPtr> maps;
    for (int i = 0; i < 17; ++i) {
        auto m = std::make_shared<MacroMap>();
        m->set("\\z", text("fixed"));
        maps.push_back(fixedMacros(m));
        MacroTable table(builtinMacros());
        table.setExtensions(maps.back());
        EXPECT_EQ(source(table["\\z"]), "fixed");
        EXPECT_TRUE(table["\\def"].isValid());
    }
    EXPECT_LE(MacroTable::mergedCacheSize(), 16);
    EXPECT_GE(MacroTable::mergedCacheSize(), 1);
}

TEST(MacroTable, LexedNamesAnsweredPerLayers) {
    // A lexed name is answered by its id in the merged layers: each table must still see its own
    // layers, its own definitions over them, and the same answer as for the name spelled anew.
    const Token z = Lexer("\\z").next();
    ASSERT_GE(Lexer::nameId(z.text), 0);
    EXPECT_EQ(Lexer::nameId(QString("\\z")), -1);
    std::vector<MacroTable> tables;
    for (const char* body : {"one", "two"}) {
        auto m = std::make_shared<MacroMap>();
        m->set("\\z", text(body));
        tables.emplace_back(builtinMacros());
        tables.back().setExtensions(fixedMacros(m));
    }
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(source(tables[0][z.text]), "one");
        EXPECT_EQ(source(tables[1][z.text]), "two");
        EXPECT_EQ(source(tables[1][QString("\\z")]), "two");
    }
    tables[0].set("\\z", text("mine"));
    EXPECT_EQ(source(tables[0][z.text]), "mine");
    EXPECT_FALSE(MacroTable(builtinMacros())[z.text].isValid());
}
