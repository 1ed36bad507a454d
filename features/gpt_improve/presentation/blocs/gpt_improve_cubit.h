#pragma once
// The image-improvement page's state holder: drop and pick checks, tool runs, comparison,
// saving the result into Downloads, and the history. The picker, the plain download and the
// file saving are seams.
#include "features/assistant_kit/domain/save_bytes.h"
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/assistant_kit/presentation/state/photo_intake.h"
#include "features/gpt_improve/domain/gpt_improve_repo.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_state.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tovik::gpt_improve {

class GptImproveCubit final : public assistant_kit::AssistantCubit<GptImproveState> {
  public:
    static constexpr qint64 kMaxImageBytes = 10485760;
    struct Seams : assistant_kit::PhotoSeams {
        // Writes the bytes as "name.suffix" under a name not yet taken; the saved path or none.
        assistant_kit::SaveBytes save;
        std::function<qint64()> nowMs;
    };
    explicit GptImproveCubit(std::shared_ptr<GptImproveRepo> repo, Seams seams = {});

    void selectTool(ImproveToolType tool);
    void updateBgRemovalMode(BgRemovalMode mode) { assign(&GptImproveState::bgRemovalMode, mode); }
    void updateSelectedFillColor(const QColor& color) { assign(&GptImproveState::selectedFillColor, color); }
    void updateQualityMode(QualityEnhanceMode mode) { assign(&GptImproveState::qualityMode, mode); }
    void toggleDecompressArtifacts(bool on) { assign(&GptImproveState::decompressArtifacts, on); }
    void updateBlurCategory(BlurCategory v) { assign(&GptImproveState::blurCategory, v); }
    void updateBlurLevel(BlurLevel v) { assign(&GptImproveState::blurLevel, v); }
    void updateBlurStyle(BlurStyle v) { assign(&GptImproveState::blurStyle, v); }
    void updateAiEditPrompt(const QString& text) { assign(&GptImproveState::aiEditPrompt, text); }
    void updateCreateImagePrompt(const QString& text) { assign(&GptImproveState::createImagePrompt, text); }
    // Local paths; only the first is examined.
    void handleDroppedFiles(const QStringList& paths);
    QCoro::Task<void> pickImage();
    void clearImage();
    QCoro::Task<void> applyChanges();
    QCoro::Task<void> fetchHistory();
    QCoro::Task<void> loadImageFromHistory(QString id);
    QCoro::Task<void> deleteImageFromHistory(QString id);
    void toggleCompare();
    void updateComparePosition(double position);
    void toggleHistoryDrawer();
    QCoro::Task<void> downloadResult();

  private:
    void takeNewImage(const QString& path);
    void fail(const QString& message) { assign(&GptImproveState::errorMessage, message); }

    std::shared_ptr<GptImproveRepo> _repo;
    Seams _seams;
};

}  // namespace tovik::gpt_improve
