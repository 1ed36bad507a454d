#pragma once
// Texts the music views compute from the state.
#include <QString>

#include <chrono>

namespace tovik::gpt_music {

// "00:00" forms of a duration: minutes modulo 60 and seconds, two digits each.
QString musicTimeText(std::chrono::milliseconds d);
// The label of a job tool's submit button.
QString musicSubmitLabel(int toolIndex, bool submitting, bool polling, int seconds);

}  // namespace tovik::gpt_music
