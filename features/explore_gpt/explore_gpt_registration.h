#pragma once
// The Explore page: an ExploreGptCubit factory over the application's GeneralCubit and the page at
// "/explore-gpt". Registers nothing a second time.
namespace tovik::explore_gpt {

void registerExploreGptDependencies();

}  // namespace tovik::explore_gpt
