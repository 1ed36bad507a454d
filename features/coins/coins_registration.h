#pragma once
// The rewards coins in the application: the services, the sidebar's badge and the page of
// "/coins" and "/settings-main/coins". A second call does nothing more.
namespace tovik::coins {

// The start-up's first registrar: the coin repository and the sidebar's balance badge.
void registerCoinDependencies();
void registerCoinsDependencies();

}  // namespace tovik::coins
