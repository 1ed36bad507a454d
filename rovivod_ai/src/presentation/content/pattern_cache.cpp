#include "rovivod_ai/src/presentation/content/pattern_cache.h"

#include <QHash>
#include <QMutex>

namespace tovik::rovivod_ai::chat {

const Regex& cachedPattern(const QString& pattern, const QString& flags) {
    static QMutex mutex;
    // Values are never removed, so references stay valid; the set of patterns is fixed by the code.
    static QHash<QString, std::shared_ptr<const Regex>> cache;
    const QString key = flags + QChar(u'/') + pattern;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) it = cache.insert(key, std::make_shared<const Regex>(pattern, flags));
    return **it;
}

}  // namespace tovik::rovivod_ai::chat
