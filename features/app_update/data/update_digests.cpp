/*
 * Feeds the same bytes to a SHA-256 and a BLAKE2b-512 state and keeps the results as members.
 * Large pieces passed to add() are shared with a helper thread that is started on first need;
 * small ones are hashed on the calling thread. finish() has to come after the last byte and before
 * the digests are read. digestFile runs this whole sequence over a file.
 */
#include "features/app_update/data/update_digests.h"

#include "platform/dynlib/shared_libraries.h"

#include <QFile>

#include <openssl/evp.h>
#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovik::app_update {

// SHA-256 of large pieces runs on a helper thread while this one does BLAKE2b over the same
// bytes: the two digests take about as long as the slower one alone.
struct UpdateDigests::State {
    EVP_MD_CTX* sha = TOVIK_CRYPTO(EVP_MD_CTX_new)();
    crypto_generichash_state blake;
    std::mutex mutex;
    std::condition_variable changed;
    const char* pending = nullptr;
    qint64 pendingSize = 0;
    bool stop = false;
    std::thread helper;

    // Holds the mutex while hashing and gives it up only inside wait. A cleared `pending` is the
    // sign that the piece is done.
    void shaLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return pending || stop; });
            // `pending` is looked at before `stop`, so a piece already handed over is still hashed
            // when the end is asked for.
            if (!pending) return;
            TOVIK_CRYPTO(EVP_DigestUpdate)(sha, pending, size_t(pendingSize));
            pending = nullptr;
            changed.notify_all();
        }
    }
    void endHelper() {
        // Called by finish() and again by the destructor; the second call finds nothing to join.
        if (!helper.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        helper.join();
    }
    ~State() {
        endHelper();
        TOVIK_CRYPTO(EVP_MD_CTX_free)(sha);
    }
};

namespace {
// From this size a piece goes to the helper: a full 1 MiB chunk of digestFile does, a last chunk
// of 100 KiB does not.
constexpr qint64 kParallelFrom = 256 * 1024;
}

UpdateDigests::UpdateDigests() : _state(std::make_unique<State>()) {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    TOVIK_CRYPTO(EVP_DigestInit_ex)(_state->sha, TOVIK_CRYPTO(EVP_sha256)(), nullptr);
    crypto_generichash_init(&_state->blake, nullptr, 0, crypto_generichash_BYTES_MAX);
}

UpdateDigests::~UpdateDigests() = default;

void UpdateDigests::add(const char* data, qint64 size) {
    if (size <= 0) return;
    State& st = *_state;
    _size += size;
    if (size < kParallelFrom) {
        TOVIK_CRYPTO(EVP_DigestUpdate)(st.sha, data, size_t(size));
        crypto_generichash_update(&st.blake, reinterpret_cast<const unsigned char*>(data), size_t(size));
        return;
    }
    if (!st.helper.joinable()) st.helper = std::thread([&st] { st.shaLoop(); });
    {
        std::lock_guard lock(st.mutex);
        st.pending = data;
        st.pendingSize = size;
    }
    st.changed.notify_all();
    crypto_generichash_update(&st.blake, reinterpret_cast<const unsigned char*>(data), size_t(size));
    std::unique_lock lock(st.mutex);
    // Waiting here means the caller may reuse `data` once add() returns, and that the helper is
    // idle whenever a small piece updates the SHA-256 state directly.
    st.changed.wait(lock, [&st] { return st.pending == nullptr; });
}

void UpdateDigests::addSha256(const char* data, qint64 size) {
    if (size <= 0) return;
    _size += size;
    TOVIK_CRYPTO(EVP_DigestUpdate)(_state->sha, data, size_t(size));
}

// Leaves _size alone: the bytes given to both digests count once, and two feeding threads do not
// write the same field.
void UpdateDigests::addBlake2b(const char* data, qint64 size) {
    if (size > 0)
        crypto_generichash_update(&_state->blake, reinterpret_cast<const unsigned char*>(data), size_t(size));
}

void UpdateDigests::finish() {
    // The helper is joined before the states are finalised; nothing may be added afterwards.
    _state->endHelper();
    unsigned char sha[EVP_MAX_MD_SIZE];
    unsigned int shaLength = 0;
    TOVIK_CRYPTO(EVP_DigestFinal_ex)(_state->sha, sha, &shaLength);
    _sha256 = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sha), int(shaLength)).toHex());
    _blake2b.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&_state->blake, reinterpret_cast<unsigned char*>(_blake2b.data()),
                             size_t(_blake2b.size()));
}

std::optional<std::pair<QString, QByteArray>> digestFile(const QString& path, qint64* size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    UpdateDigests digests;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        digests.add(chunk.constData(), n);
    }
    digests.finish();
    // The caller's size is written only on success.
    if (size) *size = digests.size();
    return std::make_pair(digests.sha256Hex(), digests.blake2b512());
}

}  // namespace tovik::app_update
