/*
 * Writes at random through the application's own stores and, at the next start, checks that each
 * journalled record holds a value the journal permits. A run parses the journal, compares its
 * records with the stores, reports the outcome, and then, unless it only checks, repeats weighted
 * random steps without end. A journalled step notes the print of the value it expects before the
 * store writes, then notes what the store reads back. That order carries the whole check: a value
 * stored before its "w" line would look like damage. The stores come from the service locator, so
 * they must be registered first, and the drive's folder must exist.
 */
#include "features/store_drive.h"

#include "core/network/cache/api_cache_manager.h"
#include "core/storage/app_store.h"
#include "core/storage/object_box_string_store.h"
#include "core/storage/object_database.h"
#include "core/theme/theme_cubit.h"
#include "core/user/user_provider.h"
#include "features/soak_drive.h"
#include "platform/json/json.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_exclusion_store.h"
#include "sidebar/ui/desktop/window_size_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QTextStream>

#include <memory>

namespace tovik::app {

// After "w r aa", "s r aa", "w r bb" the record may hold aa (the second write never landed) or bb
// (it did); any other value, or no record at all, is refused. An unreadable record ("!") is
// refused before anything else is looked at.
bool JournalRecord::allows(const QByteArray& observed) const {
    if (observed == "!") return false;
    if (observed == saved || (saved.isEmpty() && observed == "-")) return true;
    // "*" takes any reading except an absent record. Absence passes only when nothing was saved
    // before, or when "-" itself is the saved or a pending value.
    for (const QByteArray& p : pending)
        if (p == observed || (p == "*" && observed != "-")) return true;
    return false;
}

QHash<QString, JournalRecord> readJournal(const QByteArray& journal) {
    QHash<QString, JournalRecord> records;
    qsizetype start = 0;
    for (qsizetype end; (end = journal.indexOf('\n', start)) >= 0; start = end + 1) {
        const QList<QByteArray> parts = journal.mid(start, end - start).split(' ');
        // A line counts only with exactly three parts, so record names and prints must never
        // contain a space.
        if (parts.size() != 3) continue;
        JournalRecord& r = records[QString::fromUtf8(parts[1])];
        if (parts[0] == "w") {
            r.pending.append(parts[2]);
        } else if (parts[0] == "s" || parts[0] == "o") {
            // A settled value replaces the earlier one and drops the writes begun before it. "o"
            // does the same as "s": what a check saw becomes the baseline for the next run.
            r.saved = parts[2];
            r.pending.clear();
        }
    }
    return records;
}

namespace {

using namespace rovivod_ai;

// The first 20 hex digits of the SHA-1. Hex has no spaces, so it fits the journal's line, and it
// can't be mistaken for the marks "-", "!", "?" and "*".
QByteArray fingerprint(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(20);
}

// An empty list prints as "-", the same as an absent record. The order of the folders counts, so a
// list predicted before a write must be in the order the store will save it.
QByteArray listPrint(const QStringList& list) {
    return list.isEmpty() ? QByteArray("-") : fingerprint(list.join(u'\n').toUtf8());
}

// The window's remembered size as it stands, "1200x800/0" (short enough to be its own print).
QByteArray windowPrint(const sidebar::RememberedWindow& window) {
    return QStringLiteral("%1x%2/%3")
        .arg(window.size.width())
        .arg(window.size.height())
        .arg(int(window.maximized))
        .toUtf8();
}

// Few records and few folders, so that the same ones are overwritten and toggled again and again.
constexpr int kCacheRecords = 6;
constexpr int kFolders = 6;

QString cacheKey(int i) {
    return QStringLiteral("store-drive/%1").arg(i);
}

// One run of the drive: its folder (journal, results, the trees it grants and indexes) and the
// application's own stores, as the service locator holds them.
class StoreDrive {
  public:
    // O_APPEND keeps the lines of earlier runs and puts each new one at the end. A failed open
    // leaves -1, which note() and the destructor test for.
    explicit StoreDrive(QString folder) : _folder(std::move(folder)) {
        const QByteArray path = QFile::encodeName(_folder + QStringLiteral("/journal"));
        _journal = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        _tree = _folder + QStringLiteral("/tree");
        _indexFile = rovivod_ai::JsonDirectoryFileIndex::defaultIndexFile();
        _windowFile = sidebar::WindowSizeMemory::defaultFile();
    }
    ~StoreDrive() {
        if (_journal >= 0) ::close(_journal);
    }

