#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <memory>
#include <typeinfo>

Q_DECLARE_LOGGING_CATEGORY(lcBlocObserver)

namespace tovik {

// A look at a value an observer is shown (an event, a Change, a Transition) without copying it;
// valid only during the call.
class ObservedValue {
  public:
    template <typename T>
    explicit ObservedValue(const T& value) : _type(&typeid(T)), _value(&value) {}

    const std::type_info& type() const { return *_type; }
    // The value as a T when it was shown as exactly a T, else null.
    template <typename T>
    const T* as() const {
        return *_type == typeid(T) ? static_cast<const T*>(_value) : nullptr;
    }

  private:
    const std::type_info* _type;
    const void* _value;
};

// What every state holder (Bloc, Cubit) is to the observer.
class StateHolderBase {
  public:
    StateHolderBase(const StateHolderBase&) = delete;
    StateHolderBase& operator=(const StateHolderBase&) = delete;
    virtual ~StateHolderBase();

    // The holder's runtime class name without namespaces ("AnswerCubit").
    QString typeName() const;
    bool isClosed() const { return _closed; }

  protected:
    StateHolderBase();

    // Each tells the observer, after onCreate has been told once.
    void observeEvent(const ObservedValue& event);
    void observeChange(const ObservedValue& change);
    void observeTransition(const ObservedValue& transition);
    void observeError(const std::exception_ptr& error);
    void observeClose();

    void markClosed() { _closed = true; }

  private:
    void reportCreated();

    std::shared_ptr<StateHolderBase*> _self;  // lets the deferred onCreate see whether we still exist
    bool _createdReported = false;
    bool _closed = false;
};

// One observer sees every state holder of the process. Every hook does nothing by default.
// onCreate comes from the event loop right after construction (a constructor cannot know the
// final class yet), or before the holder's first other notification, whichever is first.
class BlocObserver {
  public:
    virtual ~BlocObserver();
    virtual void onCreate(const StateHolderBase& holder);
    virtual void onEvent(const StateHolderBase& holder, const ObservedValue& event);
    virtual void onChange(const StateHolderBase& holder, const ObservedValue& change);
    virtual void onTransition(const StateHolderBase& holder, const ObservedValue& transition);
    virtual void onError(const StateHolderBase& holder, const std::exception_ptr& error);
    virtual void onClose(const StateHolderBase& holder);
};

// The default observer: writes each error as a debug line "BLOC ERROR in <TypeName>: <error>" under
// the logging category "BlocObserver".
class LoggingBlocObserver : public BlocObserver {
  public:
    void onError(const StateHolderBase& holder, const std::exception_ptr& error) override;
};

// The observer of all holders; a LoggingBlocObserver until set. Null means none.
std::shared_ptr<BlocObserver> blocObserver();
void setBlocObserver(std::shared_ptr<BlocObserver> observer);

// A C++ type's name as written, without namespaces (also for events in messages).
QString shortTypeName(const std::type_info& type);

}  // namespace tovik
