/*
 * Builds the environment of a child process from an allow list of variable names. childEnvironment
 * walks the source and copies what isAllowedChildVariable accepts, so a variable nobody has listed
 * is dropped by default. The kind of child decides whether the desktop session variables are added
 * to the common ones.
 */
#include "rovivod_ai/src/domain/tools/system/child_environment.h"

#include <QSet>

namespace tovik::rovivod_ai {

// Names are compared exactly and with case. For example, LC_ALL passes for both kinds, DISPLAY
// only for an application, and SSH_AUTH_SOCK for neither.
bool isAllowedChildVariable(const QString& name, ChildKind kind) {
    static const QSet<QString> common = {"PATH",
                                         "HOME",
                                         "USER",
                                         "LOGNAME",
                                         "SHELL",
                                         "LANG",
                                         "LANGUAGE",
                                         "TZ",
                                         "TERM",
                                         "TMPDIR",
                                         "PWD",
                                         "COLORTERM",
                                         "XDG_DATA_HOME",
                                         "XDG_CONFIG_HOME",
                                         "XDG_CACHE_HOME",
                                         "XDG_STATE_HOME",
                                         "XDG_DATA_DIRS",
                                         "XDG_CONFIG_DIRS"};
    // These connect a program to the display and session bus or set its look there. A name moved
    // from here to the common set would reach commands too.
    static const QSet<QString> desktop = {"DISPLAY",
                                          "WAYLAND_DISPLAY",
                                          "XAUTHORITY",
                                          "XDG_RUNTIME_DIR",
                                          "XDG_SESSION_TYPE",
                                          "XDG_CURRENT_DESKTOP",
                                          "XDG_SESSION_DESKTOP",
                                          "DESKTOP_SESSION",
                                          "DBUS_SESSION_BUS_ADDRESS",
                                          "QT_QPA_PLATFORM",
                                          "GDK_BACKEND",
                                          "GTK_THEME",
                                          "QT_SCALE_FACTOR",
                                          "GDK_SCALE",
                                          "XCURSOR_THEME",
                                          "XCURSOR_SIZE"};
    if (common.contains(name)) return true;
    // The locale categories; each holds a locale name, nothing else.
    if (name.startsWith(QLatin1String("LC_"))) return true;
    return kind == ChildKind::application && desktop.contains(name);
}

QProcessEnvironment childEnvironment(const QProcessEnvironment& from, ChildKind kind) {
    QProcessEnvironment out;
    // Values are copied unchanged, and an allowed variable that the source lacks is not invented,
    // so an empty source gives an empty result.
    for (const QString& name : from.keys())
        if (isAllowedChildVariable(name, kind)) out.insert(name, from.value(name));
    return out;
}

}  // namespace tovik::rovivod_ai
