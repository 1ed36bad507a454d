/*
 * Covers the window with one black page whose only content is a stage in full-window form, driving
 * a player made elsewhere. Leaving pops the page's own route, and sharing runs the function handed
 * in.
 */
#include "features/gpt_imagine/presentation/dialogs/imagine_fullscreen_video_page.h"

#include "features/gpt_imagine/presentation/dialogs/imagine_player_pieces.h"
#include "features/gpt_imagine/presentation/dialogs/imagine_video_stage.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QVBoxLayout>

namespace tovik::gpt_imagine {

ImagineFullscreenVideoPage::ImagineFullscreenVideoPage(ImaginePlayer* player, const QString& heading,
                                                       const QString& prompt, std::function<void()> share)
    : QWidget(nullptr) {
    setObjectName(QStringLiteral("imagine-full-window"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    ImagineVideoStage::Options o;
    o.fullWindow = true;
    o.heading = imagineHeadingOr(heading);
    o.prompt = prompt;
    o.onShare = std::move(share);
    o.onLeave = [this] { ui::popRoute(this); };
    // In full-window form the full-screen button means leave, so both share one function; this
    // copy has to follow the assignment above.
    o.onFullWindow = o.onLeave;
    _stage = new ImagineVideoStage(player, o, this);
    // A new stage draws the sound-on icon, while the player may arrive already muted.
    _stage->syncMutedFromPlayer();
    column->addWidget(_stage);
}

}  // namespace tovik::gpt_imagine
