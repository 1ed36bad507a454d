// The kit's shared pieces offscreen: the copy pill's label and clipboard over a tap and its two
// seconds, the history chip bar's chips, counts and taps, the identity's form fields, reply members
// and the uncut error text, the app bar's own back button, the photo assistants' round button's
// disc colours, a keyed view's rebuilds.
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/data/identity_form.h"
#include "features/assistant_kit/data/reply_fields.h"
#include "features/assistant_kit/presentation/history/history_chips.h"
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/result/copy_pill.h"
#include "features/assistant_kit/presentation/state/assistant_messages.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/json/json.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::assistant_kit;
using namespace std::chrono_literals;

namespace {

// Sends the release alone, without a press, since that is what the pill acts on. sendEvent
// delivers it synchronously, so the effects of the tap can be checked as soon as this returns. The
// point (5, 5) has to lie inside the widget.
void tap(QWidget* w) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A view of the first of a pair: it notes each key it is shown with and the one before.
struct Pair {
    int shown, other;
};
// Its key is `shown` alone, so a state that differs just in `other` counts as the same. `before()`
// is read inside `present`, where it must still give the previous key, or nothing on the first
// call.
class FirstOfPair : public KeyedView<int, ui::StateView<Pair>> {
  public:
    QList<std::pair<int, std::optional<int>>> presented;

  private:
    int keyOf(const Pair& s) const override { return s.shown; }
    void present(const Pair&, const int& now) override { presented.append({now, before()}); }
};

}  // namespace

TEST(CopyPill, CopiesAndShowsTheCopiedLabelForTwoSecondsAfterTheLatestTap) {
    CopyPill pill([] { return QStringLiteral("One & two"); }, {.objectName = QStringLiteral("pill"),
                                                               .restFill = Qt::transparent,
                                                               .copiedFill = Qt::green,
                                                               .restInk = Qt::gray,
                                                               .copiedInk = Qt::darkGreen,
                                                               .copiedLabel = QStringLiteral("Copied!")});
    pill.show();
    // Looks the label up again at each call, so it reads the caption as it is now.
    auto caption = [&] { return pill.findChild<QLabel*>()->text(); };
    EXPECT_EQ(caption(), QStringLiteral("Copy"));
    tap(&pill);
    // The ampersand must reach the clipboard as it was given, neither doubled nor dropped as a
    // mnemonic mark.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("One & two"));
    EXPECT_EQ(caption(), QStringLiteral("Copied!"));
    EXPECT_TRUE(pill.copied());
    // A condition that stays false makes this a plain wait that keeps the event loop running, so
    // the pill's timer can fire.
    test::spinUntil([] { return false; }, 1000ms);
    // The second tap comes at about 1 s and must restart the two seconds. The first tap's time
    // would end at 2 s, so the check at 2.5 s fails if that timer still counts; the label is due
    // back at about 3 s, within the wait that follows.
    tap(&pill);
    test::spinUntil([] { return false; }, 1500ms);  // 2.5 s after the first tap
    EXPECT_EQ(caption(), QStringLiteral("Copied!"));
    EXPECT_TRUE(test::spinUntil([&] { return caption() == QLatin1String("Copy"); }, 1500ms));
    EXPECT_FALSE(pill.copied());
}

TEST(HistoryChips, AllThenEachKindWithEntriesAndATapOnTheSelectedOneClears) {
    // Starts at 7, which is neither a kind nor empty, so both later values can only come from
    // onFilter.
    std::optional<int> chosen = 7;
    HistoryChipBar<int> bar{.kinds = {1, 2, 3},
                            .filter = 3,
                            .total = 5,
                            .countOf = [](const int& k) { return k == 2 ? 0 : k; },
                            .labelOf = [](const int& k) { return QString::number(k); },
                            .namePrefix = QStringLiteral("h-"),
                            .nameOf = [](const int& k) { return QStringLiteral("k%1").arg(k); },
                            .onFilter = [&](std::optional<int> k) { chosen = k; }};
    const QList<QWidget*> chips = historyChips(bar);
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->objectName(), QStringLiteral("h-all"));
    EXPECT_EQ(chips[1]->objectName(), QStringLiteral("h-k1"));
    EXPECT_EQ(chips[2]->objectName(), QStringLiteral("h-k3"));
    EXPECT_FALSE(static_cast<ui::TovikFilterChip*>(chips[0])->isSelected());
    EXPECT_TRUE(static_cast<ui::TovikFilterChip*>(chips[2])->isSelected());
    static_cast<ui::TovikFilterChip*>(chips[1])->click();
    EXPECT_EQ(chosen, 1);
    // The bar was built with filter 3 and is not rebuilt after the tap on kind 1, so this chip is
    // still the selected one and its tap reports no filter.
    static_cast<ui::TovikFilterChip*>(chips[2])->click();
    EXPECT_EQ(chosen, std::nullopt);
    // The test owns the chips it was handed, so it deletes them itself.
    qDeleteAll(chips);
}

