#pragma once
// Settings in the application: the wallet pages of "/settings-main/withdraw" and
// "/settings-main/history-payout". A second call does
// nothing more.
namespace tovik::settings {

void registerSettingsDependencies();

}  // namespace tovik::settings
