#pragma once
// A formula as one English sentence for screen readers: "x squared plus 1 over 2".
#include <QString>

#include "kiv_latex/tex/parse_latex.h"

namespace tovik::latex_ui {

enum class SpeechLanguage : quint8 { english };
enum class SpeechVerbosity : quint8 { normal };

QString toSpeech(const latex::ParseResult& result, SpeechLanguage language = SpeechLanguage::english,
                 SpeechVerbosity verbosity = SpeechVerbosity::normal);

// The Unicode name (lower case) of a character or of one of the named sequences; empty when unknown.
QString characterName(QStringView text);

}  // namespace tovik::latex_ui
