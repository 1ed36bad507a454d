#pragma once
// Scripted scenarios as JSON, for the executable's --scenario and for tests that prefer data:
//
// {
//   "timeScale": 1.0,
//   "routes": [
//     {"method": "GET", "path": "/items/:id", "response": {"status": 200, "json": {"id": 1}}},
//     {"method": "GET", "path": "/search",
//      "responses": [                       // one per call, in order; then "response" if given
//        {"stream": {"framing": "chunked",  // "chunked" | "close" | "length" (+ "contentLength")
//                    "steps": [{"event": "status", "data": {"step": 1}, "id": "1"},
//                              {"delayMs": 200}, {"data": "no name"}, {"comment": "ping"},
//                              {"raw": "data: cut"}, {"trickle": "abc", "intervalMs": 10},
//                              {"fill": 1000000, "pattern": "xy"}, {"gate": "g"}, {"cutOff": true},
//                              {"gate": "g2", "unless": "stop", "instead": [{"event": "stopped", "data": {}}]}]}},
//        {"status": 500, "json": {"message": "busy"}, "headers": {"Retry-After": "1"}}]}
//   ]
// }
//
// A response has "status" (200), "headers", "delayMs", "close", and one body: "json" (any value),
// "text", "body" with "contentType", or "stream" (content type "text/event-stream" unless given).
#include "testing/backend/backend.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace tovik::backend {

// Registers the scenario's routes on `backend`; on a malformed scenario nothing is registered
// and `error` says what is wrong.
bool loadScenario(Backend& backend, const Json& scenario, QString* error);
bool loadScenarioFile(Backend& backend, const QString& path, QString* error);

// One "stream" object of the format above. `extra` may take a step the format does not know and
// answer true (the agent service's steps that play back a tool's result); any other is an error.
using StreamStepHook = std::function<bool(const Json& step, StreamScript& script)>;
StreamScript streamFromJson(const Json& spec, const StreamStepHook& extra = {});  // throws std::runtime_error

// One response object of the format above.
BackendResponse responseFromJson(const Json& spec);  // throws std::runtime_error

}  // namespace tovik::backend
