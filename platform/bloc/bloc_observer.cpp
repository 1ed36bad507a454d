/*
 * Passes what state holders report to one process-wide observer. The constructor queues a creation
 * report, and each observe function first sends that report if it is still due, so creation comes
 * before a holder's other news. The current observer is fetched under a mutex, but its hook runs
 * after the lock is released, so a hook may itself call setBlocObserver().
 */
#include "platform/bloc/bloc_observer.h"

#include <cxxabi.h>

#include <QDebug>
#include <cstdlib>
#include <mutex>

#include "platform/async/error_text.h"
#include "platform/async/microtask.h"

Q_LOGGING_CATEGORY(lcBlocObserver, "BlocObserver")

namespace tovik {
namespace {

std::mutex& observerMutex() {
    static std::mutex m;
    return m;
}

// The reference reaches shared data, so callers hold observerMutex() for as long as they use it.
std::shared_ptr<BlocObserver>& observerSlot() {
    static std::shared_ptr<BlocObserver> observer = std::make_shared<LoggingBlocObserver>();
    return observer;
}

// Drops namespace qualifiers before the outermost name: "tovik::a::Foo<tovik::B>" -> "Foo<tovik::B>".
QString withoutNamespaces(const QString& name) {
    // A "::" counts only at depth 0, outside angle brackets and parentheses. In
    // "bloc_test::(anonymous namespace)::CounterBloc" cut becomes 11, then 34, which leaves
    // "CounterBloc".
    int depth = 0;
    qsizetype cut = 0;
    for (qsizetype i = 0; i + 1 < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == u'<' || c == u'(') ++depth;
        if (c == u'>' || c == u')') --depth;
        if (depth == 0 && c == u':' && name.at(i + 1) == u':') cut = i + 2;
    }
    return name.mid(cut);
}

}  // namespace

QString shortTypeName(const std::type_info& type) {
    int status = 0;
    // The result is allocated with malloc, hence the free below. On failure the raw name is used,
    // and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString full = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return withoutNamespaces(full);
}

std::shared_ptr<BlocObserver> blocObserver() {
    // The copy made under the lock keeps the observer alive through a hook, even if another one is
    // set meanwhile.
    std::lock_guard lock(observerMutex());
    return observerSlot();
}

void setBlocObserver(std::shared_ptr<BlocObserver> observer) {
    std::lock_guard lock(observerMutex());
    observerSlot() = std::move(observer);
}

BlocObserver::~BlocObserver() = default;
void BlocObserver::onCreate(const StateHolderBase&) {}
void BlocObserver::onEvent(const StateHolderBase&, const ObservedValue&) {}
void BlocObserver::onChange(const StateHolderBase&, const ObservedValue&) {}
void BlocObserver::onTransition(const StateHolderBase&, const ObservedValue&) {}
void BlocObserver::onError(const StateHolderBase&, const std::exception_ptr&) {}
void BlocObserver::onClose(const StateHolderBase&) {}

void LoggingBlocObserver::onError(const StateHolderBase& holder, const std::exception_ptr& error) {
    qCDebug(lcBlocObserver).noquote()
        << QStringLiteral("BLOC ERROR in ") + holder.typeName() + QStringLiteral(": ") + describeError(error);
}

StateHolderBase::StateHolderBase() : _self(std::make_shared<StateHolderBase*>(this)) {
    // _self dies with the holder, so the weak pointer makes the task skip a holder destroyed
    // before it runs.
    scheduleMicrotask([weak = std::weak_ptr<StateHolderBase*>(_self)] {
        if (auto self = weak.lock()) (*self)->reportCreated();
    });
}

StateHolderBase::~StateHolderBase() = default;

QString StateHolderBase::typeName() const {
    return shortTypeName(typeid(*this));
}

void StateHolderBase::reportCreated() {
    if (_createdReported) return;
    // Set before the hook runs, so a hook that causes another report gets no second onCreate. With
    // a null observer the creation counts as reported too.
    _createdReported = true;
    if (auto observer = blocObserver()) observer->onCreate(*this);
}

void StateHolderBase::observeEvent(const ObservedValue& event) {
    reportCreated();
    if (auto observer = blocObserver()) observer->onEvent(*this, event);
}

void StateHolderBase::observeChange(const ObservedValue& change) {
    reportCreated();
    if (auto observer = blocObserver()) observer->onChange(*this, change);
}

void StateHolderBase::observeTransition(const ObservedValue& transition) {
    reportCreated();
    if (auto observer = blocObserver()) observer->onTransition(*this, transition);
}

void StateHolderBase::observeError(const std::exception_ptr& error) {
    reportCreated();
    if (auto observer = blocObserver()) observer->onError(*this, error);
}

void StateHolderBase::observeClose() {
    reportCreated();
    if (auto observer = blocObserver()) observer->onClose(*this);
}

}  // namespace tovik
