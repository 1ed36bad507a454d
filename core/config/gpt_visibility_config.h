#pragma once

#include "platform/json/json_fwd.h"

#include <QString>
#include <array>

namespace tovik::core {

// The switches of the remote "visibility" object, in the object's order.
enum class GptSwitch {
    gptDrive,
    gptDesign,
    gptStyle,
    gptFace,
    gptImagine,
    gptImageImprove,
    gptAstrology,
    gptStockPrices,
    gptDoctor,
    gptMusic,
    spaces,
    historySearch,
    createImage,
    editImage,
    deepResearch,
    canvas,
    cloudShopping,
    promptAttachmentsCamera,
    promptAttachmentsPhotos,
    promptAttachmentsFiles,
    promptAttachmentsVoiceMode,
    promptAttachmentsVoiceInput,
    temporaryChat,
    coins,
    deals,
};
inline constexpr int kGptSwitchCount = 25;

// Which assistants and prompt features the server lets the application show.
class GptVisibilityConfig {
  public:
    GptVisibilityConfig();  // every switch at its default

    // Only boolean values count; anything else (missing, null, a number, a text) keeps the default.
    static GptVisibilityConfig fromJson(const Json& map);
    static const char* jsonKey(GptSwitch which);
    static bool defaultOf(GptSwitch which);

    bool isOn(GptSwitch which) const { return _on[static_cast<int>(which)]; }
    GptVisibilityConfig with(GptSwitch which, bool on) const;
    // The switch of an assistants-catalogue tool id (compared exactly); other ids are visible.
    bool isToolVisible(const QString& toolId) const;

    bool operator==(const GptVisibilityConfig&) const = default;

  private:
    std::array<bool, kGptSwitchCount> _on;
};

}  // namespace tovik::core