    QCoro::Task<void> run(bool checkOnly);

  private:
    // One line in one write: a kill never leaves half of it but at the end.
    void note(char kind, const QString& record, const QByteArray& print) {
        // Written straight to the descriptor with no buffer in the process: once write() returns,
        // the kernel has the line and a kill cannot take it back.
        const QByteArray line = QByteArray(1, kind) + ' ' + record.toUtf8() + ' ' + print + '\n';
        if (_journal >= 0 && ::write(_journal, line.constData(), size_t(line.size())) != line.size())
            qWarning("store drive: the journal cannot be written");
    }

    // The kind names both the directory and the entry: "read" and 3 give "<folder>/read/read3".
    QString folderOf(const char* kind, int i) const {
        return QStringLiteral("%1/%2/%3%4").arg(_folder, QLatin1String(kind), QLatin1String(kind)).arg(i);
    }

    QCoro::Task<QByteArray> observe(const QString& record);
    QCoro::Task<void> check(bool checkOnly);
    QCoro::Task<void> step();
    QCoro::Task<void> toggleFolder(FolderGrantStore& store, const QString& record, const QString& folder);
    QCoro::Task<void> toggleExclusion();
    QCoro::Task<void> writeCache();
    QCoro::Task<void> switchTheme();
    QCoro::Task<void> reindex();
    QCoro::Task<void> resizeWindow();
    QCoro::Task<void> ask();

