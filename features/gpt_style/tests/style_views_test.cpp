// The outfit-styling screen offscreen over a scripted repository: the stepper header, the layouts'
// widths, a wizard walked through its widgets to a look with products, the body step's seeds and
// inline messages, shop links, the look that cannot be shown, the back control, and the motion of
// the steps and the choice cards.
#include "core/theme/app_themes.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/presentation/pages/gpt_style_page.h"
#include "features/gpt_style/presentation/result/gpt_style_generating_shimmer.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/back_handler.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QBuffer>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace style_views_test {

using namespace tovik;
using namespace tovik::gpt_style;

namespace {

// The price is given twice, as a number and as text, because cardPrice takes the number while
// totalCents reads the text. Keep the two in step, or the cards and the total will disagree.
StyleProductEntity product(const QString& title, double price, const QString& priceText,
                           std::optional<QString> link, std::optional<QString> merchant = std::nullopt,
                           std::optional<QString> category = std::nullopt) {
    StyleProductEntity p;
    p.title = title;
    p.price = price;
    p.priceText = priceText;
    p.redirectUrl = std::move(link);
    p.merchant = std::move(merchant);
    p.category = std::move(category);
    return p;
}

// A look that decodes: a small picture as a data URI.
QString pngDataUri() {
    // The picture is encoded in memory, so no file or network is needed. The byte array is
    // declared before the buffer that writes into it and so outlives it.
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(QColor(0x88, 0x99, 0xaa));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Answers from fixed values without suspending, so the timing seen in the tests comes from the
// page and the cubit. Tests set the reply beforehand and read the recorded requests afterwards.
class ViewRepo final : public GptStyleRepo {
  public:
    // Copied out anew at each call, so a test can change it between submissions.
    StyleRedesignResultEntity reply;
    // Keeps the requests as the cubit sent them, which lets a test check both how many went out
    // and what was in them.
    QList<StyleRedesignRequest> sent;
    QCoro::Task<StyleRedesignResultEntity> redesignStyle(StyleRedesignRequest r) override {
        sent.append(r);
        co_return reply;
    }
    // Two entries with different addresses, so a test can choose the second and prove that the
    // choice was not simply the first.
    QCoro::Task<QList<StyleHistoryItemEntity>> fetchHistory() override {
        co_return QList<StyleHistoryItemEntity>{{"1", "u", "https://cdn.test/h1.png", {}, {}, {}},
                                                {"2", "u", "https://cdn.test/h2.png", {}, {}, {}}};
    }
    // Gives the same path whatever the address. The file need not exist, because the tests just
    // look for this path in the request.
    QCoro::Task<std::optional<QString>> downloadRemoteImageToTempFile(QString) override {
        co_return QStringLiteral("/tmp/copy.jpg");
    }
    // No bytes come back from here, so a look that must really be drawn has to be supplied as a
    // data URI.
    QCoro::Task<std::optional<QByteArray>> downloadRemoteImageBytes(QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> downloadImage(QByteArray, QString) override {
        co_return std::nullopt;
    }
    void updateProviders(std::function<bool()>, std::function<QString()>) override {}
};

// Shown and part of the current view, not of a step still fading out.
bool current(QWidget* root, QWidget* w) {
    // While two steps cross-fade, both are visible and can hold widgets with the same object name,
    // such as "style-continue". Leaving out the outgoing view stops a lookup from returning the
    // old step's button. For a root that is not a styling layout, visibility alone decides.
    const auto* layout = qobject_cast<GptStyleLayout*>(root);
    const QWidget* leaving = layout ? layout->leavingView() : nullptr;
    return w->isVisibleTo(root) && !(leaving && leaving->isAncestorOf(w));
}

template <class T>
T* shown(QWidget* root, const QString& name = {}) {
    // Returns the first match that belongs to the current view, or null, so callers must check the
    // result or be sure that the step is showing.
    for (T* w : root->findChildren<T*>(name))
        if (current(root, w)) return w;
    return nullptr;
}

QPushButton* choiceNamed(QWidget* root, const QString& valueOrText) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (current(root, b) && (b->property("value").toString() == valueOrText || b->text() == valueOrText))
            return b;
    return nullptr;
}

// Holds a page with its cubit over the scripted repository. What would leave the page, opening an
// address or popping the route, is recorded in the members instead of happening.
struct StyleViews : ::testing::Test {
    std::shared_ptr<ViewRepo> repo = std::make_shared<ViewRepo>();
    std::shared_ptr<GptStyleCubit> cubit;
    QList<QUrl> opened;
    bool popped = false;
    // The page asks for this through a function at the time of need, so a test can change it after
    // the page has been built.
    bool canPop = false;
    // Declared last so that it is destroyed first: its functions capture this fixture and use the
    // members above.
    std::unique_ptr<GptStylePage> page;
    // The page is built and shown before the initial load, so it has to follow the loaded state as
    // it arrives. At 900 pixels it starts in the wide layout.
    void SetUp() override {
        cubit = std::make_shared<GptStyleCubit>(repo);
        GptStyleSeams seams;
        seams.openUrl = [this](const QUrl& u) {
            opened.append(u);
            return true;
        };
        seams.canPop = [this] { return canPop; };
        seams.pop = [this] { popped = true; };
        page = std::make_unique<GptStylePage>(cubit, seams);
        page->resize(900, 800);
        page->show();
        test::runSync(cubit->loadInitial());
        test::settle();
    }
    // Asked for again at each use, so a test that resizes the page does not hold on to an earlier
    // layout.
    GptStyleLayout* layout() { return page->currentLayout(); }
    // A failed assertion leaves just this helper and not the calling test, which then goes on with
    // the step unchanged. The name is printed to show which click was missed.
    void click(const QString& what) {
        QPushButton* b = choiceNamed(layout(), what);
        ASSERT_NE(b, nullptr) << what.toStdString();
        b->click();
        test::settle();
    }
    // Gives null when the current step has no such button. The tests use the result directly, so
    // they must be on the right step.
    ui::TovikAppButton* button(const QString& name) { return shown<ui::TovikAppButton>(layout(), name); }
};

}  // namespace

TEST(StyleHeader, BadgesCountersAndSegments) {
    GptStyleStepperHeader h;
    // Submitting overrides the step: step 1 while submitting reads "Step 4 / 4" with four segments
    // filled. The last row goes past the end and shows the same as step 4. In the second row the
    // title is the one for a child.
    const struct {
        int step;
        bool submitting, kids;
        const char *badge, *counter, *title;
        int filled;
        char32_t glyph;  // the badge's Material icon
    } cases[] = {
        {0, false, false, "STYLE PERSONA", "Step 1 / 4", "Who are we styling today?", 1, 0xe92c},
        {1, false, true, "IDENTITY & PHOTO", "Step 2 / 4", "Your name, your kid's name & photo", 2, 0xe7ff},
        {2, false, false, "PREFERENCES", "Step 3 / 4", "Preferences & style goals", 3, 0xe429},
        {3, false, false, "FIT & SIZING", "Step 4 / 4", "Body measurements & shape", 4, 0xe41c},
        {1, true, false, "SIZING SPECS & AI SYNTHESIS", "Step 4 / 4", "Synthesizing your bespoke fit", 4,
         0xe65f},
        {4, false, false, "RECOMMENDED LOOKS", "Completed", "Your curated look is ready", 4, 0xe92d},
        {9, false, true, "RECOMMENDED LOOKS", "Completed", "Your curated look is ready", 4, 0xe92d},
    };
    auto* badge = h.findChild<QWidget*>(QStringLiteral("style-badge-pill"));
    ASSERT_NE(badge, nullptr);
    // Looked up once before the loop, so the header must change this glyph's icon in place. If it
    // built a new one for each step, the pointer would no longer be the visible glyph.
    auto* glyph = badge->findChild<ui::TovikGlyph*>();
    ASSERT_NE(glyph, nullptr);
    for (const auto& c : cases) {
        // One header serves all the rows in turn, so nothing may linger from the row before. The
        // row after the submitting one checks that its texts and glyph are replaced.
        h.setStep(c.step, c.submitting, c.kids);
        EXPECT_EQ(h.badgeText(), QString(c.badge)) << c.step;
        EXPECT_EQ(h.counterText(), QString(c.counter)) << c.step;
        EXPECT_EQ(h.titleText(), QString(c.title)) << c.step;
        EXPECT_EQ(h.filledSegments(), c.filled) << c.step;
        EXPECT_EQ(glyph->icon().glyph, c.glyph) << c.badge;
    }
}

TEST(StyleHelpers, FrameHeightsPricesTotalsAndShopLinks) {
    // The first value fits 58 % of the height: 0.58 × 800 = 464. The same share would be 348 for a
    // height of 600 and 696 for 1200, so the other two expected values act as a floor of 400 and a
    // ceiling of 560.
    EXPECT_EQ(generatingFrameHeight({1000, 800}), 464);
    EXPECT_EQ(generatingFrameHeight({500, 600}), 400);
    EXPECT_EQ(generatingFrameHeight({1200, 1200}), 560);
    // Cents appear just when there are some: 49.5 gets two decimals, while a whole 49 gets none.
    EXPECT_EQ(cardPrice(49.5), QString("$49.50"));
    EXPECT_EQ(cardPrice(49.0), QString("$49"));
    EXPECT_EQ(cardPrice(0), QString("$0"));
    // 1000 + 1999 = 2999 cents. When the sum is zero, as in the next check, the amount and its
    // separator are left out.
    EXPECT_EQ(totalLine({product("a", 10, "10", {}), product("b", 19.99, "19.99", {})}),
              QString("$29.99 Total • Free styling ongoing"));
    EXPECT_EQ(totalLine({product("a", 0, "0", {})}), QString("Free styling ongoing"));
    const struct {
        std::optional<QString> link;
        bool opens;
    } links[] = {{std::nullopt, false},
                 {"  ", false},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"myapp://open", false},
                 {"smb://host/share", false},
                 {"https://", false},
                 {"https://shop.test/p/1", true},
                 {"HTTP://shop.test/p", true}};
    for (const auto& l : links)
        EXPECT_EQ(shopLinkOf(product("x", 1, "1", l.link)).has_value(), l.opens)
            << l.link.value_or("<none>").toStdString();
}

