/*
 * Keeps what the page shows as plain values with defaults, and derives from them whether there is
 * a picture, a result and something to compare. The cubit changes these values and the views
 * redraw from them.
 */
#pragma once
// The image-improvement page's state: tool and options, the picture on the canvas, the
// comparison, the history and one-shot messages.
#include "features/assistant_kit/domain/history_list.h"
#include "features/gpt_improve/domain/improve_entities.h"
#include "features/gpt_improve/domain/improve_options.h"

#include <QColor>
#include <QList>

namespace tovik::gpt_improve {

struct GptImproveState : assistant_kit::HistoryFields<ImproveImageHistoryItemEntity> {
    ImproveToolType selectedTool = ImproveToolType::removeBackground;
    // A new file clears both URLs, and a history entry clears this path; after a run, the path and
    // the URLs can stand together.
    std::optional<QString> selectedImageFile;
    std::optional<QString> originalImageUrl;
    std::optional<QString> resultImageUrl;
    bool isComparing = false;
    // A share from 0 to 1, kept in range by updateComparePosition().
    double comparePosition = 0.5;
    BgRemovalMode bgRemovalMode = BgRemovalMode::general;
    QColor selectedFillColor = defaultFillColor();
    QualityEnhanceMode qualityMode = QualityEnhanceMode::general;
    bool decompressArtifacts = false;
    BlurCategory blurCategory = BlurCategory::general;
    BlurLevel blurLevel = BlurLevel::low;
    BlurStyle blurStyle = BlurStyle::regular;
    QString aiEditPrompt;
    QString createImagePrompt;
    bool isProcessing = false;
    bool isDeleting = false;
    bool isHistoryDrawerOpen = false;
    std::optional<QString> activeHistoryId;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;

    // A chosen path counts as it is, while a URL must also be non-empty.
    bool hasImage() const { return selectedImageFile || (originalImageUrl && !originalImageUrl->isEmpty()); }
    bool hasResultImage() const { return resultImageUrl && !resultImageUrl->isEmpty(); }
    // A created image has no picture before it, so that tool has no comparison even when both URLs
    // are set.
    bool canCompare() const {
        return hasImage() && hasResultImage() && selectedTool != ImproveToolType::createImage;
    }
};

}  // namespace tovik::gpt_improve