    QString _folder;
    QString _tree;
    QString _indexFile;
    QString _windowFile;
    int _journal = -1;
    quint64 _serial = 0;
    QRandomGenerator _random{QRandomGenerator::securelySeeded()};
};

// Reads one record back and reduces it to the print its writer would note: "-" when it is absent,
// "!" when it is there but cannot be read whole, "?" for a name it does not know. A change to how
// a value is printed here must be made in the step that writes it too, or good records will be
// reported as bad.
QCoro::Task<QByteArray> StoreDrive::observe(const QString& record) {
    auto& l = locator();
    const auto store = l.get<core::AppStore>();
    if (record == u"theme.id") {
        const auto id = store->peek(core::StoreKeys::themeId());
        co_return id ? fingerprint(id->toUtf8()) : QByteArray("-");
    }
    if (record == u"theme.mode") {
        const auto mode = store->peek(core::StoreKeys::themeMode());
        co_return mode ? fingerprint(QByteArray::number(*mode)) : QByteArray("-");
    }
    if (record == u"grants.read") co_return listPrint(l.get<FolderReadGrantStore>()->saved());
    if (record == u"grants.write") co_return listPrint(l.get<FolderWriteGrantStore>()->saved());
    if (record == u"exclusions") co_return listPrint(l.get<IndexExclusionStore>()->saved());
    if (record.startsWith(u"cache.")) {
        // mid(6) cuts "cache." off, so "cache.4" reads the entry "store-drive/4".
        auto reading = l.get<core::IApiCacheManager>()->get(cacheKey(record.mid(6).toInt()));
        const std::optional<Json> value = co_await reading;
        co_return value ? fingerprint(json::dumpUtf8(*value)) : QByteArray("-");
    }
    if (record == u"index") {
        // The index is read from its file and not through the index service, so the check sees the
        // bytes that are really on disk. Whole means that they parse as an object with "entries".
        QFile file(_indexFile);
        if (!file.exists()) co_return "-";
        if (!file.open(QIODevice::ReadOnly)) co_return "!";
        const QByteArray bytes = file.readAll();
        const auto parsed = json::parse(bytes);
        if (!parsed || !parsed->is_object() || !parsed->contains("entries")) co_return "!";
        co_return fingerprint(bytes);
    }
    if (record == u"window") {
        if (!QFileInfo::exists(_windowFile)) co_return "-";
        const auto window = sidebar::WindowSizeMemory::read(_windowFile);
        if (!window) co_return "!";
        co_return windowPrint(*window);
    }
    co_return "?";
}

// Every record the journal names, against what its store holds now; each seen value is noted
// ("o"), so that a write the kill cut off is settled one way or the other.
QCoro::Task<void> StoreDrive::check(bool checkOnly) {
    QFile journal(_folder + QStringLiteral("/journal"));
    const QByteArray text = journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
    // The journal is parsed in full before the loop, so the "o" lines appended below do not change
    // what this check compares against.
    const QHash<QString, JournalRecord> records = readJournal(text);
    int checked = 0;
    QStringList bad;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        auto observing = observe(it.key());
        const QByteArray seen = co_await observing;
        ++checked;
        if (!it->allows(seen)) {
            bad.append(QStringLiteral("%1 holds %2, saved %3, begun %4")
                           .arg(it.key(), QString::fromUtf8(seen), QString::fromUtf8(it->saved),
                                QString::fromUtf8(it->pending.join(','))));
        }
        // Noted for bad values too: a wrong but readable value is reported once and then becomes
        // the baseline, while "!" is refused again at every check.
        note('o', it.key(), seen);
    }
    // Beyond the journal: every preference the database holds decodes as its key's type, and every
    // answer-cache entry (the drive's and the application's own: history lists, answers) parses.
    auto db = locator().get<core::ObjectDatabase>();
    for (const core::StoreKeyBase* key : core::StoreKeys::all()) {
        if (key->scope() != core::StoreScope::prefs) continue;
        const std::optional<QString> text = db->read(core::kScopePrefs, key->key());
        // A preference that was never set is no error and is not counted.
        if (!text) continue;
        ++checked;
        if (!key->decodeAny(*text))
            bad.append(QStringLiteral("preference %1 does not decode").arg(key->key()));
    }
    for (const QString& key : db->keys(core::kScopeApiCache)) {
        ++checked;
        const std::optional<QString> text = db->read(core::kScopeApiCache, key);
        // A key that is listed but gives no text is as bad as one whose text does not parse.
        if (!text || !core::ApiCacheManager::tryParse(*text))
            bad.append(QStringLiteral("cache entry %1 does not parse").arg(key));
    }
    QFile results(_folder + QStringLiteral("/results"));
    if (results.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QTextStream out(&results);
        // The results file grows by one block a start: "check 42 1" means 42 records checked and 1
        // bad, with a "bad" line for each bad one after it.
        out << "check " << checked << ' ' << bad.size() << '\n';
        for (const QString& b : bad) out << "bad " << b << '\n';
    }
    QTextStream(stdout) << "tovik-store-drive checked=" << checked << " bad=" << bad.size()
                        << (checkOnly ? "" : " writing") << Qt::endl;
}

// Removes the folder when it is granted and adds it when it is not. The list is first worked out
// on a copy, so that its print can be journalled before the store is touched; the closing "s" line
// takes the store's own list and not the prediction.
QCoro::Task<void> StoreDrive::toggleFolder(FolderGrantStore& store, const QString& record,
                                           const QString& folder) {
    QStringList next = store.saved();
    const bool granted = next.contains(folder);
    if (granted)
        next.removeAll(folder);
    else
        next.append(folder);
    note('w', record, listPrint(next));
    if (granted) {
        auto forgetting = store.forget(folder);
        co_await forgetting;
    } else {
        auto remembering = store.remember(folder);
        co_await remembering;
    }
    note('s', record, listPrint(store.saved()));
}

// The same toggle for the exclusion store, whose saved list is likewise predicted, journalled,
// changed and read back.
QCoro::Task<void> StoreDrive::toggleExclusion() {
    auto exclusions = locator().get<IndexExclusionStore>();
    const QString folder = folderOf("excluded", int(_random.bounded(kFolders)));
    QStringList next = exclusions->saved();
    const bool excluded = next.contains(folder);
    if (excluded)
        next.removeAll(folder);
    else
        next.append(folder);
    note('w', QStringLiteral("exclusions"), listPrint(next));
    if (excluded) {
        auto forgetting = exclusions->forget(folder);
        co_await forgetting;
    } else {
        auto remembering = exclusions->remember(folder);
        co_await remembering;
    }
    note('s', QStringLiteral("exclusions"), listPrint(exclusions->saved()));
}

// An answer cache entry of up to some 300 kB: long enough that a kill lands inside its write.
QCoro::Task<void> StoreDrive::writeCache() {
    const int i = int(_random.bounded(kCacheRecords));
    const QString record = QStringLiteral("cache.%1").arg(i);
    Json value = Json::object();
    // The serial makes each value of a run differ from the one before, even if the same text were
    // drawn twice.
    value["serial"] = ++_serial;
    // bounded() leaves out its upper end, so the text is 1 to 299999 characters long.
    value["text"] = std::string(size_t(_random.bounded(1, 300000)), char('a' + _random.bounded(26)));
    note('w', record, fingerprint(json::dumpUtf8(value)));
    auto setting = locator().get<core::IApiCacheManager>()->set(cacheKey(i), value, std::chrono::hours(24));
    co_await setting;
    auto reading = observe(record);
    note('s', record, co_await reading);
}

QCoro::Task<void> StoreDrive::switchTheme() {
    auto cubit = locator().get<core::ThemeCubit>();
    // Drawn again until it differs from the current theme, so that a real change is asked for.
    core::AppThemeType type = cubit->state().type;
    while (type == cubit->state().type) type = core::kAppThemeTypes[_random.bounded(4)];
    // One setTheme() call changes two records. Both are journalled before it, so a kill between
    // the two writes leaves each free to hold its old or its new value.
    note('w', QStringLiteral("theme.id"), fingerprint(core::idOf(type).toUtf8()));
    note('w', QStringLiteral("theme.mode"), fingerprint(QByteArray::number(int(core::themeModeOf(type)))));
    auto setting = cubit->setTheme(type);
    co_await setting;
    for (const QString& record : {QStringLiteral("theme.id"), QStringLiteral("theme.mode")}) {
        auto reading = observe(record);
        note('s', record, co_await reading);
    }
}

// A file more or one less in the tree, then the whole tree indexed again and saved.
QCoro::Task<void> StoreDrive::reindex() {
    // Ten directories with twenty names each, such as "d7/drive-12.txt". A file that exists is
    // removed and one that does not is created, so the tree changes without growing past 200 of
    // these files.
    const QString file =
        QStringLiteral("%1/d%2/drive-%3.txt").arg(_tree).arg(_random.bounded(10)).arg(_random.bounded(20));
    if (QFileInfo::exists(file)) {
        QFile::remove(file);
    } else if (QDir().mkpath(QFileInfo(file).absolutePath())) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write("a file the drive adds\n");
    }
    // The bytes of the new index are not known until it is built, so "*" lets any whole index pass
    // if the run is killed here.
    note('w', QStringLiteral("index"), "*");
    auto indexing = locator().get<DirectoryFileIndex>()->indexGrantedFolder(_tree, true);
    co_await indexing;
    auto reading = observe(QStringLiteral("index"));
    note('s', QStringLiteral("index"), co_await reading);
}

