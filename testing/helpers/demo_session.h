#pragma once
// For data-layer tests that talk as a signed-in account: the stand-in's demo account signed in
// over an api client, and the token and uid of that session.
#include "core/network/api_client.h"
#include "platform/json/json.h"
#include "testing/helpers/event_loop.h"

#include <QByteArray>
#include <QString>

namespace tovik::test {

struct DemoSession {
    QByteArray accessToken;
    QString uid;
};

// Signs "demo@tovik.test" in through `client` ("app/signin", a multipart form).
inline DemoSession signInDemo(core::ApiClient& client) {
    core::PostOptions p;
    p.body = core::FormFields{{QStringLiteral("email"), Json("demo@tovik.test")},
                              {QStringLiteral("password"), Json("Password1!")}};
    p.bodyType = core::ApiBodyType::multipart;
    const Json session = runSync(client.post(QStringLiteral("app/signin"), std::move(p)));
    return {QByteArray::fromStdString(session["data"]["access_token"].get<std::string>()),
            QString::fromStdString(session["data"]["uid"].get<std::string>())};
}

}  // namespace tovik::test