TEST_F(StyleViews, LayoutsFollowTheWidthAndTheColumnWidensAtTheResult) {
    // 599 and 600 are the two sides of the breakpoint: the last compact width and the first wide
    // one.
    page->resize(599, 800);
    test::settle();
    ASSERT_TRUE(layout()->isCompact());
    page->resize(600, 800);
    test::settle();
    ASSERT_FALSE(layout()->isCompact());
    // The width of the column during the steps. The walk to the result in the next test expects
    // 1100 there.
    EXPECT_EQ(layout()->column()->maximumWidth(), 760);
    repo->reply = {true, QStringLiteral("https://cdn.test/look.png"), std::nullopt, {}};
    // The cubit is driven directly, without clicks, so the page has to follow changes of state
    // that its own widgets did not cause.
    cubit->selectGender("kids");
    cubit->nextStep();
    test::settle();
    EXPECT_EQ(layout()->header()->titleText(), QString("Your name, your kid's name & photo"));
    EXPECT_NE(shown<QLineEdit>(layout(), "style-kid-name"), nullptr);
}

TEST_F(StyleViews, AWizardWalkedThroughItsWidgetsToALookWithProducts) {
    // Nothing is chosen yet, so the wizard may not go on. The same gate is tried again below with
    // each step partly filled in.
    EXPECT_FALSE(button("style-continue")->isEnabled());
    click("men");
    EXPECT_EQ(cubit->state().gender, QString("men"));
    button("style-continue")->click();
    test::settle();
    ASSERT_EQ(cubit->state().currentStep, 1);
    QLineEdit* name = shown<QLineEdit>(layout(), "style-name");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "   ");
    EXPECT_FALSE(button("style-continue")->isEnabled());  // a trimmed name of spaces is none
    name->clear();
    QTest::keyClicks(name, "Ana");
    EXPECT_EQ(name, shown<QLineEdit>(layout(), "style-name"));  // the step was not rebuilt while typing
    // A name alone is not enough on this step; the photo is still missing.
    EXPECT_FALSE(button("style-continue")->isEnabled());
    QPushButton* thumb = nullptr;
    // Searches by address instead of position and takes the second history entry, so a page that
    // simply used the first one would fail below.
    for (QPushButton* t : layout()->findChildren<QPushButton*>("style-thumb"))
        if (t->property("url").toString() == "https://cdn.test/h2.png") thumb = t;
    ASSERT_NE(thumb, nullptr);
    thumb->click();
    test::settle();
    EXPECT_EQ(cubit->state().selectedHistoryImageUrl, QString("https://cdn.test/h2.png"));
    // The chosen photo takes the place of the upload area; the two must not show together.
    EXPECT_TRUE(shown<QWidget>(layout(), "style-selected-photo"));
    EXPECT_FALSE(shown<QWidget>(layout(), "style-upload"));
    button("style-continue")->click();
    test::settle();
    ASSERT_EQ(cubit->state().currentStep, 2);
    click("A Good Fit");
    // A preference without a type of clothing leaves the step incomplete, so both are needed to go
    // on.
    EXPECT_FALSE(button("style-continue")->isEnabled());
    click("Casual");
    EXPECT_TRUE(choiceNamed(layout(), "Casual")->isChecked());
    button("style-continue")->click();
    test::settle();
    ASSERT_EQ(cubit->state().currentStep, 3);

    // A fresh adult profile: 5 ft 10 in, 150 lbs, Slim, in the fields and in the state.
    EXPECT_EQ(shown<QLineEdit>(layout(), "style-feet")->text(), QString("5"));
    EXPECT_EQ(shown<QLineEdit>(layout(), "style-inches")->text(), QString("10"));
    EXPECT_EQ(shown<QLineEdit>(layout(), "style-weight")->text(), QString("150"));
    EXPECT_EQ(cubit->state().heightFeet + "/" + cubit->state().heightInches + "/" + cubit->state().weightLbs +
                  "/" + cubit->state().bodyShape,
              QString("5/10/150/Slim"));
    EXPECT_TRUE(choiceNamed(layout(), "Slim")->isChecked());
    // Found without the visibility filter because it exists while hidden. The pointer is kept
    // through the loop below, so typing must not rebuild the step.
    QLabel* message = layout()->findChild<QLabel*>("style-body-message");
    // The rows run in order on the same fields, and each leaves its text behind for the next. That
    // is why a value out of range is followed by a good one for the same field, as inches 12 by 9,
    // before another field is tried. Otherwise the old message could still be showing.
    const struct {
        const char *field, *text, *shows;
    } typed[] = {
        {"style-feet", "8", "Feet value should be between 3 to 7"},
        {"style-feet", "", ""},  // cleared: nothing inline
        {"style-feet", "5", ""},
        {"style-inches", "1", ""},
        {"style-inches", "12", "Inches value should be between 0 to 11"},
        {"style-inches", "9", ""},
        {"style-weight", "25", ""},  // too light, not shown while typing
        {"style-weight", "501", "Lbs value should be between 30 to 500"},
        {"style-weight", "150", ""},
    };
    for (const auto& t : typed) {
        QLineEdit* f = shown<QLineEdit>(layout(), t.field);
        // The old text is deleted first and the new one typed key by key, so the checks run on the
        // intermediate texts as well. For the empty row no key follows, and the deletion alone is
        // tested.
        f->selectAll();
        f->del();
        QTest::keyClicks(f, t.text);
        test::settle();
        // A hidden label counts as no message, whatever text it may still hold.
        EXPECT_EQ(message->isVisibleTo(layout()) ? message->text() : QString(), QString(t.shows))
            << t.field << "=" << t.text;
    }
    // 500 is the top of the range, so the plus button must leave it there instead of going to 501.
    shown<QLineEdit>(layout(), "style-weight")->setText("500");
    shown<QAbstractButton>(layout(), "style-weight-plus")->click();
    EXPECT_EQ(cubit->state().weightLbs, QString("500"));
    // With the field empty, minus lands on 149, one below the starting weight of 150, and not
    // below zero or at the lower limit.
    shown<QLineEdit>(layout(), "style-weight")->clear();
    shown<QAbstractButton>(layout(), "style-weight-minus")->click();
    EXPECT_EQ(cubit->state().weightLbs, QString("149"));

    // Sizes: the shown text and the stored value differ for the blazer's "not sure".
    EXPECT_FALSE(button("style-generate")->isEnabled());
    // The chip is found by its visible text, while the state must receive the shorter stored
    // value.
    click("I'm not sure");
    EXPECT_EQ(cubit->state().sizeBlazer, QString("not sure"));
    click("I'm not sure");  // tapping the chosen chip keeps it
    EXPECT_EQ(cubit->state().sizeBlazer, QString("not sure"));
    // The blazer is left out because its size was chosen just above. For each remaining name the
    // first pill is clicked and the search stops, since going on would click the other sizes of
    // the same name as well.
    for (const char* n : {"shirt", "waist", "inseam", "shoe"}) {
        for (QPushButton* c : layout()->findChildren<QPushButton*>("style-pill"))
            if (c->property("sizeName").toString() == n) {
                c->click();
                break;
            }
    }
    test::settle();
    // On failure the validation message is printed, which tells which answer is still missing.
    ASSERT_TRUE(button("style-generate")->isEnabled())
        << cubit->state().redesignValidationMessage().value_or("").toStdString();

    // Each product covers a different case: a merchant with an empty link, a category in place of
    // a merchant with a link that must not open, and neither name with a good link and a price of
    // zero.
    repo->reply = {true,
                   pngDataUri(),
                   std::nullopt,
                   {product("Linen shirt", 10, "10", QStringLiteral(""), QStringLiteral("Tailor & Co")),
                    product("Chinos", 19.99, "19.99", QStringLiteral("javascript:alert(1)"), std::nullopt,
                            QStringLiteral("Trousers")),
                    product("Loafers", 0, "0", QStringLiteral("https://shop.test/loafers"))}};
    button("style-generate")->click();
    // The submission runs on after the click returns, so the test waits for the result step and
    // not for a fixed time.
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().currentStep == 4; }));
    test::settle();
    // One click sends one request. Its photo is the local copy that the repository gave for the
    // chosen history entry, not the web address of that entry.
    ASSERT_EQ(repo->sent.size(), 1);
    EXPECT_EQ(repo->sent[0].imageFile, QString("/tmp/copy.jpg"));
    EXPECT_EQ(layout()->header()->counterText(), QString("Completed"));
    EXPECT_EQ(layout()->column()->maximumWidth(), 1100);
    EXPECT_EQ(shown<QLabel>(layout(), "style-product-count")->text(), QString("3 items"));
    EXPECT_EQ(shown<QLabel>(layout(), "style-total-caption")->text(), QString("Total Ensemble"));
    EXPECT_EQ(shown<QLabel>(layout(), "style-total-line")->text(), QString("$29.99 Total • Free styling ongoing"));
    // The merchant is shown in capitals and the category steps in when there is none. Three
    // products therefore give two labels, and a blank label for the third would fail the
    // comparison.
    QStringList merchants;
    for (QLabel* m : layout()->findChildren<QLabel*>("style-product-merchant")) merchants << m->text();
    EXPECT_EQ(merchants, (QStringList{"TAILOR & CO", "TROUSERS"}));  // none for the third
    QStringList prices;
    for (QLabel* p : layout()->findChildren<QLabel*>("style-product-price")) prices << p->text();
    EXPECT_EQ(prices, (QStringList{"$10", "$19.99", "$0"}));
    // An empty link and a javascript: one are passed over; the third opens.
    button("style-shop-set")->click();
    // Comparing the whole list also shows that nothing else was opened on the way to the third
    // product.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://shop.test/loafers")});
    // The second card carries the javascript: link, so clicking it must leave the count at 1.
    layout()->findChildren<QPushButton*>("style-product")[1]->click();
    EXPECT_EQ(opened.size(), 1);
    // Each card's tonal arrow opens its link as the card does.
    const auto arrows = layout()->findChildren<QPushButton*>("style-product-open");
    // Products without a link that opens have an arrow too, so the index of an arrow is the index
    // of its product.
    ASSERT_EQ(arrows.size(), 3);
    EXPECT_EQ(arrows[2]->size(), QSize(32, 32));
    arrows[2]->click();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QUrl("https://shop.test/loafers"));
    // The look carries the "AI Curated Look" badge at its top left, "Full Screen" at its right.
    auto* badge = shown<QLabel>(layout(), "style-look-badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->text().endsWith(" AI Curated Look"));
    EXPECT_EQ(badge->pos(), QPoint(10, 10));
    // Both positions are relative to the parent widget, so the comparison means something just as
    // long as the badge and the button share one.
    EXPECT_LT(badge->geometry().right(), shown<QPushButton>(layout(), "style-full-screen")->x());

    // The look over the whole window; its download button follows the state; a tap outside closes it.
    shown<QPushButton>(layout(), "style-full-screen")->click();
    test::settle();
    auto* viewer = page->findChild<GptStyleFullscreenImageViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->downloadButton()->isEnabled());
    // The picture shown came from the data URI in the reply, so a non-null image means that it was
    // decoded for the viewer.
    EXPECT_FALSE(viewer->zoom()->image().isNull());
    ui::popRoute(viewer);
    // The viewer does not have to be gone as soon as its route is popped. Waiting for it keeps the
    // checks below from meeting a viewer that is still closing.
    ASSERT_TRUE(test::spinUntil([&] { return !page->findChild<GptStyleFullscreenImageViewer*>(); }));
    // The payload is valid base64 but not a picture, so the decoding of the text succeeds and the
    // failure comes at the image.
    GptStyleFullscreenImageViewer undecodable(cubit, QStringLiteral("data:image/png;base64,QUJD"));
    EXPECT_TRUE(undecodable.zoom()->image().isNull());  // only the error icon; the wizard stays
    EXPECT_EQ(cubit->state().currentStep, 4);

    button("style-again")->click();
    test::settle();
    EXPECT_EQ(cubit->state().currentStep, 0);
    EXPECT_NE(shown<QWidget>(layout(), "style-step-0"), nullptr);
}