// The main window resized as a person would; its size memory writes once the resize settles.
QCoro::Task<void> StoreDrive::resizeWindow() {
    QMainWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) window = main;
    if (!window) co_return;
    // The offscreen screen is 800 by 800: a larger window is made smaller again (and remembered so) later.
    window->resize(800, 600 + int(_random.bounded(180)));
    // The size the window took (the screen may hold it smaller) is the one to be remembered.
    note('w', QStringLiteral("window"), windowPrint({window->size(), false}));
    // The wait must outlast the delay of the size memory. Read too early, the old size would be
    // noted as saved and the pending one dropped, and the next check would refuse the new size
    // once it was written.
    co_await QCoro::sleepFor(std::chrono::milliseconds(600));
    auto reading = observe(QStringLiteral("window"));
    note('s', QStringLiteral("window"), co_await reading);
}

// A question on the answer page, signed in first through the sign-in page when this start is
// not (the secrets live in the keyring, which a run without a session bus lacks): what it writes
// (the history list's cache among them) meets the parse checks of the next start.
QCoro::Task<void> StoreDrive::ask() {
    // Without a sign-in the step ends here, with nothing asked and nothing journalled.
    if (!core::UserProvider::isLoggedIn()) {
        const bool signedIn = co_await signInOnThePage();
        if (!signedIn) co_return;
    }
    const bool followUp = _random.bounded(2) == 1;
    auto asking = askOnThePage(QStringLiteral("Cafes by the river in Lisbon (%1)").arg(++_serial), followUp);
    co_await asking;
}

