#pragma once
// The application's one registry of services, keyed by C++ type and an optional instance name.
//
// - Lazy singletons are made at their first lookup and then shared; singletons are registered as made
//   instances; factories make a new object on every lookup (with none, one or two parameters) and hand it
//   to the caller, who owns it.
// - Named scopes stack on the base scope: lookups try the newest scope first, so a scope's registrations
//   shadow older ones. Dropping a scope releases the singletons it holds in reverse order of creation,
//   running each one's dispose callback first.
// - Not thread-safe by design: registration and lookup happen on the UI thread.
//
// Failures (unknown type, second registration in one scope, unknown or duplicate scope, a lazy singleton
// that needs itself) throw std::logic_error naming the type.

#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace tovik {

class ServiceLocator {
    template <class T, class P1, class P2>
    struct ParamFactory {
        using type = std::function<std::shared_ptr<T>(P1, P2)>;
    };
    template <class T, class P1>
    struct ParamFactory<T, P1, void> {
        using type = std::function<std::shared_ptr<T>(P1)>;
    };

  public:
    template <class T>
    using Dispose = std::function<void(T&)>;

    ServiceLocator();
    ~ServiceLocator();
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    template <class T>
    void registerLazySingleton(std::type_identity_t<std::function<std::shared_ptr<T>()>> make,
                               const QString& instanceName = {}, Dispose<T> dispose = {}) {
        Entry e;
        e.kind = Kind::LazySingleton;
        e.make = [make = std::move(make)]() -> std::shared_ptr<void> { return make(); };
        e.dispose = erase(std::move(dispose));
        add(key<T>(instanceName), std::move(e));
    }

    template <class T>
    void registerSingleton(std::shared_ptr<T> instance, const QString& instanceName = {},
                           Dispose<T> dispose = {}) {
        if (!instance)
            throw std::logic_error("ServiceLocator: null singleton for " + demangle(typeid(T).name()));
        Entry e;
        e.kind = Kind::Singleton;
        e.instance = std::move(instance);
        e.dispose = erase(std::move(dispose));
        add(key<T>(instanceName), std::move(e));
    }

    template <class T>
    void registerFactory(std::type_identity_t<std::function<std::shared_ptr<T>()>> make,
                         const QString& instanceName = {}) {
        Entry e;
        e.kind = Kind::Factory;
        e.make = [make = std::move(make)]() -> std::shared_ptr<void> { return make(); };
        add(key<T>(instanceName), std::move(e));
    }

    // Parameters are matched by their decayed types at lookup: getWith<T>(QString(...)), not "text".
    template <class T, class P1, class P2 = void>
    void registerFactoryParam(std::type_identity_t<typename ParamFactory<T, P1, P2>::type> make,
                              const QString& instanceName = {}) {
        Entry e;
        e.kind = Kind::FactoryParam;
        if constexpr (std::is_void_v<P2>)
            e.makeWithParams = std::function<std::shared_ptr<T>(std::decay_t<P1>)>(
                [make = std::move(make)](std::decay_t<P1> a) { return make(std::move(a)); });
        else
            e.makeWithParams = std::function<std::shared_ptr<T>(std::decay_t<P1>, std::decay_t<P2>)>(
                [make = std::move(make)](std::decay_t<P1> a, std::decay_t<P2> b) {
                    return make(std::move(a), std::move(b));
                });
        add(key<T>(instanceName), std::move(e));
    }

    template <class T>
    std::shared_ptr<T> get(const QString& instanceName = {}) {
        return std::static_pointer_cast<T>(resolve(key<T>(instanceName)));
    }

    template <class T, class... P>
    std::shared_ptr<T> getWith(P... params) {
        return getNamedWith<T>(QString(), std::move(params)...);
    }

    template <class T, class... P>
    std::shared_ptr<T> getNamedWith(const QString& instanceName, P... params) {
        static_assert(sizeof...(P) == 1 || sizeof...(P) == 2, "factories take one or two parameters");
        using Make = std::function<std::shared_ptr<T>(P...)>;
        const Key k = key<T>(instanceName);
        const Make* make = std::any_cast<Make>(&paramFactory(k));
        if (!make) throw std::logic_error("ServiceLocator: " + describe(k) + " takes other parameter types");
        std::shared_ptr<T> made = (*make)(std::move(params)...);
        if (!made) throw std::logic_error("ServiceLocator: the factory of " + describe(k) + " made nothing");
        return made;
    }

    template <class T>
    bool isRegistered(const QString& instanceName = {}) const {
        return find(key<T>(instanceName)) != nullptr;
    }

    // Removes the newest registration of T, releasing (and disposing) its instance when one was made.
    template <class T>
    void unregister(const QString& instanceName = {}) {
        remove(key<T>(instanceName));
    }

    // What the registry holds, for a check of the assembled application: each registration of
    // every scope, oldest scope first, by its type's name.
    struct Registration {
        std::string type;
        QString instanceName;
        bool takesParameters = false;
    };
    std::vector<Registration> registrations() const;
    // Resolves every registration that takes no parameters (the newest scope's where one shadows
    // another) and answers "type: what failed" for each that throws.
    std::vector<std::string> resolveEach();

    // Pushes a named scope and runs `init` to register its services inside it.
    void pushScope(const QString& name, const std::function<void(ServiceLocator&)>& init = {});
    bool hasScope(const QString& name) const;
    QString currentScopeName() const;  // empty for the base scope
    // Drops the named scope wherever it is in the stack, disposing what it holds.
    void dropScope(const QString& name);
    // Drops the newest named scope; false when only the base scope is left.
    bool popScope();
    // Drops every scope and every registration, disposing all instances (for tests).
    void reset();

  private:
    enum class Kind { LazySingleton, Singleton, Factory, FactoryParam };
    struct Key {
        std::type_index type;
        QString name;
        bool operator<(const Key& o) const { return type != o.type ? type < o.type : name < o.name; }
    };
    struct Entry {
        Kind kind = Kind::Factory;
        std::function<std::shared_ptr<void>()> make;
        std::any makeWithParams;
        std::shared_ptr<void> instance;
        std::function<void(void*)> dispose;
        bool creating = false;
    };
    struct Scope;

    template <class T>
    static Key key(const QString& name) {
        return Key{std::type_index(typeid(T)), name};
    }
    template <class T>
    static std::function<void(void*)> erase(Dispose<T> dispose) {
        if (!dispose) return {};
        return [dispose = std::move(dispose)](void* p) { dispose(*static_cast<T*>(p)); };
    }

    void add(const Key& k, Entry e);
    Entry* find(const Key& k) const;
    std::shared_ptr<void> resolve(const Key& k);
    const std::any& paramFactory(const Key& k);
    void remove(const Key& k);
    static std::string describe(const Key& k);
    static std::string demangle(const char* mangled);

    std::vector<std::unique_ptr<Scope>> m_scopes;  // [0] is the base scope
};

// The process-wide locator (one per binary; never destroyed, see reset()).
ServiceLocator& locator();

}  // namespace tovik
