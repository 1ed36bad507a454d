/*
 * Downloads a file of known length into an open descriptor and returns its SHA-256 and
 * BLAKE2b-512. fetchUpdateInto makes an Attempt, which hands blocks to lanes; the bytes go from a
 * lane to the Writer's queue, to their place in the file and on to the Digester, and the buffers
 * come back to the Writer for reuse. The state of an Attempt belongs to the thread of its context
 * object, which other threads reach through posted calls. The Writer must finish before the
 * Digester, and both before the digests are read.
 */
#include "features/app_update/data/update_fetch.h"

#include "core/errors/exceptions.h"
#include "features/app_update/data/update_piece_digester.h"
#include "features/app_update/data/update_ranged_connection.h"
#include "platform/async/completer.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>
#include <cerrno>

namespace tovik::app_update {
namespace fetch {
namespace {

constexpr qint64 kWriterBound = qint64(32) << 20;          // held by the writer before the replies pause
constexpr size_t kSpares = size_t(kWriterBound / kPiece);  // pieces' buffers kept for reuse

QString unsavedText() {
    return QStringLiteral("The update could not be saved.");
}

// Writes the pieces at their places on a thread of its own, in the order they came (one thread
// for every connection: writers of one file wait for each other in the kernel anyway). `queued` is
// what waits or is kept for hashing; past a bound the readers pause and are woken through `wake`
// once half of it is done.
class Writer final : public PieceSink {
  public:
    Writer(int fd, Digester& digester, std::function<void()> wake)
        : _fd(fd), _digester(digester), _wake(std::move(wake)), _thread([this] { run(); }) {}
    ~Writer() { finish(); }

    // `offset` counts from the start of the block, not of the file. The block is kept as a bare
    // pointer and must outlive the queue.
    void push(Block* block, qint64 offset, QByteArray bytes) override {
        std::lock_guard lock(_mutex);
        _queued += bytes.size();
        _queue.push_back({block, offset, std::move(bytes)});
        _ready.notify_one();
    }
    // A false answer is also a promise: it notes that a reader sleeps, and release() wakes the
    // readers once less than 16 MiB is held. The bound is tested before a piece is added, so the
    // total can run somewhat past 32 MiB.
    bool roomLeft() override {
        std::lock_guard lock(_mutex);
        if (_queued < kWriterBound) return true;
        _sleeping = true;
        return false;
    }
    // A piece's buffer: one the writer is done with, so that its pages are not mapped, faulted in
    // and unmapped again for every mebibyte.
    QByteArray take() override {
        QByteArray bytes;
        {
            std::lock_guard lock(_mutex);
            if (!_spare.empty()) {
                bytes = std::move(_spare.back());
                _spare.pop_back();
            }
        }
        // A null array means that no spare was there; the new buffer is allocated outside the
        // lock.
        if (bytes.isNull()) return QByteArray(kPiece, Qt::Uninitialized);
        // A spare may have been truncated to a short last piece, so it gets its full length back
        // before a reader fills it.
        bytes.resize(kPiece);
        return bytes;
    }
    // A piece's buffer back, once written and (when it was kept for that) hashed.
    void release(QByteArray bytes) {
        bool wake = false;
        {
            std::lock_guard lock(_mutex);
            // Subtracts the size that push() added, so a buffer must come back with its length
            // unchanged, or the count drifts and readers pause wrongly.
            _queued -= bytes.size();
            if (_spare.size() < kSpares) _spare.push_back(std::move(bytes));
            if (_sleeping && _queued < kWriterBound / 2) {
                _sleeping = false;
                wake = true;
            }
        }
        // Called after the lock is released, so the callback never runs under the mutex; clearing
        // _sleeping above gives one wake-up for each pause.
        if (wake) _wake();
    }
    bool failed() const { return _failed; }
    // Writes what waits and ends; false when a write failed.
    bool finish() {
        {
            std::lock_guard lock(_mutex);
            _done = true;
            _ready.notify_one();
        }
        if (_thread.joinable()) _thread.join();
        return !_failed;
    }

