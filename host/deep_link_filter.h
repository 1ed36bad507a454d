#pragma once

#include <QString>

namespace tovik::host {

inline constexpr int kMaxDeepLinkLength = 4096;

// True for the links this application handles: "myapp://auth" (a sign-in redirect) and
// "myapp://merge" (a connector sign-in's end), each with an optional query, and the Google
// redirect "com.googleusercontent.apps.<client>:/" with a query. Anything else, longer than
// kMaxDeepLinkLength or not a strict URL, is refused.
bool acceptDeepLink(const QString& link);

}  // namespace tovik::host