TEST_F(StyleViews, ALookThatCannotBeShownRestartsAndBackFollowsTheState) {
    // Back at step 0 on a route that cannot be left does nothing.
    layout()->goBack();
    EXPECT_FALSE(popped);
    EXPECT_EQ(cubit->state().currentStep, 0);

    // A data URI that does not decode restarts the wizard after the frame.
    cubit->selectGender("men");
    // The answers go straight into the cubit, because this test is about what follows the
    // submission and not about the widgets.
    cubit->setFirstName("Ana");
    cubit->selectHistoryImage("https://cdn.test/h1.png");
    cubit->togglePreference("A Good Fit");
    cubit->toggleClothingType("Casual");
    cubit->setHeight("5", "10");
    cubit->setWeight("150");
    cubit->setBodyShape("Slim");
    // All five sizes are given, the blazer among them, since the validation before a submission
    // asks for complete answers.
    for (const char* n : {"shirt", "waist", "inseam", "blazer", "shoe"}) cubit->setSize(n, "32");
    repo->reply = {
        true, QStringLiteral("data:image/png;base64,QUJD"), std::nullopt, {}};  // "ABC", not a picture
    test::runSync(cubit->submitRedesign());
    // Both conditions count: the wizard must be back at its first step and the result must be
    // gone, or the same broken look would still be in the state.
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().currentStep == 0 && !cubit->state().result; }));
    EXPECT_TRUE(
        test::spinUntil([&] { return !cubit->state().errorMessage; }));  // shown and cleared by the page

    // From a middle step back goes one step; on a route that can be left, step 0 leaves.
    cubit->selectGender("women");
    // Moves to step 1 first, so that back has a step to return to and does not have to leave the
    // route.
    cubit->nextStep();
    test::settle();
    layout()->goBack();
    EXPECT_EQ(cubit->state().currentStep, 0);
    // Changed on the existing page, which then has to ask again when back is used.
    canPop = true;
    layout()->goBack();
    EXPECT_TRUE(popped);
}

