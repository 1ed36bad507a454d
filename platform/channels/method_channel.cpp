/*
 * Carries method calls over a BinaryMessenger, for the calling and the handling end. A call has
 * its arguments converted, suspends in AnswerAwaiter until the reply comes, and ends as a value or
 * an exception. A handler is wrapped so that its outcome travels back as a MethodResult, and for
 * coroutine handlers that includes what they throw. Arguments and answers both pass through
 * toChannelValue, so both ends deal with the same small set of types.
 */
#include "platform/channels/method_channel.h"

#include <QByteArray>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <coroutine>
#include <limits>
#include <memory>
#include <optional>

namespace tovik {

MethodResult MethodResult::success(QVariant value) {
    MethodResult r;
    r.m_value = std::move(value);
    return r;
}

MethodResult MethodResult::error(QString code, QString message, QVariant details) {
    MethodResult r;
    r.m_kind = Kind::Error;
    r.m_code = std::move(code);
    r.m_message = std::move(message);
    r.m_details = std::move(details);
    return r;
}

MethodResult MethodResult::notImplemented() {
    MethodResult r;
    r.m_kind = Kind::NotImplemented;
    return r;
}

// The base is initialised before the members, so its text is built while the parameters still hold
// their strings; the moves come after.
PlatformException::PlatformException(QString code_, QString message_, QVariant details_)
    : std::runtime_error(QStringLiteral("PlatformException(%1, %2)").arg(code_, message_).toStdString()),
      code(std::move(code_)),
      message(std::move(message_)),
      details(std::move(details_)) {}

MissingPluginException::MissingPluginException(QString message_)
    : std::runtime_error(QStringLiteral("MissingPluginException(%1)").arg(message_).toStdString()),
      message(std::move(message_)) {}

// Reduces a value to the types a channel carries, going down into lists and maps. One unsupported
// item anywhere inside throws for the whole value.
QVariant toChannelValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.metaType().id()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return value.toInt();
        // Goes to 64 bits because the upper half of the range does not fit an int: 3000000000
        // stays 3000000000.
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
            return value.toLongLong();
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // 9223372036854775808, one above the signed maximum, is refused here; converted, it
            // would turn negative.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                throw std::invalid_argument("channel value: unsigned integer out of range");
            return value.toLongLong();
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble();
        case QMetaType::QString:
            return value.toString();
        case QMetaType::QByteArray:
            return value.toByteArray();
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            QVariantList out;
            for (const QVariant& item : value.toList()) out.append(toChannelValue(item));
            return out;
        }
        case QMetaType::QVariantMap:
        // A hash leaves as a map, so the receiver meets one kind of keyed container.
        case QMetaType::QVariantHash: {
            QVariantMap out;
            if (value.metaType().id() == QMetaType::QVariantMap) {
                const QVariantMap in = value.toMap();
                for (auto it = in.cbegin(); it != in.cend(); ++it)
                    out.insert(it.key(), toChannelValue(it.value()));
            } else {
                const QVariantHash in = value.toHash();
                for (auto it = in.cbegin(); it != in.cend(); ++it)
                    out.insert(it.key(), toChannelValue(it.value()));
            }
            return out;
        }
        default:
            throw std::invalid_argument(std::string("channel value: unsupported type ") + value.typeName());
    }
}

