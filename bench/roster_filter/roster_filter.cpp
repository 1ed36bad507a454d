// Types 200 keystrokes (ten rounds of typing "agent 1234" and deleting it again) into the roster's
// search field and the connector list's search field while 5,000 agents and 1,000 connectors are
// loaded, and reports the time per keystroke in the first and the last tenth: anything the state
// holders keep per keystroke (listeners, copies, history) shows as a slower last tenth. The peer in
// the same run filters the same lists with a plain loop over texts lower-cased once.
#include "rovivod_ai/src/presentation/cubit/agent_roster_filter_cubit.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "testing/helpers/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

// Below 5,000 "agent 1234" is the name of exactly one agent, and "agent 1" already narrows the
// roster to 1,111 names (1, 10-19, 100-199, 1000-1999), so the typed queries run from broad
// matches to a single one.
constexpr int kAgents = 5000;
constexpr int kConnectors = 1000;
// Ten characters, so typing and deleting it takes 20 keystrokes and ten rounds give the 200 that
// are timed.
const QString kWord = QStringLiteral("agent 1234");

// A catalog held in memory: its coroutines finish without waiting on anything, so no network or
// disk time enters the measurement. Set list before handing the catalog to the cubit.
class ListedCatalog final : public AgentConnectorCatalog {
  public:
    QList<AgentConnector> list;
    // Returns a copy, so the member stays filled for a further load.
    QCoro::Task<QList<AgentConnector>> load() override { co_return QList<AgentConnector>(list); }
    QCoro::Task<void> connect(QString) override { co_return; }
    QCoro::Task<QString> connectWithForm(QString, QString, QString) override { co_return QString(); }
    QCoro::Task<void> disconnect(QString) override { co_return; }
};

QList<AgentItem> agents() {
    QList<AgentItem> out;
    for (int i = 0; i < kAgents; ++i) {
        AgentItem a;
        a.id = QStringLiteral("agent-%1").arg(i);
        a.name = QStringLiteral("Agent %1").arg(i);
        // None of the snippets contains "agent", so from the second typed letter on it is the name
        // that decides whether an agent matches.
        a.snippet = QStringLiteral("Last message number %1 about trips and deals").arg(i);
        out.append(a);
    }
    return out;
}

QList<AgentConnector> connectors() {
    QList<AgentConnector> out;
    for (int i = 0; i < kConnectors; ++i) {
        AgentConnector c;
        c.id = QStringLiteral("connector-%1").arg(i);
        c.name = QStringLiteral("Connector %1").arg(i);
        // Holds the word "agent" but never followed by a number, so connectors match up to "agent"
        // and the plain loop finds none from "agent 1" onward.
        c.description = QStringLiteral("Files, messages and agent tools of service %1").arg(i);
        out.append(c);
    }
    return out;
}

// The query after each keystroke: ten rounds of typing the word and deleting it.
std::vector<QString> keystrokes() {
    std::vector<QString> out;
    for (int round = 0; round < 10; ++round) {
        // Prefix lengths 1 to 10 for typing, then 9 down to 0 for deleting. Each round therefore
        // ends on the empty query, which shows the full lists, and the next round starts from the
        // same state.
        for (int n = 1; n <= kWord.size(); ++n) out.push_back(kWord.left(n));
        for (int n = int(kWord.size()) - 1; n >= 0; --n) out.push_back(kWord.left(n));
    }
    return out;
}

struct Result {
    double totalMs = 0;
    double firstTenthUs = 0;
    double lastTenthUs = 0;
    qint64 shown = 0;
};

// Turns the per-keystroke times into a total in milliseconds and the mean of the first and last
// tenth in microseconds. With 200 samples a tenth is 20, exactly one round, so both means cover
// the same sequence of queries and their ratio shows growth over time and not a difference in
// queries.
Result summarise(const std::vector<double>& us, qint64 shown) {
    Result r;
    const size_t tenth = us.size() / 10;
    for (size_t i = 0; i < us.size(); ++i) {
        r.totalMs += us[i] / 1000.0;
        if (i < tenth) r.firstTenthUs += us[i] / double(tenth);
        if (i >= us.size() - tenth) r.lastTenthUs += us[i] / double(tenth);
    }
    r.shown = shown;
    return r;
}

