// The account forms offscreen: validation before anything is posted, trimmed submissions, the busy
// state, the strength meter, the reset confirmation with its masked address, and the e-mail masking.
#include "features/auth/presentation/widgets/auth_forms.h"
#include "core/validators/app_validator.h"
#include "features/auth/presentation/pages/auth_pages.h"
#include "features/utils/str_ext.h"
#include "testing/helpers/event_loop.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tovik::auth {
namespace auth_forms_test {

// Keeps a text line for each e-mail sign-in, sign-up and reset, in call order, and succeeds at
// once with a fixed result. The vendor sign-ins, sign-out and the rest answer without recording,
// so an empty list proves only that none of the three recorded calls was made.
class RecordingRepository final : public AuthRepository {
  public:
    QStringList calls;
    QCoro::Task<AuthSession> signIn(QString e, QString p) override {
        calls << "signIn:" + e + ":" + p;
        co_return AuthSession{"1"};
    }
    QCoro::Task<AuthSession> signUp(QString e, QString p) override {
        calls << "signUp:" + e + ":" + p;
        co_return AuthSession{"1"};
    }
    QCoro::Task<PasswordResetResult> requestPasswordReset(QString e) override {
        calls << "reset:" + e;
        co_return PasswordResetResult{"sent"};
    }
    QCoro::Task<AuthSession> signInWithGoogle() override { co_return AuthSession{"1"}; }
    QCoro::Task<AuthSession> signInWithMicrosoft() override { co_return AuthSession{"1"}; }
    QCoro::Task<AuthSession> signInWithApple() override { co_return AuthSession{"1"}; }
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<std::optional<QString>> getPublicIpAddress() override { co_return std::nullopt; }
    QCoro::Task<void> updateUserInfo() override { co_return; }
};

// All six use cases share the one repository, so whichever of them a form triggers, the call ends
// in the list that the test reads through its own pointer.
std::shared_ptr<AuthBloc> blocOver(std::shared_ptr<AuthRepository> r) {
    return std::make_shared<AuthBloc>(
        AuthUseCases{std::make_shared<SignInWithEmail>(r), std::make_shared<SignUpWithEmail>(r),
                     std::make_shared<RequestPasswordReset>(r), std::make_shared<SignInWithGoogle>(r),
                     std::make_shared<SignInWithMicrosoft>(r), std::make_shared<SignInWithApple>(r)});
}

TEST(AuthForms, SignInValidatesThenPostsTrimmedValues) {
    auto repo = std::make_shared<RecordingRepository>();
    auto bloc = blocOver(repo);
    AuthCredentialsForm form(bloc, false, nullptr);
    form.show();
    QTest::keyClick(form.passwordField()->edit(), Qt::Key_Return);  // empty password: nothing posted
    // Lets pending event-loop work run before the list is checked. Without it a call still on its
    // way would not be recorded yet, and the emptiness check would pass for the wrong reason.
    tovik::test::settle();
    EXPECT_TRUE(repo->calls.isEmpty());
    // One submit reports on both fields: an error in one does not keep the other from being
    // validated.
    EXPECT_EQ(form.passwordField()->error(), "Please enter a password");
    EXPECT_EQ(form.emailField()->error(), "Please enter an email address");
    form.emailField()->edit()->setText("  demo@tovik.test ");
    form.passwordField()->edit()->setText(" pw1 ");
    form.submitButton()->click();
    // The click only starts the submission, so the call is waited for. The assertion ends the test
    // here if nothing arrives, before the list is compared.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !repo->calls.isEmpty(); }));
    // The spaces around both values are gone, the password's included. Three characters are enough
    // here, as the minimum of eight belongs to sign-up.
    EXPECT_EQ(repo->calls, QStringList{"signIn:demo@tovik.test:pw1"});
    // Runs the close to its end while the form and the repository still exist.
    tovik::test::runSync(bloc->close());
}

TEST(AuthForms, SignUpNeedsEightCharactersAndShowsStrength) {
    auto repo = std::make_shared<RecordingRepository>();
    auto bloc = blocOver(repo);
    // The second constructor argument picks the mode: true gives the sign-up form with its
    // strength meter and length rule, false the sign-in form used above.
    AuthCredentialsForm form(bloc, true, nullptr);
    form.emailField()->edit()->setText("a@b.co");
    form.passwordField()->edit()->setText("short");
    form.submitButton()->click();
    tovik::test::settle();
    EXPECT_EQ(form.passwordField()->error(), "Password must be at least 8 characters long");
    // The meter rates the text even though the submission was refused. The extra parentheses keep
    // the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(form.strength()->strength(), (PasswordStrength{1, "Weak"}));
    tovik::test::runSync(bloc->close());
}

TEST(AuthForms, StrengthAndMaskingTables) {
    // Length alone does not raise the level: eight lower-case letters stay at 1, while "abcd1234",
    // equally long but with digits, reaches 2. Level 3 comes with capitals, a digit and a symbol
    // in eight characters. Spaces alone count as 0 but share the label "Weak" with level 1, so the
    // label cannot tell the two apart.
    const std::pair<const char*, PasswordStrength> strengths[] = {
        {"abc", {1, "Weak"}},        {"abcDE12", {2, "Medium"}},  {"abcdefgh", {1, "Weak"}},
        {"abcd1234", {2, "Medium"}}, {"abC1!xyz", {3, "Strong"}}, {"   ", {0, "Weak"}}};
    for (const auto& [text, expected] : strengths) EXPECT_EQ(passwordStrengthFor(text), expected) << text;
    // The first two characters and the domain stay, and each further character before the @
    // becomes one x, so the length is kept: "abcde" gives "abxxx", "abc" gives "abx", and "ab" has
    // nothing left to mask.
    EXPECT_EQ(maskedEmail("abcde@x.io"), "abxxx@x.io");
    EXPECT_EQ(maskedEmail("abc@x.io"), "abx@x.io");
    EXPECT_EQ(maskedEmail("ab@x.io"), "ab@x.io");
    EXPECT_EQ(app::obscureEmail("a"), "a");
    // An address whose domain has no dot is refused. Spaces around a good one are no error, and an
    // empty optional means valid.
    EXPECT_EQ(core::AppValidator::email(QStringLiteral("x@y")), "Please enter a valid email address");
    EXPECT_EQ(core::AppValidator::email(QStringLiteral(" x@y.io ")), std::nullopt);
}

TEST(AuthForms, ResetConfirmsWithTheMaskedAddressAndResendsWithoutValidation) {
    auto repo = std::make_shared<RecordingRepository>();
    auto bloc = blocOver(repo);
    AuthResetForm form(bloc);
    form.emailField()->edit()->setText("demo@tovik.test");
    form.button()->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return form.showsConfirmation(); }));
    EXPECT_EQ(form.titleLabel()->text(), "Check your email");
    // Only the shown text is masked, "demo" becoming "dexx"; the requests checked below carry the
    // whole address.
    EXPECT_TRUE(form.descriptionLabel()->text().contains("dexx@tovik.test"));
    EXPECT_EQ(form.button()->text(), "Send Again");
    // The same button now resends, so the list must grow from one entry to two identical ones.
    form.button()->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return repo->calls.size() == 2; }));
    EXPECT_EQ(repo->calls, (QStringList{"reset:demo@tovik.test", "reset:demo@tovik.test"}));
    tovik::test::runSync(bloc->close());
}

