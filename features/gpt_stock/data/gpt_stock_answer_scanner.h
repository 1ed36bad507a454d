#pragma once
// The byte scanner under the long-answer readers: strict JSON read in place, token by token, with
// the number and text forms the API's parsers accept. Internal to the readers.
#include "features/gpt_stock/domain/market_entities.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include "features/gpt_stock/data/gpt_stock_parsers.h"
#include "features/gpt_stock/domain/stock_number.h"
#include "platform/text/trim.h"

namespace tovik::gpt_stock::answer_scan {

// Anything the readers do not take as it stands; the answer then goes through the JSON decoder.
struct Unread {};

// Deeper answers are left to the decoder, which refuses them past its own, higher limit.
constexpr int kMaxDepth = 64;

inline QString utf8Text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// trim(text) without the second copy when neither end can be white space.
inline QString trimmedText(std::string_view s) {
    const auto plain = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x80;
    };
    if (!s.empty() && plain(s.front()) && plain(s.back())) return utf8Text(s);
    return text::trim(utf8Text(s));
}

// A value of a number field: `set` when present and not null (what `either` asks of its first key).
struct NumField {
    bool set = false;
    StockNum value;
};

// Strict JSON (RFC 8259, UTF-8 checked as the decoder checks it) over the bytes of one answer.
class Scanner {
  public:
    explicit Scanner(std::string_view s) : _p(s.data()), _end(s.data() + s.size()) {}

    char peek() {
        space();
        if (_p == _end) throw Unread{};
        return *_p;
    }
    bool take(char c) {
        if (peek() != c) return false;
        ++_p;
        return true;
    }
    void expect(char c) {
        if (!take(c)) throw Unread{};
    }
    void end() {
        space();
        if (_p != _end) throw Unread{};
    }

    // `member(name)` must read the member's value; `name` holds until the next string is read.
    template <typename Member>
    void object(Member&& member) {
        expect('{');
        enter();
        if (!take('}')) {
            do {
                if (peek() != '"') throw Unread{};
                const std::string_view name = string();
                expect(':');
                member(name);
            } while (take(','));
            expect('}');
        }
        --_depth;
    }
    template <typename Element>
    void array(Element&& element) {
        expect('[');
        enter();
        if (!take(']')) {
            do element();
            while (take(','));
            expect(']');
        }
        --_depth;
    }

    void skip() {
        switch (peek()) {
            case '{':
                object([this](std::string_view) { skip(); });
                return;
            case '[':
                array([this] { skip(); });
                return;
            case '"':
                string();
                return;
            case 't':
                literal("true");
                return;
            case 'f':
                literal("false");
                return;
            case 'n':
                literal("null");
                return;
            default:
                number();
                return;
        }
    }

    // A text: null is nullopt, a string its (trimmed) text; any other kind is left to the parser.
    std::optional<QString> text(bool trimmed) {
        const char c = peek();
        if (c == 'n') {
            literal("null");
            return std::nullopt;
        }
        if (c != '"') throw Unread{};
        const char* before = _p;
        const std::string_view s = string();
        // Only a text that points into the answer can be a key of the table; short ones repeat.
        const bool plain = s.data() == before + 1 && s.size() <= kSharedLength;
        if (!plain) return trimmed ? trimmedText(s) : utf8Text(s);
        Shared& shared = _shared[trimmed ? 1 : 0];
        if (const auto it = shared.find(s); it != shared.end()) return it->second;
        QString out = trimmed ? trimmedText(s) : utf8Text(s);
        if (shared.size() < kSharedTexts) shared.emplace(s, out);
        return out;
    }

    // stockNum of the value: numbers as they are, strings by the text rule, other kinds absent.
    NumField num() {
        switch (peek()) {
            case 'n':
                literal("null");
                return {};
            case '"':
                return {true, stockNumFromText(utf8Text(string()))};
            case 't':
            case 'f':
            case '{':
            case '[':
                skip();
                return {true, std::nullopt};
            default:
                return {true, number()};
        }
    }

    StockDate date(StockDateReader& dates) {
        const char c = peek();
        if (c == 'n') {
            literal("null");
            return std::nullopt;
        }
        if (c != '"') throw Unread{};
        return dates.fromString(string());
    }

  private:
    void space() {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }
    void enter() {
        if (++_depth > kMaxDepth) throw Unread{};
    }
    void literal(std::string_view word) {
        if (size_t(_end - _p) < word.size() || std::memcmp(_p, word.data(), word.size()) != 0) throw Unread{};
        _p += word.size();
    }

