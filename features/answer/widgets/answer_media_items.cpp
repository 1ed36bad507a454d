/*
 * Turns answer images and products into the values the screen shows, and decides which media tab
 * opens and how many previews a row holds. The functions keep no state.
 */
#include "features/answer/widgets/answer_media_items.h"

#include <QUrl>

#include <cmath>

namespace tovik::answer {

HomeImage HomeImage::fromAnswer(const AnswerImage& i) {
    return {i.title, i.source, i.thumbnailUrl, i.imageUrl.isEmpty() ? i.thumbnailUrl : i.imageUrl, i.link};
}

QString HomeImage::domain() const {
    QString result;
    const QString l = link.trimmed();
    const QUrl linkUrl(l, QUrl::TolerantMode);
    // A link without a scheme parses with an empty host and so falls through to the source.
    if (!l.isEmpty() && linkUrl.isValid() && !linkUrl.host().isEmpty()) {
        result = linkUrl.host();
    } else {
        const QString s = source.trimmed();
        if (s.isEmpty()) return QString();
        const QUrl su(s, QUrl::TolerantMode);
        result = su.isValid() && !su.host().isEmpty() ? su.host() : s;
    }
    return result.startsWith(u"www.") ? result.mid(4) : result;
}

HomeShoppingItem HomeShoppingItem::fromAnswer(const AnswerProduct& p) {
    return {p.title, p.subtitle, p.price, p.store, p.image, p.link, p.actionLink};
}

// When both kinds are empty the request stands.
AnswerMediaTab correctedTab(AnswerMediaTab requested, int sources, int images) {
    if (requested == AnswerMediaTab::sources && sources == 0 && images > 0) return AnswerMediaTab::images;
    if (requested == AnswerMediaTab::images && images == 0 && sources > 0) return AnswerMediaTab::sources;
    return requested;
}

int visiblePreviewCount(bool images, int n, double width) {
    if (n <= 0) return 0;
    const int base = std::min(n, 3);
    if (!std::isfinite(width) || width <= 0) return base;
    const int limit = std::min(n, images ? 7 : 5);
    const double minimum = images ? 84 : 150;
    int answer = base;
    // Adds tiles until one would be narrower than the minimum, counting 56 px for a "more" tile
    // while items remain. Ten sources in 700 px: four get (700 - 32 - 56) / 4 = 153, five only
    // 120.8, so the answer is 4.
    for (int i = base; i <= limit; ++i) {
        const bool more = n > i;
        const int tiles = i + (more ? 1 : 0);
        const double gaps = tiles > 1 ? 8.0 * (tiles - 1) : 0;
        const double room = width - gaps - (more ? 56 : 0);
        if (room <= 0 || room / i < minimum) break;
        answer = i;
    }
    return std::max(answer, base);
}

}  // namespace tovik::answer
