// Billing's invoice download in the whole application against the stand-in: the PDF the stand-in
// serves is saved into the Downloads folder and the snack bar says where (it said "Connection
// timed out" about a second after the click).
#include "core/routes/app_router.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>

namespace tovik::app {
namespace {

struct BillingApp : BootFixture {
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    void SetUp() override {
        BootFixture::SetUp();
        // The Downloads folder of a home of the test's own.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_qs).toUtf8());
    }
    void TearDown() override {
        BootFixture::TearDown();
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
};

TEST_F(BillingApp, AnInvoiceDownloadSavesThePdfAndSaysWhere) {
    bootSignedIn(*this, QSize(1280, 860));
    core::AppRouter::router()->push("/settings-main/billing");
    QAbstractButton* download = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* b : window->findChildren<QAbstractButton*>(QStringLiteral("billing-download")))
            if (b->isVisible() && b->isEnabled()) return (download = b) != nullptr;
        return false;
    }));
    download->click();
    ui::TovikSnackBar* snack = nullptr;
    // The page draws its rows again while the download runs: the bar is looked for from the root.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (auto* bar : window->findChildren<ui::TovikSnackBar*>())
                if (bar->isVisible()) snack = bar;
            return snack != nullptr;
        },
        std::chrono::seconds(20)));
    const QString said = snack->message();
    const QString prefix = QStringLiteral("File saved to ");
    ASSERT_TRUE(said.startsWith(prefix)) << said.toStdString();
    const QString path = said.mid(prefix.size());
    EXPECT_TRUE(path.startsWith(home.path())) << path.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
}

}  // namespace
}  // namespace tovik::app
