#pragma once
// The fixed catalogue of the home prompt bar: three attachment shortcuts and six actions (tools),
// and the rules that filter them by the pinned tools, temporary chat and the server's switches.
#include "core/config/gpt_visibility_config.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "ui_kit/prompt/prompt_options.h"

#include <QColor>
#include <QList>
#include <QSet>

#include <optional>

namespace tovik::prompt_bar {

enum class HomePromptPlacement { shortcut, action };
enum class HomePromptPick { gallery, camera, pdf };

struct HomePromptOption {
    QString id;
    QString label;
    QString iconAsset;
    HomePromptPlacement placement = HomePromptPlacement::action;
    QString description;
    QString hint;
    std::optional<QColor> accent;
    std::optional<HomePromptPick> picker;
};

using ToolSet = QSet<AnswerPromptTool>;

class HomePromptCatalog {
  public:
    static const QList<HomePromptOption>& options();
    static std::optional<HomePromptOption> find(const QString& id);
    static AnswerPromptTool toolForFilterId(const QString& id);
    // The action id shown as selected for a tool; none for search.
    static std::optional<QString> filterIdForTool(AnswerPromptTool tool);

    static QList<ui::TovikPromptShortcut> shortcutsFor(const std::optional<ToolSet>& pinned,
                                                       const core::GptVisibilityConfig& config);
    static QList<ui::TovikPromptFilter> actionsFor(const std::optional<ToolSet>& pinned, bool imageToVideoOn,
                                                   bool isIncognito, const core::GptVisibilityConfig& config);
    // The image-to-video switch: on for exactly {imageToVideo}, else the server's gpt_imagine.
    static bool imageToVideoSwitch(const std::optional<ToolSet>& pinned,
                                   const core::GptVisibilityConfig& config);
};

}  // namespace tovik::prompt_bar

inline size_t qHash(tovik::prompt_bar::AnswerPromptTool t, size_t seed = 0) noexcept {
    return ::qHash(int(t), seed);
}