  private:
    struct Piece {
        Block* block;
        qint64 offset;
        QByteArray bytes;
    };
    void run() {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(_mutex);
                _ready.wait(lock, [this] { return !_queue.empty() || _done; });
                // Reached with an empty queue only when _done is set, so the pieces still waiting
                // are handled before the thread ends.
                if (_queue.empty()) return;
                piece = std::move(_queue.front());
                _queue.pop_front();
            }
            // After one failed write the loop goes on without writing. It still releases the
            // buffers, so paused readers wake and finish() does not hang.
            if (!_failed && !writeAll(piece)) _failed = true;
            if (!_failed) {
                // Counted only once the whole piece is in the file; the release order makes that
                // write visible to a thread that reads the count with acquire.
                piece.block->written.fetch_add(piece.bytes.size(), std::memory_order_release);
                // True means the piece is kept for hashing. Its buffer then returns through the
                // callback given to the Digester, and releasing it here as well would count it
                // twice.
                if (_digester.wrote(piece.block->start + piece.offset, piece.bytes)) continue;
            }
            release(std::move(piece.bytes));
        }
    }
    // pwrite may take less than asked, so it repeats from where it stopped. The place is absolute:
    // with 4 MiB blocks, offset 1 MiB in the third block is written at 9 MiB. A result of 0 counts
    // as a failure, which rules out an endless loop.
    bool writeAll(const Piece& piece) {
        qint64 at = 0;
        while (at < piece.bytes.size()) {
            const ssize_t n = ::pwrite(_fd, piece.bytes.constData() + at, size_t(piece.bytes.size() - at),
                                       piece.block->start + piece.offset + at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += n;
        }
        return true;
    }

    int _fd;
    Digester& _digester;
    std::function<void()> _wake;
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<Piece> _queue;
    std::vector<QByteArray> _spare;
    qint64 _queued = 0;
    bool _sleeping = false, _done = false;
    std::atomic<bool> _failed{false};
    // Declared last, so the queue, the mutex and the flags exist before the thread starts to use
    // them.
    std::thread _thread;
};

// `oneRequestInstead` is not an error: the server's answer to a byte range was unusable, and
// fetchUpdateInto tries again without ranges.
enum class Outcome { done, failed, oneRequestInstead };

// One try at the file: in blocks over several connections (`ranged`), or one plain request.
class Attempt {
  public:
    Attempt(const QUrl& url, const std::shared_ptr<QSslConfiguration>& ssl, int fd, qint64 expected,
            const UpdateFetchOptions& options, bool ranged, const std::function<void(qint64)>& progress)
        : _url(url), _ssl(ssl), _fd(fd), _expected(expected), _ranged(ranged), _progress(progress) {
        const qint64 block = ranged ? blockBytes(expected, options) : expected;
        // Rounds up, and the last block takes what is left: 10 MiB in blocks of 4 MiB gives three
        // blocks of 4, 4 and 2 MiB. `expected` must be above zero, since for a plain request it is
        // also the divisor.
        const qint64 count = (expected + block - 1) / block;
        _blocks = std::vector<Block>(size_t(count));
        for (qint64 i = 0; i < count; ++i) {
            _blocks[size_t(i)].start = i * block;
            _blocks[size_t(i)].size = std::min(block, expected - i * block);
        }
        // No more lanes than blocks: 8 connections for 3 blocks make 3 lanes. The vector is not
        // resized after this, because callbacks hold references to its elements.
        _lanes.resize(size_t(ranged ? std::clamp<qint64>(options.connections, 1, count) : 1));
        // Made before the Writer, which keeps a reference to it. The callback looks _writer up
        // only when a buffer comes back, and by then it is set.
        _digester = std::make_unique<Digester>(
            fd, _blocks, expected, [this](QByteArray bytes) { _writer->release(std::move(bytes)); });
        // Runs on whichever thread released the buffer, so it only posts to the context. From
        // there a ranged connection is resumed on its own thread, and a plain reply is drained
        // directly.
        _writer = std::make_unique<Writer>(fd, *_digester, [this, context = _context.get()] {
            QMetaObject::invokeMethod(
                context,
                [this] {
                    for (Lane& lane : _lanes) {
                        if (_stopped) break;
                        if (RangedConnection* connection = lane.connection)
                            QMetaObject::invokeMethod(
                                connection, [connection] { connection->resume(); }, Qt::QueuedConnection);
                        else
                            drain(lane, false);
                    }
                },
                Qt::QueuedConnection);
        });
    }
    ~Attempt() {
        // Set first, so that calls already queued for the context return without touching the
        // lanes.
        _stopped = true;
        // The writer and the hashing first: their wake-ups go to the context, which must outlive them.
        _writer->finish();
        _digester->cancel();
        for (Lane& lane : _lanes) {
            if (!lane.thread) continue;
            RangedConnection* connection = lane.connection;
            // Blocks until the connection has dropped its work on its own thread; only then is
            // that thread told to quit, which also deletes the connection.
            QMetaObject::invokeMethod(
                connection, [connection] { connection->drop(); }, Qt::BlockingQueuedConnection);
            lane.thread->quit();
            lane.thread->wait();
        }
        // Destroying the context discards the calls still posted to it and cuts the reply signals,
        // so the abort() below cannot lead back into finished().
        _context.reset();
        for (Lane& lane : _lanes) {
            if (lane.reply) {
                lane.reply->abort();
                delete lane.reply;
            }
            lane.manager.reset();
        }
        // The Digester goes before the Writer because its callback returns buffers to the Writer.
        _digester.reset();
        _writer.reset();
    }

