#pragma once
// The two digests an update is checked with, made in one pass over its bytes: SHA-256 (the
// manifest's and the signed comment's) and BLAKE2b-512 (what a prehashed minisign signature signs).
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::app_update {

class UpdateDigests {
  public:
    UpdateDigests();
    ~UpdateDigests();
    UpdateDigests(const UpdateDigests&) = delete;
    UpdateDigests& operator=(const UpdateDigests&) = delete;

    void add(const char* data, qint64 size);
    // Each digest fed on its own, over the same bytes in the same order, from two threads of the
    // caller's (one digest each); size() counts what addSha256 took.
    void addSha256(const char* data, qint64 size);
    void addBlake2b(const char* data, qint64 size);
    // Ends the pass; lower-case hexadecimal SHA-256 and the 64 bytes of BLAKE2b-512.
    void finish();
    const QString& sha256Hex() const { return _sha256; }
    const QByteArray& blake2b512() const { return _blake2b; }
    qint64 size() const { return _size; }

  private:
    struct State;
    std::unique_ptr<State> _state;
    QString _sha256;
    QByteArray _blake2b;
    qint64 _size = 0;
};

// The digests of a file read as a stream; none when it cannot be read.
std::optional<std::pair<QString, QByteArray>> digestFile(const QString& path, qint64* size = nullptr);

}  // namespace tovik::app_update