// Times the real search path: the text goes into each cubit's controller and the filtered lists
// are read back from their states. Both cubits live through all 200 keystrokes, so whatever they
// accumulate can show in the last tenth.
Result throughStateHolders(const QList<AgentItem>& roster, const QList<AgentConnector>& list) {
    auto catalog = std::make_shared<ListedCatalog>();
    catalog->list = list;
    ConnectorsCubit connectorsCubit(catalog);
    AgentRosterFilterCubit filter;
    // Runs before the first timing, so work queued while the cubits were set up is not charged to
    // the first keystroke.
    test::settle();
    qint64 shown = 0;
    std::vector<double> us;
    QElapsedTimer t;
    for (const QString& q : keystrokes()) {
        t.start();
        filter.controller().setText(q);
        connectorsCubit.searchController().setText(q);
        // Reading the filtered lists belongs to the timed work. The sizes are summed so the result
        // is used and can be held against the plain loop's count in the printed table.
        shown += filter.state().filterAgents(roster).size() + connectorsCubit.state().visibleConnectors().size();
        // Still inside the timed span: work that a text change defers to the event loop counts
        // towards the keystroke that caused it and does not leak into the next one.
        test::settle();
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    // Closing waits for each cubit to finish while the catalog and the event loop still exist, and
    // it comes after the last sample, so it is not timed.
    test::runSync(connectorsCubit.close());
    test::runSync(filter.close());
    return summarise(us, shown);
}

Result plainLoop(const QList<AgentItem>& roster, const QList<AgentConnector>& list) {
    // The lower-cased texts are prepared before any timing, so a keystroke pays for the search
    // alone.
    std::vector<std::pair<QString, QString>> a, c;
    for (const AgentItem& i : roster) a.emplace_back(i.name.toLower(), i.snippet.toLower());
    for (const AgentConnector& i : list) c.emplace_back(i.name.toLower(), i.description.toLower());
    qint64 shown = 0;
    std::vector<double> us;
    QElapsedTimer t;
    for (const QString& raw : keystrokes()) {
        t.start();
        // Trimming makes "agent " search like "agent"; the query is lower-cased to suit the
        // prepared texts.
        const QString q = raw.trimmed().toLower();
        // Each condition adds 0 or 1. An empty query counts every entry, and a match in the name
        // skips the search of the longer text.
        for (const auto& [name, text] : a) shown += q.isEmpty() || name.contains(q) || text.contains(q);
        for (const auto& [name, text] : c) shown += q.isEmpty() || name.contains(q) || text.contains(q);
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    return summarise(us, shown);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QList<AgentItem> roster = agents();
    const QList<AgentConnector> list = connectors();
    (void)throughStateHolders(roster, list);  // warm-up
    // The pass before this one has its result dropped, so one-time costs such as first allocations
    // do not inflate the first tenth and hide a slowdown.
    const Result ours = throughStateHolders(roster, list);
    const Result peer = plainLoop(roster, list);
    std::printf("roster_filter: %d agents, %d connectors, %zu keystrokes\n", kAgents, kConnectors, keystrokes().size());
    std::printf("%-26s %10s %16s %16s %8s %10s\n", "", "total ms", "first tenth us", "last tenth us", "ratio", "shown");
    const auto row = [](const char* name, const Result& r) {
        std::printf("%-26s %10.2f %16.1f %16.1f %8.2f %10lld\n", name, r.totalMs, r.firstTenthUs, r.lastTenthUs,
                    r.lastTenthUs / r.firstTenthUs, static_cast<long long>(r.shown));
    };
    row("state holders", ours);
    row("plain loop", peer);
    std::printf("the state holders take %.2fx the plain loop\n", ours.totalMs / peer.totalMs);
    // Above 1 means keystrokes got slower during the run: 300 us in the first tenth and 450 us in
    // the last give 1.5, which still meets the goal.
    const double ratio = ours.lastTenthUs / ours.firstTenthUs;
    std::printf("goal: last tenth at most 1.5x the first: %s (%.2fx)\n", ratio <= 1.5 ? "met" : "NOT met", ratio);
    // Only this growth ratio decides the exit status; the comparison with the plain loop is
    // printed for information.
    return ratio <= 1.5 ? 0 : 1;
}
