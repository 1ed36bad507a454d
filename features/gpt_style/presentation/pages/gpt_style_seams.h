#pragma once
// What the outfit page asks of its surroundings; tests hand in their own.
#include <QUrl>

#include <functional>

namespace tovik::gpt_style {

struct GptStyleSeams {
    std::function<bool(const QUrl&)> openUrl;  // the system's launcher when absent (http and https only)
    std::function<bool()> canPop;              // whether the route can be left
    std::function<void()> pop;                 // leaves the route
};

}  // namespace tovik::gpt_style
