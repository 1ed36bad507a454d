#pragma once
// Unescapes and repairs the loosely escaped answer HTML and payload texts of the answer backend.
// Every function is text in, text out, and never throws: failures are logged and fall back.
#include <QString>
#include <QStringView>

namespace tovik::answer {

class HtmlCleaner {
  public:
    // Light cleaning of the growing streamed answer: drops "\n" pairs, unescapes \" and \/.
    static QString cleanStreamedHTML(const QString& text);
    // Unescaping of one raw "message" chunk that is not a JSON string.
    static QString decodeStreamChunk(const QString& chunk);
    // Full cleaning of finished answer HTML and of stored HTML.
    static QString cleanHtmlContent(const QString& text);
    // Cleaning of an event payload before it is parsed.
    static QString clean(const QString& text);
    // Inline image data replaced by "data:image/omitted".
    static QString withoutEmbeddedImages(const QString& text);

    static QString manualClean(const QString& text);
    static QString fixMalformedHtmlAttributes(const QString& text);
    static QString cleanHtmlResponse(const QString& text);
};

// cleanStreamedHTML fed piece by piece: the same result as cleaning the concatenation, at a cost
// linear in the text (each piece is looked at once; at most one backslash waits per stage for the
// character that decides it).
class StreamedHtmlCleaner {
  public:
    void feed(QStringView piece);
    // The cleaned text of everything fed so far (shares the kept text when nothing waits).
    QString current() const;

  private:
    QString _out;
    bool _pending[3] = {false, false, false};
};

}  // namespace tovik::answer
