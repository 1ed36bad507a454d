#pragma once
// Addresses an assistant fetches or plays directly, past the API: https anywhere, plain http only
// to this machine (the local stand-in of the services has no certificate).
#include <QString>

namespace tovik::assistant_kit {

// "localhost" or a loopback address.
bool isThisMachine(const QString& host);
// A strictly valid address with a host, over https, or over http to this machine.
bool directFetchAllowed(const QString& address);

}  // namespace tovik::assistant_kit
