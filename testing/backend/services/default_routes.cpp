/*
 * Puts the handlers of the service areas onto one backend and supplies stateless helpers for
 * scripted replies. Sign-in is registered before the areas that need accounts, because the
 * directory it returns is passed on to them. The helpers read a form field, spot a marker in a
 * text, load scripts from a folder and fill in their placeholders.
 */
#include "testing/backend/services/default_routes.h"

#include "testing/backend/backend_request.h"
#include "testing/backend/backend_response.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

namespace tovik::backend {

void registerDefaultRoutes(Backend& backend) {
    registerHealthRoutes(backend);
    registerAnswerRoutes(backend);
    const AccountDirectory accounts = registerAuthRoutes(backend);
    // The agent routes are registered while this argument is evaluated, and the token check they
    // return goes to the connectors.
    registerConnectorRoutes(backend, accounts, registerAgentRoutes(backend));
    registerHistoryRoutes(backend);
    registerVoiceRoutes(backend);
    registerStockRoutes(backend);
    registerSpaceRoutes(backend, accounts);
    registerRewardsRoutes(backend, accounts);
    registerDealsRoutes(backend, accounts);
    registerWalletRoutes(backend, accounts);
    registerContactRoutes(backend, accounts);
    registerResearchRoutes(backend);
    registerBrowserSiteRoutes(backend);
    registerSearchProviderRoutes(backend);
    registerCreationRoutes(backend);
    registerDriveRoutes(backend, accounts);
    registerLibraryRoutes(backend);
    registerMusicRoutes(backend);
    registerFaceRoutes(backend);
    registerDoctorRoutes(backend, accounts);
    registerPhotoRoutes(backend, accounts);
    registerAstrologyRoutes(backend, accounts);
}

std::optional<QString> fieldOf(const BackendRequest& r, const QString& name) {
    // A part with a file name is an upload, not a text field, so it falls through to the
    // URL-encoded form.
    if (const MultipartPart* part = r.part(name); part && !part->filename) return QString::fromUtf8(part->data);
    return r.form(name);
}

Json substituted(const Json& value, const QHash<QString, QString>& vars, const Json& call) {
    if (value.is_string() && call.is_object()) {
        const std::string& text = value.get_ref<const std::string&>();
        // The prefix is six characters long, so "$CALL:id" yields call's "id" with its own type,
        // or null when absent.
        if (text.rfind("$CALL:", 0) == 0) return call.value(text.substr(6), Json());
    }
    if (value.is_string()) {
        QString t = QString::fromStdString(value.get<std::string>());
        // Hash order is not fixed, so no value should contain another variable's name.
        for (auto it = vars.begin(); it != vars.end(); ++it) t.replace(it.key(), it.value());
        return Json(s(t));
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& v : value) out.push_back(substituted(v, vars, call));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = substituted(it.value(), vars, call);
        return out;
    }
    return value;
}

QString firstMarker(const QString& text, std::initializer_list<const char*> markers) {
    // The order of the markers decides, not their position in the text.
    for (const char* m : markers)
        if (text.contains(QLatin1String(m))) return QString::fromLatin1(m);
    return {};
}

BackendResponse agentTokenExpired() {
    return BackendResponse::json(
        {{"ok", false}, {"error", {{"code", "EXPIRED"}, {"message", "Agent token expired"}}}}, 401);
}

QList<Json> loadJsonObjects(const QString& dir) {
    QList<Json> out;
    const QDir folder(dir);
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Parsing without exceptions turns malformed text into a discarded value, which is no
        // object and is left out.
        Json script = Json::parse(f.readAll().toStdString(), nullptr, false);
        if (script.is_object()) out.append(script);
    }
    return out;
}

}  // namespace tovik::backend