    // A string's contents, escapes decoded; a plain one points into the answer.
    std::string_view string() {
        ++_p;  // the opening quote
        const char* start = _p;
        for (;;) {
            if (_p == _end) throw Unread{};
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                const std::string_view out(start, size_t(_p - start));
                ++_p;
                return out;
            }
            if (c == '\\') break;
            if (c < 0x20) throw Unread{};
            if (c < 0x80)
                ++_p;
            else
                utf8();
        }
        _scratch.assign(start, _p);
        for (;;) {
            if (_p == _end) throw Unread{};
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                ++_p;
                return _scratch;
            }
            if (c < 0x20) throw Unread{};
            if (c == '\\') {
                escape();
            } else if (c < 0x80) {
                _scratch.push_back(char(c));
                ++_p;
            } else {
                const char* from = _p;
                utf8();
                _scratch.append(from, _p);
            }
        }
    }

    void escape() {
        ++_p;
        if (_p == _end) throw Unread{};
        const char c = *_p++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                _scratch.push_back(c);
                return;
            case 'b':
                _scratch.push_back('\b');
                return;
            case 'f':
                _scratch.push_back('\f');
                return;
            case 'n':
                _scratch.push_back('\n');
                return;
            case 'r':
                _scratch.push_back('\r');
                return;
            case 't':
                _scratch.push_back('\t');
                return;
            case 'u':
                break;
            default:
                throw Unread{};
        }
        char32_t u = hex4();
        if (u >= 0xDC00 && u <= 0xDFFF) throw Unread{};  // a lone low surrogate
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') throw Unread{};
            _p += 2;
            const char32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) throw Unread{};
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
        if (u < 0x80) {
            _scratch.push_back(char(u));
        } else if (u < 0x800) {
            _scratch.push_back(char(0xC0 | (u >> 6)));
            _scratch.push_back(char(0x80 | (u & 0x3F)));
        } else if (u < 0x10000) {
            _scratch.push_back(char(0xE0 | (u >> 12)));
            _scratch.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            _scratch.push_back(char(0x80 | (u & 0x3F)));
        } else {
            _scratch.push_back(char(0xF0 | (u >> 18)));
            _scratch.push_back(char(0x80 | ((u >> 12) & 0x3F)));
            _scratch.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            _scratch.push_back(char(0x80 | (u & 0x3F)));
        }
    }

    char32_t hex4() {
        if (_end - _p < 4) throw Unread{};
        char32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *_p++;
            u <<= 4;
            if (c >= '0' && c <= '9')
                u |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                u |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                u |= char32_t(c - 'A' + 10);
            else
                throw Unread{};
        }
        return u;
    }

    // One well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing past U+10FFFF).
    void utf8() {
        const auto at = [this](ptrdiff_t i) -> unsigned {
            return _end - _p > i ? static_cast<unsigned char>(_p[i]) : 0x100u;
        };
        const auto tail = [](unsigned b, unsigned lo = 0x80, unsigned hi = 0xBF) {
            return b >= lo && b <= hi;
        };
        const unsigned c = at(0);
        int n = 0;
        if (c >= 0xC2 && c <= 0xDF)
            n = tail(at(1)) ? 2 : 0;
        else if (c == 0xE0)
            n = tail(at(1), 0xA0) && tail(at(2)) ? 3 : 0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            n = tail(at(1)) && tail(at(2)) ? 3 : 0;
        else if (c == 0xED)
            n = tail(at(1), 0x80, 0x9F) && tail(at(2)) ? 3 : 0;
        else if (c == 0xF0)
            n = tail(at(1), 0x90) && tail(at(2)) && tail(at(3)) ? 4 : 0;
        else if (c >= 0xF1 && c <= 0xF3)
            n = tail(at(1)) && tail(at(2)) && tail(at(3)) ? 4 : 0;
        else if (c == 0xF4)
            n = tail(at(1), 0x80, 0x8F) && tail(at(2)) && tail(at(3)) ? 4 : 0;
        if (n == 0) throw Unread{};
        _p += n;
    }

    void digits() {
        if (_p == _end || *_p < '0' || *_p > '9') throw Unread{};
        while (_p != _end && *_p >= '0' && *_p <= '9') ++_p;
    }

    // A finite number as the decoder reads it: whole numbers through 64-bit integers when they
    // fit, the rest correctly rounded. Out of range (1e400) is left to the decoder.
    double number() {
        const char* s = _p;
        if (_p != _end && *_p == '-') ++_p;
        if (_p != _end && *_p == '0')
            ++_p;
        else
            digits();
        bool whole = true;
        if (_p != _end && *_p == '.') {
            whole = false;
            ++_p;
            digits();
        }
        if (_p != _end && (*_p == 'e' || *_p == 'E')) {
            whole = false;
            ++_p;
            if (_p != _end && (*_p == '+' || *_p == '-')) ++_p;
            digits();
        }
        if (whole) {
            if (*s == '-') {
                long long v = 0;
                const auto r = std::from_chars(s, _p, v);
                if (r.ec == std::errc() && r.ptr == _p) return double(v);
            } else {
                unsigned long long v = 0;
                const auto r = std::from_chars(s, _p, v);
                if (r.ec == std::errc() && r.ptr == _p) return double(v);
            }
        }
        double d = 0;
        const auto r = std::from_chars(s, _p, d);
        if (r.ec != std::errc() || r.ptr != _p || !std::isfinite(d)) throw Unread{};
        return d;
    }

    // Answers repeat their short texts (names, symbols, amounts, days) thousands of times: each
    // is made once and shared, which saves most of the allocations and the memory.
    static constexpr size_t kSharedLength = 48;
    static constexpr size_t kSharedTexts = 8192;
    using Shared = std::unordered_map<std::string_view, QString>;

    const char* _p;
    const char* _end;
    int _depth = 0;
    std::string _scratch;
    Shared _shared[2];  // as sent, trimmed
};

