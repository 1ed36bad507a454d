#pragma once
// Where the identity providers and the public IP lookups live. Each is a setting: the public
// services by default; TOVIK_IDENTITY_URL points all of them at one base (the local stand-in
// serves them under "google/", "microsoft/" and "ip1/" to "ip3/").

#include <QString>
#include <QStringList>

namespace tovik::auth {

struct AuthEndpoints {
    QString googleAuthorize;      // ".../o/oauth2/v2/auth"
    QString googleToken;          // ".../token"
    QString microsoftAuthorize;   // ".../common/oauth2/v2.0/authorize"
    QString microsoftToken;       // ".../common/oauth2/v2.0/token"
    QStringList publicIpLookups;  // ".../json", ".../api/ip", ".../json/", in order

    static AuthEndpoints fromSettings();
    static AuthEndpoints underBase(QString base);
};

}  // namespace tovik::auth