namespace {

// A widget without an opacity effect is drawn fully opaque, so it counts as 1.0. So does a null
// widget, which means that a result of 1.0 does not prove the widget is there.
double opacityOf(QWidget* w) {
    auto* effect = w ? qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}
QVariantAnimation* stepFade(QWidget* layout) {
    return layout->findChild<QVariantAnimation*>(QStringLiteral("style-step-fade"));
}
// Each change from here on waits at its start, however long the event loop takes to settle: the
// test moves it on.
void holdStepFades(QWidget* layout) {
    QVariantAnimation* fade = stepFade(layout);
    // The fade is also the context of the connection, so the connection ends with it.
    QObject::connect(fade, &QAbstractAnimation::stateChanged, fade, [fade](auto now, auto was) {
        // Acts just when a stopped fade starts to run. Pausing it below changes the state again
        // and calls this a second time, from Running to Paused, which this line lets pass. A fade
        // that goes on after a pause is not held again either.
        if (now != QAbstractAnimation::Running || was != QAbstractAnimation::Stopped) return;
        fade->pause();
        fade->setCurrentTime(0);  // the look of its start, as a run shows it when it begins
    });
}
// Counts the views that are leaving as well, unlike the lookup helpers above, so a step that was
// left behind by mistake shows up in the number.
int shownNamed(QWidget* root, const QString& name) {
    int n = 0;
    for (QWidget* w : root->findChildren<QWidget*>(name)) n += w->isVisibleTo(root);
    return n;
}

}  // namespace

