/*
 * Checks how the registry stores tools by name and what a tool answers for the members it does not
 * override. Both tests use one small tool: its serial tells apart two tools of the same name, and
 * its fixed answers leave the rest to the base class.
 */
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"

#include <gtest/gtest.h>

using namespace tovik::rovivod_ai;
using tovik::Json;

namespace {

class NamedTool final : public AgentTool {
  public:
    NamedTool(QString name, int serial) : _name(std::move(name)), _serial(serial) {}
    QString name() const override { return _name; }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return true; }
    QCoro::Task<AgentToolResult> execute(ToolArguments) override {
        co_return AgentToolResult::ok(QString::number(_serial));
    }
    int serial() const { return _serial; }

  private:
    QString _name;
    int _serial;
};

}  // namespace

TEST(AgentToolRegistryTest, LaterRegistrationWinsInPlace) {
    AgentToolRegistry registry;
    registry.registerTool(std::make_shared<NamedTool>("a", 1));
    registry.registerTool(std::make_shared<NamedTool>("b", 2));
    registry.registerTool(std::make_shared<NamedTool>("a", 3));
    // Registering "a" again replaces the tool but keeps its place, so the order is a, b and not b,
    // a. Lookup is case-sensitive and gives null for an unknown name.
    EXPECT_EQ(registry.names(), (QStringList{"a", "b"}));
    EXPECT_EQ(std::static_pointer_cast<NamedTool>(registry.lookup("a"))->serial(), 3);
    EXPECT_EQ(registry.lookup("A"), nullptr);
    EXPECT_EQ(registry.lookup("c"), nullptr);
}

TEST(AgentToolContractTest, DefaultsOfTheContract) {
    NamedTool tool("capture_screen", 1);
    const Json args = {{"path", "/x"}, {"query", "Invoices"}};
    EXPECT_TRUE(tool.confirmThisCall(args));  // follows alwaysConfirm
    EXPECT_EQ(tool.deniedMessage(), "Permission denied by user.");
    EXPECT_TRUE(tool.folderChoices(args).isEmpty());
    EXPECT_FALSE(tool.refusal(args));
    EXPECT_TRUE(tool.approvalTargets(args).isEmpty());

    // The chosen folder replaces the path, and the plain word "Invoices" becomes "*". Queries with
    // a wildcard or a path separator, and blank ones, stay as they are.
    const Json chosen = tool.argumentsForChoice(args, "/data/Invoices");
    EXPECT_EQ(chosen, (Json{{"path", "/data/Invoices"}, {"query", "*"}}));
    EXPECT_EQ(args["path"], "/x");  // the given map is untouched
    for (const char* kept : {"*.pdf", "a/b", "a\\b", "   "}) {
        const Json q = {{"query", kept}};
        EXPECT_EQ(tool.argumentsForChoice(q, "/d")["query"], kept) << kept;
    }
}
