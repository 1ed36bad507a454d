#pragma once
// The store directory in the application: its services and the page of "/deals" and
// "/settings-main/deals". A second call does nothing more.
namespace tovik::deals {

void registerDealsDependencies();

}  // namespace tovik::deals