TEST_F(StyleViews, ANewStepCrossFadesInAndAChangeMidWayGoesOnFromWhatShows) {
    // Has to come before the first change of step, because it catches a fade when it starts.
    holdStepFades(layout());
    click("men");
    button("style-continue")->click();
    test::settle();
    ASSERT_TRUE(layout()->isCrossFading());
    QVariantAnimation* fade = stepFade(layout());
    fade->pause();
    // 125 ms is taken as half of the fade, which is why the curves below are read at 0.5. A
    // different duration would need a different number here.
    fade->setCurrentTime(125);
    // OutCubic at 0.5 gives 1 − 0.5³ = 0.875 for the step coming in, and InCubic at 0.5 gives 0.5³
    // = 0.125 for the one going out.
    const double in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.5);
    const double out = QEasingCurve(QEasingCurve::InCubic).valueForProgress(0.5);
    EXPECT_EQ(layout()->leavingView()->objectName(), QString("style-step-0"));
    EXPECT_NEAR(opacityOf(layout()->content()), in, 1e-6);
    EXPECT_NEAR(opacityOf(layout()->leavingView()), out, 1e-6);

    // Sent back half-way, the step that was coming goes from the opacity it had reached.
    cubit->previousStep();
    test::settle();
    ASSERT_TRUE(layout()->isCrossFading());
    EXPECT_EQ(layout()->leavingView()->objectName(), QString("style-step-1"));
    stepFade(layout())->pause();
    stepFade(layout())->setCurrentTime(0);
    // The step was at 0.875 when it was sent back, so its way out starts there. Starting from 1
    // would show as a flash.
    EXPECT_NEAR(opacityOf(layout()->leavingView()), in, 1e-6);
    // Moving the time to the end finishes the fade even though it was paused, so the test need not
    // wait for it.
    stepFade(layout())->setCurrentTime(stepFade(layout())->duration());  // run out
    ASSERT_FALSE(layout()->isCrossFading());
    test::settle();
    EXPECT_EQ(layout()->leavingView(), nullptr);
    // The effect is taken off once the fade is over, so a settled step is drawn directly.
    EXPECT_EQ(layout()->content()->graphicsEffect(), nullptr);
    // Exactly one first step may be left. Going there and back must not leave an extra copy on the
    // screen.
    EXPECT_EQ(shownNamed(layout(), "style-step-0"), 1);
    EXPECT_EQ(shownNamed(layout(), "style-step-1"), 0);
}

