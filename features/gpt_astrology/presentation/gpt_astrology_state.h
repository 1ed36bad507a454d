#pragma once
// What the astrology page shows: the tab and subtypes, the latest reading of each kind, the tarot
// deck and picks, the saved readings and the one-shot messages.
#include "features/assistant_kit/domain/history_list.h"
#include "features/gpt_astrology/domain/astrology_entities.h"

namespace tovik::gpt_astrology {

// The saved readings and their loading flag come from the kit's history fields.
struct GptAstrologyState : assistant_kit::HistoryFields<AstrologyHistoryItemEntity> {
    AstrologyTabType selectedTab = AstrologyTabType::numerology;
    NumerologySubtype numerologySubtype = NumerologySubtype::lifepathNumber;
    NatalChartSubtype natalChartSubtype = NatalChartSubtype::westernChartData;
    CompatibilitySubtype compatibilitySubtype = CompatibilitySubtype::loveCompatibility;
    bool isSubmitting = false;
    std::optional<AstrologyTabType> currentResultTab;
    std::optional<NumerologyResultEntity> numerologyResult;
    std::optional<NatalChartResultEntity> natalChartResult;
    std::optional<CompatibilityResultEntity> compatibilityResult;
    std::optional<TarotResultEntity> tarotResult;
    QStringList selectedTarotCards;  // first love, second career, third finance
    QStringList tarotDeck;           // empty until the first shuffle
    std::optional<AstrologyTabType> historyFilter;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;
    int compactViewIndex = 0;       // 0 the form, 1 the result
    int expandedRightPanelTab = 0;  // 0 the result, 1 the history

    bool operator==(const GptAstrologyState&) const = default;

    bool hasResultFor(AstrologyTabType tab) const;
    bool hasResult() const { return hasResultFor(selectedTab); }
    // The deck in its order, the 78 cards in order before the first shuffle.
    QStringList effectiveTarotDeck() const;
    QList<AstrologyHistoryItemEntity> filteredHistoryList() const;
    // The shown reading as plain text: the selected tab's, else the latest reading's; none
    // without one.
    std::optional<QString> formattedResultText() const;
};

}  // namespace tovik::gpt_astrology
