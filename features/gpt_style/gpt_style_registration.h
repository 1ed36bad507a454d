#pragma once
// Puts the outfit-styling layer into the service locator and the page at /style-gpt.

namespace tovik::gpt_style {

void registerGptStyleRoutes();

}  // namespace tovik::gpt_style
