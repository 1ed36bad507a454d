/*
 * Turns the drive's JSON replies into files, folders, listings and storage figures, and writes
 * files and folders back to JSON. One member table per entity serves both directions, so a key is
 * spelled in a single place, and dates pass through a codec that reads several forms but writes
 * one. A listing picks its arrays by either of two key names and gives their objects to the record
 * readers. Two further helpers judge whether a reply reports success and choose a name for a
 * downloaded file.
 */
#include "features/gpt_drive/data/drive_readers.h"

#include "features/assistant_kit/data/reply_records.h"
#include "platform/json/json_getters.h"

#include <cmath>

namespace tovik::gpt_drive {
namespace {

// Tries the forms in turn and keeps the first valid date, the last form being like "2024-03-05
// 10:00:00". Missing, empty or unreadable text gives nullopt. A text without an offset is taken as
// local time.
std::optional<QDateTime> dateOf(const Json& map, std::string_view key) {
    const std::optional<QString> t = json::findText(map, key);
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
    // Only absence or null leads to the second key. A first value of the wrong type is still
    // returned, and the caller, finding no array, ends with an empty list.
    if (!v || v->is_null()) v = json::member(map, second);
    return v;
}

// Reads a whole number leniently: 42 stays 42, 12.9 becomes 12 and -12.9 becomes -12, and the text
// " 42 " is trimmed and read. A text such as "4.5" isn't a whole number and gives nullopt.
std::optional<qint64> wholeOf(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number()) {
        const double d = v->get<double>();
        // Converting a double that doesn't fit a qint64 is undefined, so infinities, NaN and sizes
        // above 9e18, a little below the type's limit of about 9.22e18, are turned away first.
        if (!std::isfinite(d) || std::fabs(d) > 9e18) return std::nullopt;
        return qint64(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = json::asText(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Dates as the server writes them, written back in ISO form with milliseconds.
struct DateCodec {
    static std::optional<QDateTime> read(const Json& map, const char* key) { return dateOf(map, key); }
    static Json write(const std::optional<QDateTime>& d) {
        return d ? Json(d->toString(Qt::ISODateWithMs).toStdString()) : Json();
    }
};

using assistant_kit::replyMember;
// Ties a date member of either entity to DateCodec, so both tables accept the same date forms.
template <class Record>
constexpr auto date(const char* key, std::optional<QDateTime> Record::*member) {
    return replyMember<DateCodec>(key, member);
}

using File = DriveFileEntity;
// Used by fileFromJson and by toJson alike: a member added or a key renamed here changes what is
// read and what is written.
constexpr std::tuple kFileMembers{
    replyMember("id", &File::id),         replyMember("file_name", &File::fileName),
    replyMember("url", &File::url),       date("uploaded_at", &File::uploadedAt),
    date("trashed_at", &File::trashedAt), replyMember("filesize", &File::filesize),
    replyMember("owner", &File::owner),   replyMember("shared_by", &File::sharedBy)};

using Folder = DriveFolderEntity;
constexpr std::tuple kFolderMembers{
    replyMember("id", &Folder::id),         replyMember("name", &Folder::name),
    date("trashed_at", &Folder::trashedAt), date("created_at", &Folder::createdAt),
    replyMember("owner", &Folder::owner),   replyMember("shared_by", &Folder::sharedBy)};

}  // namespace

Json replyObject(const Json& body) { return body.is_object() ? body : Json::object(); }

DriveFileEntity fileFromJson(const Json& m) {
    return assistant_kit::readRecord<File>(m, kFileMembers);
}

DriveFolderEntity folderFromJson(const Json& m) {
    return assistant_kit::readRecord<Folder>(m, kFolderMembers);
}

GptDriveDataEntity listingFromJson(const Json& map) {
    GptDriveDataEntity out;
    // Entries that aren't objects are skipped without spoiling the rest: [{...}, null, 3] yields
    // one folder. Positions in the result may therefore differ from those in the reply.
    if (const Json* folders = listOf(map, "folders", "shared_folders"); folders && folders->is_array())
        for (const Json& e : *folders)
            if (e.is_object()) out.folders.append(folderFromJson(e));
    if (const Json* files = listOf(map, "files", "shared_files"); files && files->is_array())
        for (const Json& e : *files)
            if (e.is_object()) out.files.append(fileFromJson(e));
    return out;
}

// The two figures are read independently, so one may be known while the other is nullopt.
UsedStorageEntity storageFromJson(const Json& map) { return {wholeOf(map, "used_storage"), wholeOf(map, "max_storage")}; }

Json toJson(const DriveFileEntity& f) {
    return assistant_kit::writeRecord(f, kFileMembers);
}

Json toJson(const DriveFolderEntity& f) {
    return assistant_kit::writeRecord(f, kFolderMembers);
}

bool statusSucceeded(const Json& reply, bool statusFirst) {
    const Json* success = json::member(reply, "success");
    // Only a JSON true counts here, not 1 or the text "true". The status below must likewise be
    // exactly "success", in lower case.
    const bool bySuccess = success && success->is_boolean() && success->get<bool>();
    const Json* status = json::member(reply, "status");
    const bool byStatus = status && status->is_string() && status->get_ref<const std::string&>() == "success";
    return statusFirst ? (byStatus || bySuccess) : (bySuccess || byStatus);
}

QString safeDownloadName(const QString& serverName, const QString& fallback) {
    auto clean = [](const QString& name) -> std::optional<QString> {
        // Cuts at both kinds of separator, so "a/b\c.pdf" gives "c.pdf". A name that ends in a
        // separator leaves nothing and is refused.
        const QString last = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        if (last.isEmpty() || last.startsWith(QLatin1Char('.'))) return std::nullopt;
        // One control character refuses the whole name; it isn't stripped out, and the next
        // candidate gets its turn.
        for (QChar c : last)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
        return last;
    };
    if (const auto s = clean(serverName)) return *s;
    if (const auto f = clean(fallback)) return *f;
    return QStringLiteral("download");
}

}  // namespace tovik::gpt_drive
