// space_excerpt --write FILE N: writes N thread answers of 2-20 KB (paragraphs, lists, links,
// code, some with a sources block, scripts, images or video), separated by U+001E.
// space_excerpt FILE [--repeat R]: gives every answer its card's excerpt and kind the way a
// space's detail does (the digest kept on the thread), then reads the same cards again from
// the kept digest. Prints the best first-pass time, the best second-pass time (microseconds),
// the number of non-empty excerpts and their total length in UTF-16 units.
#include "features/space/domain/space_entities.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tovik;

namespace {

// The generated answers hold only printable characters and line feeds, so this control character
// cannot occur inside one and splitting on it gives back the same answers.
constexpr char16_t kSeparator = u'\x1e';

// Builds one paragraph of random words with inline markup. The seed is taken by reference and
// advanced, so the next paragraph of the same answer continues the sequence instead of repeating
// this one.
QString paragraph(quint32& seed) {
    static const char* const kWords[] = {"space",  "thread", "answer", "question", "light",  "river",
                                         "number", "garden", "orbit",  "market",   "signal", "paper",
                                         "stone",  "window", "engine", "harbour",  "music",  "forest"};
    // A linear congruential generator with its own state, so the text is the same on every
    // platform and run. The unsigned multiplication wraps modulo 2^32 by definition. The upper
    // bits are used because the low bits of such a generator repeat quickly; results lie in 0 to
    // 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    QString p = QStringLiteral("<p>");
    // Between 20 and 59 words.
    const int words = 20 + static_cast<int>(next() % 40);
    for (int w = 0; w < words; ++w) {
        const QString word = QString::fromLatin1(kWords[next() % std::size(kWords)]);
        // Five of the twelve outcomes add markup or an entity and the other seven leave the word
        // plain, so an excerpt has to be freed of tags and entities at irregular places.
        switch (next() % 12) {
            case 0:
                p += QStringLiteral("<strong>%1</strong>").arg(word);
                break;
            case 1:
                p += QStringLiteral("<em>%1</em>").arg(word);
                break;
            case 2:
                p += QStringLiteral("<code>%1()</code>").arg(word);
                break;
            case 3:
                // arg() replaces both %1 markers, so the word is the end of the address as well as
                // the link text.
                p += QStringLiteral("<a href=\"https://example.test/%1\">%1</a>").arg(word);
                break;
            case 4:
                p += word + QStringLiteral(" &amp;");
                break;
            default:
                p += word;
        }
        // Spaces go between words only; the last word gets the full stop.
        p += (w + 1 < words) ? QStringLiteral(" ") : QStringLiteral(".");
    }
    return p + QStringLiteral("</p>\n");
}

// Depends on the index alone, so a file written with a larger N begins with the same answers as a
// smaller one.
QString answer(int index) {
    // The + 1 keeps index 0 from starting with a seed of 0; the product may wrap, which is defined
    // for unsigned values.
    quint32 seed = 2654435761u * static_cast<quint32>(index + 1);
    // Spreads the lengths over 2,048 to 20,479 characters without a random source: index 1 gives
    // 2048 + 7919 = 9967, and index 3 gives 2048 + 23757 % 18432 = 7373.
    const qsizetype target = 2048 + (static_cast<qsizetype>(index) * 7919) % (18 * 1024);
    QString a;
    // The four leading blocks are chosen independently, so they combine: index 0 has all of them,
    // index 35 has sources and a script, index 1 has none. They stand before the prose, so an
    // excerpt has to get past them first.
    if (index % 5 == 0)
        a += QStringLiteral("<div class=\"sources\"><a href=\"https://example.test/s%1\">Source %1</a></div>")
                 .arg(index);
    // The script body contains a bare "<" that opens no tag.
    if (index % 7 == 0) a += QStringLiteral("<script>var shown = %1 < 2;</script>").arg(index);
    if (index % 11 == 0)
        a += QStringLiteral("<img src=\"https://example.test/i%1.png\" alt=\"\">").arg(index);
    if (index % 13 == 0)
        a += QStringLiteral("<video src=\"https://example.test/v%1.mp4\"></video>").arg(index);
    int part = 0;
    // The leading blocks count towards the target, and the last paragraph may carry the answer
    // somewhat past it. Each pass adds a paragraph, so the loop ends.
    while (a.size() < target) {
        // Parts repeat in fours: plain paragraph, heading and paragraph, plain paragraph, list and
        // paragraph.
        if (part % 4 == 1)
            a += QStringLiteral("<h2>Part %1</h2>\n").arg(part);
        else if (part % 4 == 3)
            a += QStringLiteral("<ul><li>first %1</li><li>second</li><li>third</li></ul>\n").arg(part);
        a += paragraph(seed);
        ++part;
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--write") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly)) return 2;
        const int n = std::atoi(argv[3]);
        QString all;
        for (int i = 0; i < n; ++i) {
            // Separators go between answers only, so N answers are read back as N and not as N + 1
            // with an empty one at the end.
            if (i) all += kSeparator;
            all += answer(i);
        }
        out.write(all.toUtf8());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: space_excerpt FILE [--repeat R] | --write FILE N\n");
        return 2;
    }
    int repeat = 3;
    // The last --repeat wins, and a value that is not a number reads as 0 and is raised to 1, so
    // at least one round is timed.
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) return 2;
    // Empty parts are kept, so an empty file still gives one thread with an empty response.
    const QStringList answers = QString::fromUtf8(in.readAll()).split(kSeparator);
    QList<space::SpaceThreadEntity> threads;
    threads.reserve(answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        space::SpaceThreadEntity t;
        t.chatId = QString::number(i);
        t.prompt = QStringLiteral("Tell me about thread %1").arg(i);
        t.response = answers[i];
        threads.append(t);
    }
    // -1 stands for "no time yet"; 0 would not do, since a short pass can round down to 0
    // microseconds.
    qint64 bestFirst = -1;
    qint64 bestSecond = -1;
    qsizetype found = 0;
    qsizetype units = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        QList<space::SpaceThreadEntity> cards;
        cards.reserve(threads.size());
        // The first pass: each digest is made from the loaded thread and stored in this round's
        // new cards list. The loaded threads are only read here, so every round starts from the
        // same input.
        for (const space::SpaceThreadEntity& thread : threads) cards.append(thread.withDigest());
        const qint64 first = t.nsecsElapsed() / 1000;
        t.restart();
        qsizetype seen = 0;
        qsizetype length = 0;
        // Summing the kinds makes the result of promptKind() matter, so the calls cannot be
        // dropped from the timed loop.
        int kinds = 0;
        for (const space::SpaceThreadEntity& card : cards) {
            const QString excerpt = card.cleanResponse();
            if (!excerpt.isEmpty()) ++seen;
            length += excerpt.size();
            kinds += static_cast<int>(card.promptKind());
        }
        const qint64 second = t.nsecsElapsed() / 1000;
        if (kinds < 0) return 3;  // keeps the reads
        // Overwritten and not added up, because every round reads the same answers and the output
        // describes one pass.
        found = seen;
        units = length;
        if (bestFirst < 0 || first < bestFirst) bestFirst = first;
        if (bestSecond < 0 || second < bestSecond) bestSecond = second;
    }
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(bestFirst),
                static_cast<long long>(bestSecond), static_cast<long long>(found),
                static_cast<long long>(units));
    return 0;
}
