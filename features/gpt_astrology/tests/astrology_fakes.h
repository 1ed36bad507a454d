/*
 * Both fakes record what they were asked and answer from public fields that a test overwrites
 * beforehand. The four reading methods share one path: note the call, wait at the gate, raise a
 * pending failure, then return the field as it stands at that moment. A test can therefore look at
 * the busy page and still change the outcome before letting the reading finish. Geocoding,
 * history, download and delete do not wait at the gate.
 */
#pragma once
// A scripted astrology repository and save dialog for the state holder's and the page's tests.
#include "core/services/platform_share.h"
#include "features/assistant_kit/tests/scripted_replies.h"
#include "features/gpt_astrology/data/astrology_wire.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "platform/async/completer.h"

namespace tovik::gpt_astrology::fakes {

class FakeRepo final : public GptAstrologyRepo {
  public:
    QStringList calls;
    QList<BirthData> births;
    // Null lets readings through without suspending. To observe a running reading, set it before
    // the submit and complete it afterwards.
    std::shared_ptr<Completer<Nothing>> gate;  // holds readings until completed
    // Download and delete raise it as well. Whoever raises it swaps it for null first, so one
    // assignment fails one call and the next call succeeds.
    std::exception_ptr failure;                // raised by the next reading
    // Looked up by city alone; the country only appears in the recorded call. A city not listed
    // here geocodes to nullopt.
    QHash<QString, GeocodingEntity> places{
        {QStringLiteral("New York"), {40.7128, -74.006, QStringLiteral("America/New_York")}},
        {QStringLiteral("New Delhi"), {28.6139, 77.209, QStringLiteral("Asia/Kolkata")}}};
    NumerologyResultEntity numerology{
        QStringLiteral("Ann"), QDate(1990, 2, 3), 7, {QStringLiteral("Steady.")}};
    // The last number has three decimals so that rounding can be seen: the page test expects it as
    // 123.46°.
    NatalChartResultEntity natal{{PlanetEntity{QStringLiteral("Sun"), 100.5, 10.5, QStringLiteral("1"),
                                               QStringLiteral("Cancer"), QStringLiteral("Moon"), 4}},
                                 {HouseEntity{1, QStringLiteral("Aries"), 0.0, 30.0}},
                                 123.456};
    CompatibilityResultEntity compatibility{{QStringLiteral("Warm.")}, {}};
    QList<AstrologyHistoryItemEntity> history;
    std::optional<QByteArray> pdf = QByteArray("%PDF-1.4 reading");
    bool deleteAnswer = true;

    QCoro::Task<NumerologyResultEntity> getNumerology(int d, int m, int y, QString name,
                                                      NumerologySubtype s) override {
        // The third of February 1990 for Ann is recorded as "numerology:1990-2-3:Ann:" plus the
        // subtype. Name and subtype are filled in by one arg() call, so a "%5" inside a name is
        // not taken for a placeholder.
        calls << QStringLiteral("numerology:%1-%2-%3:%4:%5").arg(y).arg(m).arg(d).arg(name, apiType(s));
        QCoro::Task<void> waiting = hold();
        co_await waiting;
        co_return numerology;
    }
    QCoro::Task<NatalChartResultEntity> getNatalChart(BirthData b, NatalChartSubtype s) override {
        calls << QStringLiteral("natal:") + apiType(s);
        births << b;
        QCoro::Task<void> waiting = hold();
        co_await waiting;
        co_return natal;
    }
    QCoro::Task<CompatibilityResultEntity> getCompatibility(BirthData a, BirthData b,
                                                            CompatibilitySubtype s) override {
        calls << QStringLiteral("compatibility:") + apiType(s);
        // Both people go into the same list that natal charts append to, first person first.
        births << a << b;
        QCoro::Task<void> waiting = hold();
        co_await waiting;
        co_return compatibility;
    }
    QCoro::Task<TarotResultEntity> getTarot(QStringList cards) override {
        calls << QStringLiteral("tarot:%1").arg(cards.size());
        QCoro::Task<void> waiting = hold();
        co_await waiting;
        co_return TarotResultEntity{QStringLiteral("Love text"), QStringLiteral("Career text"),
                                    QStringLiteral("Finance text"), cards};
    }
    QCoro::Task<std::optional<GeocodingEntity>> getCoordinates(QString city, QString country) override {
        calls << QStringLiteral("geocode:") + city + u',' + country;
        std::optional<GeocodingEntity> place;
        // The contains() check matters because value() returns a default-built entity for a
        // missing key, which would pass for a found place.
        if (places.contains(city)) place = places.value(city);
        co_return place;
    }
    QCoro::Task<QList<AstrologyHistoryItemEntity>> fetchHistory() override {
        return assistant_kit::recordedReply(calls, QStringLiteral("history"), history);
    }
    QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) override {
        calls << QStringLiteral("download:%1").arg(id);
        if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
        std::optional<QByteArray> copy = pdf;
        co_return copy;
    }
    QCoro::Task<bool> deleteHistory(qint64 id) override {
        calls << QStringLiteral("delete:%1").arg(id);
        if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
        co_return deleteAnswer;
    }
    void updateProviders(assistant_kit::AssistantProviders) override {}
    // Saved readings read as the real repository reads them.
    AstrologySavedResult readSavedResult(AstrologyTabType tab, const QString& text) const override {
        return readSavedReading(tab, text);
    }

  private:
    QCoro::Task<void> hold() {
        if (gate) {
            // The local copy keeps the completer alive while this coroutine is suspended, even if
            // the test resets or replaces the gate meanwhile.
            auto g = gate;
            co_await g->future();
        }
        // Checked after the wait, so a failure set while a reading is held still hits that
        // reading.
        if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    }
};

// Answers the path it was told (none: cancelled) and keeps what it was asked to save.
class FakeSaveDialog final : public core::SaveFileDialog {
  public:
    std::optional<QString> answer = QStringLiteral("/tmp/saved.pdf");
    QString suggestedName, suffix;
    QByteArray bytes;
    QCoro::Task<std::optional<QString>> save(QString, QString name, QString sfx, QByteArray b) override {
        // Recorded before the answer is given, so a cancelled save can be inspected too. A second
        // save overwrites the first.
        suggestedName = name;
        suffix = sfx;
        bytes = b;
        std::optional<QString> copy = answer;
        co_return copy;
    }
};

inline AstrologyHistoryItemEntity saved(qint64 id, const QString& type, const QString& subtype,
                                        std::optional<QString> result) {
    AstrologyHistoryItemEntity e;
    e.id = id;
    e.type = type;
    e.subtype = subtype;
    e.result = std::move(result);
    e.uploadedAt = QStringLiteral("2025-03-05T15:07:00Z");
    return e;
}

}  // namespace tovik::gpt_astrology::fakes
