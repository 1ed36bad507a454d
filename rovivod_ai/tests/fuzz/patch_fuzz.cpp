// Fuzzes the unified-diff parser of apply_patch through the tool's refusal, with no folder granted:
// any text ends in a refusal or none, never in a crash, and nothing is written.
#include "rovivod_ai/src/domain/tools/file/apply_patch_tool.h"

#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>

using namespace tovik::rovivod_ai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const ApplyPatchTool tool;
    tovik::Json arguments = tovik::Json::object();
    arguments["patch"] = tovik::json::toStdString(tovik::json::toQString(text));
    tool.refusal(arguments);
    return 0;
}
