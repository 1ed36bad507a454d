// Translation of an ECMAScript pattern into PCRE2 syntax with the JavaScript meanings spelled out.
#pragma once

#include "platform/regex/pattern_tree.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace tovik::regex_detail {

struct RegexFlags {
    bool global = false;
    bool ignoreCase = false;
    bool multiline = false;
    bool dotAll = false;
    bool unicode = false;
    bool sticky = false;
    bool hasIndices = false;
};

// Parses "dgimsuy" in any order; false on an unknown or repeated flag.
bool parseFlags(QStringView text, RegexFlags* out);
QString flagsText(const RegexFlags& flags);

struct Translation {
    bool ok = false;
    QString pcre;  // the pattern for pcre2_compile; every literal is written as \x{..}
    QString error;
    qsizetype errorOffset = -1;  // in the JS pattern, -1 when unknown
    int captureCount = 0;
    std::vector<QString> groupNames;  // per capture group (index 0 is group 1); empty when unnamed
    // Capture group n is named "g<n>" in the PCRE2 pattern. Hidden groups "h<k>" each wrap a repeated
    // group holding captures and record its last iteration; captureParent (per capture group) and
    // hiddenParent (per hidden group) name the innermost hidden group around it, or -1.
    std::vector<int> captureParent;
    std::vector<int> hiddenParent;
};

// The tree (read with the same u flag) written as PCRE2 text; an invalid tree gives its error.
// Linear, non-recursive: the nesting depth of the pattern never grows the stack.
Translation translate(const regex::PatternTree& tree, const RegexFlags& flags);
Translation translate(QStringView pattern, const RegexFlags& flags);

}  // namespace tovik::regex_detail
