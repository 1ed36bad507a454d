/*
 * Plays the doctor's repository from answers a test sets beforehand, with a log of the requests
 * made. An analysis or a record's detail writes its line to the log first, then waits on the gate
 * if there is one, and only then reads the scripted answer. A test can therefore set a gate, start
 * a request, look at the busy state and complete the gate to let the reply through. Without a gate
 * these replies come at once.
 */
#pragma once
// A scripted doctor repository for the state holder's and the page's tests.
#include "features/assistant_kit/tests/scripted_replies.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "platform/async/completer.h"

namespace tovik::gpt_doctor::fakes {

class FakeRepo final : public GptDoctorRepo {
  public:
    QStringList calls;
    // Shared by the three analyses. answered() overwrites the type, so one set here has no effect.
    DoctorAnalysisResultEntity answer{QStringLiteral("done"), QStringLiteral("<p>All clear</p>"), {}, {}, {}};
    std::shared_ptr<Completer<Nothing>> gate;  // holds analyses and record reports until completed
    QList<DoctorHistoryItemEntity> history;
    std::optional<QString> detail = QStringLiteral("<p>Saved report</p>");
    std::optional<QByteArray> pdf = QByteArray("%PDF-1.4 record");
    bool deleteAnswer = true;

    QCoro::Task<DoctorAnalysisResultEntity> startHealthAnalysis(QString prompt) override {
        calls << QStringLiteral("health:") + prompt;
        QCoro::Task<DoctorAnalysisResultEntity> waiting = answered(DoctorAnalysisType::aiPrompt);
        co_return co_await waiting;
    }
    QCoro::Task<DoctorAnalysisResultEntity> startBloodReportAnalysis(QString file) override {
        // Only the part after the last slash is logged: "/tmp/a/labs.pdf" gives "blood:labs.pdf",
        // whatever folder a test used.
        calls << QStringLiteral("blood:") + file.section(u'/', -1);
        QCoro::Task<DoctorAnalysisResultEntity> waiting = answered(DoctorAnalysisType::bloodReport);
        co_return co_await waiting;
    }
    QCoro::Task<DoctorAnalysisResultEntity> startXrayReportAnalysis(QString file) override {
        calls << QStringLiteral("xray:") + file.section(u'/', -1);
        QCoro::Task<DoctorAnalysisResultEntity> waiting = answered(DoctorAnalysisType::xrayReport);
        co_return co_await waiting;
    }
    QCoro::Task<QList<DoctorHistoryItemEntity>> fetchHistory() override {
        return assistant_kit::recordedReply(calls, QStringLiteral("history"), history);
    }
    QCoro::Task<std::optional<QString>> fetchHistoryDetail(qint64 id) override {
        calls << QStringLiteral("detail:%1").arg(id);
        if (gate) {
            // The local copy keeps the completer alive through the wait, even if the test replaces
            // or resets the gate meanwhile.
            auto g = gate;
            co_await g->future();
        }
        std::optional<QString> copy = detail;
        co_return copy;
    }
    QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) override {
        return assistant_kit::recordedReply(calls, QStringLiteral("download:%1").arg(id), pdf);
    }
    QCoro::Task<bool> deleteHistory(qint64 id) override {
        return assistant_kit::recordedReply(calls, QStringLiteral("delete:%1").arg(id), deleteAnswer);
    }
    void updateProviders(assistant_kit::AssistantProviders) override {}

  private:
    QCoro::Task<DoctorAnalysisResultEntity> answered(DoctorAnalysisType type) {
        if (gate) {
            auto g = gate;
            co_await g->future();
        }
        // Copied after the wait, so an answer changed while the gate was closed still counts, and
        // setting the type leaves the script untouched.
        DoctorAnalysisResultEntity r = answer;
        r.type = type;
        co_return r;
    }
};

// All records made here carry the same upload time, so tests can't tell them apart by date.
inline DoctorHistoryItemEntity record(qint64 id, DoctorAnalysisType type, const QString& prompt = {}) {
    return DoctorHistoryItemEntity{id, type, prompt, QStringLiteral("2024-03-05T10:00:00Z")};
}

}  // namespace tovik::gpt_doctor::fakes
