/*
 * Gives problems found in a formula one common form: a Diagnostic carries a code, a message, a
 * place and a severity, goes out through a ReportFn callback, and can be written as one line of
 * text.
 */
#pragma once

#include <QString>
#include <functional>

#include "kiv_latex/tex/source_span.h"

namespace tovik::latex {

enum class Severity : quint8 { warning, error };

// One problem found while reading a formula.
struct Diagnostic {
    QString code;
    QString message;
    SourceSpan span;
    Severity severity = Severity::error;

    QString toString() const {
        return QStringLiteral("%1 %2 at %3: %4")
            .arg(severity == Severity::error ? u"error" : u"warning", code, span.toString(), message);
    }
};

using ReportFn = std::function<void(const Diagnostic&)>;

enum class Mode : quint8 { math, text };

enum class AtomType : quint8 { ord, op, bin, rel, open, close, punct, inner };
QString atomName(AtomType a);

}  // namespace tovik::latex
