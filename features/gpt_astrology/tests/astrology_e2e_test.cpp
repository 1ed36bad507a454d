// The astrology assistant as a person uses it, in the whole application against the stand-in: a
// natal chart for a city, three tarot cards, a saved reading reopened and its PDF saved through a
// faked dialog, at 1200 px and in the narrow layout at 599 px (and the wide one at 600 px).
// Pictures of each stage go to $TOVIK_SHOTS_DIR (else <build>/screenshots/astrology).
#include "core/services/platform_share.h"
#include "core/theme/theme_cubit.h"
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/assistant_kit/tests/confirm_walk.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/saved_files.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QDateTime>
#include <QTest>

#include <algorithm>

namespace tovik::app {
namespace {

using gpt_astrology::GptAstrologyCubit;

// Stands in for the desktop's save dialog: writes the bytes into a folder of the test.
class FolderSaveDialog final : public core::SaveFileDialog {
  public:
    explicit FolderSaveDialog(QString folder) : _folder(std::move(folder)) {}
    QCoro::Task<std::optional<QString>> save(QString, QString name, QString suffix,
                                             QByteArray bytes) override {
        const QString path = _folder + u'/' + name + u'.' + suffix;
        std::optional<QString> out;
        if (core::writeFileAtomically(path, bytes)) out = path;
        co_return out;
    }

  private:
    QString _folder;
};

struct AstrologyE2e : PersonFixture {
    QTemporaryDir files;

    void SetUp() override {
        PersonFixture::SetUp();
        qputenv("TOVIK_WEBSITE_URL", backend.baseUrl().toString().toUtf8());
        qputenv("TOVIK_GEOCODING_URL", backend.baseUrl().toString().toUtf8());
    }
    void fakeSaveDialog() {
        locator().unregister<GptAstrologyCubit>();
        locator().registerFactory<GptAstrologyCubit>([folder = files.path()] {
            GptAstrologyCubit::Seams seams;
            seams.saveDialog = std::make_shared<FolderSaveDialog>(folder);
            return std::make_shared<GptAstrologyCubit>(locator().get<gpt_astrology::GptAstrologyRepo>(),
                                                       std::move(seams));
        });
    }
    void type(const QString& name, const QString& text) {
        auto* f = shown<ui::TovikInputField>(name);
        ASSERT_NE(f, nullptr) << name.toStdString();
        QTest::keyClicks(f->editor(), text);
        test::settle();
    }
    QString fieldText(const QString& name) {
        auto* f = shown<ui::TovikInputField>(name);
        return f ? f->text() : QStringLiteral("<none>");
    }
    QAbstractButton* button(const QString& text) {
        for (auto* b : window->findChildren<ui::TovikAppButton*>())
            if (b->isVisible() && b->QAbstractButton::text() == text) return b;
        return nullptr;
    }
    void pickCards(std::initializer_list<int> positions) {
        auto tiles = window->findChildren<QWidget*>(QStringLiteral("astro-deck-card"));
        ASSERT_EQ(tiles.size(), 78);
        for (int p : positions) {
            tiles = window->findChildren<QWidget*>(QStringLiteral("astro-deck-card"));
            tap(tiles[p]);
        }
    }
};

TEST_F(AstrologyE2e, ANatalChartThreeCardsAndASavedReadingWithItsPdf) {
    const test::Shots shot{.folder = QStringLiteral("astrology"), .wait = std::chrono::milliseconds(150)};
    bootSignedIn(*this, QSize(1200, 900));
    fakeSaveDialog();
    core::AppRouter::router()->push(QStringLiteral("/astrology-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-expanded") != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-right-switch-badge") != nullptr; }));
    EXPECT_EQ(shown<QWidget>("astro-right-switch-badge")->accessibleName(), QStringLiteral("3"));

    // Numerology's name field drops what is not a letter or a blank.
    type(QStringLiteral("astro-name"), QStringLiteral("Anne-Marie 3"));
    EXPECT_EQ(fieldText(QStringLiteral("astro-name")), QStringLiteral("AnneMarie "));
    type(QStringLiteral("astro-year"), QStringLiteral("19900"));
    EXPECT_EQ(fieldText(QStringLiteral("astro-year")), QStringLiteral("1990"));

    // A natal chart for New York: the place's zone goes out, the chart comes back.
    press(QStringLiteral("astro-tab-natal_chart"));
    EXPECT_TRUE(showsText(QStringLiteral("No natal chart yet")));
    type(QStringLiteral("astro-day"), QStringLiteral("4"));
    type(QStringLiteral("astro-month"), QStringLiteral("7"));
    type(QStringLiteral("astro-year"), QStringLiteral("1990"));
    type(QStringLiteral("astro-hour"), QStringLiteral("10"));
    type(QStringLiteral("astro-minute"), QStringLiteral("30"));
    type(QStringLiteral("astro-city"), QStringLiteral("New York"));
    shot(window.get(), "01-natal-form-1200");
    press(QStringLiteral("astro-submit"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-ascendant") != nullptr; }));
    const auto sent = backend.requestsTo(QStringLiteral("/astro/natalchart"));
    ASSERT_EQ(sent.size(), 1);
    QString tzone;
    for (const auto& part : sent[0].parts)
        if (part.name == QLatin1String("tzone")) tzone = QString::fromUtf8(part.data);
    EXPECT_EQ(tzone, QStringLiteral("-4.0"));
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("astro-planet")).size(), 12);
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>("astro-right-switch-badge") &&
               window->findChildren<QWidget*>("astro-right-switch-badge").last()->accessibleName() ==
                   QStringLiteral("4");
    }));
    shot(window.get(), "02-natal-chart-1200");
    tap(shown<QWidget>(QStringLiteral("astro-copy")));
    EXPECT_TRUE(
        QApplication::clipboard()->text().startsWith(QStringLiteral("Western Chart Data\nAscendant: ")));

