#pragma once

#include <QString>
#include <memory>

#include "kiv_latex/tex/nfc.h"
#include "kiv_latex/tex/source_span.h"

namespace tovik::latex {

// The formula text as the engine reads it: line ends made line feeds, then NFC; with maps back
// to offsets of the caller's text. An immutable value sharing its data.
class SourceText {
  public:
    SourceText() : SourceText(QString()) {}
    explicit SourceText(const QString& input);

    const QString& input() const { return _input; }
    // Most formulas are text that neither step changes: that text is the input, and has no maps.
    const QString& text() const { return _d ? _d->text : _input; }
    const OffsetMap& newlineMap() const { return _d ? _d->newlineMap : noMap(); }
    const OffsetMap& nfcMap() const { return _d ? _d->nfcMap : noMap(); }

    int originalOffset(int offset) const {
        return _d ? mapOffset(_d->newlineMap, mapOffset(_d->nfcMap, offset)) : offset;
    }
    SourceSpan originalSpan(SourceSpan s) const { return {originalOffset(s.start), originalOffset(s.end)}; }
    // Whether the text holds two backslashes in a row (found by the same pass that reads it).
    bool hasDoubledBackslash() const { return _doubledBackslash; }

  private:
    struct Data {
        QString text;
        OffsetMap newlineMap, nfcMap;
    };
    static const OffsetMap& noMap();
    QString _input;
    std::shared_ptr<const Data> _d;  // null when the text is the input
    bool _doubledBackslash = false;
};

}  // namespace tovik::latex
