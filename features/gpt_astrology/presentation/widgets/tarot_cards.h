#pragma once
// Tarot card pictures and names: the card back, a card's image at a size, and a card's name from
// its address.
#include <QString>

#include <optional>

class QWidget;

namespace tovik::gpt_astrology {

// A card's display name from its image address: the Major Arcana by number 1-22, else
// "Card #n", and "Tarot Card" without a "/<digits>.jpg" part.
QString tarotCardName(const QString& url);

QString cardBackUrl();
// The picture at `src`, w x h with rounded corners; `decodeWidth` decodes it smaller than full size.
QWidget* cardImage(const QString& src, int w, int h, double radius, std::optional<int> decodeWidth = {});

}  // namespace tovik::gpt_astrology