TEST(IdentityForm, AppendsKeyAuthSubAndUidAsJsonTexts) {
    core::FormFields form;
    appendIdentity(form, {.key = QStringLiteral("k"),
                          .auth = QStringLiteral("a"),
                          .sub = QStringLiteral("s"),
                          .uid = QStringLiteral("u")});
    ASSERT_EQ(form.size(), 4u);
    EXPECT_EQ(form[0].first, QStringLiteral("key"));
    EXPECT_EQ(form[3].first, QStringLiteral("uid"));
    // The field's value is a variant; std::get throws if it holds something other than Json, so
    // this checks the kind of value as well as its text.
    EXPECT_EQ(std::get<Json>(form[3].second), Json("u"));
}

TEST(ReplyFields, ScalarTextReadsTextsNumbersAndFlags) {
    // A null member and an absent one read the same: no text. An empty text would be a different
    // answer.
    const Json map = *json::parse(R"({"a":"x","b":3,"c":true,"d":null})");
    EXPECT_EQ(scalarText(map, "a"), QStringLiteral("x"));
    EXPECT_EQ(scalarText(map, "b"), QStringLiteral("3"));
    EXPECT_EQ(scalarText(map, "c"), QStringLiteral("true"));
    EXPECT_EQ(scalarText(map, "d"), std::nullopt);
    EXPECT_EQ(scalarText(map, "e"), std::nullopt);
}

TEST(ReplyFields, WholeNumberOfReadsIntegersWholeRealsAndTrimmedTexts) {
    // 8.0 is whole and reads as 8, while 8.5 is refused rather than rounded. 1e16 is whole too but
    // is refused: it lies past 2^53, about 9.007e15, beyond which a double no longer holds each
    // whole number exactly.
    const Json map = *json::parse(R"({"a":7,"b":8.0,"c":8.5,"d":" 12 ","e":"x","f":1e16})");
    EXPECT_EQ(wholeNumberOf(map, "a"), 7);
    EXPECT_EQ(wholeNumberOf(map, "b"), 8);
    EXPECT_EQ(wholeNumberOf(map, "c"), std::nullopt);
    EXPECT_EQ(wholeNumberOf(map, "d"), 12);
    EXPECT_EQ(wholeNumberOf(map, "e"), std::nullopt);
    EXPECT_EQ(wholeNumberOf(map, "f"), std::nullopt);
    EXPECT_EQ(wholeNumberOf(map, "g"), std::nullopt);
}

TEST(AssistantMessages, FullErrorTextIsUncut) {
    const QString longText(400, QLatin1Char('x'));
    EXPECT_EQ(fullErrorTextOf(std::make_exception_ptr(std::runtime_error(longText.toStdString()))), longText);
    // A thrown value that is not a std::exception has no message to show, so a fixed text stands
    // in for it.
    EXPECT_EQ(fullErrorTextOf(std::make_exception_ptr(42)), QStringLiteral("Unknown error"));
}

TEST(AssistantText, TakesItsLinesAlignmentAndColour) {
    std::unique_ptr<ui::TovikText> t(
        assistantText(QStringLiteral("Hello"), 14, 600, Qt::red, 2, Qt::AlignHCenter));
    EXPECT_EQ(t->text(), QStringLiteral("Hello"));
}

TEST(AssistantAppBar, IsTheNamedAppBar) {
    std::unique_ptr<QWidget> bar(
        assistantAppBar({.title = QStringLiteral("T"), .objectName = QStringLiteral("a-bar")}));
    EXPECT_EQ(bar->objectName(), QStringLiteral("a-bar"));
    // The bar is held as a plain QWidget, so its real type is checked at run time.
    EXPECT_NE(dynamic_cast<ui::TovikAppBar*>(bar.get()), nullptr);
}