    // One sixty-fourth of the file, kept between 4 and 32 MiB: 1 GiB gives 16 MiB, 100 MiB gives
    // the lower limit and 8 GiB the upper. A size set in the options is taken as it is.
    static qint64 blockBytes(qint64 expected, const UpdateFetchOptions& options) {
        if (options.blockBytes > 0) return options.blockBytes;
        // Blocks come in out of order, so the hashing trails by about one block per connection:
        // small blocks keep that tail short, and each costs only a request.
        return std::clamp<qint64>(expected / 64, qint64(4) << 20, qint64(32) << 20);
    }

    // Starts the first lane only. In a ranged attempt the others wait until the answer for block 0
    // has proved usable, so a server without ranges costs one request. The coroutine then sleeps
    // until end() completes _finished.
    QCoro::Task<Outcome> run() {
        start(_lanes[0], 0);
        QCoro::Task<Nothing> waiting = _finished.future();
        co_await waiting;
        co_return _outcome;
    }
    const QString& failure() const { return _failure; }
    std::pair<QString, QByteArray> digests() const {
        return {_digester->digests.sha256Hex(), _digester->digests.blake2b512()};
    }

  private:
    // Serves both kinds of attempt: a ranged lane uses the thread, the connection and `busy`, a
    // plain one the manager, the reply and the gathering fields.
    struct Lane {
        std::unique_ptr<QThread> thread;  // ranged: the connection's
        RangedConnection* connection = nullptr;
        bool busy = false;
        std::unique_ptr<QNetworkAccessManager> manager;
        QNetworkReply* reply = nullptr;
        Block* block = nullptr;
        qint64 received = 0;  // of its block
        bool checked = false;
        QByteArray gathered;
        // The first gatheredFill bytes of `gathered` are valid, and gatheredAt is the place in the
        // block where they belong.
        qint64 gatheredFill = 0, gatheredAt = 0;
    };

    void start(Lane& lane, size_t index) {
        if (_ranged) return startRanged(lane, index);
        if (!lane.manager) {
            // A manager of its own: each has its own network thread, which is what the speed needs.
            lane.manager = std::make_unique<QNetworkAccessManager>();
            lane.manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        }
        _next = std::max(_next, index + 1);
        lane.block = &_blocks[index];
        lane.received = 0;
        lane.checked = !_ranged;
        lane.gatheredFill = 0;
        lane.gatheredAt = 0;
        QNetworkRequest request(_url);
        request.setRawHeader("Accept", "*/*");
        if (_ranged) {
            const qint64 last = lane.block->start + lane.block->size - 1;
            request.setRawHeader(
                "Range", "bytes=" + QByteArray::number(lane.block->start) + '-' + QByteArray::number(last));
        }
        if (_ssl) request.setSslConfiguration(*_ssl);
        QNetworkReply* reply = lane.manager->get(request);
        lane.reply = reply;
        // Limits what Qt buffers. When drain() stops reading because the Writer is full, the
        // buffer fills and the transfer itself slows down.
        reply->setReadBufferSize(kReadBuffer);
        QObject::connect(reply, &QNetworkReply::readyRead, _context.get(),
                         [this, &lane] { drain(lane, false); });
        QObject::connect(reply, &QNetworkReply::finished, _context.get(), [this, &lane] { finished(lane); });
    }

