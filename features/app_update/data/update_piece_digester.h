#pragma once
// The digests of an update as its pieces are written: each digest on a thread of its own, over
// the file in order. Used by the download's writer only.
#include "features/app_update/data/update_digests.h"
#include "features/app_update/data/update_ranged_connection.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>
#include <cerrno>

namespace tovik::app_update::fetch {

// Hashes the file in order, each digest on a thread of its own. A piece that continues what is
// hashed is kept from the writer and hashed from memory, while it is still in the processor's
// cache; bytes that landed ahead of the hashing (another connection's block) are read back from
// the file when their turn comes. The digests are those of what was written.
class Digester {
  public:
    Digester(int fd, std::vector<Block>& blocks, qint64 total, std::function<void(QByteArray)> release)
        : _fd(fd), _blocks(blocks), _total(total), _release(std::move(release)) {
        _threads[0] = std::thread([this] { run(0); });
        _threads[1] = std::thread([this] { run(1); });
    }
    ~Digester() { stop(false); }

    // The writer has written `bytes` at `at` (the block's `written` counts them). True when the
    // piece is kept for hashing: it comes back through `release` once both digests have it.
    bool wrote(qint64 at, QByteArray& bytes) {
        bool kept = false;
        {
            std::lock_guard lock(_mutex);
            if (at == _frontier && !_cancelled) {
                const qint64 size = bytes.size();
                _chunks.push_back(std::make_shared<Chunk>(Chunk{std::move(bytes), size, true, true, 2}));
                _held += size;
                _frontier += size;
                kept = true;
            }
        }
        // Either a piece to hash, or bytes on disk the hashing may wait for.
        _changed.notify_all();
        return kept;
    }
    // Every byte is written: hashes the rest, then ends. False when the file could not be read
    // back whole.
    bool finish() {
        stop(true);
        return !_failed && _hashed[0] == _total && _hashed[1] == _total;
    }
    void cancel() { stop(false); }
    UpdateDigests digests;

  private:
    struct Chunk {
        QByteArray bytes;
        qint64 size = 0;
        bool piece = false;  // the writer's, to go back to it
        bool ready = false;  // false while being read back
        int left = 2;        // digests still to take it
    };

    void stop(bool all) {
        {
            std::lock_guard lock(_mutex);
            (all ? _ended : _cancelled) = true;
        }
        _changed.notify_all();
        for (std::thread& t : _threads)
            if (t.joinable()) t.join();
        // Pieces not hashed (a cancelled fetch) still go back.
        for (std::shared_ptr<Chunk>& chunk : _chunks)
            if (chunk->piece) _release(std::move(chunk->bytes));
        _chunks.clear();
    }

    // Under the lock: bytes at the frontier already on disk, taken on to be read back.
    std::shared_ptr<Chunk> claim() {
        while (_block < _blocks.size() && _frontier >= _blocks[_block].start + _blocks[_block].size) ++_block;
        if (_block == _blocks.size()) return nullptr;
        const Block& b = _blocks[_block];
        const qint64 onDisk = b.start + b.written.load(std::memory_order_acquire);
        if (onDisk <= _frontier) return nullptr;
        auto chunk = std::make_shared<Chunk>();
        chunk->size = std::min(onDisk - _frontier, kReadBack);
        if (!_spare.empty()) {
            chunk->bytes = std::move(_spare.back());
            _spare.pop_back();
        } else {
            chunk->bytes = QByteArray(kReadBack, Qt::Uninitialized);
        }
        _chunks.push_back(chunk);
        _held += chunk->size;
        _readAt = _frontier;
        _frontier += chunk->size;
        return chunk;
    }
    bool readBack(Chunk& chunk, qint64 at) {
        qint64 done = 0;
        while (done < chunk.size) {
            const ssize_t got = ::pread(_fd, chunk.bytes.data() + done, size_t(chunk.size - done), at + done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += got;
        }
        return true;
    }

    void run(int which) {
        size_t seq = 0;  // of the next chunk to hash, counted from the first ever queued
        while (_hashed[which] < _total) {
            std::shared_ptr<Chunk> chunk;
            bool toRead = false;
            qint64 at = 0;
            {
                std::unique_lock lock(_mutex);
                for (;;) {
                    if (_cancelled || _failed) return;
                    const size_t index = seq - _dropped;
                    if (index < _chunks.size()) {
                        if (_chunks[index]->ready) {
                            chunk = _chunks[index];
                            break;
                        }
                    } else if (_held >= kAheadBound) {
                        // The other digest is this far behind: no more is read back until it
                        // catches up (the faster one had read the file back into memory without
                        // end, hundreds of mebibytes of a large update).
                    } else if ((chunk = claim())) {
                        toRead = true;
                        at = _readAt;
                        break;
                    } else if (_ended) {
                        return;  // ended short: the fetch failed
                    }
                    _changed.wait(lock);
                }
            }
            if (toRead) {
                const bool ok = readBack(*chunk, at);
                {
                    std::lock_guard lock(_mutex);
                    chunk->ready = true;
                    if (!ok) _failed = true;
                }
                _changed.notify_all();
                if (!ok) return;
            }
            if (which == 0)
                digests.addSha256(chunk->bytes.constData(), chunk->size);
            else
                digests.addBlake2b(chunk->bytes.constData(), chunk->size);
            _hashed[which] += chunk->size;
            ++seq;
            std::vector<QByteArray> back;
            bool dropped = false;
            {
                std::lock_guard lock(_mutex);
                --chunk->left;
                while (!_chunks.empty() && _chunks.front()->left == 0) {
                    Chunk& done = *_chunks.front();
                    _held -= done.size;
                    if (done.piece)
                        back.push_back(std::move(done.bytes));
                    else if (_spare.size() < kSpareReadBacks)
                        _spare.push_back(std::move(done.bytes));
                    _chunks.pop_front();
                    ++_dropped;
                    dropped = true;
                }
            }
            // The digest ahead may be waiting for room.
            if (dropped) _changed.notify_all();
            for (QByteArray& bytes : back) _release(std::move(bytes));
        }
    }

    static constexpr qint64 kReadBack = qint64(1) << 20;  // read back from the file at once
    // What may be held between the two digests: the faster one waits past it.
    static constexpr qint64 kAheadBound = qint64(16) << 20;
    static constexpr size_t kSpareReadBacks = size_t(kAheadBound / kReadBack);
    int _fd;
    std::vector<Block>& _blocks;
    qint64 _total;
    std::function<void(QByteArray)> _release;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::shared_ptr<Chunk>> _chunks;  // in the file's order, from the first not yet hashed by both
    size_t _dropped = 0;                         // chunks hashed by both and gone
    std::vector<QByteArray> _spare;              // read-back buffers
    qint64 _frontier = 0;                        // what is hashed, queued or being read back
    qint64 _held = 0;                            // the bytes of _chunks
    qint64 _readAt = 0;
    size_t _block = 0;  // the block of the frontier
    bool _ended = false, _cancelled = false;
    std::atomic<bool> _failed{false};
    std::atomic<qint64> _hashed[2] = {0, 0};
    std::thread _threads[2];
};

}  // namespace tovik::app_update::fetch