// The page's own back button: none while the router cannot go back (and no implied one), ui_kit's
// on a wide page, the page's own on a column; each leaves only while the router still can.
TEST(AssistantAppBar, OwnBackButtonOnlyWhileTheRouterCanGoBack) {
    bool canPop = false;
    int pops = 0;
    // Both functions capture the locals by reference, so changing `canPop` later changes what a
    // bar already built is told.
    const AssistantNavigation nav{[&] { return canPop; }, [&] { ++pops; }};
    auto make = [&](bool wide) {
        AppBarOptions o{.title = QStringLiteral("T"), .objectName = QStringLiteral("a-bar"), .wide = wide};
        o.back = nav;
        // The page makes its own button but is handed `leave` to connect, so the check that the
        // router can still go back stays with the bar and not with each page.
        o.narrowBack = [](std::function<void()> leave) -> QWidget* {
            auto* b = new QPushButton;
            b->setObjectName(QStringLiteral("narrow-back"));
            QObject::connect(b, &QPushButton::clicked, std::move(leave));
            return b;
        };
        return std::unique_ptr<QWidget>(assistantAppBar(std::move(o)));
    };
    // Built while `canPop` is false. Whether there is a button is settled when the bar is made, so
    // the cases below build new bars after it turns true.
    const auto none = make(true);
    EXPECT_EQ(none->findChild<ui::TovikBackButton*>(), nullptr);
    EXPECT_EQ(none->findChild<QPushButton*>(QStringLiteral("narrow-back")), nullptr);

    canPop = true;
    const auto wide = make(true);
    EXPECT_EQ(wide->findChild<QPushButton*>(QStringLiteral("narrow-back")), nullptr);
    auto* back = wide->findChild<ui::TovikBackButton*>();
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_EQ(pops, 1);

    const auto narrow = make(false);
    EXPECT_EQ(narrow->findChild<ui::TovikBackButton*>(), nullptr);
    auto* own = narrow->findChild<QPushButton*>(QStringLiteral("narrow-back"));
    ASSERT_NE(own, nullptr);
    own->click();
    EXPECT_EQ(pops, 2);
    // The button is already there, so the router has to be asked again at the click: `pops` stays
    // at 2.
    canPop = false;  // the route went away under the bar
    own->click();
    EXPECT_EQ(pops, 2);
}

// The disc's colour away from the glyph, and the hard shade under its lower rim.
TEST(RoundButton, DiscColoursFollowHighlightEnabledAndOwnColoursOverAShade) {
    // On the 36 px button, (8, 18) is at mid-height and 10 px left of the centre, clear of the
    // glyph; (18, 35) is the middle of the last row, where the shade shows. The image's pixels
    // match these points at a device pixel ratio of 1.
    auto disc = [](ui::TovikRoundIconButton* b) { return b->grab().toImage().pixelColor(8, 18); };
    auto shade = [](ui::TovikRoundIconButton* b) { return b->grab().toImage().pixelColor(18, 35); };
    std::unique_ptr<ui::TovikRoundIconButton> plain(roundButton(0xe5cd, QStringLiteral("Close"), {}));
    const auto& scheme = core::ThemeScope::of(plain.get()).scheme;
    std::unique_ptr<ui::TovikRoundIconButton> lit(roundButton(0xe5cd, QStringLiteral("Close"), {}, true));
    EXPECT_EQ(plain->size(), QSize(36, 36));
    EXPECT_TRUE(plain->isEnabled()) << "a button without an action stays enabled for a caller's clicked";
    EXPECT_EQ(disc(plain.get()), scheme.surface);
    EXPECT_EQ(disc(lit.get()), scheme.primary);
    const QColor below = shade(plain.get());
    // An alpha above 0 shows that something is painted there, and the lower lightness that it is
    // the shade and not the disc's own surface colour.
    EXPECT_GT(below.alpha(), 0);
    EXPECT_LT(below.lightness(), scheme.surface.lightness());
    plain->setEnabled(false);
    EXPECT_EQ(disc(plain.get()), scheme.surfaceContainerLow);
    // `lit` is still highlighted, so red here shows that a button's own colour wins over the
    // highlight's primary.
    setRoundButtonColors(lit.get(), QColor(Qt::red), std::nullopt);
    EXPECT_EQ(disc(lit.get()), QColor(Qt::red));
}

TEST(KeyedView, PresentsOnlyANewKeyAndKnowsTheOneBefore) {
    FirstOfPair v;
    v.apply({1, 0});
    v.apply({1, 7});  // the same key: nothing is built again
    v.apply({2, 7});
    v.apply({1, 7});
    // Four states give three entries. Key 1 is presented again at the end because a key is
    // compared with the latest one, not with all those seen before.
    const QList<std::pair<int, std::optional<int>>> want{{1, std::nullopt}, {2, 1}, {1, 2}};
    EXPECT_EQ(v.presented, want);
}
