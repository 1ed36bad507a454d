#pragma once
// The result's copy pill: "Copy", then "Copied!" for two seconds after the latest tap. A change of
// look fades the new content in from 0.85 of its size and fades the fill over, both in 200 ms.
#include "ui_kit/src/widgets/round_panel.h"

#include <QTimer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QLabel;

namespace tovik::ui {
class GlyphView;
}

namespace tovik::gpt_astrology {

class AstrologyCopyButton : public ui::RoundPanel {
  public:
    AstrologyCopyButton(std::function<QString()> copyText, QWidget* ctx);

  protected:
    // Off screen the pill takes its look at once.
    void hideEvent(QHideEvent*) override;

  private:
    class PopEffect;
    void show(bool copied);

    std::function<QString()> _copyText;
    QVariantAnimation _fade{this}, _grow{this};
    PopEffect* _pop;
    ui::GlyphView* _glyph;
    QLabel* _label;
    QTimer _timer{this};
    std::optional<bool> _copied;
};

}  // namespace tovik::gpt_astrology
