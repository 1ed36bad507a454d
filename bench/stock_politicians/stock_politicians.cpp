// stock_politicians --write DIR TRADES KEYS: writes DIR/trades.json (the politicians' trades answer)
// and DIR/ops.txt (KEYS keystrokes of the Politicians tab: "q <filter>", "s <key>", "p <page>").
// stock_politicians DIR: reads the trades with the stock parser (not timed), then for each keystroke
// changes the home state as its holder does, reads visiblePoliticians and politicianPageCount and
// builds the trades table card offscreen; prints the time in microseconds, the rows shown over all
// keystrokes and a digest of them (FNV-1a over "name|symbol\n" of every shown row and each page count).
#include "features/gpt_stock/data/gpt_stock_parsers.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_state.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"
#include "platform/json/json.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using namespace tovik;
using namespace tovik::gpt_stock;

namespace {

// The draws in write() use the lengths of these tables as plain numbers (9, 8, 12 and 6), so
// adding or removing an entry means changing the matching modulus too. The empty symbol and amount
// give some trades blank fields.
const char* const kFirst[] = {"Nancy", "Ro", "Dan", "Josh", "Tommy", "Marjorie", "Debbie", "Mark", "Shelley"};
const char* const kLast[] = {"Pelosi", "Khanna", "Crenshaw", "Gottheimer", "Tuberville", "Greene", "Dingell", "Capito"};
const char* const kSymbols[] = {"AAPL", "MSFT", "NVDA", "AMZN", "TSLA", "GOOGL", "META", "JPM", "XOM", "UNH", "BRK.B", ""};
const char* const kAmounts[] = {"$1,001 - $15,000", "$15,001 - $50,000", "$50,001 - $100,000",
                                "$100,001 - $250,000", "$1,000,001 - $5,000,000", ""};
// Order matters: keyOf() casts the index found here straight to PoliticianSort.
const char* const kKeys[] = {"symbol", "name", "type", "filedAfter", "amount"};

int write(const std::string& dir, int trades, int keys) {
    // One generator with a fixed seed feeds both files, so another TRADES count or one more draw
    // per trade also changes the keystrokes.
    std::mt19937 rng(51);
    Json data = Json::array();
    const QDate start(2020, 1, 1);
    for (int i = 0; i < trades; ++i) {
        const std::string type = rng() % 2 ? "Purchase" : "Sale";
        const QDate traded = start.addDays(int(rng() % 1800));
        Json t = {{"name", std::string(kFirst[rng() % 9]) + " " + kLast[rng() % 8]},
                  {"symbol", kSymbols[rng() % 12]},
                  {"transactionType", type},
                  {"amount", kAmounts[rng() % 6]},
                  {"office", "House"},
                  {"district", "CA" + std::to_string(rng() % 50)},
                  {"type", type},
                  {"chamber", "House"},
                  {"owner", rng() % 3 ? "Self" : ""}};
        // About one trade in ten lacks each date, independently of the other. The disclosure falls
        // 0 to 59 days after the trade, even when the trade's own date is left out.
        if (rng() % 10) t["transactionDate"] = traded.toString(Qt::ISODate).toStdString();
        if (rng() % 10) t["disclosureDate"] = traded.addDays(int(rng() % 60)).toString(Qt::ISODate).toStdString();
        data.push_back(t);
    }
    QFile out(QString::fromStdString(dir + "/trades.json"));
    if (!out.open(QIODevice::WriteOnly)) return 2;
    out.write(json::dumpUtf8(Json{{"data", data}}));
    out.close();
    QFile ops(QString::fromStdString(dir + "/ops.txt"));
    if (!ops.open(QIODevice::WriteOnly)) return 2;
    const std::string letters = "aeinorstlk ";
    std::string query;
    for (int k = 0; k < keys; ++k) {
        const unsigned r = rng() % 100;
        std::string line;
        if (r < 60) {
            // The filter grows to four letters at most: at four a letter must go, and below that a
            // non-empty filter loses one in a quarter of the draws.
            if (query.size() >= 4 || (rng() % 4 == 0 && !query.empty()))
                query.pop_back();
            else
                query.push_back(letters[rng() % letters.size()]);
            // A cleared filter is written as "q " with nothing after it, which the replay reads as
            // an empty query.
            if (rng() % 15 == 0) query.clear();
            line = "q " + query;
        } else if (r < 80) {
            line = std::string("s ") + kKeys[rng() % 5];
        } else {
            // Pages run from -2 to 37, so some lie outside the range and test the replay's bounds
            // check.
            line = "p " + std::to_string(int(rng() % 40) - 2);
        }
        ops.write((line + "\n").c_str());
    }
    return 0;
}

// Takes the running hash and returns the next, so calls chain into one digest. The cast to quint8
// keeps UTF-8 bytes above 127 from being sign-extended into the upper bits.
quint64 fnv(quint64 h, const QByteArray& bytes) {
    for (const char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return h;
}

PoliticianSort keyOf(const QString& k) {
    for (int i = 0; i < 5; ++i)
        if (k == QLatin1String(kKeys[i])) return PoliticianSort(i);
    return PoliticianSort::symbol;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--write") == 0) return write(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: stock_politicians DIR | --write DIR TRADES KEYS\n");
        return 2;
    }
    // Must come before QApplication is built, since its constructor loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QFile in(dir + "/trades.json");
    QFile opsFile(dir + "/ops.txt");
    if (!in.open(QIODevice::ReadOnly) || !opsFile.open(QIODevice::ReadOnly)) return 2;
    const std::optional<Json> answer = json::parse(in.readAll());
    if (!answer) return 2;
    QStringList ops;
    // All keystrokes are read up front, which keeps file reading out of the timed loop.
    QTextStream ts(&opsFile);
    while (!ts.atEnd()) ops << ts.readLine();

