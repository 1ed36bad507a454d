#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tovik::rovivod_ai {

// File access for the tools that stays inside the folder that was checked. A folder is opened once, its
// real path (links resolved) is read back from the open descriptor and checked against the grants;
// the file is then opened relative to that descriptor without following a link in its last component,
// so a link swapped in after the check leads nowhere. Only regular files are read, and sizes are
// checked on the open file before a byte is read. Blocking: call off the UI thread for large work.
namespace contained {

// What the last component of a path is, links not followed.
enum class EntryKind { missing, regular, directory, symlink, other, error };

struct Entry {
    EntryKind kind = EntryKind::missing;
    qint64 size = 0;
    bool executable = false;
    qint64 links = 0;  // hard links of the entry
};

Entry probe(const QString& path);

// The real path of a folder that may not exist yet: the real path of its deepest existing ancestor
// followed by the missing rest. None when no ancestor can be resolved.
std::optional<QString> realFolder(const QString& folder);

// Why a folder (as placed, and as it really is) may not be used under these grants: the real folder
// is a blocked root, or a grant covers the placed folder while no grant covers where it really leads
// (a link out of a granted folder, or a granted folder since replaced by a link). None when fine.
std::optional<QString> containmentRefusal(const QString& placedFolder, const QString& realPath,
                                          const QStringList& grantFolders);
// The same for a placed folder, resolving it first.
std::optional<QString> containmentRefusal(const QString& placedFolder, const QStringList& grantFolders);

// linked: a regular file with more than one hard link, which an in-place change would change under
// its other names too (one of which may lie outside every grant).
enum class Status { ok, missing, notRegular, tooLarge, escaped, linked, failed };

// Where an open descriptor really leads (read back from /proc/self/fd); none when it cannot be read.
std::optional<QString> descriptorPath(int fd);

// A plain last path component: not empty, not "." or "..", no "/" and no NUL.
bool isPlainName(const QString& name);

// An open file descriptor, closed with the object.
class Fd {
  public:
    explicit Fd(int fd = -1) : _fd(fd) {}
    Fd(Fd&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }
    void reset();

  private:
    int _fd;
};

// A folder opened once and judged by where its descriptor really leads; every later step is made
// relative to `fd`, so a folder swapped for a link after this point changes nothing.
struct OpenedFolder {
    Fd fd;
    Status status = Status::failed;
    std::optional<QString> refusal;  // with escaped: the containment text
    QString realPath;                // where the descriptor leads
    bool created = false;            // the folder itself was made by this call
};

// Opens `folder` (links on the way are followed, then judged by the real path read back from the
// descriptor); with `create`, missing folders below the deepest existing one are made, each opened
// without following a link. notRegular: something other than a folder is in the way.
OpenedFolder openFolder(const QString& folder, const QStringList& grantFolders, bool create);

// An entry of an opened folder that is itself a refused place (~/.bashrc or ~/.netrc in a granted
// home): no tool reads, writes, moves or removes it, whatever the grant.
bool isRestrictedEntry(const OpenedFolder& folder, const QString& name);

struct ReadResult {
    Status status = Status::failed;
    QByteArray bytes;
    qint64 size = 0;                 // the file's length
    std::optional<QString> refusal;  // with escaped: the containment text
};

// Reads `name` in `folder` whole when it holds at most `maxBytes`, or, with `prefixOnly`, its first
// `maxBytes` bytes.
ReadResult read(const QString& folder, const QString& name, qint64 maxBytes, const QStringList& grantFolders,
                bool prefixOnly = false);

struct WriteResult {
    Status status = Status::failed;
    std::optional<QString> refusal;
};

// Replaces (or creates) `name` in `folder` with `bytes` through a temporary file renamed over it, so
// a crash leaves the old content whole. With `createFolders`, missing folders on the way are made
// (each without following links). An existing link or non-regular entry under `name` is refused.
WriteResult replace(const QString& folder, const QString& name, const QByteArray& bytes,
                    const QStringList& grantFolders, bool createFolders);
// Appends in place (the old content is never truncated); creates the file when missing. A file
// with more than one hard link is refused (linked): the other links may lie outside the grants.
WriteResult append(const QString& folder, const QString& name, const QByteArray& bytes,
                   const QStringList& grantFolders, bool createFolders);

// A replacement written in steps, for callers that stream content: open, write any number of times,
// commit. Dropping it without commit leaves the old file untouched.
class AtomicWrite {
  public:
    AtomicWrite() = default;
    AtomicWrite(AtomicWrite&&) noexcept;
    AtomicWrite& operator=(AtomicWrite&&) noexcept;
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;
    ~AtomicWrite();

    static AtomicWrite open(const QString& folder, const QString& name, const QStringList& grantFolders,
                            bool createFolders);
    Status status() const { return _status; }
    const std::optional<QString>& refusal() const { return _refusal; }
    bool write(const char* data, qint64 size);
    bool commit();

  private:
    void discard();

    Status _status = Status::failed;
    std::optional<QString> _refusal;
    int _dir = -1;
    int _file = -1;
    QByteArray _name;
    QByteArray _tempName;  // empty while the temporary file is unnamed
    int _mode = 0666;
    bool _keepMode = false;
};

}  // namespace contained

}  // namespace tovik::rovivod_ai
