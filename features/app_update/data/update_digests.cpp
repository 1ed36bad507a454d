#include "features/app_update/data/update_digests.h"

#include <QFile>

#include <openssl/evp.h>
#include <sodium.h>

namespace tovik::app_update {

struct UpdateDigests::State {
    EVP_MD_CTX* sha = EVP_MD_CTX_new();
    crypto_generichash_state blake;
    ~State() { EVP_MD_CTX_free(sha); }
};

UpdateDigests::UpdateDigests() : _state(std::make_unique<State>()) {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    EVP_DigestInit_ex(_state->sha, EVP_sha256(), nullptr);
    crypto_generichash_init(&_state->blake, nullptr, 0, crypto_generichash_BYTES_MAX);
}

UpdateDigests::~UpdateDigests() = default;

void UpdateDigests::add(const char* data, qint64 size) {
    if (size <= 0) return;
    EVP_DigestUpdate(_state->sha, data, size_t(size));
    crypto_generichash_update(&_state->blake, reinterpret_cast<const unsigned char*>(data), size_t(size));
    _size += size;
}

void UpdateDigests::finish() {
    unsigned char sha[EVP_MAX_MD_SIZE];
    unsigned int shaLength = 0;
    EVP_DigestFinal_ex(_state->sha, sha, &shaLength);
    _sha256 = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sha), int(shaLength)).toHex());
    _blake2b.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&_state->blake, reinterpret_cast<unsigned char*>(_blake2b.data()), size_t(_blake2b.size()));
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
    if (size) *size = digests.size();
    return std::make_pair(digests.sha256Hex(), digests.blake2b512());
}

}  // namespace tovik::app_update
