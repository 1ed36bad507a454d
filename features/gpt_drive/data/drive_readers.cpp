#include "features/gpt_drive/data/drive_readers.h"

#include "features/assistant_kit/data/reply_fields.h"
#include "platform/json/json_getters.h"

#include <cmath>

namespace tovik::gpt_drive {
namespace {

std::optional<QString> textOf(const Json& map, std::string_view key) { return json::findText(map, key); }

std::optional<QDateTime> dateOf(const Json& map, std::string_view key) {
    const std::optional<QString> t = textOf(map, key);
    if (!t || t->isEmpty()) return std::nullopt;
    QDateTime d = QDateTime::fromString(*t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(*t, Qt::ISODate);
    if (!d.isValid()) d = QDateTime::fromString(*t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// "folders", else "shared_folders" (only when the first is absent or null).
const Json* listOf(const Json& map, std::string_view first, std::string_view second) {
    const Json* v = json::member(map, first);
    if (!v || v->is_null()) v = json::member(map, second);
    return v;
}

std::optional<qint64> wholeOf(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number()) {
        const double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 9e18) return std::nullopt;
        return qint64(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = json::asText(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

using assistant_kit::textOrNull;
Json textOrNull(const std::optional<QDateTime>& d) {
    return d ? Json(d->toString(Qt::ISODateWithMs).toStdString()) : Json();
}

}  // namespace

Json replyObject(const Json& body) { return body.is_object() ? body : Json::object(); }

DriveFileEntity fileFromJson(const Json& m) {
    return {textOf(m, "id"),         textOf(m, "file_name"), textOf(m, "url"),   dateOf(m, "uploaded_at"),
            dateOf(m, "trashed_at"), textOf(m, "filesize"),  textOf(m, "owner"), textOf(m, "shared_by")};
}

DriveFolderEntity folderFromJson(const Json& m) {
    return {textOf(m, "id"), textOf(m, "name"), dateOf(m, "trashed_at"), dateOf(m, "created_at"), textOf(m, "owner"),
            textOf(m, "shared_by")};
}

GptDriveDataEntity listingFromJson(const Json& map) {
    GptDriveDataEntity out;
    if (const Json* folders = listOf(map, "folders", "shared_folders"); folders && folders->is_array())
        for (const Json& e : *folders)
            if (e.is_object()) out.folders.append(folderFromJson(e));
    if (const Json* files = listOf(map, "files", "shared_files"); files && files->is_array())
        for (const Json& e : *files)
            if (e.is_object()) out.files.append(fileFromJson(e));
    return out;
}

UsedStorageEntity storageFromJson(const Json& map) { return {wholeOf(map, "used_storage"), wholeOf(map, "max_storage")}; }

Json toJson(const DriveFileEntity& f) {
    Json j = Json::object();
    j["id"] = textOrNull(f.id);
    j["file_name"] = textOrNull(f.fileName);
    j["url"] = textOrNull(f.url);
    j["uploaded_at"] = textOrNull(f.uploadedAt);
    j["trashed_at"] = textOrNull(f.trashedAt);
    j["filesize"] = textOrNull(f.filesize);
    j["owner"] = textOrNull(f.owner);
    j["shared_by"] = textOrNull(f.sharedBy);
    return j;
}

Json toJson(const DriveFolderEntity& f) {
    Json j = Json::object();
    j["id"] = textOrNull(f.id);
    j["name"] = textOrNull(f.name);
    j["trashed_at"] = textOrNull(f.trashedAt);
    j["created_at"] = textOrNull(f.createdAt);
    j["owner"] = textOrNull(f.owner);
    j["shared_by"] = textOrNull(f.sharedBy);
    return j;
}

bool statusSucceeded(const Json& reply, bool statusFirst) {
    const Json* success = json::member(reply, "success");
    const bool bySuccess = success && success->is_boolean() && success->get<bool>();
    const Json* status = json::member(reply, "status");
    const bool byStatus = status && status->is_string() && status->get_ref<const std::string&>() == "success";
    return statusFirst ? (byStatus || bySuccess) : (bySuccess || byStatus);
}

QString safeDownloadName(const QString& serverName, const QString& fallback) {
    auto clean = [](const QString& name) -> std::optional<QString> {
        const QString last = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        if (last.isEmpty() || last.startsWith(QLatin1Char('.'))) return std::nullopt;
        for (QChar c : last)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
        return last;
    };
    if (const auto s = clean(serverName)) return *s;
    if (const auto f = clean(fallback)) return *f;
    return QStringLiteral("download");
}

}  // namespace tovik::gpt_drive
