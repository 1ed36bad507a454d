#pragma once
// The image-to-video page at "/imagine-gpt": the compact or the wide layout by width, and the
// state's messages as snack bars.
#include "features/gpt_imagine/presentation/blocs/gpt_imagine_cubit.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_page_shell.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_seams.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace tovik::gpt_imagine {

class GptImagineLayout;

class GptImaginePage : public GptImaginePageShell {
    Q_OBJECT
  public:
    GptImaginePage(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams = {},
                   QWidget* parent = nullptr);
    GptImagineLayout* currentLayout() const;
    GptImagineCubit& cubit() const { return holder(); }

  protected:
    bool event(QEvent* e) override;

  private:
    // What the prompt field held when the theme changed, for the layout the change makes anew.
    using CarriedText = std::shared_ptr<std::optional<QString>>;
    GptImaginePage(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams, QWidget* parent,
                   CarriedText carried);
    CarriedText _carried;
};

}  // namespace tovik::gpt_imagine
