#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// One application's .desktop file, read as the freedesktop.org Desktop Entry rules say: the
// [Desktop Entry] group only, values unescaped, nothing of it run while reading.
struct DesktopEntry {
    QString path;
    QString id;  // the file name without ".desktop"
    QString name;
    QString exec;
    QString workingDirectory;
    bool hidden = false;    // Hidden or NoDisplay: installed, but not offered in menus
    bool terminal = false;  // runs inside a terminal window

    // Files bigger than this are not application entries.
    static constexpr qint64 kSizeCap = 256 * 1024;

    static std::optional<DesktopEntry> read(const QString& path);
    static std::optional<DesktopEntry> parse(const QByteArray& bytes, const QString& path);
    // The Exec line as program and arguments: desktop-entry quoting and escapes, field codes
    // dropped, and `files` put where the first file or URL code stands; without such a code they
    // go nowhere. None when the line does not parse (an unclosed quote).
    std::optional<QStringList> command(const QStringList& files) const;
    // The first file or URL code standing as a word of its own: 'f', 'F', 'u' or 'U'; none without.
    std::optional<QChar> fileCode() const;
    // Where applications are installed: $XDG_DATA_HOME and $XDG_DATA_DIRS, each + "/applications".
    static QStringList applicationFolders();
};

}  // namespace tovik::rovivod_ai
