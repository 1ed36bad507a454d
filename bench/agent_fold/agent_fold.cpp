// Folds a scripted run of 10,000 text deltas and 200 tool steps through the run stream assembler
// and the reply fold into the workspace state (a roster of 20 agents, 50 earlier messages), and
// reports the total time and the time per update in the first and the last tenth of the run. The
// peer in the same run folds the same updates with the reply text rebuilt on every delta (the
// whole text copied and re-appended), which grows with the reply.
#include "bench/common/sample_figures.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/data/stream/agent_chat_stream_assembler.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

constexpr int kDeltas = 10000;
constexpr int kTools = 200;
const QString kAgent = QStringLiteral("agent-1");
const QString kPlaceholder = QStringLiteral("agent_thinking_1");

std::vector<core::SseEvent> script() {
    std::vector<core::SseEvent> out;
    out.push_back({QStringLiteral("started"), QStringLiteral(R"({"runId":"run-1"})"), std::nullopt});
    const int every = kDeltas / kTools;
    for (int i = 0; i < kDeltas; ++i) {
        if (i % every == 0) {
            const int t = i / every;
            out.push_back(
                {QStringLiteral("tool"),
                 QStringLiteral(R"({"callId":"c%1","name":"read_file","label":"Reading %1","phase":"start"})")
                     .arg(t),
                 std::nullopt});
        }
        out.push_back(
            {QStringLiteral("message"), QStringLiteral(R"({"text":"word%1 "})").arg(i % 97), std::nullopt});
    }
    out.push_back({QStringLiteral("done"), QStringLiteral("{}"), std::nullopt});
    return out;
}

RovivodAiLoaded startState() {
    RovivodAiLoaded s;
    for (int i = 0; i < 20; ++i)
        s.agents.append(AgentItem{QStringLiteral("agent-%1").arg(i), QStringLiteral("Agent %1").arg(i)});
    s.selectedAgentId = kAgent;
    QList<ChatMessage> list;
    for (int i = 0; i < 50; ++i) {
        ChatMessage m;
        m.id = QStringLiteral("m%1").arg(i);
        m.sender = i % 2 ? MessageSender::agent : MessageSender::user;
        m.text = QStringLiteral("An earlier message of the conversation, number %1.").arg(i);
        list.append(m);
    }
    ChatMessage placeholder;
    placeholder.id = kPlaceholder;
    placeholder.state = AgentActionState::thinking;
    list.append(placeholder);
    s.agentConversations.insert(kAgent, list);
    s.thinkingAgentIds.insert(kAgent);
    return s;
}

struct Result {
    double totalMs = 0;
    double firstTenthUs = 0;  // per update
    double lastTenthUs = 0;
    qsizetype finalLength = 0;
};

struct Run {
    double totalMs = 0;
    std::vector<double> perUpdate;  // nanoseconds
    qsizetype finalLength = 0;
};

// `rebuild`: the peer, whose every delta makes a fresh copy of the whole text.
Run run(const std::vector<core::SseEvent>& events, bool rebuild) {
    AgentChatStreamAssembler assembler;
    RovivodAiLoaded state = startState();
    QString rebuilt;
    Run r;
    r.perUpdate.reserve(events.size());
    QElapsedTimer total;
    total.start();
    for (const core::SseEvent& e : events) {
        QElapsedTimer one;
        one.start();
        std::optional<AgentChatUpdate> update = assembler.add(e, kAgent);
        if (!update) continue;
        if (rebuild)
            if (auto* d = std::get_if<AgentChatMessageDelta>(&*update)) {
                rebuilt = QString(rebuilt) + d->delta;  // a copy of the text so far, every time
                rebuilt.detach();
                d->text = rebuilt;
            }
        if (auto next =
                fold::stateForChatUpdate(kAgent, state, kPlaceholder, *update, QStringLiteral("run-1")))
            // What the state holder does before it emits: compare with the current state.
            if (!(*next == state)) state = std::move(*next);
        r.perUpdate.push_back(double(one.nsecsElapsed()));
    }
    r.totalMs = double(total.nsecsElapsed()) / 1e6;
    r.finalLength = state.agentConversations.value(kAgent).last().text.size();
    return r;
}

// Each update's time is its least over the rounds: an update is a few microseconds, so one
// preemption of a shared machine inside a tenth would otherwise move that tenth's mean by a
// fifth, while the same update is rarely hit in every round.
Result summary(const std::vector<Run>& runs) {
    Result r;
    r.totalMs = 1e300;
    std::vector<double> least = runs.front().perUpdate;
    for (const Run& one : runs) {
        r.totalMs = std::min(r.totalMs, one.totalMs);
        for (size_t i = 0; i < least.size() && i < one.perUpdate.size(); ++i)
            least[i] = std::min(least[i], one.perUpdate[i]);
    }
    r.firstTenthUs = tovik::bench::tenthMean(least, false) / 1000.0;
    r.lastTenthUs = tovik::bench::tenthMean(least, true) / 1000.0;
    r.finalLength = runs.front().finalLength;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<core::SseEvent> events = script();
    // One round of each first, untimed: what is built once per process (the patterns the last
    // update's snippet is cleaned with) belongs to no tenth of a reply.
    run(events, false);
    run(events, true);
    // Rounds of ours and of the peer alternate.
    std::vector<Run> ourRuns, peerRuns;
    for (int round = 0; round < 7; ++round) {
        ourRuns.push_back(run(events, false));
        peerRuns.push_back(run(events, true));
    }
    const Result ours = summary(ourRuns), peer = summary(peerRuns);
    std::printf("agent_fold: %d text deltas, %d tool steps, reply of %lld characters\n", kDeltas, kTools,
                static_cast<long long>(ours.finalLength));
    std::printf("%-26s %10s %16s %16s %8s\n", "", "total ms", "first tenth us", "last tenth us", "ratio");
    const auto row = [](const char* name, const Result& r) {
        std::printf("%-26s %10.2f %16.3f %16.3f %8.2f\n", name, r.totalMs, r.firstTenthUs, r.lastTenthUs,
                    r.lastTenthUs / r.firstTenthUs);
    };
    row("shared growing text", ours);
    row("text rebuilt per delta", peer);
    const double ratio = ours.lastTenthUs / ours.firstTenthUs;
    std::printf("goal: last tenth at most 1.5x the first: %s (%.2fx)\n", ratio <= 1.5 ? "met" : "NOT met",
                ratio);
    return ratio <= 1.5 ? 0 : 1;
}
