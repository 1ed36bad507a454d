/*
 * Makes a video card through a maker held in one process-wide slot, loading the media module
 * before the slot is checked.
 */
#include "features/answer/widgets/answer_video_cards.h"

#include "platform/dynlib/media_module.h"

namespace tovik::answer {

VideoCardMaker& videoCardMaker() {
    static VideoCardMaker maker;
    return maker;
}

QWidget* makeVideoCard(VideoRef video, QString title) {
    if (dynlib::loadMediaModule() && videoCardMaker())
        return videoCardMaker()(std::move(video), std::move(title));
    return new QWidget;
}

}  // namespace tovik::answer
