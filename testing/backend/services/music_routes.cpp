// The music assistant's side of the stand-in. Jobs (song, sound, stems) answer a task id; markers
// in the prompt or audio address pick the reply and the job's fate:
//   [refuse]      the reply reports an error ("response"), no job
//   [no-task]     a reply without a task id
//   [noise]       the reply is a JSON text with a word before the object
//   [fail-job]    the job fails on its first poll
//   [never]       the job stays "Processing"
//   [done-empty]  the job says Done without an address on its first poll, then finishes
// Otherwise the first poll answers Done with "/media/audio/<task>.wav", a 2-second tone. Finished
// jobs join the history of the uid that made them, after two seeded items (one without audio).
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace tovik::backend {
namespace {

QString musicMarkerOf(const QString& text) {
    return firstMarker(text, {"[refuse]", "[no-task]", "[noise]", "[fail-job]", "[never]", "[done-empty]"});
}

// A job names its maker by the account's uid ("uid-<user id>" at the sign-in routes), the history
// by the user id: both key one person's history.
QString personOf(const QString& uidOrUserId) {
    return uidOrUserId.startsWith(QLatin1String("uid-")) ? uidOrUserId.mid(4) : uidOrUserId;
}

struct MusicJob {
    QString uid, title, type, marker;
    int polls = 0;
    bool finished = false;
};

struct MusicStore {
    QMutex lock;
    int next = 1;
    QHash<QString, MusicJob> jobs;           // task id -> job
    QHash<QString, QList<Json>> historyOf;   // uid -> finished items, newest last
    QSet<QString> seeded;
};

BackendResponse submit(MusicStore& store, const BackendRequest& r, const QString& type) {
    const QString prompt = fieldOf(r, QStringLiteral("prompt")).value_or(fieldOf(r, QStringLiteral("audio_url")).value_or(QString()));
    const QString marker = musicMarkerOf(prompt);
    if (marker == QLatin1String("[refuse]"))
        return BackendResponse::json({{"response", "Your prompt could not be accepted. Please try another one."}});
    if (marker == QLatin1String("[no-task]")) return BackendResponse::json({{"status", "queued"}});
    QMutexLocker locked(&store.lock);
    const QString task = QStringLiteral("task-%1").arg(store.next++);
    store.jobs.insert(task, MusicJob{personOf(fieldOf(r, QStringLiteral("uid")).value_or(QString())), prompt, type, marker});
    if (marker == QLatin1String("[noise]"))
        return BackendResponse::json(Json(QStringLiteral("queued {\"TaskId\": \"%1\"}").arg(task).toStdString()));
    return BackendResponse::json({{"TaskId", task.toStdString()}, {"status", "queued"}});
}

void seedHistory(MusicStore& store, const QString& uid, const QString& origin) {
    if (store.seeded.contains(uid)) return;
    store.seeded.insert(uid);
    store.historyOf[uid] = {
        Json{{"id", 901}, {"taskid", "seed-1"}, {"prompt", "Morning coffee jazz"}, {"mType", "MUSIC_AI"},
             {"audiourl", (origin + "/media/audio/seed-1.wav").toStdString()}, {"uploaded_at", "2026-12-16 09:30:00"}},
        Json{{"id", "902"}, {"taskid", "seed-2"}, {"prompt", "Thunder over the sea"}, {"mType", "SOUND_GENERATOR"},
             {"audiourl", ""}, {"uploaded_at", "2026-12-16 10:00:00"}},
    };
}

BackendResponse poll(MusicStore& store, const BackendRequest& r) {
    const QString task = fieldOf(r, QStringLiteral("task_id")).value_or(QString());
    QMutexLocker locked(&store.lock);
    if (!store.jobs.contains(task)) return BackendResponse::json({{"status", "failed"}});
    MusicJob& job = store.jobs[task];
    ++job.polls;
    if (job.marker == QLatin1String("[fail-job]")) return BackendResponse::json({{"status", "failed"}});
    if (job.marker == QLatin1String("[never]")) return BackendResponse::json({{"status", "Processing"}});
    if (job.marker == QLatin1String("[done-empty]") && job.polls < 2)
        return BackendResponse::json({{"status", "Done"}, {"Audiourl", ""}, {"audio_url", "ignored"}});
    const QString origin = originOf(r);
    const QString audio = origin + QStringLiteral("/media/audio/") + task + QStringLiteral(".wav");
    if (!job.finished) {
        job.finished = true;
        seedHistory(store, job.uid, origin);
        store.historyOf[job.uid].append(Json{{"id", 1000 + store.historyOf[job.uid].size()},
                                             {"taskid", task.toStdString()},
                                             {"prompt", job.title.toStdString()},
                                             {"mType", job.type.toStdString()},
                                             {"audiourl", audio.toStdString()},
                                             {"uploaded_at", "2026-12-17 12:00:00"}});
    }
    return BackendResponse::json({{"status", "Done"}, {"Task_Id", task.toStdString()}, {"Audiourl", audio.toStdString()}});
}

}  // namespace

QByteArray musicTone(double seconds) {
    const int rate = 8000;
    const int frames = int(seconds * rate);
    QByteArray wav(44 + frames * 2, '\0');
    char* d = wav.data();
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, d + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, d + at); };
    memcpy(d, "RIFF", 4);
    put32(4, quint32(36 + frames * 2));
    memcpy(d + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    memcpy(d + 36, "data", 4);
    put32(40, quint32(frames * 2));
    for (int i = 0; i < frames; ++i)
        put16(44 + 2 * i, quint16(qint16(8000 * std::sin(2 * M_PI * 440.0 * i / rate))));
    return wav;
}

