#pragma once
// Puts the outfit-styling layer into the service locator and the page at /style-gpt.

namespace tovik::gpt_style {

// The start-up's registrar: the data source, the repository and the state holder over the
// session's providers (again when the page opens, which refreshes them).
void registerGptStyleServices();
void registerGptStyleRoutes();

}  // namespace tovik::gpt_style