QCoro::Task<void> StoreDrive::step() {
    auto& l = locator();
    // Out of 100 draws, 35 go to the cache, 15 to read grants, 10 each to write grants, exclusions
    // and the theme, 6 each to the index and a question, and 8 to the window. A draw of 72, for
    // example, switches the theme.
    const quint32 pick = _random.bounded(100);
    if (pick < 35) {
        auto writing = writeCache();
        co_await writing;
    } else if (pick < 50) {
        auto toggling = toggleFolder(*l.get<FolderReadGrantStore>(), QStringLiteral("grants.read"),
                                     folderOf("read", int(_random.bounded(kFolders))));
        co_await toggling;
    } else if (pick < 60) {
        auto toggling = toggleFolder(*l.get<FolderWriteGrantStore>(), QStringLiteral("grants.write"),
                                     folderOf("write", int(_random.bounded(kFolders))));
        co_await toggling;
    } else if (pick < 70) {
        auto toggling = toggleExclusion();
        co_await toggling;
    } else if (pick < 80) {
        auto switching = switchTheme();
        co_await switching;
    } else if (pick < 86) {
        auto indexing = reindex();
        co_await indexing;
    } else if (pick < 92) {
        auto asking = ask();
        co_await asking;
    } else {
        auto resizing = resizeWindow();
        co_await resizing;
    }
}

QCoro::Task<void> StoreDrive::run(bool checkOnly) {
    // The check has to finish before the first write, which would replace the very values it must
    // look at.
    auto checking = check(checkOnly);
    co_await checking;
    if (checkOnly) {
        // The status is 0 even when records are bad; the count stands in the results file and on
        // standard output.
        QApplication::exit(0);
        co_return;
    }
    // The indexed tree stays granted: its grant is the index's licence to walk it.
    auto reads = locator().get<FolderReadGrantStore>();
    // Needed once, since the grant is stored. toggleFolder() is given only the "read0" to "read5"
    // folders, so it never takes this one away.
    if (!reads->allows(_tree)) {
        QStringList next = reads->saved();
        next.append(_tree);
        note('w', QStringLiteral("grants.read"), listPrint(next));
        auto granting = reads->remember(_tree);
        co_await granting;
        note('s', QStringLiteral("grants.read"), listPrint(reads->saved()));
    }
    for (;;) {
        try {
            auto stepping = step();
            co_await stepping;
        } catch (const std::exception& e) {
            // A step that throws leaves its "w" line without an "s", so both the old and the new
            // value stay allowed, and the loop goes on.
            qWarning("store drive: a write failed: %s", e.what());
        }
        // Hands control back to the event loop between steps, so that the window, the timers and
        // pending events get their turn.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    }
}

}  // namespace

void startStoreDriveIfAsked() {
    const QString folder = qEnvironmentVariable("TOVIK_STORE_DRIVE");
    if (folder.isEmpty()) return;
    const bool checkOnly = qEnvironmentVariableIntValue("TOVIK_STORE_DRIVE_CHECK_ONLY") == 1;
    // The drive lives as long as the process: it ends by a kill, or by the check-only exit.
    auto* drive = new StoreDrive(folder);
    // The lambda captures nothing and takes its values as parameters: these are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. The returned task is dropped, and the coroutine runs on without it.
    [](StoreDrive* d, bool only) -> QCoro::Task<void> {
        auto running = d->run(only);
        co_await running;
    }(drive, checkOnly);
}

}  // namespace tovik::app
