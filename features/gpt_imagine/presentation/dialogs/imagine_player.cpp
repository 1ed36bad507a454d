/*
 * Keeps one process-wide maker of players and runs it once the media module is open.
 */
#include "features/gpt_imagine/presentation/dialogs/imagine_player.h"

#include "platform/dynlib/media_module.h"

namespace tovik::gpt_imagine {

ImaginePlayerMaker& imaginePlayerMaker() {
    static ImaginePlayerMaker maker;
    return maker;
}

ImaginePlayer* makeImaginePlayer(QObject* parent) {
    // Loading goes first, since installing the module fills the maker.
    return dynlib::loadMediaModule() && imaginePlayerMaker() ? imaginePlayerMaker()(parent) : nullptr;
}

}  // namespace tovik::gpt_imagine