    // Three tarot cards, then the reading.
    press(QStringLiteral("astro-tab-tarot_predictions"));
    EXPECT_EQ(button(QStringLiteral("Pick 3 Cards"))->isEnabled(), false);
    pickCards({0, 21, 56});
    EXPECT_TRUE(showsText(QStringLiteral("The Magician")));
    EXPECT_TRUE(showsText(QStringLiteral("The Fool")));
    EXPECT_TRUE(showsText(QStringLiteral("Card #57")));
    ASSERT_NE(button(QStringLiteral("Reveal Tarot Insights")), nullptr);
    EXPECT_TRUE(button(QStringLiteral("Reveal Tarot Insights"))->isEnabled());
    shot(window.get(), "03-tarot-spread-1200");
    button(QStringLiteral("Reveal Tarot Insights"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Love & Relationships")); }));
    const auto resultCards =
        window->findChildren<ui::TovikNetworkImage*>(QStringLiteral("astro-result-card"));
    ASSERT_EQ(resultCards.size(), 3);
    // The three faces come from the server's addresses; none stays an empty frame.
    EXPECT_TRUE(test::spinUntil([&] {
        return std::ranges::all_of(
            resultCards, [](auto* c) { return c->phase() == ui::TovikNetworkImage::Phase::loaded; });
    }));
    shot(window.get(), "04-tarot-reading-1200");

    // The saved readings: reopen the seeded expression-number reading, then save its PDF.
    tap(shown<QWidget>(QStringLiteral("astro-right-switch-1")));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-reading") != nullptr; }));
    EXPECT_NE(shown<QWidget>("astro-filter-tarot_predictions"), nullptr);
    shot(window.get(), "05-history-1200");
    QList<ui::TovikCard*> rows;
    for (auto* c : window->findChildren<ui::TovikCard*>(QStringLiteral("astro-reading")))
        if (c->accessibleName() == QLatin1String("Numerology")) rows << c;
    ASSERT_EQ(rows.size(), 1);
    tap(rows.first());
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-numerology-summary") != nullptr; }));
    EXPECT_TRUE(showsText(QStringLiteral("Jordan Lee")));
    EXPECT_TRUE(showsText(QStringLiteral("Expression Number")));
    shot(window.get(), "06-reopened-reading-1200");

    tap(shown<QWidget>(QStringLiteral("astro-right-switch-1")));
    for (auto* b : window->findChildren<QAbstractButton*>(QStringLiteral("astro-reading-download")))
        if (b->isVisible()) {
            b->click();
            break;
        }
    const std::optional<QByteArray> pdf =
        test::waitForSavedBytes(files.path(), QStringLiteral("astrology_report_*.pdf"));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->startsWith("%PDF-1.4"));
    EXPECT_TRUE(pdf->trimmed().endsWith("%%EOF"));
    shot(window.get(), "07-pdf-saved-1200");

    // At 600 px the wide layout stays, at 599 px the narrow one takes over with the same state.
    window->resize(600, 900);
    test::settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-expanded") != nullptr; }));
    shot(window.get(), "08-wide-at-600");
    window->resize(599, 900);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-compact") != nullptr; }));
    ASSERT_NE(shown<QWidget>("astro-compact-switch-badge"), nullptr);
    shot(window.get(), "09-compact-reading-599");
    press(QStringLiteral("astro-tab-compatibility"));
    EXPECT_NE(shown<QWidget>("astro-compatibility-form"), nullptr);  // no result: back to the input
    press(QStringLiteral("astro-tab-natal_chart"));
    tap(shown<QWidget>(QStringLiteral("astro-compact-switch-1")));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-ascendant") != nullptr; }));
    shot(window.get(), "10-compact-natal-599");

    // The narrow layout's history sheet: opening a reading closes it and shows the reading.
    press(QStringLiteral("astro-open-history"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-reading") != nullptr; }));
    shot(window.get(), "11-compact-history-sheet-599");
    QList<ui::TovikCard*> tarotRows;
    for (auto* c : window->findChildren<ui::TovikCard*>(QStringLiteral("astro-reading")))
        if (c->isVisible() && c->accessibleName() == QLatin1String("Tarot Predictions")) tarotRows << c;
    ASSERT_FALSE(tarotRows.isEmpty());
    tap(tarotRows.last());  // the seeded one, saved without its cards
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-reading") == nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Love & Relationships")); }));
    shot(window.get(), "12-compact-reopened-tarot-599");
}

