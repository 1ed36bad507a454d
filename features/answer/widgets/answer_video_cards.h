#pragma once
// The answer's video card (AnswerVideoCard, over Qt Multimedia) comes with the media module, opened
// at the first video (platform/dynlib/media_module.h), not at start.
#include "features/answer/public/answer_turn.h"

#include <QWidget>

#include <functional>

namespace tovik::answer {

using VideoCardMaker = std::function<QWidget*(VideoRef video, QString title)>;
// Filled as the media module installs.
VideoCardMaker& videoCardMaker();

// The video's card; an empty widget when the module cannot be opened.
QWidget* makeVideoCard(VideoRef video, QString title);

}  // namespace tovik::answer
