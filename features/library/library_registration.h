#pragma once
// The image library: its services in the locator and its page at "/library".
#include <QString>

#include <functional>

namespace tovik::library {

// Registers the answer engine and whatever of the library is not registered yet; the state holders
// ask `userId` at every call.
void registerLibraryDependencies(std::function<QString()> userId);
void registerLibraryRoutes();

}  // namespace tovik::library