// Narrowing the page swaps its layout and makes the form anew there: what was typed stays, and
// widening it back keeps it too.
TEST_F(AstrologyE2e, TypedNameAndDateSurviveTheLayoutSwap) {
    bootSignedIn(*this, QSize(1200, 900));
    core::AppRouter::router()->push(QStringLiteral("/astrology-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-expanded") != nullptr; }));
    type(QStringLiteral("astro-name"), QStringLiteral("Anne Marie"));
    type(QStringLiteral("astro-day"), QStringLiteral("4"));
    type(QStringLiteral("astro-month"), QStringLiteral("7"));
    type(QStringLiteral("astro-year"), QStringLiteral("1990"));
    const QStringList fields{QStringLiteral("astro-name"), QStringLiteral("astro-day"),
                             QStringLiteral("astro-month"), QStringLiteral("astro-year")};
    QStringList typed;
    for (const QString& f : fields) typed << fieldText(f);
    for (const auto& [width, layout] : {std::pair{560, "astro-compact"}, std::pair{1200, "astro-expanded"}}) {
        window->resize(width, 900);
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QString::fromLatin1(layout)) != nullptr; }))
            << layout;
        QStringList now;
        for (const QString& f : fields) now << fieldText(f);
        EXPECT_EQ(now, typed) << layout;
    }
}

