#pragma once
// The room-redesign page's state holder. The photo picker and the plain picture download are seams.
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/assistant_kit/presentation/state/photo_intake.h"
#include "features/gpt_design/domain/gpt_design_repo.h"
#include "features/gpt_design/presentation/blocs/gpt_design_state.h"

#include <memory>

namespace tovik::gpt_design {

class GptDesignCubit final : public assistant_kit::AssistantCubit<GptDesignState> {
  public:
    static constexpr qint64 kMaxPhotoBytes = 5242880;
    struct Seams : assistant_kit::PhotoSeams {
        QString assetBase;
    };
    explicit GptDesignCubit(std::shared_ptr<GptDesignRepo> repo, Seams seams = {});

    void loadInitial();
    QCoro::Task<void> fetchHistory();
    void selectTab(GptDesignTab tab);
    void selectCategory(DesignCategory category, bool switchToStudio = false);
    void selectRoomType(const QString& v) { assign(&GptDesignState::selectedRoomType, v); }
    void selectTheme(const QString& v) { assign(&GptDesignState::selectedTheme, v); }
    void selectPalette(const QString& v) { assign(&GptDesignState::selectedPalette, v); }
    void toggleRemoveFurniture(bool on) { assign(&GptDesignState::removeFurniture, on); }
    QCoro::Task<void> pickImage();
    // A photo chosen by other means (a drop); the same checks as the picker's.
    void takeImage(const QString& path);
    void clearImage();
    QCoro::Task<void> generateRedesign();
    QCoro::Task<void> submitFeedback(QString action, std::optional<QString> email = {},
                                     std::optional<QString> feedback = {});
    QCoro::Task<void> downloadResultImage();
    QCoro::Task<void> downloadHistoryImage(QString url);
    void onReDesign();
    void setInspirationCategory(const QString& category);
    void setInspirationType(const QString& roomType) {
        assign(&GptDesignState::selectedInspirationType, roomType);
    }
    void toggleHistorySelectionMode();
    void toggleHistorySelection(const QString& id);
    void selectAllHistory();
    QCoro::Task<void> deleteSelectedHistory();

  private:
    // The history again, with what changed since a request on its way was sent.
    void reloadHistory();
    QCoro::Task<void> download(QString url, QString baseName, QString success, QString statusFailure);

    std::shared_ptr<GptDesignRepo> _repo;
    Seams _seams;
    bool _historyInFlight = false;
    bool _historyAgain = false;
};

}  // namespace tovik::gpt_design
