#pragma once
// The tarot tab's form: the three-card spread (Love, Career, Finance) and the face-down deck the
// picks come from. The deck and the picks live in the state holder; the form shows them.
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QScrollArea;

namespace tovik::gpt_astrology {

class TarotDeckTile;

class TarotFormSection : public AstrologyFormSection {
  public:
    explicit TarotFormSection(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s) override;

  private:
    struct Key {
        QStringList picks, deck;
        bool busy;
        bool operator==(const Key&) const = default;
    };
    QPointer<QScrollArea> _deck;
    QList<QPointer<TarotDeckTile>> _tiles;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_astrology
