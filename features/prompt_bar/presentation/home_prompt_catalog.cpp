/*
 * Holds the fixed table of prompt options and filters it into two lists: shortcuts that pick an
 * attachment and actions that stand for a tool. Both filters walk options() from the top, so the
 * table's order is the order of the lists they return. An action's id leads to its tool through
 * kToolIds, and the pinned tools, incognito and the visibility switches then decide whether it
 * stays. The pinned set is optional, and the two filters treat an empty one differently.
 */
#include "features/prompt_bar/public/home_prompt_catalog.h"

namespace tovik::prompt_bar {

using core::GptSwitch;

const QList<HomePromptOption>& HomePromptCatalog::options() {
    using P = HomePromptPlacement;
    // Built at the first call and shared by reference afterwards. The fields go by position (id,
    // label, icon, placement, description, hint, accent, pick), so one that does not apply still
    // needs its {}: shortcuts have no description or accent, actions have no pick.
    static const QList<HomePromptOption> all = {
        {"camera",
         "Camera",
         "assets/svgs/camera.svg",
         P::shortcut,
         {},
         "Ask about this photo...",
         {},
         HomePromptPick::camera},
        {"photos",
         "Photos",
         "assets/svgs/photos.svg",
         P::shortcut,
         {},
         "Ask about this photo...",
         {},
         HomePromptPick::gallery},
        {"files",
         "Files",
         "assets/svgs/files.svg",
         P::shortcut,
         {},
         "Ask about this document...",
         {},
         HomePromptPick::pdf},
        {"image_to_video",
         "Image to Video",
         "assets/svgs/image_to_video.svg",
         P::action,
         "Turn images into videos",
         "Describe the video you want to generate...",
         QColor::fromRgba(0xFF4C7DFF),
         {}},
        {"create_image",
         "Create an Image",
         "assets/svgs/create_image.svg",
         P::action,
         "Visualize anything",
         "Describe the image you want to create...",
         QColor::fromRgba(0xFF1F9D6A),
         {}},
        {"edit_image",
         "Edit an Image",
         "assets/svgs/edit_image.svg",
         P::action,
         "Edit anything",
         "Describe the edits you want to make...",
         QColor::fromRgba(0xFF7C5CFF),
         {}},
        {"deep_research",
         "Deep Research",
         "assets/svgs/deep_research.svg",
         P::action,
         "Get a detailed report",
         "Research a topic in depth...",
         QColor::fromRgba(0xFF4C7DFF),
         {}},
        {"canvas",
         "Canvas",
         "assets/svgs/canvas_tool.svg",
         P::action,
         "Interactive document workspace",
         "What would you like to create in Canvas?",
         QColor::fromRgba(0xFF7C5CFF),
         {}},
        {"cloud_shopping",
         "Cloud Shopping",
         "assets/svgs/cloud_shopping.svg",
         P::action,
         "Get product recommendations",
         "Search products to buy...",
         QColor::fromRgba(0xFFC47B2B),
         {}},
    };
    return all;
}

std::optional<HomePromptOption> HomePromptCatalog::find(const QString& id) {
    for (const auto& o : options())
        if (o.id == id) return o;
    return std::nullopt;
}

namespace {
// Read in both directions. The ids must be spelled as in options(): an action without a row here
// would count as search and pass the switches in actionsFor unchecked.
const std::pair<const char*, AnswerPromptTool> kToolIds[] = {
    {"create_image", AnswerPromptTool::createImage},
    {"edit_image", AnswerPromptTool::editImage},
    {"image_to_video", AnswerPromptTool::imageToVideo},
    {"deep_research", AnswerPromptTool::deepResearch},
    {"canvas", AnswerPromptTool::canvas},
    {"cloud_shopping", AnswerPromptTool::cloudShopping},
};

// The same three tools as AnswerPrompt::isMediaJob, asked of a bare tool.
bool isImageTool(AnswerPromptTool t) {
    return t == AnswerPromptTool::createImage || t == AnswerPromptTool::editImage ||
           t == AnswerPromptTool::imageToVideo;
}
}  // namespace

AnswerPromptTool HomePromptCatalog::toolForFilterId(const QString& id) {
    for (const auto& [name, tool] : kToolIds)
        if (id == QLatin1String(name)) return tool;
    // Unknown ids and shortcut ids such as "files" end here too, so a result of search does not
    // show that the id was known.
    return AnswerPromptTool::search;
}

std::optional<QString> HomePromptCatalog::filterIdForTool(AnswerPromptTool tool) {
    for (const auto& [name, t] : kToolIds)
        if (t == tool) return QString::fromLatin1(name);
    // Search has no row in kToolIds, so it gives none.
    return std::nullopt;
}

bool HomePromptCatalog::imageToVideoSwitch(const std::optional<ToolSet>& pinned,
                                           const core::GptVisibilityConfig& config) {
    // Pinned to exactly this one tool, it is on whatever the config says. With a second tool
    // pinned beside it, the gptImagine switch decides.
    if (pinned && *pinned == ToolSet{AnswerPromptTool::imageToVideo}) return true;
    return config.isOn(GptSwitch::gptImagine);
}

QList<ui::TovikPromptShortcut> HomePromptCatalog::shortcutsFor(const std::optional<ToolSet>& pinned,
                                                               const core::GptVisibilityConfig& config) {
    // std::all_of is true for an empty set, hence the isEmpty check: without it an empty pinned
    // set would hide the files shortcut. Pinned {createImage, editImage} hides it, {createImage,
    // canvas} does not.
    const bool imageOnly =
        pinned && !pinned->isEmpty() &&
        std::all_of(pinned->begin(), pinned->end(), [](AnswerPromptTool t) { return isImageTool(t); });
    QList<ui::TovikPromptShortcut> out;
    for (const auto& o : options()) {
        if (o.placement != HomePromptPlacement::shortcut) continue;
        if (o.id == u"camera") continue;  // never offered on the desktop
        if (o.id == u"files" && (imageOnly || !config.isOn(GptSwitch::promptAttachmentsFiles))) continue;
        if (o.id == u"photos" && !config.isOn(GptSwitch::promptAttachmentsPhotos)) continue;
        out.append({o.id, o.label, o.hint, o.iconAsset});
    }
    return out;
}

QList<ui::TovikPromptFilter> HomePromptCatalog::actionsFor(const std::optional<ToolSet>& pinned,
                                                           bool imageToVideoOn, bool isIncognito,
                                                           const core::GptVisibilityConfig& config) {
    QList<ui::TovikPromptFilter> out;
    for (const auto& o : options()) {
        if (o.placement != HomePromptPlacement::action) continue;
        const AnswerPromptTool tool = toolForFilterId(o.id);
        // No pinned set lets every tool through, while a set that is present but empty lets none
        // through, unlike in shortcutsFor.
        if (pinned && !pinned->contains(tool)) continue;
        // Incognito drops these two even when they are pinned and switched on.
        if (isIncognito && (tool == AnswerPromptTool::imageToVideo || tool == AnswerPromptTool::deepResearch))
            continue;
        // Stays true for a tool without a case below.
        bool on = true;
        switch (tool) {
            case AnswerPromptTool::createImage:
                on = config.isOn(GptSwitch::createImage);
                break;
            case AnswerPromptTool::editImage:
                on = config.isOn(GptSwitch::editImage);
                break;
            case AnswerPromptTool::imageToVideo:
                // Taken from the caller instead of the config, so that the result of
                // imageToVideoSwitch can be passed in, with its exception for a sole pinned tool.
                on = imageToVideoOn;
                break;
            case AnswerPromptTool::deepResearch:
                on = config.isOn(GptSwitch::deepResearch);
                break;
            case AnswerPromptTool::canvas:
                on = config.isOn(GptSwitch::canvas);
                break;
            case AnswerPromptTool::cloudShopping:
                on = config.isOn(GptSwitch::cloudShopping);
                break;
            default:
                break;
        }
        if (!on) continue;
        out.append({o.id, o.label, o.description, o.hint, o.iconAsset, o.accent});
    }
    return out;
}

}  // namespace tovik::prompt_bar
