#pragma once
// Named method channels between the application library and its host (and the browser plug-in).
//
// A call carries a method name and a QVariant built from the standard codec's values only: null (an invalid
// QVariant), bool, integers, doubles, QString, QByteArray, QVariantList and QVariantMap with string keys.
// Values are copied into those forms when they cross, so no side keeps a reference to the other's objects.
//
// The host and the application library are separate binaries that both link this static library. Everything
// that crosses between them goes through the purely virtual BinaryMessenger; the only static state is the
// per-binary default messenger, which the application's entry point sets from the pointer the host hands it.

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace tovik {

struct MethodCall {
    QString method;
    QVariant arguments;
};

// The answer to a call, in the three forms of the standard method codec.
class MethodResult {
  public:
    enum class Kind { Success, Error, NotImplemented };

    MethodResult() = default;  // success with a null value
    static MethodResult success(QVariant value = {});
    static MethodResult error(QString code, QString message = {}, QVariant details = {});
    static MethodResult notImplemented();

    Kind kind() const { return m_kind; }
    bool isSuccess() const { return m_kind == Kind::Success; }
    bool isError() const { return m_kind == Kind::Error; }
    bool isNotImplemented() const { return m_kind == Kind::NotImplemented; }
    const QVariant& value() const { return m_value; }  // success only
    const QString& code() const { return m_code; }     // error only
    const QString& message() const { return m_message; }
    const QVariant& details() const { return m_details; }

  private:
    Kind m_kind = Kind::Success;
    QVariant m_value;
    QString m_code;
    QString m_message;
    QVariant m_details;
};

// An error answer, as seen by the caller; thrown by a handler to answer with an error.
class PlatformException : public std::runtime_error {
  public:
    explicit PlatformException(QString code, QString message = {}, QVariant details = {});
    QString code;
    QString message;  // may be null
    QVariant details;
};

// The other side has no handler for the channel or does not implement the method; a handler throws it to
// answer "not implemented".
class MissingPluginException : public std::runtime_error {
  public:
    explicit MissingPluginException(QString message = {});
    QString message;
};

// Copies a value into the standard codec's forms (QStringList and QVariantHash become list and map, floats
// doubles, small unsigned integers qlonglong). Throws std::invalid_argument for anything else (object
// pointers, custom types, maps with non-string keys are impossible by type).
QVariant toChannelValue(const QVariant& value);

// The transport. Implementations deliver calls and answers asynchronously, answer every call exactly once
// (a second answer is ignored) and deliver answers on their own thread whichever thread a handler answers
// from.
class BinaryMessenger {
  public:
    using Reply = std::function<void(const MethodResult&)>;
    using Handler = std::function<void(const MethodCall&, Reply)>;

    virtual ~BinaryMessenger() = default;
    // Sends a call to the other side's handler of `channel`; `reply` gets its answer, or notImplemented
    // when no handler is set there.
    virtual void send(const QString& channel, const MethodCall& call, Reply reply) = 0;
    // Sets (or, with an empty handler, clears) this side's handler of `channel`. Call on the messenger's
    // thread.
    virtual void setHandler(const QString& channel, Handler handler) = 0;
    void clearHandler(const QString& channel) { setHandler(channel, {}); }
};

// The messenger of this binary (hidden visibility: the host's and the library's copies stay apart).
[[gnu::visibility("hidden")]] BinaryMessenger* defaultMessenger();
[[gnu::visibility("hidden")]] void setDefaultMessenger(BinaryMessenger* messenger);

// A cheap value: a name over a messenger. A handler stays installed on the messenger after the channel
// object goes; whoever installs a handler that captures an object clears it before that object dies.
class MethodChannel {
  public:
    using CallHandler = std::function<QCoro::Task<QVariant>(MethodCall)>;
    using Reply = std::function<void(MethodResult)>;
    // For native code that answers later, possibly from another thread.
    using RawCallHandler = std::function<void(MethodCall, Reply)>;

    explicit MethodChannel(QString name, BinaryMessenger* messenger = defaultMessenger());

    const QString& name() const { return m_name; }
    BinaryMessenger* messenger() const { return m_messenger; }

    // Returns the success value; throws PlatformException for an error answer, MissingPluginException
    // for notImplemented, no handler or no messenger, std::invalid_argument for arguments outside the codec.
    QCoro::Task<QVariant> invokeMethod(const QString& method, const QVariant& arguments = {}) const;

    // A thrown PlatformException answers with its error, MissingPluginException answers notImplemented,
    // any other exception answers the error "error" with its text.
    void setMethodCallHandler(CallHandler handler) const;
    void setMethodCallHandler(RawCallHandler handler) const;
    void setMethodCallHandler(std::nullptr_t) const;

  private:
    QString m_name;
    BinaryMessenger* m_messenger;
};

}  // namespace tovik
