// The request identity of an assistant's repository test against the stand-in: providers that
// read the test's own fields at each call (so that a test changes them between two calls), the key
// "scrambled-ip", and encryptors that mark what they were given ("sub(x)", "auth(x)") so that a
// request shows what was encrypted.
#pragma once

#include "features/assistant_kit/domain/assistant_identity.h"

namespace tovik::assistant_kit {

inline AssistantProviders markedProviders(const QString& uid, const QString& userId, const bool& signedIn,
                                          const bool& flag) {
    AssistantProviders p;
    p.uid = [&uid] { return uid; };
    p.userId = [&userId] { return userId; };
    p.key = [] { return QStringLiteral("scrambled-ip"); };
    p.isSignedIn = [&signedIn] { return signedIn; };
    p.accountFlag = [&flag] { return flag; };
    p.subEncryptor = [](const QString& t) { return QStringLiteral("sub(") + t + QLatin1Char(')'); };
    p.authEncryptor = [](const QString& t) { return QStringLiteral("auth(") + t + QLatin1Char(')'); };
    return p;
}

}  // namespace tovik::assistant_kit
