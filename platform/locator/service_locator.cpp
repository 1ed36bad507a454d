/*
 * Keeps services in a stack of scopes and finds them by type and optional name, innermost scope
 * first. Registration goes to the top scope, where it may hide the same key further down. Lazy
 * singletons are made on first resolve and belong to the scope that registered them, which
 * disposes of them in reverse order of creation. The stack holds at least the unnamed base scope,
 * and a scope leaves it before its services are disposed of, so callbacks see only what remains.
 */
#include "platform/locator/service_locator.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace tovik {

struct ServiceLocator::Scope {
    QString name;
    std::map<Key, Entry> entries;
    std::vector<Key> created;  // singletons in order of creation, for disposal in reverse

    // Releases instances newest first; a dispose callback may still look up services of older scopes.
    void dispose() {
        // Newest first, because a service may use those made before it. Lookups no longer reach
        // this scope by now, so nothing is added to `created` during the loop.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            auto found = entries.find(*it);
            if (found == entries.end() || !found->second.instance) continue;
            // Moved to a local so that the locator's reference is released at the end of this
            // turn, after the callback and before the next older service.
            std::shared_ptr<void> instance = std::move(found->second.instance);
            if (found->second.dispose) found->second.dispose(instance.get());
        }
        created.clear();
        entries.clear();
    }
};

namespace {

// Marks an entry as being made, so a lazy singleton that needs itself fails instead of recursing.
class CreatingGuard {
  public:
    explicit CreatingGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    // Runs on exceptions too, so after a failing factory the entry can be tried again instead of
    // being reported as depending on itself.
    ~CreatingGuard() { m_flag = false; }

  private:
    bool& m_flag;
};

}  // namespace

ServiceLocator::ServiceLocator() {
    // The base scope has an empty name, which hasScope() and dropScope() never match.
    m_scopes.push_back(std::make_unique<Scope>());
}

ServiceLocator::~ServiceLocator() {
    reset();
}

std::string ServiceLocator::demangle(const char* mangled) {
    int status = 0;
    // The returned buffer comes from malloc and is freed below; on failure it is null, which
    // free() accepts, and the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

std::string ServiceLocator::describe(const Key& k) {
    std::string text = demangle(k.type.name());
    if (!k.name.isEmpty()) text += " named \"" + k.name.toStdString() + "\"";
    return text;
}

void ServiceLocator::add(const Key& k, Entry e) {
    Scope& scope = *m_scopes.back();
    // Read before `e` is moved from. Ready-made instances count as created at registration, while
    // lazy ones join the list on their first resolve.
    const bool hasInstance = e.instance != nullptr;
    // Only the top scope is checked for duplicates; the same key in a lower scope is hidden until
    // this one goes away.
    if (!scope.entries.emplace(k, std::move(e)).second)
        throw std::logic_error("ServiceLocator: " + describe(k) + " is already registered in this scope");
    if (hasInstance) scope.created.push_back(k);
}

ServiceLocator::Entry* ServiceLocator::find(const Key& k) const {
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
        auto found = (*it)->entries.find(k);
        if (found != (*it)->entries.end()) return &found->second;
    }
    return nullptr;
}

std::shared_ptr<void> ServiceLocator::resolve(const Key& k) {
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        auto found = (*scope)->entries.find(k);
        if (found == (*scope)->entries.end()) continue;
        Entry& e = found->second;
        switch (e.kind) {
            case Kind::Singleton:
                return e.instance;
            case Kind::LazySingleton: {
                if (e.instance) return e.instance;
                // Set while the factory below is running, so getting here means the factory asked,
                // directly or through others, for the service it is making.
                if (e.creating)
                    throw std::logic_error("ServiceLocator: " + describe(k) + " depends on itself");
                std::shared_ptr<void> made;
                {
                    CreatingGuard guard(e.creating);
                    // The result is stored only after the factory returns, so a throw leaves the
                    // entry without an instance and `created` unchanged.
                    made = e.make();
                }
                if (!made)
                    throw std::logic_error("ServiceLocator: the factory of " + describe(k) + " made nothing");
                // The factory may have registered or resolved other services; this entry's node is stable.
                e.instance = std::move(made);
                (*scope)->created.push_back(k);
                // Cached where it was registered, not in the top scope: a base service first
                // resolved under a pushed scope survives popping that scope.
                return e.instance;
            }
            case Kind::Factory: {
                // A new object for each call. It is not recorded, so the locator neither keeps it
                // nor disposes of it.
                std::shared_ptr<void> made = e.make();
                if (!made)
                    throw std::logic_error("ServiceLocator: the factory of " + describe(k) + " made nothing");
                return made;
            }
            case Kind::FactoryParam:
                throw std::logic_error("ServiceLocator: " + describe(k) + " needs parameters (use getWith)");
        }
    }
    throw std::logic_error("ServiceLocator: " + describe(k) + " is not registered");
}

