#pragma once
// The astrology assistant's state holder: tabs and subtypes, input checks, place search, the four
// readings, the tarot deck and picks, and the saved readings (list, reopen, PDF, delete).
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/gpt_astrology/domain/gpt_astrology_repo.h"
#include "features/gpt_astrology/presentation/gpt_astrology_state.h"

#include <functional>
#include <memory>
#include <variant>

namespace tovik::core {
class SaveFileDialog;
}

namespace tovik::gpt_astrology {

struct NumerologyInput {
    QString name, day, month, year;
};
struct BirthInput {
    QString day, month, year, hour, min, country, city;
};

class GptAstrologyCubit final : public assistant_kit::AssistantCubit<GptAstrologyState> {
  public:
    struct Seams {
        std::shared_ptr<core::SaveFileDialog> saveDialog;  // the page gives the desktop's
        std::function<QDate()> today;                      // the local clock's date
        std::function<void(QStringList&)> shuffle;         // a uniform shuffle
    };
    explicit GptAstrologyCubit(std::shared_ptr<GptAstrologyRepo> repo, Seams seams = {});
    ~GptAstrologyCubit() override;

    void selectTab(AstrologyTabType tab);
    void setNumerologySubtype(NumerologySubtype v) { assign(&GptAstrologyState::numerologySubtype, v); }
    void setNatalChartSubtype(NatalChartSubtype v) { assign(&GptAstrologyState::natalChartSubtype, v); }
    void setCompatibilitySubtype(CompatibilitySubtype v) {
        assign(&GptAstrologyState::compatibilitySubtype, v);
    }
    void setCompactViewIndex(int index);
    void setExpandedRightPanelTab(int index);
    QCoro::Task<void> submitNumerology(NumerologyInput input);
    QCoro::Task<void> submitNatalChart(BirthInput input);
    QCoro::Task<void> submitCompatibility(BirthInput first, BirthInput partner);
    QCoro::Task<void> submitTarot();
    void shuffleTarotDeck();
    void toggleTarotCard(const QString& card);
    void clearTarotSelection();
    QCoro::Task<void> fetchHistory();
    void loadHistoryItem(const AstrologyHistoryItemEntity& item);
    void setHistoryFilter(std::optional<AstrologyTabType> tab) {
        assign(&GptAstrologyState::historyFilter, tab);
    }
    QCoro::Task<void> downloadHistory(qint64 id);
    QCoro::Task<void> deleteHistory(qint64 id);
    void clearMessages();

    // What the person typed in the shown form: the tab and each text field's text in the form's
    // order. A layout swap makes the form anew in the other layout, which takes these back.
    struct FormDraft {
        AstrologyTabType tab = AstrologyTabType::numerology;
        QStringList texts;
    };
    void keepFormDraft(FormDraft draft) { _formDraft = std::move(draft); }
    const FormDraft& formDraft() const { return _formDraft; }

  private:
    void fail(const QString& message);
    void failRequest(std::exception_ptr error);
    bool validDate(const std::optional<int>& d, const std::optional<int>& m,
                   const std::optional<int>& y) const;
    // What a reading's request answers: the reading, or the message that it was not asked (a place
    // not found); `ask` gets the holder's lifetime for the checks between its awaits.
    template <typename Reading>
    using Asked = std::variant<Reading, QString>;
    template <typename Reading>
    using Ask = std::function<QCoro::Task<Asked<Reading>>(LifetimeGuard::Token alive)>;
    // Raises isSubmitting and runs `ask`; while the holder lives, a reading goes into `field` with
    // `succeeded` and the history is fetched again, else the failure or the message ends it.
    template <typename Reading>
    QCoro::Task<void> request(AstrologyTabType tab, QString succeeded,
                              std::optional<Reading> GptAstrologyState::*field, Ask<Reading> ask);

    std::shared_ptr<GptAstrologyRepo> _repo;
    Seams _seams;
    FormDraft _formDraft;
};

}  // namespace tovik::gpt_astrology
