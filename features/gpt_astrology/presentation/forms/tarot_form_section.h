#pragma once
// The tarot tab's form: the three-card spread (Love, Career, Finance) and the face-down deck the
// picks come from. The deck and the picks live in the state holder; the form shows them.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QScrollArea;

namespace tovik::gpt_astrology {

class TarotDeckTile;

// What the form shows: the picks, the deck they come from and whether a reading is asked for.
struct TarotFormKey {
    QStringList picks, deck;
    bool busy;
    bool operator==(const TarotFormKey&) const = default;
};

class TarotFormSection : public assistant_kit::KeyedView<TarotFormKey, AstrologyFormSection> {
  public:
    explicit TarotFormSection(std::shared_ptr<GptAstrologyCubit> cubit);

  private:
    TarotFormKey keyOf(const GptAstrologyState& s) const override;
    void present(const GptAstrologyState& s, const TarotFormKey& now) override;

    QPointer<QScrollArea> _deck;
    QList<QPointer<TarotDeckTile>> _tiles;
};

}  // namespace tovik::gpt_astrology
