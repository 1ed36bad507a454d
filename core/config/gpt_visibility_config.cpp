/*
 * Turns the server's visibility object into one flag per switch and answers which assistants may
 * be shown. One table, indexed by the numeric value of GptSwitch, gives the constructor, the JSON
 * reader and the static lookups their keys and defaults. A second table leads from a tool id to
 * its switch, whose flag then decides visibility.
 */
#include "core/config/gpt_visibility_config.h"

#include "platform/json/json.h"

namespace tovik::core {

namespace {

struct SwitchRow {
    const char* key;
    bool defaultOn;
};

// Rows must stand in the order of the GptSwitch enumerators, because lookups go by position:
// canvas has the value 15, so the sixteenth row must be its row. Two swapped rows would compile
// and hand each switch the other's key and default.
constexpr SwitchRow kSwitches[kGptSwitchCount] = {
    {"gpt_drive", true},
    {"gpt_design", true},
    {"gpt_style", true},
    {"gpt_face", true},
    {"gpt_imagine", true},
    {"gpt_image_improve", true},
    {"gpt_astrology", true},
    {"gpt_stock_prices", true},
    {"gpt_doctor", true},
    {"gpt_music", true},
    {"spaces", true},
    {"history_search", true},
    {"create_image", true},
    {"edit_image", true},
    {"deep_research", true},
    {"canvas", false},
    {"cloud_shopping", false},
    {"prompt_attachments_camera", true},
    {"prompt_attachments_photos", true},
    {"prompt_attachments_files", true},
    {"prompt_attachments_voice_mode", true},
    {"prompt_attachments_voice_input", true},
    {"temporary_chat", true},
    {"coins", true},
    {"deals", true},
};

struct ToolRow {
    const char* toolId;
    GptSwitch which;
};

// Tool ids are a separate vocabulary from the JSON keys: the tool "design_gpt" obeys the switch
// read from "gpt_design".
constexpr ToolRow kTools[] = {
    {"gpt_drive", GptSwitch::gptDrive},
    {"design_gpt", GptSwitch::gptDesign},
    {"style_gpt", GptSwitch::gptStyle},
    {"face_gpt", GptSwitch::gptFace},
    {"improve_imagine_gpt", GptSwitch::gptImageImprove},
    {"imagine_gpt", GptSwitch::gptImagine},
    {"astrology_gpt", GptSwitch::gptAstrology},
    {"stock_prices", GptSwitch::gptStockPrices},
    {"dr_gpt", GptSwitch::gptDoctor},
    {"music_gpt", GptSwitch::gptMusic},
};

}  // namespace

GptVisibilityConfig::GptVisibilityConfig() {
    for (int i = 0; i < kGptSwitchCount; ++i) _on[i] = kSwitches[i].defaultOn;
}

const char* GptVisibilityConfig::jsonKey(GptSwitch which) {
    return kSwitches[static_cast<int>(which)].key;
}

bool GptVisibilityConfig::defaultOf(GptSwitch which) {
    return kSwitches[static_cast<int>(which)].defaultOn;
}

GptVisibilityConfig GptVisibilityConfig::fromJson(const Json& map) {
    GptVisibilityConfig config;
    if (!map.is_object()) return config;
    for (int i = 0; i < kGptSwitchCount; ++i) {
        const auto it = map.find(kSwitches[i].key);
        // No conversion takes place, so "coins": 0 leaves coins on.
        if (it != map.end() && it->is_boolean()) config._on[i] = it->get<bool>();
    }
    return config;
}

GptVisibilityConfig GptVisibilityConfig::with(GptSwitch which, bool on) const {
    GptVisibilityConfig copy = *this;
    copy._on[static_cast<int>(which)] = on;
    return copy;
}

bool GptVisibilityConfig::isToolVisible(const QString& toolId) const {
    for (const ToolRow& row : kTools)
        if (toolId == QLatin1String(row.toolId)) return isOn(row.which);
    // Even "spaces", a JSON key but no tool id, ends here and stays visible when its switch is
    // off.
    return true;
}

}  // namespace tovik::core