    // Thread and connection are made on the lane's first block and reused for its later ones. The
    // three callbacks are set before the thread starts; they run over there and so only post to
    // the context.
    void startRanged(Lane& lane, size_t index) {
        if (!lane.connection) {
            lane.thread = std::make_unique<QThread>();
            auto* connection = new RangedConnection(_url, _ssl, _expected, *_writer, _delivered);
            lane.connection = connection;
            QObject* context = _context.get();
            Lane* at = &lane;
            connection->ended = [this, context, at, connection](RangedConnection::End how, QString why) {
                // Read here, on the connection's own thread, and carried along by value.
                const int status = connection->_status;
                QMetaObject::invokeMethod(
                    context, [this, at, how, why, status] { rangedEnded(*at, how, why, status); },
                    Qt::QueuedConnection);
            };
            connection->usable = [this, context, at] {
                QMetaObject::invokeMethod(
                    context, [this, at] { rangedUsable(*at); }, Qt::QueuedConnection);
            };
            connection->progressed = [this, context] {
                QMetaObject::invokeMethod(
                    context,
                    [this] {
                        if (!_stopped && _progress) _progress(_delivered.load());
                    },
                    Qt::QueuedConnection);
            };
            connection->moveToThread(lane.thread.get());
            // Ended on its own thread, with its socket, as the thread finishes.
            QObject::connect(
                lane.thread.get(), &QThread::finished, connection, [connection] { delete connection; },
                Qt::DirectConnection);
            lane.thread->start();
        }
        _next = std::max(_next, index + 1);
        lane.block = &_blocks[index];
        lane.busy = true;
        Block* block = lane.block;
        RangedConnection* connection = lane.connection;
        QMetaObject::invokeMethod(
            connection, [connection, block] { connection->fetch(block); }, Qt::QueuedConnection);
    }
    void rangedUsable(Lane& lane) {
        // Only the answer for block 0 opens the other lanes. With 4 lanes and 20 blocks, lanes 1
        // to 3 take blocks 1 to 3 and _next becomes 4.
        if (_stopped || lane.block != &_blocks[0]) return;
        for (size_t i = 1; i < _lanes.size() && _next < _blocks.size(); ++i)
            if (!_lanes[i].busy) start(_lanes[i], _next);
    }
    void rangedEnded(Lane& lane, RangedConnection::End how, const QString& why, int status) {
        if (_stopped) return;
        // Cleared before the search for busy lanes below, or the last lane would find itself and
        // the attempt would never end.
        lane.busy = false;
        if (how == RangedConnection::End::unusable) {
            qDebug().noquote() << QStringLiteral(
                                      "[DesktopOfflineUpdateService] No usable byte range (status %1); one "
                                      "request instead.")
                                      .arg(status);
            return end(Outcome::oneRequestInstead, {});
        }
        if (how == RangedConnection::End::failed) return end(Outcome::failed, why);
        // A block may have arrived in full and still not be saved, so the Writer is asked before
        // more is fetched.
        if (_writer->failed()) return end(Outcome::failed, unsavedText());
        if (_next < _blocks.size()) return start(lane, _next);
        for (const Lane& other : _lanes)
            if (other.busy) return;
        // Reported here because progress calls still queued are ignored once end() has set
        // _stopped.
        if (_progress) _progress(_delivered.load());
        // Every block is in: write what waits, then hash the rest.
        if (!_writer->finish()) return end(Outcome::failed, unsavedText());
        if (!_digester->finish()) return end(Outcome::failed, unsavedText());
        _digester->digests.finish();
        end(Outcome::done, {});
    }