    GptStockHomeState s = GptStockHomeState::initial();
    s.politicians = politiciansFromJson(*answer);
    const GptStockHomeActions actions;
    quint64 digest = 1469598103934665603ull;
    qint64 rows = 0;
    QElapsedTimer t;
    t.start();
    for (const QString& op : ops) {
        // Drops the letter and the space: "q ro" gives "ro".
        const QString arg = op.mid(2);
        if (op.startsWith(u'q')) {  // politicianQuery
            s.politicianQuery = arg;
            s.politicianPage = 0;
        } else if (op.startsWith(u's')) {  // sortPoliticians
            const PoliticianSort key = keyOf(arg);
            // Compared before the sort key is overwritten below: "s name" twice sorts ascending,
            // then descending, while a different key starts ascending again.
            s.politicianAscending = key == s.politicianSort ? !s.politicianAscending : true;
            s.politicianSort = key;
            s.politicianPage = 0;
        } else {  // politicianPage
            const int page = arg.toInt();
            // With three pages "p 2" is taken, while "p 3" and "p -1" leave the page as it was.
            if (page >= 0 && page < s.politicianPageCount()) s.politicianPage = page;
        }
        const QList<PoliticianTrade> visible = s.visiblePoliticians();
        // The digest depends on row order as well as content, so a changed sort shows even when
        // the same rows appear.
        for (const PoliticianTrade& v : visible) digest = fnv(digest, (v.name + u'|' + v.symbol + u'\n').toUtf8());
        digest = fnv(digest, QByteArray::number(s.politicianPageCount()) + '\n');
        rows += visible.size();
        // Deleted at once, so cards do not pile up over the run; the time covers building and
        // destroying each one.
        delete gptStockPoliticiansBody(s, actions);
    }
    // The total for all keystrokes, hashing included, not an average per keystroke.
    const qint64 us = t.nsecsElapsed() / 1000;
    std::printf("%lld %lld %016llx\n", static_cast<long long>(us), static_cast<long long>(rows),
                static_cast<unsigned long long>(digest));
    return 0;
}
