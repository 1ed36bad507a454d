// libFuzzer target: arbitrary pattern, flags and subject through translation, compilation and every
// matching entry point. The first byte picks the flags; the rest is UTF-16 split at the first U+0000
// into pattern and subject.
#include "platform/regex/regex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kFlags = "gimsuyd";
    QString flags;
    for (int i = 0; i < 7; ++i)
        if (data[0] & (1 << i)) flags += QLatin1Char(kFlags[i]);
    QString pattern, subject;
    bool inSubject = false;
    for (size_t i = 1; i + 1 < size; i += 2) {
        const QChar c(char16_t(data[i] | (data[i + 1] << 8)));
        if (c.unicode() == 0 && !inSubject) {
            inSubject = true;
            continue;
        }
        (inSubject ? subject : pattern) += c;
    }
    tovik::Regex re(pattern, flags);
    // Small bounds: a hostile pattern reaches them at every start position of the subject, and the
    // limit's own path is what needs fuzzing, not a long walk up to it.
    re.setLimits({10000, 10000, 16 * 1024});
    if (!re.isValid()) return 0;
    re.exec(subject, 0);
    re.exec(subject, subject.size() / 2);
    re.matchAll(subject);
    re.replace(subject, QStringLiteral("[$&$1$<a>$`$']"));
    re.split(subject, 8);
    return 0;
}
