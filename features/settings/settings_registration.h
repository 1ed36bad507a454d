#pragma once
// Settings in the application: the wallet page of "/settings-main/withdraw". A second call does
// nothing more.
namespace tovik::settings {

void registerSettingsDependencies();

}  // namespace tovik::settings
