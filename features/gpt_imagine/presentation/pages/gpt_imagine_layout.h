#pragma once
// The image-to-video screen at one width: the showcase carousel, the user's creations as a masonry
// grid whose tiles show rendering or ready videos, and the shared prompt bar pinned to the
// image-to-video tool. The compact layout is below 600 px of width.
#include "features/gpt_imagine/presentation/blocs/gpt_imagine_cubit.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_page_shell.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_seams.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "platform/async/lifetime_guard.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QWidget>

class QTextDocument;
class QVBoxLayout;

namespace tovik::ui {
class TovikPullToRefresh;
}  // namespace tovik::ui

namespace tovik::gpt_imagine {

class ImagineShowcaseSection;
class ImagineCreationsSection;

class GptImagineLayout : public ui::CubitView<GptImagineCubit, GptImagineState> {
    Q_OBJECT
  public:
    GptImagineLayout(std::shared_ptr<GptImagineCubit> cubit, bool compact, GptImagineSeams seams,
                     QWidget* parent = nullptr);
    ~GptImagineLayout() override;
    int columns() const;
    ImagineCreationsSection* creations() const { return _creations; }
    ImagineShowcaseSection* showcase() const { return _showcase; }
    QWidget* promptBar() const { return _prompt; }
    QTextDocument* promptText() const { return _text; }
    void openCreation(const ImagineCreationEntity& c);

    // The page hands over the state the layout is built from, then every new one.
    void apply(const GptImagineState& s) override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void onState(const GptImagineState& previous, const GptImagineState& next);
    void rebuildShowcase(const GptImagineState& s);
    void rebuildCreations(const GptImagineState& s);
    void syncPromptBar(const GptImagineState& s);
    prompt_bar::HomePromptBar::Settings promptSettings(const GptImagineState& s);
    void placeOverlay();

    bool _compact;
    GptImagineSeams _seams;
    QTextDocument* _text = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _column = nullptr;
    ui::TovikPullToRefresh* _refresh = nullptr;
    ImagineShowcaseSection* _showcase = nullptr;
    ImagineCreationsSection* _creations = nullptr;
    QWidget* _overlay = nullptr;
    QWidget* _pill = nullptr;
    QWidget* _prompt = nullptr;
    int _shownColumns = 0;
    std::optional<GptImagineState> _shown;
    LifetimeGuard _lifetime;
};

class GptImagineCompactLayout final : public GptImagineLayout {
    Q_OBJECT
  public:
    GptImagineCompactLayout(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams,
                            QWidget* parent = nullptr);
};

class GptImagineExpandedLayout final : public GptImagineLayout {
    Q_OBJECT
  public:
    GptImagineExpandedLayout(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams,
                             QWidget* parent = nullptr);
};

}  // namespace tovik::gpt_imagine