namespace {

BinaryMessenger* g_defaultMessenger = nullptr;

// Turns an unsupported value into an error answer, so the caller still gets a reply instead of the
// exception escaping on the handler's side.
MethodResult checkedSuccess(const QVariant& value) {
    try {
        return MethodResult::success(toChannelValue(value));
    } catch (const std::invalid_argument& e) {
        return MethodResult::error(QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
}

MethodResult checkedResult(const MethodResult& result) {
    switch (result.kind()) {
        case MethodResult::Kind::Success:
            return checkedSuccess(result.value());
        case MethodResult::Kind::Error: {
            QVariant details;
            try {
                details = toChannelValue(result.details());
            } catch (const std::invalid_argument&) {
                // Details are informative only; an unsupported value is dropped rather than hiding the error.
            }
            return MethodResult::error(result.code(), result.message(), details);
        }
        case MethodResult::Kind::NotImplemented:
            break;
    }
    return result;
}

// Suspends the calling coroutine until the messenger answers; copes with a messenger that answers inside
// send.
class AnswerAwaiter {
  public:
    AnswerAwaiter(BinaryMessenger* messenger, QString channel, MethodCall call)
        : m_messenger(messenger), m_channel(std::move(channel)), m_call(std::move(call)) {}

    bool await_ready() const noexcept { return false; }
    // Covers two orders. If the answer comes inside send, the callback only stores it, and
    // returning false lets the coroutine go on at once; resuming it there would run it while this
    // function is still at work. If the answer comes later, `suspended` is set and the callback
    // resumes. Both fields are plain, so the answer must arrive on the thread that sent the call.
    bool await_suspend(std::coroutine_handle<> handle) {
        // The callback shares the state and never touches the awaiter, which may be gone once the
        // coroutine has resumed.
        auto state = m_state;
        m_messenger->send(m_channel, m_call, [state, handle](const MethodResult& result) {
            // Drops a second answer. This holds even after await_resume has moved the result out,
            // since the optional stays filled.
            if (state->result) return;
            state->result = result;
            if (state->suspended) handle.resume();
        });
        if (state->result) return false;
        state->suspended = true;
        return true;
    }
    MethodResult await_resume() { return std::move(*m_state->result); }

  private:
    struct State {
        std::optional<MethodResult> result;
        bool suspended = false;
    };
    BinaryMessenger* m_messenger;
    QString m_channel;
    MethodCall m_call;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Takes the handler and the call by value: the coroutine outlives the lambda that starts it, and
// replacing the channel's handler leaves a suspended call its own copy.
QCoro::Task<void> answerCall(MethodChannel::CallHandler handler, MethodCall call,
                             BinaryMessenger::Reply reply) {
    MethodResult result;
    try {
        result = checkedSuccess(co_await handler(std::move(call)));
    } catch (const PlatformException& e) {
        // The details come from the handler unchecked, so they are converted like any other value.
        result = checkedResult(MethodResult::error(e.code, e.message, e.details));
    } catch (const MissingPluginException&) {
        result = MethodResult::notImplemented();
    } catch (const std::exception& e) {
        result = MethodResult::error(QStringLiteral("error"), QString::fromUtf8(e.what()));
    } catch (...) {
        result = MethodResult::error(QStringLiteral("error"));
    }
    // Outside the try, so that an exception from the reply itself is not answered a second time.
    reply(result);
}

}  // namespace

BinaryMessenger* defaultMessenger() {
    return g_defaultMessenger;
}

// A channel keeps the pointer it was built with; a change here does not reach channels that
// already exist.
void setDefaultMessenger(BinaryMessenger* messenger) {
    g_defaultMessenger = messenger;
}

MethodChannel::MethodChannel(QString name, BinaryMessenger* messenger)
    : m_name(std::move(name)), m_messenger(messenger) {}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString& method, const QVariant& arguments) const {
    // Everything is copied before the first suspension: the channel and the arguments may be temporaries.
    BinaryMessenger* messenger = m_messenger;
    const QString channel = m_name;
    const QString name = method;
    const auto missing = [&] {
        return MissingPluginException(
            QStringLiteral("No implementation found for method %1 on channel %2").arg(name, channel));
    };
    if (!messenger) throw missing();
    // Unsupported arguments throw std::invalid_argument to the awaiting caller before anything is
    // sent.
    MethodCall call{name, toChannelValue(arguments)};
    // A named awaiter: g++ 12 mishandles the lifetime of temporary awaiters holding members.
    AnswerAwaiter awaiter(messenger, channel, std::move(call));
    const MethodResult result = co_await awaiter;
    switch (result.kind()) {
        case MethodResult::Kind::Success:
            co_return result.value();
        case MethodResult::Kind::Error:
            throw PlatformException(result.code(), result.message(), result.details());
        case MethodResult::Kind::NotImplemented:
            break;
    }
    // A "not implemented" answer ends like an absent messenger, so callers handle both with one
    // catch.
    throw missing();
}

void MethodChannel::setMethodCallHandler(CallHandler handler) const {
    if (!m_messenger) return;
    if (!handler) return m_messenger->clearHandler(m_name);
    m_messenger->setHandler(
        m_name, [handler = std::move(handler)](const MethodCall& call, BinaryMessenger::Reply reply) {
            answerCall(handler, call,
                       std::move(reply));  // runs detached; it answers when the handler's task ends
        });
}

// The raw handler answers by itself, at once or later. Its result is still checked, but what it
// throws is passed on to the messenger.
void MethodChannel::setMethodCallHandler(RawCallHandler handler) const {
    if (!m_messenger) return;
    if (!handler) return m_messenger->clearHandler(m_name);
    m_messenger->setHandler(
        m_name, [handler = std::move(handler)](const MethodCall& call, BinaryMessenger::Reply reply) {
            handler(call, [reply = std::move(reply)](MethodResult result) { reply(checkedResult(result)); });
        });
}

// Both handler types can be made from nullptr, so without this overload a call with a plain
// nullptr would be ambiguous.
void MethodChannel::setMethodCallHandler(std::nullptr_t) const {
    if (m_messenger) m_messenger->clearHandler(m_name);
}

}  // namespace tovik
