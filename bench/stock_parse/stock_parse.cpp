// stock_parse --write DIR MB: writes three market-data answers of about MB megabytes each in the
// shapes the API sends (politicians.json: all politicians' trades; historical.json: a price
// table; heatmap.json: sectors with their quotes), from a fixed seed.
// stock_parse FILE KIND [--repeat R]: reads the answer as the stock assistant does (the kind's byte
// reader, which builds the entities straight from the bytes) and prints the best time of R reads in
// microseconds and the number of entities read (trades, rows, or quotes over all sectors).
#include "features/gpt_stock/data/gpt_stock_answer_reader.h"
#include "features/gpt_stock/data/gpt_stock_parsers.h"
#include "platform/json/json.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

using namespace tovik;
using namespace tovik::gpt_stock;

namespace {

const char* const kFirst[] = {"Nancy", "Ro", "Dan", "Josh", "Tommy", "Marjorie", "Debbie", "Mark"};
const char* const kLast[] = {"Pelosi", "Khanna", "Crenshaw", "Gottheimer", "Tuberville", "Greene", "Dingell"};
const char* const kSymbols[] = {"AAPL", "MSFT", "NVDA", "AMZN", "TSLA", "GOOGL", "META", "JPM", "XOM", "UNH"};
const char* const kAmounts[] = {"$1,001 - $15,000", "$15,001 - $50,000", "$50,001 - $100,000",
                                "$100,001 - $250,000", "$1,000,001 - $5,000,000"};
const char* const kSectors[] = {"Technology", "Healthcare",  "Financials",
                                "Energy",     "Industrials", "Utilities"};

std::string day(std::mt19937& rng) {
    return QDate(2020, 1, 1).addDays(int(rng() % 2000)).toString(Qt::ISODate).toStdString();
}

double price(std::mt19937& rng) {
    return std::round(double(rng() % 100000) + 100) / 100.0;
}

void writeArray(std::FILE* f, const std::string& head, const std::string& tail, size_t bytes,
                const std::function<std::string(std::mt19937&)>& item) {
    std::mt19937 rng(50);
    std::fputs(head.c_str(), f);
    size_t written = head.size();
    bool first = true;
    while (written < bytes) {
        std::string s = (first ? "" : ",") + item(rng);
        first = false;
        written += s.size();
        std::fputs(s.c_str(), f);
    }
    std::fputs(tail.c_str(), f);
}

int write(const std::string& dir, size_t bytes) {
    const auto open = [&](const char* name) { return std::fopen((dir + "/" + name).c_str(), "wb"); };
    std::FILE* f = open("politicians.json");
    if (!f) return 2;
    writeArray(f, "{\"data\":[", "]}", bytes, [](std::mt19937& rng) {
        const std::string name = std::string(kFirst[rng() % 8]) + " " + kLast[rng() % 7];
        const std::string type = rng() % 2 ? "Purchase" : "Sale";
        Json t = {{"name", name},
                  {"symbol", kSymbols[rng() % 10]},
                  {"transactionType", type},
                  {"amount", kAmounts[rng() % 5]},
                  {"office", "House"},
                  {"district", "CA" + std::to_string(rng() % 50)},
                  {"assetDescription", "Common Stock"},
                  {"type", type},
                  {"disclosureDate", day(rng)},
                  {"transactionDate", day(rng)},
                  {"chamber", "House"},
                  {"owner", "Self"}};
        return t.dump();
    });
    std::fclose(f);
    f = open("historical.json");
    if (!f) return 2;
    writeArray(f, "{\"data\":{\"rows\":[", "]}}", bytes, [](std::mt19937& rng) {
        const double c = price(rng);
        Json r = {{"date", day(rng)},
                  {"open", c * 0.99},
                  {"high", c * 1.01},
                  {"low", c * 0.98},
                  {"close", c},
                  {"volume", qint64(rng() % 90000000)},
                  {"changePercent", (double(rng() % 2000) - 1000) / 100.0}};
        return r.dump();
    });
    std::fclose(f);
    f = open("heatmap.json");
    if (!f) return 2;
    writeArray(f, "{\"data\":[", "]}", bytes, [](std::mt19937& rng) {
        Json stocks = Json::array();
        for (int i = 0; i < 12; ++i) {
            const double p = price(rng);
            stocks.push_back({{"symbol", kSymbols[rng() % 10]},
                              {"name", "Company " + std::to_string(rng() % 1000)},
                              {"price", p},
                              {"changePercentage", (double(rng() % 1000) - 500) / 100.0},
                              {"change", p / 50},
                              {"exchange", "NASDAQ"},
                              {"volume", qint64(rng() % 90000000)},
                              {"marketCap", qint64(rng()) * 1000}});
        }
        Json s = {{"sector", kSectors[rng() % 6]}, {"avgStockChange", 0.42}, {"stocks", stocks}};
        return s.dump();
    });
    std::fclose(f);
    return 0;
}

template <typename T>
qsizetype countOf(const T& list) {
    return list.size();
}
qsizetype countOf(const QList<HeatmapSector>& sectors) {
    qsizetype n = 0;
    for (const HeatmapSector& s : sectors) n += s.stocks.size();
    return n;
}

// As the data source reads the answer: the byte reader, or (for a shape it leaves alone) one
// JSON parse and the parser. KIND-dom always takes the second way; "json" is the parse alone.
template <typename Bytes, typename Parser>
qsizetype readAs(const QByteArray& bytes, bool dom, Bytes fromBytes, Parser parser) {
    if (!dom)
        if (const auto read = fromBytes(std::string_view(bytes.constData(), size_t(bytes.size()))))
            return countOf(*read);
    const std::optional<Json> json = json::parse(bytes);
    return json ? countOf(parser(*json)) : -1;
}

qsizetype readOnce(const QByteArray& bytes, std::string kind) {
    if (kind == "json") {
        const std::optional<Json> json = json::parse(bytes);
        return json ? qsizetype(json->size()) : -1;
    }
    const bool dom = kind.size() > 4 && kind.compare(kind.size() - 4, 4, "-dom") == 0;
    if (dom) kind.resize(kind.size() - 4);
    if (kind == "politicians") return readAs(bytes, dom, politiciansFromBytes, politiciansFromJson);
    if (kind == "historical") return readAs(bytes, dom, historicalFromBytes, historicalFromJson);
    return readAs(bytes, dom, heatmapFromBytes, heatmapFromJson);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--write") == 0)
        return write(argv[2], size_t(std::atof(argv[3]) * 1024 * 1024));
    if (argc < 3) {
        std::fprintf(stderr, "usage: stock_parse FILE KIND [--repeat R] | --write DIR MB\n");
        return 2;
    }
    // Keep freed memory between repeats: the allocator's trimming is not the reader's cost.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    int repeat = 3;
    for (int i = 3; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) return 2;
    const QByteArray bytes = in.readAll();
    qint64 best = -1;
    qsizetype found = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        found = readOnce(bytes, argv[2]);
        const qint64 us = t.nsecsElapsed() / 1000;
        if (best < 0 || us < best) best = us;
    }
    std::printf("%lld %lld\n", static_cast<long long>(best), static_cast<long long>(found));
    return 0;
}
