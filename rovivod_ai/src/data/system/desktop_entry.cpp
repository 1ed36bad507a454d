/*
 * Reads application entries and turns their Exec line into a program with arguments. read limits
 * the size and hands the bytes to parse, which fills a DesktopEntry or gives none when a needed
 * key is missing. command and fileCode later split the stored Exec text with the same execWords,
 * so they agree on which words are file codes. Escapes are undone in two layers: those of the
 * value in parse, those of Exec quoting in execWords.
 */
#include "rovivod_ai/src/data/system/desktop_entry.h"

#include "platform/text/trim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovik::rovivod_ai {
namespace {

// The string escapes of a value: \s \n \t \r \\.
QString unescapeValue(const QString& value) {
    // A lone backslash at the very end has nothing to escape and is kept.
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == u's')
                out += u' ';
            else if (next == u'n')
                out += u'\n';
            else if (next == u't')
                out += u'\t';
            else if (next == u'r')
                out += u'\r';
            else if (next == u'\\')
                out += u'\\';
            else
                out += QString(u'\\') + next;  // kept for the Exec quoting rules
            continue;
        }
        out += value[i];
    }
    return out;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString& path) {
    QFile file(path);
    // The size is checked first so that a big file is refused whole, not parsed from a cut-off
    // beginning.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kSizeCap) return std::nullopt;
    return parse(file.read(kSizeCap), path);
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& bytes, const QString& path) {
    DesktopEntry entry;
    entry.path = path;
    entry.id = QFileInfo(path).fileName();
    // 8 is the length of ".desktop": "editor.desktop" gives the id "editor".
    if (entry.id.endsWith(u".desktop")) entry.id.chop(8);
    bool inGroup = false;
    QString type;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = text::trim(QString::fromUtf8(raw));
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Any other group header switches reading off, so the Name and Exec of an action group
            // do not overwrite the application's own.
            inGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" and lines with nothing before it.
        if (eq <= 0) continue;
        const QString key = text::trim(line.left(eq));
        // Trimming comes before unescaping, so a space written as \s at either end of the value
        // survives.
        const QString value = unescapeValue(text::trim(line.mid(eq + 1)));
        // Keys must match exactly, so a translated "Name[de]" is ignored. If a key is repeated the
        // last value wins, except that the two flags can only be turned on.
        if (key == u"Type")
            type = value;
        else if (key == u"Name")
            entry.name = value;
        else if (key == u"Exec")
            entry.exec = value;
        else if (key == u"Path")
            entry.workingDirectory = value;
        else if ((key == u"Hidden" || key == u"NoDisplay") && value == u"true")
            entry.hidden = true;
        else if (key == u"Terminal" && value == u"true")
            entry.terminal = true;
    }
    if (type != u"Application" || entry.name.isEmpty() || entry.exec.isEmpty()) return std::nullopt;
    return entry;
}

namespace {

// Both lists have the same length, with one flag for each word. The flag is needed because a
// quoted %f does not mark the place for files.
struct ExecWords {
    QStringList words;
    QList<bool> quoted;
};

// The Exec line split into words: a double-quoted word may hold spaces, and inside it a backslash
// escapes " ` $ and backslash. None for an unclosed quote.
std::optional<ExecWords> execWords(const QString& exec) {
    ExecWords out;
    QString word;
    // any tells an empty word from no word: "" in quotes gives an empty argument, while a run of
    // spaces gives none. wasQuoted covers the whole word even if only part was quoted, so a"b c"
    // is one quoted word, ab c.
    bool inQuote = false, wasQuoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuote) {
            // Before any other character the backslash is an ordinary one and stays in the word.
            if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                word += exec[++i];
            } else if (c == u'"') {
                inQuote = false;
            } else {
                word += c;
            }
        } else if (c == u'"') {
            inQuote = wasQuoted = any = true;
        } else if (c == u' ' || c == u'\t') {
            if (any) {
                out.words.append(word);
                out.quoted.append(wasQuoted);
            }
            word.clear();
            wasQuoted = any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (inQuote) return std::nullopt;
    if (any) {
        out.words.append(word);
        out.quoted.append(wasQuoted);
    }
    return out;
}

bool isFileCodeWord(const QString& item) {
    return item == u"%f" || item == u"%F" || item == u"%u" || item == u"%U";
}

}  // namespace

std::optional<QChar> DesktopEntry::fileCode() const {
    const auto split = execWords(exec);
    if (!split) return std::nullopt;
    // Index 1 exists because isFileCodeWord accepts only two-character words.
    for (qsizetype w = 0; w < split->words.size(); ++w)
        if (!split->quoted[w] && isFileCodeWord(split->words[w])) return split->words[w][1];
    return std::nullopt;
}

std::optional<QStringList> DesktopEntry::command(const QStringList& files) const {
    const auto split = execWords(exec);
    if (!split) return std::nullopt;
    const QStringList& words = split->words;
    const QList<bool>& quoted = split->quoted;
    QStringList out;
    bool placed = false;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString& item = words[w];
        if (!quoted[w] && isFileCodeWord(item)) {
            // Files go in once; later file codes are dropped, so no file is passed twice.
            if (!placed) out += files;
            placed = true;
            continue;
        }
        // These codes vanish as whole words; expanding them below would leave an empty argument in
        // their place.
        if (!quoted[w] && (item == u"%i" || item == u"%d" || item == u"%D" || item == u"%n" ||
                           item == u"%N" || item == u"%v" || item == u"%m"))
            continue;
        QString expanded;
        // Expands codes within a word: with the name "Maps", --title=%c gives --title=Maps, and
        // 100%% gives 100%. A single % at the end of the word is kept.
        for (qsizetype i = 0; i < item.size(); ++i) {
            if (item[i] != u'%' || i + 1 >= item.size()) {
                expanded += item[i];
                continue;
            }
            const QChar code = item[++i];
            if (code == u'%')
                expanded += u'%';
            else if (code == u'c')
                expanded += name;
            else if (code == u'k')
                expanded += path;
            // Other codes inside a word stand for nothing here.
        }
        out.append(expanded);
    }
    // Without a first word there is no program to start.
    if (out.isEmpty() || out.front().isEmpty()) return std::nullopt;
    return out;
}

// The user's folder comes first, then the system folders in their given order. removeDuplicates
// keeps the first of equal paths, so that order holds.
QStringList DesktopEntry::applicationFolders() {
    QStringList out;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() && !QDir::homePath().isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    if (!home.isEmpty()) out.append(home + QStringLiteral("/applications"));
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        out.append(dir + QStringLiteral("/applications"));
    out.removeDuplicates();
    return out;
}

}  // namespace tovik::rovivod_ai