// A window dragged across the page's medium bound while a person types, each side's layout made
// anew: the name keeps the keyboard focus and its caret in each, so the next keys go on after what
// was typed, in each theme.
TEST_F(AstrologyE2e, TypingGoesOnInPlaceAcrossTheWidthBounds) {
    bootSignedIn(*this, QSize(1280, 900));
    const auto field = openToType<ui::TovikInputField>("/astrology-gpt", QStringLiteral("astro-name"));
    ASSERT_NE(field(), nullptr);
    for (const auto theme : {core::AppThemeType::light, core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        ASSERT_NE(field(), nullptr);
        field()->setText(QString());
        field()->editor()->setFocus();
        QString typed;
        for (const auto& [width, word] : {std::pair{800, "Anne "}, std::pair{1280, "Marie "}, std::pair{830, "de "},
                                          std::pair{1000, "la "}}) {
            const QString words = QString::fromLatin1(word);
            QTest::keyClicks(field()->editor(), words);
            typed += words;
            const QPointer<ui::TovikInputField> before = field();
            window->resize(width, 900);
            test::settle();
            ASSERT_TRUE(test::spinUntil([&] { return !before && field(); })) << "no new layout at " << width;
            EXPECT_TRUE(field()->editor()->hasFocus()) << "after the switch to " << width;
        }
        QTest::keyClicks(field()->editor(), QStringLiteral("Rue"));
        test::settle();
        EXPECT_EQ(field()->text().toStdString(), (typed + QStringLiteral("Rue")).toStdString());
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// Hundreds of saved readings, scrolled to the end at the smallest window and a wide one in each
// theme: every reading has its row, the rows do not overlap and the last one stands whole in the
// list's view.
TEST_F(AstrologyE2e, AFullHistoryScrolledToItsEndShowsItsLastRowWhole) {
    const test::Shots shot{.folder = QStringLiteral("astrology")};
    constexpr int kReadings = 300;
    Json data = Json::array();
    for (int i = 0; i < kReadings; ++i)
        data.push_back({{"id", 5000 + i},
                        {"type", "natal_chart"},
                        {"Sub_Type", "western_chart_data"},
                        {"result", "chart unavailable"},
                        {"uploaded_at", QDateTime::currentDateTimeUtc().addSecs(-3600 * i).toString(Qt::ISODate).toStdString()}});
    for (int i = 0; i < 12; ++i)
        backend.enqueue("POST", "/astro/historydt",
                        backend::BackendResponse::json({{"statusCode", 200}, {"status", "success"}, {"data", data}}));
    bootSignedIn(*this, QSize(1280, 900));
    core::AppRouter::router()->push(QStringLiteral("/astrology-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("astro-right-switch-1")) != nullptr; }));
    tap(shown<QWidget>(QStringLiteral("astro-right-switch-1")));
    assistant_kit::atEachSizeAndTheme(window.get(), {QSize(800, 600), QSize(1280, 900)}, [&](const QString& look) {
        QList<QWidget*> rows;
        ASSERT_TRUE(test::spinUntil([&] {
            rows.clear();
            for (auto* c : window->findChildren<ui::TovikCard*>(QStringLiteral("astro-reading")))
                if (c->isVisibleTo(window.get())) rows << c;
            return rows.size() == kReadings;
        })) << rows.size() << " rows";
        QScrollArea* list = nullptr;
        for (QWidget* w = rows.first()->parentWidget(); w && !list; w = w->parentWidget())
            list = qobject_cast<QScrollArea*>(w);
        ASSERT_NE(list, nullptr);
        std::sort(rows.begin(), rows.end(), [&](QWidget* a, QWidget* b) {
            return a->mapTo(list->widget(), QPoint()).y() < b->mapTo(list->widget(), QPoint()).y();
        });
        for (int i = 1; i < rows.size(); ++i)
            ASSERT_GE(rows[i]->mapTo(list->widget(), QPoint()).y(),
                      rows[i - 1]->mapTo(list->widget(), QPoint()).y() + rows[i - 1]->height())
                << "row " << i << " overlaps the one above";
        // Scrolled to its end (again, should a history answer of the look before still lay it out
        // anew): the last row shows whole.
        QRect last;
        EXPECT_TRUE(test::spinUntil([&] {
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            test::settle();
            last = QRect(rows.last()->mapTo(list->viewport(), QPoint()), rows.last()->size());
            return list->viewport()->rect().contains(last);
        })) << "the last row at " << last.y() << "+" << last.height() << " in a view of "
            << list->viewport()->height();
        shot(window.get(), QStringLiteral("history-end-") + look);
    });
}

// A saved reading goes only once the question is confirmed: Cancel keeps it, Delete removes it with
// its message, and the filter of its kind, emptied, says so until every reading is shown again. A
// reading the service refuses to delete stays, with the failure said.
TEST_F(AstrologyE2e, ASavedReadingIsDeletedOnlyOnceConfirmed) {
    bootSignedIn(*this, QSize(1200, 900));
    core::AppRouter::router()->push(QStringLiteral("/astrology-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-right-switch-badge") != nullptr; }));
    tap(shown<QWidget>(QStringLiteral("astro-right-switch-1")));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("astro-reading") != nullptr; }));
    const auto rows = [&] {
        QStringList kinds;
        for (auto* c : window->findChildren<ui::TovikCard*>(QStringLiteral("astro-reading")))
            if (c->isVisible()) kinds << c->accessibleName();
        return kinds;
    };
    const auto dialogButton = [&](const QString& text) {
        return assistant_kit::dialogButton(window.get(), text);
    };
    const auto snackSays = [&](const QString& text) { return assistant_kit::snackSays(window.get(), text); };
    const auto askToDelete = [&] {
        ASSERT_NO_FATAL_FAILURE(assistant_kit::askToDelete(
            window.get(), QStringLiteral("astro-reading-delete"), QStringLiteral("Delete Reading")));
        EXPECT_TRUE(showsText(QStringLiteral("Are you sure you want to delete this saved astrology reading?")));
    };
    tap(shown<QWidget>(QStringLiteral("astro-filter-numerology")));
    ASSERT_TRUE(test::spinUntil([&] { return rows() == QStringList{"Numerology"}; })) << rows().join(", ").toStdString();

    ASSERT_NO_FATAL_FAILURE(askToDelete());
    dialogButton(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return !showsText(QStringLiteral("Delete Reading")); }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(rows(), QStringList{"Numerology"}) << "Cancel deleted the reading";

    ASSERT_NO_FATAL_FAILURE(askToDelete());
    dialogButton(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return snackSays(QStringLiteral("Reading deleted successfully.")); }));
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Nothing in this category")); }));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(shown<QWidget>("astro-filter-numerology"), nullptr) << "the emptied kind keeps its chip";
    for (auto* b : window->findChildren<ui::TovikAppButton*>())
        if (b->isVisible() && b->QAbstractButton::text() == QStringLiteral("Show All Readings")) {
            b->click();
            break;
        }
    ASSERT_TRUE(test::spinUntil([&] { return rows().size() == 2; })) << rows().join(", ").toStdString();
    EXPECT_FALSE(rows().contains(QStringLiteral("Numerology")));

    // The service answers the seeded natal chart's delete without a success: it stays.
    tap(shown<QWidget>(QStringLiteral("astro-filter-natal_chart")));
    ASSERT_TRUE(test::spinUntil([&] { return rows() == QStringList{"Natal Chart"}; })) << rows().join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    dialogButton(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return snackSays(QStringLiteral("Failed to delete reading.")); }));
    EXPECT_EQ(rows(), QStringList{"Natal Chart"});
}

}  // namespace
}  // namespace tovik::app
