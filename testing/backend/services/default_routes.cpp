#include "testing/backend/services/default_routes.h"

#include "testing/backend/backend_request.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

namespace tovik::backend {

void registerDefaultRoutes(Backend& backend) {
    registerHealthRoutes(backend);
    registerAnswerRoutes(backend);
    const AccountDirectory accounts = registerAuthRoutes(backend);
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
    if (const MultipartPart* part = r.part(name); part && !part->filename) return QString::fromUtf8(part->data);
    return r.form(name);
}

QList<Json> loadJsonObjects(const QString& dir) {
    QList<Json> out;
    const QDir folder(dir);
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        Json script = Json::parse(f.readAll().toStdString(), nullptr, false);
        if (script.is_object()) out.append(script);
    }
    return out;
}

}  // namespace tovik::backend
