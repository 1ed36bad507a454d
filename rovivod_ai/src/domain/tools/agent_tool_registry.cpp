/*
 * Keeps tools in a vector of name and tool pairs and searches it from the front, so names() lists
 * them in the order in which their names were first registered.
 */
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"

namespace tovik::rovivod_ai {

void AgentToolRegistry::registerTool(std::shared_ptr<AgentTool> tool) {
    if (!tool) return;
    const QString name = tool->name();
    for (auto& entry : _tools) {
        // Replacing in place keeps the name's position and keeps the name unique, which lookup
        // relies on when it stops at the first match.
        if (entry.first == name) {
            entry.second = std::move(tool);
            return;
        }
    }
    _tools.emplace_back(name, std::move(tool));
}

std::shared_ptr<AgentTool> AgentToolRegistry::lookup(const QString& name) const {
    for (const auto& entry : _tools)
        if (entry.first == name) return entry.second;
    return nullptr;
}

QStringList AgentToolRegistry::names() const {
    QStringList out;
    out.reserve(qsizetype(_tools.size()));
    for (const auto& entry : _tools) out.append(entry.first);
    return out;
}

}  // namespace tovik::rovivod_ai
