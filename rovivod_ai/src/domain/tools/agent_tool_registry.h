#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool.h"

#include <memory>
#include <vector>

namespace tovik::rovivod_ai {

// Tool name to tool, in registration order; a later registration of a name replaces the earlier one.
class AgentToolRegistry {
  public:
    // Stored under the name the tool answers now.
    void registerTool(std::shared_ptr<AgentTool> tool);
    // Exactly that name, case-sensitive; null when none.
    std::shared_ptr<AgentTool> lookup(const QString& name) const;
    QStringList names() const;
    qsizetype size() const { return qsizetype(_tools.size()); }

  private:
    std::vector<std::pair<QString, std::shared_ptr<AgentTool>>> _tools;
};

}  // namespace tovik::rovivod_ai
