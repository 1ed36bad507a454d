#include "features/gpt_astrology/data/gpt_astrology_repo_impl.h"

#include "core/errors/exceptions.h"

namespace tovik::gpt_astrology {
namespace {

void throwIfApiError(const std::optional<QString>& error) {
    if (error && !error->isEmpty()) throw core::ServerException(*error);
}

}  // namespace

AstrologySavedResult GptAstrologyRepoImpl::readSavedResult(AstrologyTabType tab,
                                                           const QString& resultText) const {
    return readSavedReading(tab, resultText);
}

assistant_kit::AssistantIdentity GptAstrologyRepoImpl::identity() const {
    assistant_kit::AssistantProviders p = _p;
    p.key = [] { return QString::fromLatin1(kAstrologyKeyWord); };
    p.authEncryptor = _p.subEncryptor;
    return assistant_kit::identityOf(p, assistant_kit::AuthFlag::account);
}

QCoro::Task<std::optional<Json>> GptAstrologyRepoImpl::reading(QString path, core::FormFields form) {
    auto source = _source;
    QCoro::Task<Json> posting = source->post(std::move(path), std::move(form));
    const Json reply = co_await posting;
    ReadingReply r = readReadingReply(reply);
    throwIfApiError(r.error);
    co_return std::move(r.result);
}

QCoro::Task<NumerologyResultEntity> GptAstrologyRepoImpl::getNumerology(int day, int month, int year, QString name,
                                                                        NumerologySubtype subtype) {
    core::FormFields form = numerologyForm(identity(), subtype, day, month, year, name);
    QCoro::Task<std::optional<Json>> sending = reading(QStringLiteral("astro/numerology"), std::move(form));
    const std::optional<Json> result = co_await sending;
    co_return result ? readNumerologyResult(*result) : NumerologyResultEntity{};
}

QCoro::Task<NatalChartResultEntity> GptAstrologyRepoImpl::getNatalChart(BirthData birth, NatalChartSubtype subtype) {
    core::FormFields form = natalChartForm(identity(), subtype, birth);
    QCoro::Task<std::optional<Json>> sending = reading(QStringLiteral("astro/natalchart"), std::move(form));
    const std::optional<Json> result = co_await sending;
    co_return result ? readNatalChartResult(*result) : NatalChartResultEntity{};
}

QCoro::Task<CompatibilityResultEntity> GptAstrologyRepoImpl::getCompatibility(BirthData first, BirthData partner,
                                                                              CompatibilitySubtype subtype) {
    core::FormFields form = compatibilityForm(identity(), subtype, first, partner);
    QCoro::Task<std::optional<Json>> sending = reading(QStringLiteral("astro/compatibility"), std::move(form));
    const std::optional<Json> result = co_await sending;
    co_return result ? readCompatibilityResult(*result) : CompatibilityResultEntity{};
}

QCoro::Task<TarotResultEntity> GptAstrologyRepoImpl::getTarot(QStringList cards) {
    if (cards.size() < 3) throw AstrologyFormatError(QStringLiteral("Please select exactly 3 tarot cards."));
    core::FormFields form = tarotForm(identity(), extractCardId(cards[0]), extractCardId(cards[1]),
                                      extractCardId(cards[2]));
    QCoro::Task<std::optional<Json>> sending = reading(QStringLiteral("astro/tarot"), std::move(form));
    const std::optional<Json> result = co_await sending;
    TarotResultEntity e = result ? readTarotResult(*result) : TarotResultEntity{};
    e.selectedCards = cards;
    co_return e;
}

QCoro::Task<std::optional<GeocodingEntity>> GptAstrologyRepoImpl::getCoordinates(QString city, QString country) {
    auto source = _source;
    QCoro::Task<Json> searching = source->geocode(geocodingQuery(city.trimmed(), country.trimmed()));
    const Json reply = co_await searching;
    co_return readGeocoding(reply);
}

QCoro::Task<QList<AstrologyHistoryItemEntity>> GptAstrologyRepoImpl::fetchHistory() {
    const QString userId = assistant_kit::historyUserIdOf(_p);
    if (userId.isEmpty()) co_return {};
    core::FormFields form;
    form.emplace_back(QStringLiteral("user_id"), Json(json::toStdString(userId)));
    auto source = _source;
    QCoro::Task<Json> fetching = source->post(QStringLiteral("astro/historydt"), std::move(form));
    const Json reply = co_await fetching;
    co_return readHistory(reply);
}

QCoro::Task<std::optional<QByteArray>> GptAstrologyRepoImpl::downloadHistory(qint64 id) {
    auto source = _source;
    QCoro::Task<std::optional<QByteArray>> downloading = source->downloadHistory(id);
    co_return co_await downloading;
}

QCoro::Task<bool> GptAstrologyRepoImpl::deleteHistory(qint64 id) {
    core::FormFields form;
    form.emplace_back(QStringLiteral("id"), Json(json::toStdString(QString::number(id))));
    auto source = _source;
    QCoro::Task<Json> deleting = source->post(QStringLiteral("astro/delDt"), std::move(form));
    const Json reply = co_await deleting;
    co_return readDeleted(reply);
}

}  // namespace tovik::gpt_astrology
