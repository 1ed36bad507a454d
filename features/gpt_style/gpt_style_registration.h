#pragma once
// Puts the outfit-styling layer into the service locator and the page at /style-gpt.
#include "features/gpt_style/data/gpt_style_remote_data_source.h"

#include <functional>

namespace tovik::gpt_style {

void registerGptStyleDependencies(std::function<bool()> accountFlag, FlagEncoder encoder, std::function<QString()> uid);
void registerGptStyleRoutes();

}  // namespace tovik::gpt_style
