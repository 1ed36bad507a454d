#pragma once
// The cloud drive: its services in the locator and its page at "/gpt-drive".
#include <QString>

#include <functional>

namespace tovik::gpt_drive {

// Registers what is not registered yet; the repository asks `userId` at every request.
void registerGptDriveDependencies(std::function<QString()> userId);
// The start-up's registrar: the same over the session's user id.
void registerGptDriveDependencies();
void registerGptDriveRoutes();

}  // namespace tovik::gpt_drive
