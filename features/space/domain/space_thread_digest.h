#pragma once
// A thread's answer as its card shows it: the plain-text excerpt and the kind (text, image,
// video), read through the bounded HTML parser.
#include "features/space/domain/space_entities.h"

namespace tovik::space {

// UTF-16 units of an answer that the excerpt reads; a card shows three lines of it, and past
// this a hostile answer would only cost parse time.
inline constexpr qsizetype kMaxExcerptInput = 512 * 1024;

// The trimmed response; an answer without "<" whose text content holds "<" (escaped markup)
// becomes that text.
QString threadMarkup(const QString& response);
// The text after a leading sources block, without scripts, styles and media, white space
// collapsed; "" when nothing is left or it still looks like markup.
QString threadExcerpt(const QString& markup);
SpaceThreadPromptKind threadKind(const QString& prompt, const QString& markup, const QString& excerpt);
SpaceThreadDigest digestThread(const QString& prompt, const QString& response);

}  // namespace tovik::space