TEST(AuthFrames, TheCompactResetPageStandsItsMarkOverTheFormAndTheWideOneHasNone) {
    auto bloc = blocOver(std::make_shared<RecordingRepository>());
    AuthPageFrame frame(AuthPageKind::reset, bloc);
    frame.resize(420, 800);
    frame.show();
    tovik::test::settle();
    // Found by object name, so renaming the widget in the page breaks this test.
    auto* mark = frame.findChild<QWidget*>(QStringLiteral("AuthCompactMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->height(), 120);
    EXPECT_TRUE(mark->accessibleName().isEmpty());
    auto* form = frame.findChild<AuthResetForm*>();
    ASSERT_NE(form, nullptr);
    // Both tops are mapped into the frame, as the two widgets need not share a parent. The form
    // starts 136 below the mark's top: its height of 120 and a gap of 16.
    EXPECT_EQ(form->mapTo(&frame, QPoint()).y(), mark->mapTo(&frame, QPoint()).y() + 120 + 16);
    if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
        frame.grab().save(dir + QStringLiteral("/auth-reset-compact.png"));
    // Near its rim the disc is darker than the surface beside it (the band's left end).
    const QImage page = frame.grab().toImage();
    const QPoint origin = mark->mapTo(&frame, QPoint());
    const int mid = origin.y() + 60;
    const int centre = origin.x() + mark->width() - 56 + 36;
    // The disc must be darker by more than 15 steps of lightness, so a faint difference does not
    // pass: beside a surface of 240 it may reach 224 at most. Widget coordinates serve directly as
    // image pixels, which relies on a device pixel ratio of 1.
    EXPECT_LT(page.pixelColor(centre - 50, mid).lightness() + 15,
              page.pixelColor(origin.x() + 4, mid).lightness());
    frame.resize(1000, 800);
    tovik::test::settle();
    // The lookup also finds hidden children, so the mark has to be gone from the frame and not
    // just invisible.
    EXPECT_EQ(frame.findChild<QWidget*>(QStringLiteral("AuthCompactMark")), nullptr);
    tovik::test::runSync(bloc->close());
}

// The compact top space: 8 % of the height, less the back button's 48 on the sign-in page and on a
// sign-up page that can pop (opened directly it cannot: 48 lower), at least 24; it follows every
// resize. The compact reset box stands centred in the height below its header.
TEST(AuthFrames, CompactTopSpaceFollowsTheHeightAndTheResetBoxIsCentred) {
    auto bloc = blocOver(std::make_shared<RecordingRepository>());
    AuthPageFrame signIn(AuthPageKind::signIn, bloc);
    AuthPageFrame signUp(AuthPageKind::signUp, bloc);
    const auto formTop = [](AuthPageFrame& f) { return f.form()->mapTo(&f, QPoint()).y(); };
    for (AuthPageFrame* f : {&signIn, &signUp}) {
        f->resize(420, 1000);
        f->show();
    }
    tovik::test::settle();
    // 8 % of 1000 is 80; sign-in gives up 48 of it and keeps 32, while this sign-up page was
    // opened directly and keeps all 80.
    EXPECT_EQ(signIn.compactTopSpace(), 32);
    EXPECT_EQ(signUp.compactTopSpace(), 80);
    EXPECT_EQ(formTop(signUp) - formTop(signIn), 48);
    const int before = formTop(signIn);
    signIn.resize(420, 1500);
    tovik::test::settle();
    // 8 % of 1500 is 120, less 48 leaves 72. That is 40 more than before, and the form has to move
    // down by the same 40.
    EXPECT_EQ(signIn.compactTopSpace(), 72);
    EXPECT_EQ(formTop(signIn) - before, 40);
    signIn.resize(420, 500);  // at its minimum
    tovik::test::settle();
    // 8 % of 500 is 40, and less 48 that would be -8, so the lower bound of 24 applies.
    EXPECT_EQ(signIn.compactTopSpace(), 24);

    AuthPageFrame reset(AuthPageKind::reset, bloc);
    reset.resize(420, 1000);
    reset.show();
    tovik::test::settle();
    auto* mark = reset.findChild<QWidget*>(QStringLiteral("AuthCompactMark"));
    ASSERT_NE(mark, nullptr);
    // The box and the body are reached upwards from the mark, so the measurement depends on this
    // nesting of parents.
    QWidget* box = mark->parentWidget();
    QWidget* body = box->parentWidget();
    // QRect::bottom() is the last row inside the box, hence the further 1: in a body 700 high, a
    // box at 200 that is 300 high has its bottom at 499 and 200 below it.
    const int above = box->y(), below = body->height() - box->geometry().bottom() - 1;
    EXPECT_NEAR(above, below, 2) << above << " above, " << below << " below";
    // A box that filled the whole body would have equal gaps of zero and count as centred; this
    // rules that out.
    EXPECT_GT(above, 100);
    tovik::test::runSync(bloc->close());
}

}  // namespace auth_forms_test
}  // namespace tovik::auth
