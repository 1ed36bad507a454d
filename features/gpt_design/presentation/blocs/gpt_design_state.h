/*
 * A plain value that the cubit changes in its updates and the page's parts read to build their
 * widgets. The room types on offer and the filtered inspirations are worked out from the stored
 * choices on request, so they cannot fall out of step with them.
 */
#pragma once
// The room-redesign page's state: studio choices, the photo and its upload, the result, the
// inspiration filters, the saved designs with their selection, and one-shot messages.
#include "features/assistant_kit/domain/history_list.h"
#include "features/gpt_design/domain/design_catalogue.h"
#include "features/gpt_design/domain/design_entities.h"

#include <QSet>

#include <optional>

namespace tovik::gpt_design {

enum class GptDesignTab { inspiration, studio, history };

struct GptDesignState : assistant_kit::HistoryFields<DesignHistoryEntity> {
    GptDesignTab activeTab = GptDesignTab::inspiration;
    DesignCategory selectedCategory = DesignCategory::interior;
    // Must be one of the room types of selectedCategory; selectCategory sets the two together.
    QString selectedRoomType = QStringLiteral("Living Room");
    QString selectedTheme = QStringLiteral("Modern");
    QString selectedPalette = QStringLiteral("Surprise Me");
    bool removeFurniture = false;
    std::optional<QString> selectedImageFile;
    bool isGenerating = false;
    // A fraction from 0.0 to 1.0 while a photo is on its way, empty otherwise.
    std::optional<double> uploadProgress;
    std::optional<GeneratedDesignEntity> generatedDesign;
    std::optional<QString> userFeedback;
    bool isActionLoading = false;
    QList<InspirationItemEntity> inspirations;
    QString selectedInspirationCategory = QStringLiteral("Interior");
    QString selectedInspirationType = QStringLiteral("Living Room");
    bool isSelectionMode = false;
    QSet<QString> selectedHistoryIds;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;
    QString assetBase;  // where the inspiration pictures live

    // Compares the inherited history fields too, so each member's type needs its own equality.
    bool operator==(const GptDesignState&) const = default;
    QStringList availableRoomTypes() const { return roomTypesOf(selectedCategory); }
    QList<InspirationItemEntity> filteredInspirations() const {
        return filterInspirations(inspirations, assetBase, selectedInspirationCategory,
                                  selectedInspirationType);
    }
    const QList<DesignHistoryEntity>& filteredHistoryList() const { return historyList; }
};

// "Uploading Image (42%)..." for 0.426.
QString uploadText(double progress);

}  // namespace tovik::gpt_design
