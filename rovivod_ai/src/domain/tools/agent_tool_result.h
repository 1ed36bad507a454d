#pragma once

#include "platform/json/json.h"

#include <QString>

namespace tovik::rovivod_ai {

// The outcome of one tool call: whether it did its work, one line for the model, and the structured
// result (an empty object on failure unless the tool says otherwise).
struct AgentToolResult {
    bool success = false;
    QString message;
    Json data = Json::object();

    static AgentToolResult ok(QString message, Json data = Json::object()) {
        return {true, std::move(message), std::move(data)};
    }
    static AgentToolResult failure(QString message) { return {false, std::move(message), Json::object()}; }

    friend bool operator==(const AgentToolResult&, const AgentToolResult&) = default;
};

}  // namespace tovik::rovivod_ai
