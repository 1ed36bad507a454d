#include "rovivod_ai/src/domain/grants/folder_path.h"

#include "platform/text/ascii.h"
#include "platform/text/trim.h"

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace tovik::rovivod_ai {

namespace {

bool isDriveRootText(const QString& text) {
    return text.size() == 3 && text::isAsciiLetter(text[0]) && text[1] == u':' && text[2] == u'/';
}

QString currentFolder() {
    return QDir::currentPath();
}

// Drops "." segments, and ".." together with the segment before it (alone right after a root). Empty
// segments stay, so inner double slashes survive as the rules ask.
QString resolveDots(const QString& text) {
    QString root;
    QString rest;
    if (text.startsWith(u'/')) {
        root = QStringLiteral("/");
        rest = text.mid(1);
    } else if (text.size() >= 2 && text::isAsciiLetter(text[0]) && text[1] == u':') {
        const bool slash = text.size() >= 3 && text[2] == u'/';
        root = text.left(slash ? 3 : 2);
        rest = text.mid(slash ? 3 : 2);
    } else {
        rest = text;
    }
    const QStringList parts = rest.split(u'/');
    QStringList kept;
    for (const QString& part : parts) {
        if (part == u".") continue;
        if (part == u"..") {
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return root + kept.join(u'/');
}

std::optional<QString> envText(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return text::trim(qEnvironmentVariable(name));
}

QString systemDriveRoot() {
    QString drive = QStringLiteral("C:");
    if (auto value = envText("SystemDrive"); value && !value->isEmpty()) drive = *value;
    drive.replace(u'\\', u'/');
    drive = drive.toLower();
    if (!drive.endsWith(u'/')) drive += u'/';
    return drive;
}

// The kernel's pseudo file systems, the boot and configuration trees and root's home.
constexpr QStringView kSystemTrees[] = {u"/proc", u"/sys",  u"/dev", u"/boot",
                                        u"/etc",  u"/root", u"/usr", u"/var"};

// Compared in place: a walk asks for every file it opens, against some eighty places.
bool isBelowOrAt(QStringView path, QStringView folder) {
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == u'/');
}

// One name below `prefix`, and nothing after it.
bool isSingleNameBelow(const QString& path, const QString& prefix) {
    if (!path.startsWith(prefix)) return false;
    const QString name = path.mid(prefix.size());
    return !name.isEmpty() && !name.contains(u'/');
}

// What an agent never reaches even inside a granted home folder: keys, keyrings and credentials, what
// runs at log-in, with every shell or in place of a program the desktop starts, browser profiles, and
// this application's own state (its grants among it). A write to any of these runs code or hands out a
// secret, whatever folder grant led there.
QStringList computePrivatePlaces() {
    QStringList out;
    const auto home = FolderPath::homeText();
    if (home && !home->isEmpty()) {
        const auto base = FolderPath::normalize(*home);
        if (base && *base != u"/") {
            for (const auto* name :
                 {".ssh", ".gnupg", ".pki", ".password-store", ".local/share/keyrings", ".config/autostart",
                  ".config/systemd", ".config/environment.d", ".config/fish", ".bashrc", ".bash_profile",
                  ".bash_login", ".bash_logout", ".profile", ".zshrc", ".zshenv", ".zprofile", ".zlogin",
                  ".zlogout", ".cshrc", ".tcshrc", ".login", ".kshrc", ".mkshrc", ".xprofile", ".xinitrc",
                  ".xsession", ".xsessionrc", ".pam_environment",
                  // Programs and what picks them: launchers, file-type handlers, user
                  // services, programs on the path.
                  ".local/bin", "bin", ".local/share/applications", ".local/share/mime",
                  ".local/share/systemd", ".local/share/dbus-1", ".local/share/flatpak/exports",
                  ".local/share/kservices5", ".local/share/nautilus/scripts", ".config/mimeapps.list",
                  ".config/plasma-workspace", ".config/git", ".config/nvim", ".config/pip",
                  ".config/containers", ".bash_aliases", ".inputrc", ".vimrc", ".vim", ".emacs", ".emacs.d",
                  ".gitconfig", ".npmrc", ".pypirc", ".xbindkeysrc",
                  // Credentials.
                  ".aws", ".azure", ".config/gcloud", ".config/gh", ".config/hub", ".kube", ".docker",
                  ".netrc", ".git-credentials", ".pgpass", ".my.cnf", ".cargo/credentials",
                  ".cargo/credentials.toml", ".terraform.d", ".vault-token", ".config/rclone",
                  ".local/share/kwalletd",
                  // Browser profiles hold other sites' cookies and saved passwords.
                  ".mozilla", ".thunderbird", ".config/google-chrome", ".config/chromium",
                  ".config/BraveSoftware", ".config/microsoft-edge", ".config/vivaldi", ".config/opera",
                  "snap/firefox", "snap/chromium", ".var/app/org.mozilla.firefox",
                  ".var/app/com.google.Chrome", ".var/app/org.chromium.Chromium"})
                out.append(*base + u'/' + QString::fromLatin1(name));
        }
    }
    for (const auto location : {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation}) {
        const QString own = QStandardPaths::writableLocation(location);
        if (const auto normal = FolderPath::normalize(own); normal && !own.isEmpty() && *normal != home)
            out.append(*normal);
    }
    return out;
}

// Walks ask for every folder and file they open, so the list is kept until what it is made from
// changes (tests move HOME and the XDG folders).
const QStringList& privatePlaces() {
    const QString key = qEnvironmentVariable("USERPROFILE") + u'\n' + qEnvironmentVariable("HOME") + u'\n' +
                        qEnvironmentVariable("XDG_DATA_HOME") + u'\n' +
                        qEnvironmentVariable("XDG_CONFIG_HOME") + u'\n' +
                        QCoreApplication::organizationName() + u'\n' + QCoreApplication::applicationName();
    thread_local std::optional<std::pair<QString, QStringList>> cached;
    if (!cached || cached->first != key) cached.emplace(key, computePrivatePlaces());
    return cached->second;
}

QStringList& testMountParents() {
    static QStringList parents;
    return parents;
}

}  // namespace

std::optional<QString> FolderPath::normalize(const QString& path) {
    QString text = text::trim(path);
    if (text.isEmpty()) return std::nullopt;
    if (!text.startsWith(u'/')) {
        const QString cwd = currentFolder();
        text = cwd + (cwd.endsWith(u'/') ? QString() : QStringLiteral("/")) + text;
    }
    text.replace(u'\\', u'/');
    text = resolveDots(text);
    if (!isDriveRootText(text) && text != u"/" && text.size() > 1 && text.endsWith(u'/')) text.chop(1);
    if (text.size() == 2 && text[1] == u':') text += u'/';
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QString FolderPath::join(const QString& base, const QString& tail) {
    QString t = tail;
    t.replace(u'\\', u'/');
    if (base.endsWith(u'/') || base.endsWith(u'\\')) return base + t;
    return base + u'/' + t;
}

QString FolderPath::label(const QString& path) {
    const auto normal = normalize(path);
    const QString text = normal ? *normal : text::trim(path);
    if (text == u"/" || isDriveRootText(text)) return text;
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash >= 0 && slash < text.size() - 1) return text.mid(slash + 1);
    return text;
}

bool FolderPath::covers(const QString& parent, const QString& child) {
    const auto p = normalize(parent);
    const auto c = normalize(child);
    if (!p || !c) return false;
    if (*c == *p) return true;
    if (p->endsWith(u'/')) return c->startsWith(*p);
    return c->startsWith(*p + u'/');
}

QString FolderPath::relativeChild(const QString& parent, const QString& child) {
    const auto p = normalize(parent);
    const auto c = normalize(child);
    if (!p || !c) return child;
    const QString prefix = p->endsWith(u'/') ? *p : *p + u'/';
    if (c->startsWith(prefix)) return c->mid(prefix.size());
    return *c;
}

bool FolderPath::isAbsolute(const QString& path) {
    const QString text = text::trim(path);
    if (text.startsWith(u'/') || text.startsWith(u'\\')) return true;
    return text.size() >= 2 && text[1] == u':';
}

bool FolderPath::isDriveRoot(const QString& path) {
    const auto normal = normalize(path);
    if (!normal) return false;
    if (isDriveRootText(*normal)) return true;
    for (const QString& parent : mountParents())
        if (isSingleNameBelow(*normal, parent + u'/')) return true;
    return false;
}

QStringList FolderPath::mountParents() {
    if (!testMountParents().isEmpty()) return testMountParents();
    QStringList parents{QStringLiteral("/Volumes")};
    const QString user = userName();
    if (!user.isEmpty() && !user.contains(u'/')) {
        parents.append(QStringLiteral("/media/") + user);
        parents.append(QStringLiteral("/run/media/") + user);
    }
    parents.append(QStringLiteral("/mnt"));
    return parents;
}

void FolderPath::setMountParentsForTesting(const QStringList& parents) {
    testMountParents() = parents;
}

bool FolderPath::isSystemDriveRoot(const QString& path) {
    const auto normal = normalize(path);
    if (!normal) return false;
    const QString lower = normal->toLower();
    return lower == u"/" || lower == systemDriveRoot() || lower == u"c:/";
}

bool FolderPath::isBlockedRoot(const QString& path) {
    const auto normal = normalize(path);
    if (!normal) return true;
    if (isSystemDriveRoot(*normal)) return true;
    const QString lower = normal->toLower();
    if (lower.size() >= 3 && text::isAsciiLetter(lower[0]) && lower[1] == u':' && lower[2] == u'/') {
        const QString rest = lower.mid(3);
        for (const auto* folder : {"windows", "program files", "program files (x86)"}) {
            const QString name = QString::fromLatin1(folder);
            if (rest == name || rest.startsWith(name + u'/')) return true;
        }
    }
    // The kernel's pseudo file systems, the boot and configuration trees and root's home: nothing an
    // agent should read or change through a folder grant.
    for (const QStringView folder : kSystemTrees)
        if (isBelowOrAt(*normal, folder)) return true;
    for (const QString& place : privatePlaces())
        if (isBelowOrAt(*normal, place)) return true;
    return false;
}

bool FolderPath::holdsBlockedPlace(const QString& folder) {
    const auto normal = normalize(folder);
    if (!normal || isBlockedRoot(*normal)) return true;
    // A drive's folders are matched without letter case, and below "/" lies everything: asked per path.
    if (!normal->startsWith(u'/') || normal->endsWith(u'/')) return true;
    for (const QStringView place : kSystemTrees)
        if (isBelowOrAt(place, *normal)) return true;
    for (const QString& place : privatePlaces())
        if (isBelowOrAt(place, *normal)) return true;
    return false;
}

bool FolderPath::isUserProfile(const QString& path) {
    const auto home = homeText();
    if (!home || home->isEmpty()) return false;
    const auto homeNormal = normalize(*home);
    const auto normal = normalize(path);
    return homeNormal && normal && *homeNormal == *normal;
}

std::optional<QString> FolderPath::homeText() {
    auto value = envText("USERPROFILE");
    if (!value) value = envText("HOME");
    if (!value || value->isEmpty()) return std::nullopt;
    return value;
}

QString FolderPath::userName() {
    if (auto user = envText("USER"); user && !user->isEmpty()) return *user;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

}  // namespace tovik::rovivod_ai
