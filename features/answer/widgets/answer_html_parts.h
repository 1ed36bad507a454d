#pragma once
// The parts the answer's HTML build shares between its files: the text objects that draw inline
// pills and thumbnails, the block elements, the top-level split and the build of one chunk.
#include "features/answer/widgets/answer_html_document.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextFormat>

#include <vector>

class QTextDocument;

namespace tovik::answer::html_build {

inline constexpr int kPillObject = QTextFormat::UserObject + 1;
inline constexpr int kThumbObject = QTextFormat::UserObject + 2;
inline constexpr int kPillLabel = QTextFormat::UserProperty + 12;
inline constexpr int kPillKind = QTextFormat::UserProperty + 13;
inline constexpr int kPillColor = QTextFormat::UserProperty + 14;
inline constexpr int kPillBackground = QTextFormat::UserProperty + 15;
inline constexpr int kImageSrc = QTextFormat::UserProperty + 16;
inline constexpr int kPillBorder = QTextFormat::UserProperty + 17;

enum class PillKind { ref, mark, advertiser };

// Lets doc draw the pills and thumbnails (one handler for every answer document).
void registerInlineObjects(QTextDocument& doc);

// The elements that start a block of their own.
const QSet<QString>& blockElements();

// The answer's top-level blocks as source text, each block element with its content and each run
// of text and inline elements between them.
QStringList splitTopLevel(const QString& html);
// The same split, leaving the one kept for the next text alone.
QStringList splitTopLevelApart(const QString& html);

// One top-level chunk of answer HTML as its pieces.
void buildChunk(const QString& html, const AnswerHtmlStyle& st, bool picture,
                std::vector<AnswerHtmlPiece>& pieces);

}  // namespace tovik::answer::html_build
