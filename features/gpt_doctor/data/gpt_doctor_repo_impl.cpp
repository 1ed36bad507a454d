/*
 * Turns each request into a form, sends it through _source and reads the JSON reply into domain
 * types. The three analysis starters differ in the form they build and then share analyse, which
 * also decides the text of a failure. The history calls each carry their own try block and fall
 * through to an empty value after it. The callers therefore see a failed request as an ordinary
 * return value and need no catch of their own for it.
 */
#include "features/gpt_doctor/data/gpt_doctor_repo_impl.h"

#include "core/errors/exceptions.h"
#include "platform/text/trim.h"

namespace tovik::gpt_doctor {
namespace {

// Leaves result empty and sets a status other than "done", so isSuccess() is false and the caller
// goes on to read error.
DoctorAnalysisResultEntity failed(DoctorAnalysisType type, QString error) {
    DoctorAnalysisResultEntity r;
    r.status = QStringLiteral("error");
    r.type = type;
    r.error = std::move(error);
    return r;
}

}  // namespace

// Server and network exceptions keep their own message; anything else ends in the general text
// below. The form is taken by value because a coroutine's frame keeps its value parameters across
// the suspension, while a reference could outlive what it refers to.
QCoro::Task<DoctorAnalysisResultEntity> GptDoctorRepoImpl::analyse(core::FormFields form, DoctorAnalysisType type) {
    try {
        QCoro::Task<Json> sending = _source->startAnalysis(std::move(form));
        const Json reply = co_await sending;
        // Reading happens inside the try as well, so a reply that makes readAnalysis throw also
        // becomes an error result.
        co_return readAnalysis(reply, type);
    } catch (const core::ServerException& e) {
        co_return failed(type, e.message());
    } catch (const core::NetworkException& e) {
        co_return failed(type, e.message());
    } catch (...) {
    }
    co_return failed(type, QStringLiteral("Analysis failed. Please try again."));
}

QCoro::Task<DoctorAnalysisResultEntity> GptDoctorRepoImpl::startHealthAnalysis(QString prompt) {
    core::FormFields form = analysisForm(text::trim(prompt), assistant_kit::identityOf(_p));
    QCoro::Task<DoctorAnalysisResultEntity> running = analyse(std::move(form), DoctorAnalysisType::aiPrompt);
    co_return co_await running;
}

// The kind is given twice, once to the form and once to analyse, which puts it on a failed result.
// The two must stay the same.
QCoro::Task<DoctorAnalysisResultEntity> GptDoctorRepoImpl::startBloodReportAnalysis(QString file) {
    core::FormFields form = reportForm(file, DoctorAnalysisType::bloodReport, assistant_kit::identityOf(_p));
    QCoro::Task<DoctorAnalysisResultEntity> running = analyse(std::move(form), DoctorAnalysisType::bloodReport);
    co_return co_await running;
}

QCoro::Task<DoctorAnalysisResultEntity> GptDoctorRepoImpl::startXrayReportAnalysis(QString file) {
    core::FormFields form = reportForm(file, DoctorAnalysisType::xrayReport, assistant_kit::identityOf(_p));
    QCoro::Task<DoctorAnalysisResultEntity> running = analyse(std::move(form), DoctorAnalysisType::xrayReport);
    co_return co_await running;
}

QCoro::Task<QList<DoctorHistoryItemEntity>> GptDoctorRepoImpl::fetchHistory() {
    const QString userId = assistant_kit::historyUserIdOf(_p);
    // Without a user id nothing is sent. The caller gets the same empty list as after a failure
    // and can't tell the two apart.
    if (userId.isEmpty()) co_return {};
    try {
        core::FormFields form;
        form.emplace_back(QStringLiteral("user_id"), Json(json::toStdString(userId)));
        QCoro::Task<Json> fetching = _source->postForm(QStringLiteral("app/medical/historydt"), std::move(form));
        const Json reply = co_await fetching;
        co_return readHistory(reply);
    } catch (...) {
    }
    co_return {};
}

QCoro::Task<std::optional<QString>> GptDoctorRepoImpl::fetchHistoryDetail(qint64 id) {
    try {
        core::FormFields form;
        form.emplace_back(QStringLiteral("id"), Json(id));
        QCoro::Task<Json> fetching = _source->postForm(QStringLiteral("app/medical/singledt"), std::move(form));
        const Json reply = co_await fetching;
        co_return readDetail(reply);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> GptDoctorRepoImpl::downloadHistory(qint64 id) {
    try {
        QCoro::Task<std::optional<QByteArray>> downloading = _source->downloadHistory(id);
        std::optional<QByteArray> bytes = co_await downloading;
        co_return bytes;
    } catch (...) {
    }
    co_return std::nullopt;
}

// False stands both for a request that threw and for a reply that readDeleted does not accept.
QCoro::Task<bool> GptDoctorRepoImpl::deleteHistory(qint64 id) {
    try {
        core::FormFields form;
        form.emplace_back(QStringLiteral("id"), Json(id));
        QCoro::Task<Json> deleting = _source->postForm(QStringLiteral("app/medical/delDt"), std::move(form));
        const Json reply = co_await deleting;
        co_return readDeleted(reply);
    } catch (...) {
    }
    co_return false;
}

}  // namespace tovik::gpt_doctor
