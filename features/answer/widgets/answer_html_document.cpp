#include "features/answer/widgets/answer_html_document.h"

#include "features/answer/widgets/answer_html_parts.h"
#include "platform/regex/regex.h"

#include <QElapsedTimer>
#include <QSet>

#include <list>

namespace tovik::answer {

using html_build::buildChunk;
using html_build::splitTopLevel;

namespace {

// The shared cache of built chunks (their pieces), keyed by their markup and style.
class BlockCache {
  public:
    static BlockCache& instance() {
        static BlockCache cache;
        return cache;
    }
    using Pieces = AnswerHtmlBlock;
    Pieces find(const QString& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return nullptr;
        _entries.splice(_entries.begin(), _entries, it.value());
        return _entries.front().second;
    }
    void put(const QString& key, Pieces pieces) {
        if (_entries.size() >= 512) {
            _index.remove(_entries.back().first);
            _entries.pop_back();
        }
        _entries.emplace_front(key, std::move(pieces));
        _index.insert(key, _entries.begin());
    }
    int size() const { return int(_entries.size()); }
    void clear() {
        _entries.clear();
        _index.clear();
    }

  private:
    std::list<std::pair<QString, Pieces>> _entries;
    QHash<QString, std::list<std::pair<QString, Pieces>>::iterator> _index;
};

}  // namespace

QString injectReadLabel(const QString& html, const QString& label) {
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty()) return html;
    static const Regex heading(u"<\\s*(h[1-6])\\b[^>]*>.*?<\\s*/\\s*\\1\\s*>"_qs, u"is"_qs);
    const QString row = u"<readtime>"_qs + trimmed + u"</readtime>"_qs;
    if (const auto m = heading.exec(html, 0)) {
        QString out = html;
        out.insert(m->end(), row);
        return out;
    }
    return row + html;
}

std::optional<double> answerImagePx(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v.isEmpty() || v.endsWith(u'%')) return std::nullopt;
    qsizetype n = 0;
    while (n < v.size() && ((v[n].isDigit() && v[n].unicode() < 128) || v[n] == u'.')) ++n;
    if (n == 0) return std::nullopt;
    bool ok = false;
    const double d = v.left(n).toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= 0) return std::nullopt;
    return d;
}

namespace {
// The chunks of the text built last and their pieces: a streamed answer asks again with the same
// earlier chunks (the split hands back the very same strings), which are taken from here without
// building, hashing or comparing their keys.
struct LastBuild {
    QString chunkKey;
    QStringList chunks;
    AnswerHtmlBlocks blocks;  // each chunk's pieces
};
LastBuild& lastBuild() {
    thread_local LastBuild last;
    return last;
}
}  // namespace

AnswerHtmlBlocks buildAnswerHtmlBlocks(const QString& html, const AnswerHtmlStyle& st, bool picture) {
    LastBuild& last = lastBuild();
    const QString chunkKey = st.key + (picture ? u"|p|"_qs : u"|t|"_qs);
    const QStringList chunks = splitTopLevel(html);
    const bool sameStyle = last.chunkKey == chunkKey && last.blocks;
    // The split hands back the very strings of the chunks it kept, at their index or (after
    // something was inserted before them) further on.
    QHash<const QChar*, qsizetype> lastAt;
    if (sameStyle) {
        lastAt.reserve(last.chunks.size());
        for (qsizetype i = 0; i < last.chunks.size(); ++i) lastAt.insert(last.chunks[i].constData(), i);
    }
    auto blocks = std::make_shared<std::vector<AnswerHtmlBlock>>();
    blocks->reserve(size_t(chunks.size()));
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const QString& chunk = chunks[i];
        if (const auto at = lastAt.constFind(chunk.constData());
            at != lastAt.cend() && last.chunks[*at].size() == chunk.size()) {
            blocks->push_back((*last.blocks)[size_t(*at)]);
            continue;
        }
        const QString key = chunkKey + chunk;
        // Every chunk's pieces are kept, tables and pictures included: a streamed answer asks
        // for its earlier tables again on every step.
        AnswerHtmlBlock block = BlockCache::instance().find(key);
        if (!block) {
            std::vector<AnswerHtmlPiece> pieces;
            buildChunk(chunk, st, picture, pieces);
            block = std::make_shared<const std::vector<AnswerHtmlPiece>>(std::move(pieces));
            // Not the last chunk: a streamed answer's grows with every step, and each of its
            // versions pushed earlier, finished blocks out of the cache.
            if (!block->empty() && i + 1 < chunks.size()) BlockCache::instance().put(key, block);
        }
        blocks->push_back(std::move(block));
    }
    last.chunkKey = chunkKey;
    last.chunks = chunks;
    last.blocks = blocks;
    return blocks;
}

bool prepareAnswerHtmlBlocks(const QString& html, const AnswerHtmlStyle& st, bool picture, int width,
                             std::chrono::nanoseconds budget) {
    constexpr int kAtLeast = 4;  // chunks built before the clock is read
    QElapsedTimer clock;
    clock.start();
    LastBuild& last = lastBuild();
    const QString chunkKey = st.key + (picture ? u"|p|"_qs : u"|t|"_qs);
    const QStringList chunks = splitTopLevel(html);
    QSet<const QChar*> held;
    if (last.chunkKey == chunkKey && last.blocks)
        for (const QString& chunk : last.chunks) held.insert(chunk.constData());
    int built = 0;
    for (const QString& chunk : chunks) {
        if (held.contains(chunk.constData())) continue;
        const QString key = chunkKey + chunk;
        if (BlockCache::instance().find(key)) continue;
        if (built >= kAtLeast && std::chrono::nanoseconds(clock.nsecsElapsed()) >= budget) return false;
        std::vector<AnswerHtmlPiece> pieces;
        buildChunk(chunk, st, picture, pieces);
        for (const AnswerHtmlPiece& piece : pieces)
            if (piece.text && width > 0) piece.text->heightAt(width);
        // Kept even when empty: the next slice goes past it.
        BlockCache::instance().put(key,
                                   std::make_shared<const std::vector<AnswerHtmlPiece>>(std::move(pieces)));
        ++built;
    }
    return true;
}

std::vector<AnswerHtmlPiece> buildAnswerHtml(const QString& html, const AnswerHtmlStyle& st, bool picture) {
    std::vector<AnswerHtmlPiece> pieces;
    for (const AnswerHtmlBlock& block : *buildAnswerHtmlBlocks(html, st, picture))
        pieces.insert(pieces.end(), block->begin(), block->end());
    return pieces;
}

int cachedAnswerHtmlBlocks() {
    return BlockCache::instance().size();
}

void clearAnswerHtmlBlocks() {
    BlockCache::instance().clear();
    lastBuild() = {};
}

}  // namespace tovik::answer
