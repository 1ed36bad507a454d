// deals_directory --write DIR: writes the stand-in's 5,000-store directory reply (all.json), its 27
// letter replies (letter-A.json ... letter-0-9.json) and 100 search replies (search-000.json ...).
// deals_directory DIR: reads them as the deals page does (one JSON decode, then the reply mapper)
// and prints, in microseconds: the whole reply (best of 3), the 27 letter replies together, the
// first and the last tenth of the 100 searches, and the number of stores of the whole reply.
#include "features/deals/data/deals_mapper.h"
#include "platform/json/json.h"
#include "testing/backend/services/default_routes.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tovik;

namespace {

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

QString letterAt(int i) {
    return i < 26 ? QString(kLetters[i]) : QStringLiteral("0-9");
}

// A store name typed keystroke by keystroke, ten times over: the first and the last tenth of the
// searches are the same work, so their times show whether filtering drifts as the session goes on.
QString searchAt(int i) {
    static const QString typed = QStringLiteral("bora hub 1");
    return typed.left(i % 10 + 1);
}

bool writeJson(const QString& path, const Json& j) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(QByteArray::fromStdString(j.dump())) > 0;
}

int write(const QString& dir) {
    QDir().mkpath(dir);
    if (!writeJson(dir + "/all.json", backend::generatedDealsDirectory(5000))) return 2;
    for (int i = 0; i < 27; ++i)
        if (!writeJson(dir + "/letter-" + letterAt(i) + ".json", backend::generatedDealsDirectory(5000, letterAt(i))))
            return 2;
    for (int i = 0; i < 100; ++i)
        if (!writeJson(dir + QStringLiteral("/search-%1.json").arg(i, 3, 10, QLatin1Char('0')),
                       backend::generatedDealsDirectory(5000, {}, {}, searchAt(i))))
            return 2;
    return 0;
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One reply as the page reads it.
qsizetype decodeAndMap(const QByteArray& bytes) {
    const std::optional<Json> json = json::parse(bytes);
    if (!json) return -1;
    return deals::DealsResponseMapper::fromResponse(*json).size();
}

qint64 timed(const QByteArray& bytes, qsizetype* found = nullptr) {
    QElapsedTimer t;
    t.start();
    const qsizetype n = decodeAndMap(bytes);
    if (found) *found = n;
    return t.nsecsElapsed() / 1000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) return write(QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: deals_directory DIR | --write DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QByteArray all = read(dir + "/all.json");
    if (all.isEmpty()) return 2;
    qsizetype stores = 0;
    qint64 best = -1;
    for (int r = 0; r < 3; ++r) {
        const qint64 us = timed(all, &stores);
        if (best < 0 || us < best) best = us;
    }
    QList<QByteArray> letters;
    for (int i = 0; i < 27; ++i) letters.append(read(dir + "/letter-" + letterAt(i) + ".json"));
    qint64 lettersUs = 0;
    for (const QByteArray& b : letters) lettersUs += timed(b);
    QList<QByteArray> searches;
    for (int i = 0; i < 100; ++i) searches.append(read(dir + QStringLiteral("/search-%1.json").arg(i, 3, 10, QLatin1Char('0'))));
    QList<qint64> each;
    for (const QByteArray& b : searches) each.append(timed(b));
    qint64 first = 0, last = 0;
    for (int i = 0; i < 10; ++i) {
        first += each[i];
        last += each[90 + i];
    }
    std::printf("%lld %lld %lld %lld %lld\n", static_cast<long long>(best), static_cast<long long>(lettersUs),
                static_cast<long long>(first), static_cast<long long>(last), static_cast<long long>(stores));
    return 0;
}
