#pragma once
// The astrology assistant's page at "/astrology-gpt": the tab chips, the form of the selected
// reading, the result and the saved readings, in a narrow and a wide layout.
#include <QString>

#include <optional>

#include <memory>

class QWidget;

namespace tovik::gpt_astrology {

class GptAstrologyCubit;

// The page owns the state holder from here on: it loads the history at once and closes the holder
// when it goes.
QWidget* makeGptAstrologyPage(std::shared_ptr<GptAstrologyCubit> cubit);

// A card's display name from its image address: the Major Arcana by number 1-22, else
// "Card #n", and "Tarot Card" without a "/<digits>.jpg" part.
QString tarotCardName(const QString& url);
// A saved reading's date line: "MMM d, yyyy • h:mm a" in local time, "Recent" without one, the
// text as it came when it is no date.
QString formatReadingDate(const std::optional<QString>& date, const std::optional<QString>& uploadedAt);

}  // namespace tovik::gpt_astrology
