#pragma once
// The music assistant's screens: "/music-gpt" (a compact column below 600 px, the studio from 600
// px on) and the music library "/music-gpt/history", which works on the music page's state holder
// when opened from there.
#include <QWidget>

#include <chrono>

#include <memory>

namespace tovik::gpt_music {

class GptMusicCubit;

// The page keeps the state holder and, when it goes, stops the polling and closes it.
QWidget* makeGptMusicPage(std::shared_ptr<GptMusicCubit> cubit);
// `owned`: the library made its own state holder, closed with the page.
QWidget* makeGptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned);

// "00:00" forms of a duration: minutes modulo 60 and seconds, two digits each.
QString musicTimeText(std::chrono::milliseconds d);
// The label of a job tool's submit button.
QString musicSubmitLabel(int toolIndex, bool submitting, bool polling, int seconds);

}  // namespace tovik::gpt_music