TEST_F(StyleViews, OffScreenOrWithAnimationsOffANewStepShowsAtOnce) {
    // The held fade can't run out by itself, so if it has ended below, hiding the page is what
    // ended it.
    holdStepFades(layout());
    click("men");
    button("style-continue")->click();
    test::settle();
    ASSERT_TRUE(layout()->isCrossFading());
    page->hide();
    // There is no settling between hiding and these checks, so the fade has to be finished within
    // the hide itself.
    EXPECT_FALSE(layout()->isCrossFading());
    EXPECT_EQ(layout()->leavingView(), nullptr);
    EXPECT_EQ(layout()->content()->graphicsEffect(), nullptr);
    // Shown again so that the next part tests the animation setting and not the case of a hidden
    // page once more.
    page->show();

    // This setting is shared by the whole process, so it is put back at the end of the test.
    // Otherwise the tests that follow would run without animations.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    cubit->previousStep();
    test::settle();
    EXPECT_FALSE(layout()->isCrossFading());
    EXPECT_EQ(layout()->leavingView(), nullptr);
    EXPECT_EQ(shownNamed(layout(), "style-step-1"), 0);
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
}

TEST_F(StyleViews, ChoiceCardsSinkWhilePressed) {
    // Presses a card and gives the scale it sinks to. A card that is not there gives -1, which
    // matches neither of the expected scales. No release is sent, so the card stays pressed.
    const auto pressedScale = [&](const QString& name) {
        auto* card = shown<ui::TovikCard>(layout(), name);
        if (!card) return -1.0;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), card->mapToGlobal(QPointF(8, 8)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &press);
        auto* run = card->findChild<QVariantAnimation*>();
        // Jumps to the end of a running animation instead of waiting. If the press had started
        // none, the scale would still be at rest and the comparison would fail.
        if (run && run->state() != QAbstractAnimation::Stopped) run->setCurrentTime(run->duration());  // sunk
        return card->currentScale();
    };
    EXPECT_NEAR(pressedScale("style-card-press"), 0.98, 1e-9);  // a persona
    cubit->selectGender(QStringLiteral("men"));
    cubit->nextStep();
    test::settle();
    // The upload area has its own depth, 0.97 against 0.98 for a persona, so the two values are
    // not interchangeable.
    EXPECT_NEAR(pressedScale("style-upload-press"), 0.97, 1e-9);
}

