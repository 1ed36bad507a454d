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

    const QString& input() const { return input_; }
    // Most formulas are text that neither step changes: that text is the input, and has no maps.
    const QString& text() const { return d ? d->text : input_; }
    const OffsetMap& newlineMap() const { return d ? d->newlineMap : noMap(); }
    const OffsetMap& nfcMap() const { return d ? d->nfcMap : noMap(); }

    int originalOffset(int offset) const {
        return d ? mapOffset(d->newlineMap, mapOffset(d->nfcMap, offset)) : offset;
    }
    SourceSpan originalSpan(SourceSpan s) const { return {originalOffset(s.start), originalOffset(s.end)}; }

  private:
    struct Data {
        QString text;
        OffsetMap newlineMap, nfcMap;
    };
    static const OffsetMap& noMap();
    QString input_;
    std::shared_ptr<const Data> d;  // null when the text is the input
};

}  // namespace tovik::latex
