/*
 * Computes what the market home derives from its data: day keys, amount and filing-delay keys,
 * page counts, and the filtered, sorted politicians' trades. The trades pass through prepare,
 * orderOf, matchesOf and shownOf, which work on positions in the source list, and trades are
 * copied out at the end. _sortedPoliticians keeps these steps in a memo shared by copies of a
 * state, so a new page reuses the result and a new query reuses the order. The memo is changed
 * from const methods without a lock, so states sharing one must not be read from several threads
 * at once.
 */
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_state.h"

#include "platform/async/error_text.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tovik::gpt_stock {
namespace {

// Compares by character code, not by the rules of a language, and reduces the result to -1, 0 or
// 1.
int compareText(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseSensitive);  // both already in lower case
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Builds parallel lists: index i means the same trade in each of them and in source, so a position
// is all the later steps pass around. Lower-casing here spares doing it in each comparison.
std::shared_ptr<const PreparedPoliticians> prepare(const QList<PoliticianTrade>& trades) {
    auto p = std::make_shared<PreparedPoliticians>();
    p->source = trades;
    const qsizetype n = trades.size();
    p->name.reserve(n);
    p->symbol.reserve(n);
    p->type.reserve(n);
    p->amount.reserve(n);
    p->filedAfter.reserve(n);
    p->date.reserve(n);
    for (const PoliticianTrade& t : trades) {
        p->name << t.name.toLower();
        p->symbol << t.symbol.toLower();
        p->type << t.transactionType.toLower();
        p->amount << gptStockAmountLowerBound(t.amount);
        p->filedAfter << gptStockFiledAfterDays(t);
        p->date << (t.transactionDate ? t.transactionDate : t.disclosureDate);
    }
    return p;
}

// Gives a negative, zero or positive result for ascending order; orderOf turns it round for
// descending. Zero leaves two trades in their source order.
int comparePrepared(const PreparedPoliticians& p, int a, int b, PoliticianSort sort) {
    switch (sort) {
        case PoliticianSort::symbol: {
            const QString &sa = p.symbol[a], &sb = p.symbol[b];
            // Trades with the same symbol, or both without one, go on to the date. Since
            // descending flips the whole result, trades without a symbol then come first.
            const bool ea = sa.isEmpty(), eb = sb.isEmpty();
            if (!ea && !eb) {
                if (const int c = compareText(sa, sb)) return c;
            } else if (ea != eb) {
                return ea ? 1 : -1;  // the trade with a symbol first
            }
            const StockDate &da = p.date[a], &db = p.date[b];
            // Dateless after dated keeps the order total (equal-to-everything would not be).
            if (!da || !db) return !da && !db ? 0 : !da ? 1 : -1;
            return *da < *db ? -1 : *db < *da ? 1 : 0;
        }
        case PoliticianSort::name:
            return compareText(p.name[a], p.name[b]);
        case PoliticianSort::type:
            return compareText(p.type[a], p.type[b]);
        case PoliticianSort::filedAfter: {
            const int x = p.filedAfter[a], y = p.filedAfter[b];
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case PoliticianSort::amount: {
            const double x = p.amount[a], y = p.amount[b];
            return x < y ? -1 : x > y ? 1 : 0;
        }
    }
    return 0;
}

// Sorts positions and leaves the trades alone. Descending flips the test instead of reversing the
// list, so equal trades keep their source order: keys b, a, a give 1, 2, 0 ascending and 0, 1, 2
// descending, where a reversal would give 0, 2, 1.
QList<int> orderOf(const PreparedPoliticians& p, PoliticianSort sort, bool ascending) {
    QList<int> order(p.source.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = comparePrepared(p, a, b, sort);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

QString needleOf(const QString& query) {
    return text::trim(query).toLower();
}

// Which trades match `needle`; only the matches of `within` (a filter the needle contains) are looked at.
QBitArray matchesOf(const PreparedPoliticians& p, const QString& needle, const QBitArray* within) {
    const qsizetype n = p.source.size();
    // An empty needle matches everything, so the bits start set and are returned as they are;
    // otherwise they start clear and the loop sets the matches.
    QBitArray bits(n, needle.isEmpty());
    if (needle.isEmpty()) return bits;
    for (qsizetype i = 0; i < n; ++i)
        if ((!within || within->testBit(i)) && (p.name[i].contains(needle) || p.symbol[i].contains(needle)))
            bits.setBit(i);
    return bits;
}

// Walks the sorted positions and keeps the matching ones, so a new filter needs no new sort.
QList<int> shownOf(const QList<int>& order, const QBitArray& matches) {
    QList<int> out;
    out.reserve(order.size());
    for (const int i : order)
        if (matches.testBit(i)) out.append(i);
    return out;
}

int pageCount(qsizetype n) {
    // Rounds up: 10 items give 1 page, 11 give (11 + 9) / 10 = 2. An empty list counts as one
    // page, which keeps page 0 valid.
    return n == 0 ? 1 : int((n + kGptStockPageSize - 1) / kGptStockPageSize);
}

}  // namespace

QString gptStockDayKey(const QDate& date) {
    return QString::number(date.year()) + u'-' + QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')) +
           u'-' + QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
}

double gptStockAmountLowerBound(const QString& amount) {
    if (amount.isEmpty()) return -1;
    // Takes the first run of digits and commas and stops at any other character. A run of commas
    // alone leaves no digits, fails to convert and gives -1.
    const auto inRun = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u','; };
    qsizetype i = 0;
    while (i < amount.size() && !inRun(amount[i])) ++i;
    if (i == amount.size()) return -1;
    QString digits;
    for (; i < amount.size() && inRun(amount[i]); ++i)
        if (amount[i] != u',') digits.append(amount[i]);
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : -1;
}

int gptStockFiledAfterDays(const PoliticianTrade& trade) {
    if (!trade.transactionDate || !trade.disclosureDate) return -1;
    // The span's whole days, truncated toward zero: a trade at 23:00 filed at 01:00 is 0 days, not 1.
    const qint64 ms = trade.transactionDate->msecsTo(*trade.disclosureDate);
    // 86'400'000 is the number of milliseconds in a day, so 53 hours give 2. The clamp comes
    // before the narrowing to int, which could otherwise change the value of an extreme span.
    return int(std::clamp<qint64>(ms / 86'400'000, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

QList<PoliticianTrade> gptStockSortedPoliticians(const QList<PoliticianTrade>& trades, const QString& query,
                                                 PoliticianSort sort, bool ascending) {
    // Works without the memo, so each call prepares, sorts and searches the full list. The
    // positions fit `trades` because prepare keeps its order.
    const auto prepared = prepare(trades);
    QList<PoliticianTrade> out;
    for (const int i :
         shownOf(orderOf(*prepared, sort, ascending), matchesOf(*prepared, needleOf(query), nullptr)))
        out.append(trades[i]);
    return out;
}

GptStockHomeState GptStockHomeState::initial(const QDate& today) {
    GptStockHomeState s;
    s.earningsDate = today;
    s.earningsDateWindowCenter = today;
    return s;
}

int GptStockHomeState::earningsPageCount() const {
    return pageCount(earnings.size());
}

const SortedPoliticians& GptStockHomeState::_sortedPoliticians() const {
    SortedPoliticians& m = *_memo.value;
    // Equal address and size mean the same list, without comparing trades. This holds because the
    // memo's source shares the storage: the address cannot be reused while it is held, and a write
    // to politicians moves that list to new storage.
    if (!m.prepared || m.prepared->source.constData() != politicians.constData() ||
        m.prepared->source.size() != politicians.size()) {
        m = SortedPoliticians{};
        m.prepared = prepare(politicians);
    }
    // One number per sort and direction: symbol gives 0 and 1, amount 8 and 9. There are ten at
    // most, so the orders need no limit.
    const int key = int(politicianSort) * 2 + (politicianAscending ? 1 : 0);
    const QString needle = needleOf(politicianQuery);
    if (m.valid && m.orderKey == key && m.needle == needle) return m;
    auto order = m.orders.constFind(key);
    if (order == m.orders.constEnd())
        order = m.orders.insert(key, orderOf(*m.prepared, politicianSort, politicianAscending));
    auto matches = m.matchesByNeedle.constFind(needle);
    if (matches == m.matchesByNeedle.constEnd()) {
        // Typing one more letter looks only among the matches of the text before it.
        const QBitArray* within = nullptr;
        // Any cached filter contained in the needle will do, since a text holding "appl" also
        // holds "app"; the one with the fewest matches leaves the least to search. The empty
        // filter is passed over because it narrows nothing.
        qsizetype fewest = std::numeric_limits<qsizetype>::max();
        for (auto it = m.matchesByNeedle.constBegin(); it != m.matchesByNeedle.constEnd(); ++it)
            if (!it.key().isEmpty() && needle.contains(it.key()) && it.value().count(true) < fewest) {
                within = &it.value();
                fewest = it.value().count(true);
            }
        QBitArray found = matchesOf(*m.prepared, needle, within);
        // The cache is emptied at 64 filters. This must follow the search, because `within` points
        // into the hash and clearing it would leave the pointer dangling.
        if (m.matchesByNeedle.size() >= 64) m.matchesByNeedle.clear();
        matches = m.matchesByNeedle.insert(needle, std::move(found));
    }
    m.shown = shownOf(*order, *matches);
    m.orderKey = key;
    m.needle = needle;
    m.valid = true;
    return m;
}

QList<PoliticianTrade> GptStockHomeState::visiblePoliticians() const {
    const SortedPoliticians& m = _sortedPoliticians();
    QList<PoliticianTrade> out;
    // Pages the positions first, so ten trades at most are copied. A page past the end gives an
    // empty list.
    for (const int i : gptStockPage(m.shown, politicianPage)) out.append(m.prepared->source[i]);
    return out;
}

int GptStockHomeState::politicianPageCount() const {
    return pageCount(_sortedPoliticians().shown.size());
}

}  // namespace tovik::gpt_stock
