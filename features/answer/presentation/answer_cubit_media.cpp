// The answer state holder's look for media in the answer's HTML: the video and the shopping banner.
#include "features/answer/presentation/answer_cubit.h"

#include "platform/html/html_document.h"

#include <QCoroFuture>

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace tovik::answer {

namespace {

const QLatin1String kVideoMarker("<video");
const QLatin1String kBannerMarker("ai-ads-block");

// What decides whether a look for a marker's element can find more than the last one: how often
// the marker occurs, and whether the tag holding its last occurrence has ended. A streamed answer
// only grows at its end, so text after that changes nothing; while it grows, only what it gained
// is counted (four whole readings of a long answer at each of its events).
template <class Count>
QString markerKey(Count& m, const QString& html, QLatin1String marker) {
    qsizetype from = 0;
    if (!m.text.isEmpty() && html.startsWith(m.text)) {
        // An occurrence may straddle where the last count stopped.
        from = std::max<qsizetype>(0, m.text.size() - marker.size() + 1);
    } else {
        m.count = 0;
        m.last = -1;
    }
    for (qsizetype at = html.indexOf(marker, from); at >= 0; at = html.indexOf(marker, at + 1)) {
        ++m.count;
        m.last = at;
    }
    m.text = html;
    if (m.last < 0) return QStringLiteral("-");
    const bool tagEnded = html.indexOf(u'>', m.last + marker.size()) >= 0;
    return QString::number(m.count) + (tagEnded ? u'>' : u'<');
}

// The video and the shopping banner found in a text's HTML; runs on a worker thread.
AnswerMedia findMedia(const QString& html, bool wantVideo, bool wantBanner) {
    AnswerMedia found;
    if (wantVideo && html.contains(kVideoMarker)) found.video = VideoModel::parseFromHtml(html);
    if (wantBanner && html.contains(kBannerMarker)) {
        const html::HtmlDocument doc = html::HtmlDocument::parse(html);
        const html::NodeId block = doc.querySelector(doc.root(), u".ai-ads-block");
        if (block != html::kNoNode) found.shoppingBannerHtml = doc.outerHtml(block);
    }
    return found;
}

}  // namespace

// HTML parsing stays off the UI thread, and one look per turn runs at a time: text that comes
// while it runs waits, and only the latest of it is looked at next. A look runs only when the
// text may hold more than the last look found (see markerKey).
void AnswerCubit::lookForMedia(int turnId, const QString& html) {
    const AnswerEntry* turn = find(turnId);
    if (!turn) return;
    const bool wantVideo = !turn->video;
    const bool wantBanner = !turn->shoppingBannerHtml;
    MediaLook& look = _mediaLooks[turnId];
    const QString key = (wantVideo ? markerKey(look.video, html, kVideoMarker) : QString()) + u'|' +
                        (wantBanner ? markerKey(look.banner, html, kBannerMarker) : QString());
    if (key == look.key) return;
    look.key = key;
    if (!(wantVideo && look.video.last >= 0) && !(wantBanner && look.banner.last >= 0)) return;
    if (look.running) {
        look.waiting = html;
        return;
    }
    look.running = true;
    [](AnswerCubit* self, LifetimeGuard::Token alive, int generation, int turnId, QString html,
       bool wantVideo, bool wantBanner) -> QCoro::Task<void> {
        for (;;) {
            QFuture<AnswerMedia> future = QtConcurrent::run(
                [html, wantVideo, wantBanner] { return findMedia(html, wantVideo, wantBanner); });
            const AnswerMedia found = co_await future;
            if (!alive || self->isClosed()) co_return;
            MediaLook& look = self->_mediaLooks[turnId];
            if (generation == self->_generation && (found.video || found.shoppingBannerHtml)) {
                self->update(turnId, [&](AnswerEntry& e) {
                    if (!e.video && found.video) e.video = found.video;
                    if (!e.shoppingBannerHtml && found.shoppingBannerHtml)
                        e.shoppingBannerHtml = found.shoppingBannerHtml;
                });
            }
            const AnswerEntry* turn = self->find(turnId);
            if (!look.waiting || !turn || generation != self->_generation) {
                look.running = false;
                look.waiting.reset();
                co_return;
            }
            html = *std::exchange(look.waiting, std::nullopt);
            wantVideo = !turn->video;
            wantBanner = !turn->shoppingBannerHtml;
        }
    }(this, _lifetime.token(), _generation, turnId, html, wantVideo, wantBanner);
}

}  // namespace tovik::answer
