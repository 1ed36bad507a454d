/*
 * Asks the X server which window is active and collects its title, application name, process id
 * and application id. The blocking round trips go through small helpers that turn a missing reply
 * or property into an empty optional, so each detail can be absent without losing the rest. Only a
 * missing display, connection, screen or active window ends the reading early, and read() moves
 * the whole of it to a pool thread.
 */
#include "rovivod_ai/src/data/system/xcb_active_window_source.h"

#include "platform/async/pool_task.h"
#include "rovivod_ai/src/data/system/desktop_session.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// Property values come from other programs: read at most this many 32-bit units of one.
constexpr uint32_t kPropertyUnits = 4096;

// Closes the connection on every return path of the reading. A failed xcb_connect still returns an
// object that has to be disconnected, so the error check comes after this owner has taken it.
struct Connection {
    xcb_connection_t* c = nullptr;
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

// The argument 1 asks for an existing atom only. A name that no program has used yet gives
// XCB_ATOM_NONE instead of being created on the server, and property() treats that as an absent
// property.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 1, uint16_t(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The raw bytes of a property of the given type (any type when XCB_ATOM_ANY), and that type.
std::optional<QByteArray> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                   xcb_atom_t* typeOut = nullptr) {
    if (name == XCB_ATOM_NONE) return std::nullopt;
    // The 0 after the connection leaves the property in place. Reading starts at offset 0 and
    // takes at most 4096 units of 4 bytes, or 16384 bytes; a longer value is cut there.
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, kPropertyUnits);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    // A reply of type NONE means the window lacks the property. A property of another type than
    // the one asked for comes back with its real type and no bytes, so it ends as an empty array
    // below, not as none.
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    if (typeOut) *typeOut = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    if (length <= 0) return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

// The first 32-bit value of a property, for window ids and numbers alike. Fewer than 4 bytes, as
// after a type mismatch, give none. The server already sends 32-bit values in this machine's byte
// order, so the bytes are copied as they are.
std::optional<uint32_t> cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    const auto bytes = property(c, window, name, type);
    if (!bytes || bytes->size() < 4) return std::nullopt;
    uint32_t value = 0;
    std::memcpy(&value, bytes->constData(), 4);
    return value;
}

// Keeps the text before the first NUL, since a property may hold several strings or a trailing
// terminator. Text that is not marked as UTF-8 is read as Latin-1.
QString text(const QByteArray& bytes, bool utf8) {
    QByteArray cut = bytes;
    if (const qsizetype nul = cut.indexOf('\0'); nul >= 0) cut.truncate(nul);
    return (utf8 ? QString::fromUtf8(cut) : QString::fromLatin1(cut)).trimmed();
}

ActiveWindowAnswer none(const QString& reason) {
    return {std::nullopt, reason};
}

}  // namespace

ActiveWindowAnswer XcbActiveWindowSource::readNow() {
    const QByteArray display = qgetenv("DISPLAY");
    const bool wayland = isWaylandSession();
    if (display.isEmpty())
        return none(wayland
                        ? QStringLiteral("This Wayland session does not tell other programs which window is "
                                         "in front.")
                        : QStringLiteral("This session has no X11 display (DISPLAY is not set)."));
    int screenNumber = 0;
    // The display text may name a screen, as in ":0.1"; xcb_connect returns that number through
    // the second argument.
    Connection x{xcb_connect(display.constData(), &screenNumber)};
    if (xcb_connection_has_error(x.c))
        return none(QStringLiteral("Cannot connect to the X11 display ") + QString::fromLocal8Bit(display) +
                    u'.');
    const xcb_setup_t* setup = xcb_get_setup(x.c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // Steps to the root window of that screen: number 1 moves the iterator once. `rem` counts the
    // screens left, so a number past the end leaves none.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem <= 0 || !screens.data) return none(QString());
    const xcb_window_t root = screens.data->root;

    const xcb_atom_t activeAtom = atom(x.c, "_NET_ACTIVE_WINDOW");
    // The window manager keeps the id of the active window on the root window; an id of zero means
    // that no window is active.
    const auto active = cardinal(x.c, root, activeAtom, XCB_ATOM_WINDOW);
    if (!active || *active == XCB_WINDOW_NONE)
        return none(wayland
                        ? QStringLiteral("This Wayland session tells only about windows of X11 programs, and "
                                         "none of them is in front.")
                        : QStringLiteral("The window manager does not say which window is in front."));
    const xcb_window_t window = *active;
    const xcb_atom_t utf8 = atom(x.c, "UTF8_STRING");

    ActiveWindowSnapshot out;
    if (const auto name = property(x.c, window, atom(x.c, "_NET_WM_NAME"), utf8))
        out.title = text(*name, true);
    // The older WM_NAME is read only when the first title is missing or blank. Its type may vary,
    // so any type is accepted and the returned one selects the decoding.
    xcb_atom_t nameType = XCB_ATOM_NONE;
    if (out.title.isEmpty())
        if (const auto name = property(x.c, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, &nameType))
            out.title = text(*name, nameType == utf8);
    // WM_CLASS holds the instance and then the class, each ending in a NUL.
    if (const auto wmClass = property(x.c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        // "term\0Term\0" splits into "term", "Term" and an empty part. The class "Term" is
        // preferred, and the instance "term" serves when the class is empty.
        const QList<QByteArray> parts = wmClass->split('\0');
        const QString instance = parts.size() > 0 ? text(parts[0], false) : QString();
        const QString klass = parts.size() > 1 ? text(parts[1], false) : QString();
        out.application = klass.isEmpty() ? instance : klass;
    }
    if (const auto pid = cardinal(x.c, window, atom(x.c, "_NET_WM_PID"), XCB_ATOM_CARDINAL); pid && *pid > 0)
        out.pid = qint64(*pid);
    // The first id that is not blank wins, so the order of the names is their precedence.
    for (const char* name : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (const auto id = property(x.c, window, atom(x.c, name), utf8)) {
            const QString value = text(*id, true);
            if (!value.isEmpty()) {
                out.bundleId = value;
                break;
            }
        }
    }
    // Without WM_CLASS the kernel's short name of the process stands in. It needs the process id
    // from above, so this step comes after it.
    if (out.application.isEmpty() && out.pid) {
        QFile comm(QStringLiteral("/proc/") + QString::number(*out.pid) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) out.application = QString::fromUtf8(comm.read(256)).trimmed();
    }
    return {out, QString()};
}

// The X calls wait for the server's replies, so they run on the global pool while the caller's
// thread stays free.
QCoro::Task<ActiveWindowAnswer> XcbActiveWindowSource::read() {
    auto work = onPool(*QThreadPool::globalInstance(), [] { return readNow(); });
    co_return co_await work;
}

}  // namespace tovik::rovivod_ai
