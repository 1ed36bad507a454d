#pragma once
// The rewards coins in the application: the services, the sidebar's badge and the page of
// "/coins" and "/settings-main/coins". A second call does nothing more.
namespace tovik::coins {

void registerCoinsDependencies();

}  // namespace tovik::coins
