#pragma once
// Unescapes and repairs the loosely escaped answer HTML and payload texts of the answer backend:
// one pipeline, text in, text out, that never throws (failures are logged and fall back). What a
// text is decides which of the pipeline's steps it takes; they run in this order:
//
//   step                streamedAnswer  messageChunk  answerHtml  eventPayload  outgoingAnswer
//   1 unwrap                                x                         x
//   2 decode JSON text                                    x           x
//   3 unescape                                            x           x
//   4 repair attributes                                   x
//   5 light unescape          x
//   6 omit image data                                                               x
//
//   1 unwrap: a message chunk has \" \\ \n \r \t unescaped and its code fences dropped, is trimmed
//     and loses one pair of enclosing double quotes. An event payload loses the runs of double
//     quotes at both ends and an "n" or line break before its first tag and is trimmed; a JSON
//     array or object is then done.
//   2 decode JSON text: a text in double quotes (a payload: also in single quotes) becomes the JSON
//     string it spells; a payload is then done. When it spells none, the failure is logged and
//     step 3 alone runs on the text as it came (a payload: before the trim). Any other text goes
//     on unchanged.
//   3 unescape: \n and \t (also doubled) become line breaks and tabs, \" a quote; outside tags and
//     outside pre, code, a, script, style and textarea, stray backslashes are dropped and a full
//     stop before a capital gets a space; unquoted style attributes are quoted.
//   4 repair attributes: style attributes in runs of quotes and "<pstyle" are put right.
//   5 light unescape: "\n" pairs dropped, \" and \/ unescaped (StreamedHtmlCleaner does the same
//     piece by piece).
//   6 omit image data: inline base64 images become "data:image/omitted".
#include <QString>
#include <QStringView>

namespace tovik::answer {

class HtmlCleaner {
  public:
    enum class Text {
        streamedAnswer,  // the growing streamed answer
        messageChunk,    // one raw "message" chunk that is not a JSON string
        answerHtml,      // finished answer HTML and stored HTML
        eventPayload,    // an event payload before it is parsed
        outgoingAnswer,  // answer HTML that goes back to the services
    };
    static QString clean(const QString& text, Text kind);
};

// Step 5 of the streamed answer fed piece by piece: the same result as cleaning the whole text,
// at a cost linear in the text (each piece is looked at once; at most one backslash waits per
// stage for the character that decides it).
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
