// The answer as the reader copies it: the lines of the built pieces, list items numbered or
// bulleted, table rows as tab-separated cells.
#include "features/answer/widgets/answer_html_document.h"
#include "features/answer/widgets/answer_html_parts.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace tovik::answer {

namespace {

// One line as the reader sees it: inline pictures gone, white space runs to one space, no space
// left before closing punctuation, trimmed.
QString readerLine(QString line) {
    line.remove(QChar::ObjectReplacementCharacter);
    line.replace(QChar::Nbsp, u' ');
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const bool space = c.isSpace();
        if (space && (out.isEmpty() || out.back() == u' ')) continue;
        if (QStringView(u".,;:!?)]").contains(c) && out.endsWith(u' ')) out.chop(1);
        out += space ? QChar(u' ') : c;
    }
    if (out.endsWith(u' ')) out.chop(1);
    return out;
}

// A block's text with the inline pills a reader reads as words (a highlight, an advertiser) in
// their place; references and pictures stay out.
QString blockCopy(const QTextBlock& block) {
    QString text;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        if (f.objectType() == html_build::kPillObject) {
            const auto kind = html_build::PillKind(f.intProperty(html_build::kPillKind));
            if (kind != html_build::PillKind::ref)
                for (int i = 0; i < fragment.length(); ++i)
                    text += f.property(html_build::kPillLabel).toString();
            continue;
        }
        text += fragment.text();
    }
    return text;
}

QString textPieceCopy(const QTextDocument& doc) {
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line = readerLine(blockCopy(b));
        if (line.isEmpty()) continue;
        if (QTextList* list = b.textList()) {
            const auto style = list->format().style();
            const bool ordered =
                style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
                style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman ||
                style == QTextListFormat::ListUpperRoman;
            line.prepend(ordered ? QString::number(list->itemNumber(b) + 1) + QStringLiteral(". ")
                                 : QStringLiteral("\u2022 "));
        }
        lines << line;
    }
    return lines.join(u'\n');
}

}  // namespace

QString answerCopyText(const std::vector<AnswerHtmlPiece>& pieces) {
    QStringList blocks;
    for (const AnswerHtmlPiece& piece : pieces) {
        QString block;
        if (piece.kind == AnswerHtmlPiece::Kind::text && piece.text) {
            block = textPieceCopy(piece.text->doc);
        } else if (piece.kind == AnswerHtmlPiece::Kind::table) {
            QStringList rows;
            for (const auto& row : piece.tableRows) {
                QStringList cells;
                for (const QString& c : row) cells << readerLine(c);
                rows << cells.join(u'\t');
            }
            block = rows.join(u'\n');
        }
        if (!block.trimmed().isEmpty()) blocks << block;
    }
    return blocks.join(QStringLiteral("\n\n"));
}

QString answerCopyText(const QString& html) {
    // Built apart from the shown views: their split and blocks stay as they are.
    std::vector<AnswerHtmlPiece> pieces;
    for (const QString& chunk : html_build::splitTopLevelApart(html))
        html_build::buildChunk(chunk, AnswerHtmlStyle{}, false, pieces);
    return answerCopyText(pieces);
}

}  // namespace tovik::answer
