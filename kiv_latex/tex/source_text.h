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

    const QString& input() const { return d->input; }
    const QString& text() const { return d->text; }
    const OffsetMap& newlineMap() const { return d->newlineMap; }
    const OffsetMap& nfcMap() const { return d->nfcMap; }

    int originalOffset(int offset) const { return mapOffset(d->newlineMap, mapOffset(d->nfcMap, offset)); }
    SourceSpan originalSpan(SourceSpan s) const { return {originalOffset(s.start), originalOffset(s.end)}; }

  private:
    struct Data {
        QString input, text;
        OffsetMap newlineMap, nfcMap;
    };
    std::shared_ptr<const Data> d;
};

}  // namespace tovik::latex