    // A block's answer is used only as 206 with exactly the asked bytes; anything else (a server
    // that ignores ranges, or answers other bytes) sends the whole file through one plain request.
    bool checked(Lane& lane) {
        if (lane.checked) return true;
        const int status = lane.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const qint64 last = lane.block->start + lane.block->size - 1;
        if (status != 206 ||
            !contentRangeIs(lane.reply->rawHeader("Content-Range"), lane.block->start, last, _expected)) {
            qDebug().noquote() << QStringLiteral(
                                      "[DesktopOfflineUpdateService] No usable byte range (status %1); one "
                                      "request instead.")
                                      .arg(status);
            end(Outcome::oneRequestInstead, {});
            return false;
        }
        lane.checked = true;
        if (lane.block == &_blocks[0])
            for (size_t i = 1; i < _lanes.size() && _next < _blocks.size(); ++i) start(_lanes[i], _next);
        return true;
    }

    // `all` is set when the reply has finished: no further readyRead will come, so the rest is
    // read even past the Writer's bound. Otherwise reading stops when there is no room, and the
    // Writer's wake-up calls this again.
    void drain(Lane& lane, bool all) {
        // A wake-up may come before the answer's head: nothing to read, nothing to check yet.
        if (_stopped || !lane.reply || (!all && lane.reply->bytesAvailable() == 0) || !checked(lane)) return;
        QNetworkReply* reply = lane.reply;
        // The bytes are tested before the room: roomLeft() marks a sleeper, which is wanted only
        // when something is left to read.
        while (reply->bytesAvailable() > 0 && (all || _writer->roomLeft())) {
            if (lane.gathered.isEmpty()) lane.gathered = _writer->take();
            const qint64 n =
                reply->read(lane.gathered.data() + lane.gatheredFill, kPiece - lane.gatheredFill);
            if (n <= 0) break;
            lane.received += n;
            _received += n;
            // Tested before the piece is pushed, so surplus bytes are not written: with 100 bytes
            // expected, the 101st ends the attempt.
            if (lane.received > lane.block->size) return end(Outcome::failed, longerText());
            lane.gatheredFill += n;
            if (lane.gatheredFill == kPiece) push(lane);
        }
        if (_progress) _progress(_received);
    }
    void push(Lane& lane) {
        if (lane.gatheredFill == 0) return;
        // Leaves a null array behind, which makes drain() take a fresh buffer for the next bytes.
        QByteArray bytes = std::exchange(lane.gathered, QByteArray());
        // A full piece keeps its length; the last one of a block is cut to what was read, so that
        // no unset bytes reach the file.
        bytes.truncate(lane.gatheredFill);
        _writer->push(lane.block, lane.gatheredAt, std::move(bytes));
        lane.gatheredAt += lane.gatheredFill;
        lane.gatheredFill = 0;
    }

    void finished(Lane& lane) {
        if (_stopped) return;
        drain(lane, true);
        // The drain may have ended the attempt because of surplus bytes, so the flag is looked at
        // again.
        if (_stopped) return;
        push(lane);
        QNetworkReply* reply = std::exchange(lane.reply, nullptr);
        // Deleted later because this runs inside the reply's own signal; its error can still be
        // read below.
        reply->deleteLater();
        if (_writer->failed()) return end(Outcome::failed, unsavedText());
        // A connection that ends inside the body is an update cut short, as on a ranged connection.
        if (reply->error() == QNetworkReply::RemoteHostClosedError && lane.received < lane.block->size)
            return end(Outcome::failed, shortText());
        if (reply->error() != QNetworkReply::NoError) return end(Outcome::failed, reply->errorString());
        // A reply without an error can still be short, so the length decides.
        if (lane.received != lane.block->size) return end(Outcome::failed, shortText());
        if (_next < _blocks.size()) return start(lane, _next);
        for (const Lane& other : _lanes)
            if (other.reply) return;
        // Every block is in: write what waits, then hash the rest.
        if (!_writer->finish()) return end(Outcome::failed, unsavedText());
        if (!_digester->finish()) return end(Outcome::failed, unsavedText());
        _digester->digests.finish();
        end(Outcome::done, {});
    }

