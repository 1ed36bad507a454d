/*
 * Finds the places where a word may break. A listed exception settles the word; otherwise all
 * patterns found in it are laid over each other, the highest value wins at each gap, and an odd
 * value allows a break. The tables behind both steps are parsed from space-separated strings.
 */
#include "kiv_latex/layout/hyphenation.h"

#include <QHash>

#include "kiv_latex/layout/hyphenation_p.h"

namespace tovik::latex::layout {

namespace {

struct Tables {
    QHash<QByteArray, std::vector<quint8>> patterns;  // key -> gap values (one more than the key)
    int longest = 0;
    QHash<QByteArray, std::vector<int>> exceptions;
};

// Counts the letters before each hyphen: "as-so-ciate" gives 2 and 4.
std::vector<int> hyphensOf(const QByteArray& word) {
    std::vector<int> out;
    int letters = 0;
    for (char c : word) {
        if (c == '-')
            out.push_back(letters);
        else
            ++letters;
    }
    return out;
}

// Built on first use and read-only afterwards.
const Tables& tables() {
    static const Tables t = [] {
        Tables x;
        for (const QByteArray& item : QByteArray(hyphenation_data::kPatterns).split(' ')) {
            if (item.isEmpty()) continue;
            QByteArray key;
            // The last value belongs to the gap after the letters read so far, where a digit is
            // stored: "a1bc" gives the key "abc" with 0, 1, 0, 0.
            std::vector<quint8> values{0};
            for (char c : item) {
                if (c >= '0' && c <= '9') {
                    values.back() = quint8(c - '0');
                } else {
                    key += c;
                    values.push_back(0);
                }
            }
            x.longest = std::max(x.longest, int(key.size()));
            x.patterns.insert(key, std::move(values));
        }
        for (const QByteArray& item : QByteArray(hyphenation_data::kExceptions).split(' ')) {
            if (item.isEmpty()) continue;
            QByteArray key = item;
            key.replace('-', QByteArray());
            x.exceptions.insert(key, hyphensOf(item));
        }
        return x;
    }();
    return t;
}

}  // namespace

std::vector<int> hyphenationPoints(QStringView input) {
    const QString lower = input.toString().toLower();
    if (lower.size() < 5) return {};
    QByteArray word;
    for (QChar c : lower) {
        if (c < u'a' || c > u'z') return {};
        word += char(c.unicode());
    }
    const Tables& t = tables();
    if (auto it = t.exceptions.constFind(word); it != t.exceptions.cend()) return *it;
    // The dots let patterns that contain one match only at the start or end of the word.
    const QByteArray w = '.' + word + '.';
    std::vector<quint8> v(size_t(w.size()) + 1, 0);
    for (qsizetype i = 0; i < w.size(); ++i)
        for (qsizetype j = i + 1; j <= std::min<qsizetype>(i + t.longest, w.size()); ++j) {
            const auto it = t.patterns.constFind(w.mid(i, j - i));
            if (it == t.patterns.cend()) continue;
            for (size_t k = 0; k < it->size(); ++k) v[size_t(i) + k] = std::max(v[size_t(i) + k], (*it)[k]);
        }
    std::vector<int> out;
    // Leaves at least two letters before the break and three after it. The leading dot shifts the
    // gaps by one, hence p + 1.
    for (int p = 2; p <= int(word.size()) - 3; ++p)
        if (v[size_t(p) + 1] % 2 == 1) out.push_back(p);
    return out;
}

}  // namespace tovik::latex::layout
