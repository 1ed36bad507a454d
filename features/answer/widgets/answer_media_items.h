#pragma once
// The answer screen's views of an answer image and of a product.
#include "features/answer/domain/answer_types.h"

namespace tovik::answer {

struct HomeImage {
    QString title;
    QString source;
    QString thumbnailUrl;
    QString imageUrl;  // the preview address when the full one is empty
    QString link;

    static HomeImage fromAnswer(const AnswerImage& image);
    // The link's host, else the source's host or text; one leading "www." removed.
    QString domain() const;
    bool operator==(const HomeImage&) const = default;
};

struct HomeShoppingItem {
    QString title, description, price, store, imageUrl, url, buyUrl;
    static HomeShoppingItem fromAnswer(const AnswerProduct& product);
    bool operator==(const HomeShoppingItem&) const = default;
};

enum class AnswerMediaTab { sources, images };
// The tab to show for a request: an empty kind gives way to the other when that has items.
AnswerMediaTab correctedTab(AnswerMediaTab requested, int sources, int images);
// How many previews fit in a row of `width` (at least min(n, 3)).
int visiblePreviewCount(bool images, int count, double width);

}  // namespace tovik::answer
