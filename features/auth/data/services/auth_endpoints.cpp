/*
 * Builds the set of addresses used for sign-in and IP lookup, either the public services or paths
 * below one base.
 */
#include "features/auth/data/services/auth_endpoints.h"

namespace tovik::auth {

AuthEndpoints AuthEndpoints::underBase(QString base) {
    if (!base.endsWith(u'/')) base += u'/';
    return AuthEndpoints{
        base + QStringLiteral("google/o/oauth2/v2/auth"),
        base + QStringLiteral("google/token"),
        base + QStringLiteral("microsoft/common/oauth2/v2.0/authorize"),
        base + QStringLiteral("microsoft/common/oauth2/v2.0/token"),
        {base + QStringLiteral("ip1/json"), base + QStringLiteral("ip2/api/ip"),
         base + QStringLiteral("ip3/json/")},
    };
}

AuthEndpoints AuthEndpoints::fromSettings() {
    // An unset variable and an empty one both read as empty and select the public services. The
    // environment is read at each call, so clients keep the endpoints they were built with.
    const QString base = qEnvironmentVariable("TOVIK_IDENTITY_URL");
    if (!base.isEmpty()) return underBase(base);
    return AuthEndpoints{
        QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"),
        QStringLiteral("https://oauth2.googleapis.com/token"),
        QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize"),
        QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/token"),
        {QStringLiteral("https://ipinfo.io/json"), QStringLiteral("https://api.ip.sb/api/ip"),
         QStringLiteral("https://ipapi.co/json/")},
    };
}

}  // namespace tovik::auth
