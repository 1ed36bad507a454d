#pragma once

#include "core/security/keychain.h"
#include "core/storage/app_store.h"
#include "core/storage/object_box_string_store.h"
#include "core/storage/object_database.h"
#include "core/storage/secure_string_store.h"
#include "testing/helpers/event_loop.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tovik::rovivod_ai::test {

// The event-loop helpers the tests here drive their coroutines and waits with.
using tovik::test::runSync;
using tovik::test::spinUntil;

// A real AppStore over a database in a temporary folder; `reopen` starts a fresh store on the same
// files, as the next launch would.
struct StoreFixture {
    QTemporaryDir dir;
    std::shared_ptr<core::AppStore> store;

    StoreFixture() { reopen(); }

    void reopen() {
        store.reset();
        _db.reset();
        _db = core::ObjectDatabase::open(dir.path());
        auto prefs = std::make_shared<core::ObjectBoxStringStore>(_db, core::kScopePrefs);
        auto secure = std::make_shared<core::SecureStringStore>(
            std::make_shared<core::InMemoryKeychain>(),
            std::make_shared<core::ObjectBoxStringStore>(_db, core::kScopeSecureFallback));
        store = std::make_shared<core::AppStore>(prefs, secure);
        tovik::test::runSync(store->init());
    }

  private:
    std::shared_ptr<core::ObjectDatabase> _db;
};

// Sets an environment variable for the life of the object and puts the old value back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value) : _name(name) {
        _was = qEnvironmentVariableIsSet(name);
        _old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (_was)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* _name;
    bool _was = false;
    QByteArray _old;
};

}  // namespace tovik::rovivod_ai::test