template <size_t N>
int indexOf(std::string_view name, const std::array<std::string_view, N>& names) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return int(i);
    return -1;
}

// The answer's "data" member goes to `data` (each time: the last one counts, as in a decoded
// answer); the other members are skipped.
template <typename Data>
void readData(std::string_view bytes, Data&& data) {
    Scanner in(bytes);
    in.object([&](std::string_view name) {
        if (name == "data")
            data(in);
        else
            in.skip();
    });
    in.end();
}

// The objects of an array, each read by `element`; other entries skipped, a non-array ignored.
template <typename Element>
void eachObject(Scanner& in, Element&& element) {
    if (in.peek() != '[') {
        in.skip();
        return;
    }
    in.array([&] {
        if (in.peek() == '{')
            element();
        else
            in.skip();
    });
}

enum TradeField {
    tName,
    tSymbol,
    tTransactionType,
    tType,
    tAmount,
    tOffice,
    tSourceType,
    tDistrict,
    tAssetDescription,
    tChamber,
    tOwner,
    tMemberType,
    tDisclosureDate,
    tTransactionDate,
};
constexpr std::array<std::string_view, 14> kTradeFields{
    "name",           "symbol",         "transactionType",  "type",    "amount", "office",
    "sourceType",     "district",       "assetDescription", "chamber", "owner",  "member_type",
    "disclosureDate", "transactionDate"};

enum QuoteField { qSymbol, qName, qExchange, qChangePercentage, qChangesPercentage, qFirstNum };
constexpr std::array<std::string_view, 19> kQuoteFields{
    "symbol",  "name",       "exchange",      "changePercentage", "changesPercentage", "price",
    "change",  "priceAvg50", "priceAvg200",   "yearHigh",         "yearLow",           "dayLow",
    "dayHigh", "open",       "previousClose", "volume",           "marketCap",         "pe",
    "eps"};
constexpr std::array<StockNum StockQuote::*, 14> kQuoteNums{
    &StockQuote::price,      &StockQuote::change,
    &StockQuote::priceAvg50, &StockQuote::priceAvg200,
    &StockQuote::yearHigh,   &StockQuote::yearLow,
    &StockQuote::dayLow,     &StockQuote::dayHigh,
    &StockQuote::open,       &StockQuote::previousClose,
    &StockQuote::volume,     &StockQuote::marketCap,
    &StockQuote::pe,         &StockQuote::eps};
static_assert(qFirstNum + kQuoteNums.size() == kQuoteFields.size());

// stockQuoteFromJson, kept when it has a symbol.
inline void readQuote(Scanner& in, QList<StockQuote>& out) {
    StockQuote q;
    std::optional<QString> texts[3];
    NumField percentage, percentages;
    in.object([&](std::string_view name) {
        const int f = indexOf(name, kQuoteFields);
        if (f < 0)
            in.skip();
        else if (f < qChangePercentage)
            texts[f] = in.text(true);
        else if (f == qChangePercentage)
            percentage = in.num();
        else if (f == qChangesPercentage)
            percentages = in.num();
        else
            q.*kQuoteNums[size_t(f - qFirstNum)] = in.num().value;
    });
    q.symbol = texts[qSymbol].value_or(QString());
    if (q.symbol.isEmpty()) return;
    q.name = texts[qName].value_or(QString());
    q.exchange = texts[qExchange].value_or(QString());
    q.changePercentage = percentage.set ? percentage.value : percentages.value;
    out.append(std::move(q));
}

}  // namespace tovik::gpt_stock::answer_scan