    void end(Outcome outcome, const QString& why) {
        if (_stopped) return;
        // Set before the aborts below: abort() emits finished at once, and finished() must then
        // return early. It also makes the first outcome the one that stands.
        _stopped = true;
        _outcome = outcome;
        _failure = why;
        for (Lane& lane : _lanes) {
            if (lane.reply) lane.reply->abort();
            if (RangedConnection* connection = lane.connection)
                QMetaObject::invokeMethod(
                    connection, [connection] { connection->drop(); }, Qt::QueuedConnection);
        }
        // After a success the Digester has already finished and its digests are still to be read.
        if (outcome != Outcome::done) _digester->cancel();
        // Comes last because run() reads the outcome as soon as it goes on.
        _finished.complete(Nothing{});
    }

    QUrl _url;
    std::shared_ptr<QSslConfiguration> _ssl;
    int _fd;
    qint64 _expected;
    bool _ranged;
    std::function<void(qint64)> _progress;
    // Sized once in the constructor: lanes, queued pieces and connections point into it.
    std::vector<Block> _blocks;
    // Receives the calls posted from other threads and the reply signals, and bounds their life:
    // once it is gone they are no longer delivered.
    std::unique_ptr<QObject> _context = std::make_unique<QObject>();
    std::unique_ptr<Digester> _digester;
    std::unique_ptr<Writer> _writer;
    std::vector<Lane> _lanes;
    // The first block not yet given to a lane.
    size_t _next = 0;
    qint64 _received = 0;
    std::atomic<qint64> _delivered{0};  // ranged: by every connection
    bool _stopped = false;
    Outcome _outcome = Outcome::failed;
    QString _failure;
    Completer<Nothing> _finished;
};

}  // namespace
}  // namespace fetch

bool contentRangeIs(const QByteArray& header, qint64 first, qint64 last, qint64 total) {
    const QByteArray value = header.trimmed();
    if (!value.toLower().startsWith("bytes ")) return false;
    const QByteArray rest = value.mid(6).trimmed();
    const qsizetype dash = rest.indexOf('-'), slash = rest.indexOf('/');
    if (dash <= 0 || slash <= dash + 1) return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const qint64 a = rest.left(dash).toLongLong(&ok1);
    const qint64 b = rest.mid(dash + 1, slash - dash - 1).toLongLong(&ok2);
    const qint64 t = rest.mid(slash + 1).toLongLong(&ok3);
    return ok1 && ok2 && ok3 && a == first && b == last && t == total;
}

// Goes round at most twice, since a plain attempt ends as done or failed. Failures are thrown as
// core::Failure. The arguments are taken by value because the coroutine needs them after it has
// been suspended. The descriptor is not closed here.
QCoro::Task<std::pair<QString, QByteArray>> fetchUpdateInto(QUrl url, std::shared_ptr<QSslConfiguration> ssl,
                                                            int fd, qint64 expected,
                                                            UpdateFetchOptions options,
                                                            std::function<void(qint64 received)> progress) {
    // Ranges are worth it only with more than one connection, a file of at least rangedFrom bytes
    // and more than one block.
    bool ranged = options.connections > 1 && expected >= options.rangedFrom &&
                  expected > fetch::Attempt::blockBytes(expected, options);
    for (;;) {
        auto attempt = std::make_unique<fetch::Attempt>(url, ssl, fd, expected, options, ranged, progress);
        QCoro::Task<fetch::Outcome> running = attempt->run();
        const fetch::Outcome outcome = co_await running;
        if (outcome == fetch::Outcome::done) co_return attempt->digests();
        if (outcome == fetch::Outcome::failed) throw core::Failure(attempt->failure());
        // One plain request over an empty file.
        attempt.reset();
        // The reset above has joined the Writer's thread, so no late piece can land in the file
        // after it is emptied.
        if (::ftruncate(fd, 0) != 0) throw core::Failure(fetch::unsavedText());
        // Takes back the progress that the first attempt may have reported.
        if (progress) progress(0);
        ranged = false;
    }
}

}  // namespace tovik::app_update