void registerMusicRoutes(Backend& backend) {
    auto store = std::make_shared<MusicStore>();
    const std::pair<const char*, const char*> jobs[] = {
        {"/app/music-ai", "MUSIC_AI"}, {"/app/generate-sound", "SOUND_GENERATOR"}, {"/app/extract-stems", "EXTRACTION"}};
    for (const auto& [path, type] : jobs) {
        const QString t = QString::fromLatin1(type);
        backend.route("POST", path, [store, t](const BackendRequest& r) { return submit(*store, r, t); });
    }
    backend.route("POST", "/app/prompt-to-lyrics", [](const BackendRequest& r) {
        const QString prompt = fieldOf(r, QStringLiteral("prompt")).value_or(QString());
        if (musicMarkerOf(prompt) == QLatin1String("[refuse]"))
            return BackendResponse::json({{"error", "Lyrics could not be written for this theme."}});
        return BackendResponse::json(
            {{"Title", "Sunset Drive"},
             {"Result", "[Verse 1]\nWindows down, the coast in gold\n\n[Chorus]\nDrive, drive into the light"},
             {"TaskId", "lyrics-1"}});
    });
    backend.route("POST", "/app/getaudiourl", [store](const BackendRequest& r) { return poll(*store, r); });
    backend.route("GET", "/app/music-history", [store](const BackendRequest& r) {
        const QString uid = personOf(r.query(QStringLiteral("user_id")).value_or(QString()));
        QMutexLocker locked(&store->lock);
        seedHistory(*store, uid, originOf(r));
        Json data = Json::array();
        const QList<Json>& items = store->historyOf[uid];
        for (auto it = items.rbegin(); it != items.rend(); ++it) data.push_back(*it);
        return BackendResponse::json({{"status", "success"}, {"data", data}});
    });
    backend.route("POST", "/app/delete-music", [store](const BackendRequest& r) {
        const QString id = fieldOf(r, QStringLiteral("id")).value_or(QString()).trimmed();
        QMutexLocker locked(&store->lock);
        qsizetype removed = 0;
        for (QList<Json>& items : store->historyOf)
            removed += items.removeIf(
                [&](const Json& j) { return QString::fromStdString(j["id"].dump()).remove('"') == id; });
        // As the service does: an id it does not know is an error, not a success.
        if (removed == 0) return BackendResponse::json({{"status", "error"}, {"message", "Music not found"}}, 404);
        return BackendResponse::json({{"status", "success"}});
    });
    backend.route("GET", "/app/download-music", [](const BackendRequest& r) {
        const QString url = r.query(QStringLiteral("audio_url")).value_or(QString());
        if (!url.contains(QLatin1String("/media/audio/"))) return BackendResponse::json({{"message", "Not found"}}, 404);
        return BackendResponse::bytes(musicTone(2.0), "audio/wav");
    });
    backend.route("GET", "/media/audio/:name", [](const BackendRequest&) {
        return BackendResponse::bytes(musicTone(2.0), "audio/wav");
    });
}

}  // namespace tovik::backend