const std::any& ServiceLocator::paramFactory(const Key& k) {
    Entry* e = find(k);
    if (!e) throw std::logic_error("ServiceLocator: " + describe(k) + " is not registered");
    if (e->kind != Kind::FactoryParam)
        throw std::logic_error("ServiceLocator: " + describe(k) + " is not a factory with parameters");
    // The reference points into the entry and is valid only while that entry stays registered.
    return e->makeWithParams;
}

void ServiceLocator::remove(const Key& k) {
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        auto found = (*scope)->entries.find(k);
        if (found == (*scope)->entries.end()) continue;
        Entry e = std::move(found->second);
        (*scope)->entries.erase(found);
        // Keys offer only an ordering, so two are equal when neither is less. Without this the
        // list would keep a stale key, which a later registration of the same key could match out
        // of order.
        std::erase_if((*scope)->created, [&](const Key& c) { return !(c < k) && !(k < c); });
        // Called after the entry is gone, so a lookup from the callback finds at most a service of
        // the same key in a lower scope.
        if (e.instance && e.dispose) e.dispose(e.instance.get());
        return;
    }
    throw std::logic_error("ServiceLocator: " + describe(k) + " is not registered");
}

std::vector<ServiceLocator::Registration> ServiceLocator::registrations() const {
    std::vector<Registration> all;
    // Base scope first, and in key order within each scope. A key registered in two scopes is
    // listed twice; no factory is run.
    for (const auto& scope : m_scopes)
        for (const auto& [k, e] : scope->entries)
            all.push_back(Registration{demangle(k.type.name()), k.name, e.kind == Kind::FactoryParam});
    return all;
}

std::vector<std::string> ServiceLocator::resolveEach() {
    // The keys first: a factory may register more while it runs.
    std::vector<Key> keys;
    for (const auto& scope : m_scopes)
        for (const auto& [k, e] : scope->entries)
            if (e.kind != Kind::FactoryParam) keys.push_back(k);
    std::vector<std::string> failures;
    // A failure is recorded and the loop goes on, so one call reports every broken registration.
    // Lazy singletons made here stay cached.
    for (const Key& k : keys) {
        if (!find(k)) continue;  // dropped by an earlier one
        try {
            resolve(k);
        } catch (const std::exception& e) {
            failures.push_back(describe(k) + ": " + e.what());
        } catch (...) {
            failures.push_back(describe(k) + ": an exception of another kind");
        }
    }
    return failures;
}

void ServiceLocator::pushScope(const QString& name, const std::function<void(ServiceLocator&)>& init) {
    if (name.isEmpty()) throw std::logic_error("ServiceLocator: a scope needs a name");
    if (hasScope(name)) throw std::logic_error("ServiceLocator: scope \"" + name.toStdString() + "\" exists");
    // Pushed before `init` runs, so that what it registers lands in the new scope.
    m_scopes.push_back(std::make_unique<Scope>());
    m_scopes.back()->name = name;
    if (init) init(*this);
}

bool ServiceLocator::hasScope(const QString& name) const {
    return !name.isEmpty() &&
           std::any_of(m_scopes.begin(), m_scopes.end(), [&](const auto& s) { return s->name == name; });
}

QString ServiceLocator::currentScopeName() const {
    return m_scopes.back()->name;
}

void ServiceLocator::dropScope(const QString& name) {
    // The search starts after the base scope, which can be emptied by reset() but not dropped.
    // Scopes above the dropped one stay in place.
    auto it =
        std::find_if(m_scopes.begin() + 1, m_scopes.end(), [&](const auto& s) { return s->name == name; });
    if (name.isEmpty() || it == m_scopes.end())
        throw std::logic_error("ServiceLocator: no scope \"" + name.toStdString() + "\"");
    // Taken out of the stack first, so lookups made while disposing no longer see it.
    std::unique_ptr<Scope> scope = std::move(*it);
    m_scopes.erase(it);
    scope->dispose();
}

bool ServiceLocator::popScope() {
    // The base scope is never popped; false tells reset() to stop.
    if (m_scopes.size() < 2) return false;
    std::unique_ptr<Scope> scope = std::move(m_scopes.back());
    m_scopes.pop_back();
    scope->dispose();
    return true;
}

void ServiceLocator::reset() {
    while (popScope()) {
    }
    std::unique_ptr<Scope> base = std::move(m_scopes.front());
    // A fresh base goes in before the old one is disposed of, so the stack has a usable scope
    // while callbacks run. They find it empty, and the locator can be used again afterwards.
    m_scopes.front() = std::make_unique<Scope>();
    base->dispose();
}

ServiceLocator& locator() {
    // Never destroyed: releasing services during static destruction would outlive the Qt application.
    // Whoever wants disposal at exit calls reset() while the application still runs.
    static ServiceLocator* instance = new ServiceLocator;
    return *instance;
}

}  // namespace tovik