// A click on a persona's name, where its text lies over the card, chooses it: the card shows its
// checked mark and the others keep their rings.
TEST_F(StyleViews, APersonaCardTakesAClickOnItsNameAndShowsItsMark) {
    QPushButton* women = nullptr;
    for (auto* b : layout()->findChildren<QPushButton*>(QStringLiteral("style-card")))
        if (b->isVisible() && b->property("value") == QStringLiteral("women")) women = b;
    ASSERT_NE(women, nullptr);
    QLabel* name = nullptr;
    for (auto* l : women->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Women")) name = l;
    ASSERT_NE(name, nullptr);
    QWidget* top = women->window();
    // The click goes to the native window and not to the button, so Qt itself finds the widget
    // under the point. A label that kept the click to itself would make this fail, while calling
    // click on the button would hide that.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, name->mapTo(top, name->rect().center()));
    test::settle();
    EXPECT_EQ(cubit->state().gender, QStringLiteral("women"));
    for (auto* b : layout()->findChildren<QPushButton*>(QStringLiteral("style-card"))) {
        if (!b->isVisible()) continue;
        // The mark is expected to be the last glyph in a card. Adding another glyph after it would
        // break this lookup.
        const auto glyphs = b->findChildren<ui::TovikGlyph*>();
        ASSERT_FALSE(glyphs.isEmpty());
        // The loop goes over the other visible cards too, so a second card that also looked chosen
        // would be caught.
        const bool chosen = b == women;
        EXPECT_EQ(glyphs.last()->icon().glyph, chosen ? U'\ue86c' : U'\ue836')
            << b->accessibleName().toStdString();
    }
}

TEST_F(StyleViews, TheWideBarsBackControlsAndTheSystemBackFollowTheState) {
    ASSERT_FALSE(layout()->isCompact());
    // Lists what is visible at the leading edge: the back button by a fixed word, anything else by
    // its tooltip. A stray widget without a tooltip adds an empty entry, so the comparisons below
    // would notice it.
    auto leading = [&] {
        QStringList shownNames;
        for (QWidget* w : layout()->findChild<QWidget*>("style-leading")->findChildren<QWidget*>())
            if (w->isVisibleTo(layout()))
                shownNames << (qobject_cast<ui::TovikBackButton*>(w) ? QStringLiteral("back") : w->toolTip());
        return shownNames;
    };
    // Step 0 on a route that cannot be left: nothing; one that can: the round back button.
    EXPECT_EQ(leading(), QStringList());
    // Changing the flag tells the page nothing by itself. The change of step that follows gives it
    // a reason to read the flag again.
    canPop = true;
    cubit->selectGender("men");
    cubit->nextStep();
    test::settle();
    // On a middle step of a route that can be left there are two controls: one leaves the route
    // and the other goes back a step.
    EXPECT_EQ(leading(), QStringList({"back", "Previous step"}));
    auto* previous = shown<QAbstractButton>(layout(), "style-previous-step");
    ASSERT_NE(previous, nullptr);
    previous->click();
    test::settle();
    EXPECT_EQ(cubit->state().currentStep, 0);
    EXPECT_EQ(leading(), QStringList({"back"}));
    shown<ui::TovikBackButton>(layout(), "style-back")->click();
    EXPECT_TRUE(popped);
    // Cleared so that the later checks can tell a new pop from this one.
    popped = false;
    // The system's back leaves the route as long as no restart waits.
    EXPECT_FALSE(ui::BackHandler::dispatch(page.get()));

    // At the result without a usable look: the back button resets, and so does the system's
    // back; only the next back leaves.
    auto toTheEnd = [&] {
        // Walks the cubit from step 0 to step 4 with four steps and no submission, so the result
        // step is reached without a look. That is the state in which a restart is waiting.
        cubit->selectGender("men");
        cubit->setFirstName("Ana");
        cubit->selectHistoryImage("https://cdn.test/h1.png");
        for (int i = 0; i < 4; ++i) cubit->nextStep();
        test::settle();
        // A failure here leaves just this helper, so the checks after the call still run.
        ASSERT_TRUE(cubit->state().restartAfterFailedResultImage());
    };
    toTheEnd();
    EXPECT_EQ(leading(), QStringList({"back"}));
    shown<ui::TovikBackButton>(layout(), "style-back")->click();
    test::settle();
    // The route could be left at this point, so it is the waiting restart that takes precedence
    // over leaving.
    EXPECT_FALSE(popped);
    EXPECT_EQ(cubit->state().currentStep, 0);

    toTheEnd();
    // True means that the page dealt with the back itself. After the restart the same call gives
    // false, which leaves the back to whoever asked.
    EXPECT_TRUE(ui::BackHandler::dispatch(page.get()));
    test::settle();
    EXPECT_FALSE(popped);
    EXPECT_EQ(cubit->state().currentStep, 0);
    EXPECT_FALSE(ui::BackHandler::dispatch(page.get()));
}

TEST(StyleGenerating, ThePhotoBlurredUnderTheVeilThenWholeAndViewOriginal) {
    // A flat photo, wider than the frame's share: the photo spans the frame's width in the middle,
    // the blurred copy under the 35 % veil above and below it.
    QTemporaryDir dir;
    // The photo lies in a temporary directory that lasts until the end of the test, so it can be
    // read by all the views built below.
    const QString path = dir.filePath("me.png");
    // One flat colour, so blurring does not change it. Any difference between the middle and the
    // backdrop must then come from the veil.
    QImage flat(400, 200, QImage::Format_RGB32);
    flat.fill(QColor(200, 100, 50));
    ASSERT_TRUE(flat.save(path));
    auto* host = new QWidget;
    ui::AppTheme theme(host);
    auto* col = new QVBoxLayout(host);
    // The view is given a state built by hand, so neither a cubit nor a submission is needed.
    GptStyleState s;
    s.isSubmitting = true;
    s.selectedImageFile = path;
    auto* view = new GptStyleGeneratingShimmer(s, host);
    col->addWidget(view);
    theme.resize(700, 800);
    theme.show();
    test::settle();
    // Applying the same state again must leave the photo as it was, which the width below then
    // checks.
    view->apply(s);
    test::settle();
    EXPECT_EQ(view->photo().width(), GptStyleGeneratingShimmer::kPhotoWidth);
    // The middle pixel falls on the photo itself, and the one ten pixels from the top on the
    // backdrop above it.
    const QImage shot = view->frame()->grab().toImage();
    const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    const QColor above = shot.pixelColor(shot.width() / 2, 10);
    EXPECT_NEAR(middle.red(), 200, 3);
    // A veil of 35 % leaves 65 % of the light: red 200 becomes 130 and green 100 becomes 65. A
    // tolerance of 4 leaves room for rounding.
    EXPECT_NEAR(above.red(), 200 * 0.65, 4) << "the backdrop under the veil";
    EXPECT_NEAR(above.green(), 100 * 0.65, 4);
    // Saves a picture for a person to look at; nothing is compared with it.
    test::saveShot(&theme, QStringLiteral("style"), QStringLiteral("style-generating"));

    // "View Original": the photo in a black modal with a pan-and-zoom view, closed by its button.
    auto* original = view->findChild<QPushButton*>("style-view-original");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->height(), 34);
    original->click();
    test::settle();
    // Searched from the window, because the modal lies over the whole window and need not be a
    // child of the view.
    auto* zoom = host->window()->findChild<ui::TovikZoomView*>("style-original-zoom");
    ASSERT_NE(zoom, nullptr);
    // The size is that of the file, so the modal shows the photo in full and not the scaled one
    // from the frame.
    EXPECT_EQ(zoom->image().size(), QSize(400, 200));
    auto* modal = zoom->parentWidget();
    EXPECT_LE(modal->width(), 620);
    modal->findChild<QPushButton*>("style-original-close")->click();
    // The modal may close over several turns of the event loop, so the test waits until it is
    // gone.
    ASSERT_TRUE(test::spinUntil(
        [&] { return !host->window()->findChild<ui::TovikZoomView*>("style-original-zoom"); }));

    // The same in the dark theme, for the picture.
    {
        // Uses the same state and photo as above, so the two saved pictures differ just in their
        // theme.
        auto* darkHost = new QWidget;
        core::ThemeScope dark(core::AppThemes::darkTheme(), new ui::AppTheme(darkHost));
        auto* dl = new QVBoxLayout(darkHost);
        dl->addWidget(new GptStyleGeneratingShimmer(s, darkHost));
        dark.resize(700, 800);
        dark.show();
        test::settle();
        test::saveShot(&dark, QStringLiteral("style"), QStringLiteral("style-generating-dark"));
    }

    // Without a photo: the hanger on the plain ground and no "View Original".
    GptStyleState none;
    // Still submitting, but with no photo chosen, so the view has to manage without a picture.
    none.isSubmitting = true;
    auto* bare = new GptStyleGeneratingShimmer(none, host);
    col->addWidget(bare);
    test::settle();
    EXPECT_EQ(bare->findChild<QPushButton*>("style-view-original"), nullptr);
    EXPECT_TRUE(bare->photo().isNull());
}

}  // namespace style_views_test
