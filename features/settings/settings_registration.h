#pragma once
// Settings in the application: the wallet pages of "/settings-main/withdraw",
// "/settings-main/history-payout" and "/settings-main/billing". A second call does
// nothing more.
namespace tovik::settings {

void registerSettingsDependencies();

}  // namespace tovik::settings
