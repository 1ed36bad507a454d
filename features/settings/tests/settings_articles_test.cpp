// The information pages: the articles' brand name and contact line, and the FAQ's tiles.
#include "features/settings/presentation/models/settings_articles.h"
#include "features/settings/presentation/widgets/settings_articles_view.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace settings_articles_test {

using namespace tovik;
using namespace tovik::settings;

// The articles are checked first as plain data, then as widgets built from that data, and the FAQ
// list by clicking it. Brand and domain are passed in by the caller: a blank brand falls back to
// "Tovik.com", the domain is trimmed and put after "contact@", and an empty domain leaves the
// contact line out of both the data and the page.
TEST(SettingsArticles, BrandNameContactAndSections) {
    const SettingsArticle about = settingsAboutArticle("  ", " tovik.test ");
    EXPECT_EQ(about.contactEmail, "contact@tovik.test");
    EXPECT_EQ(about.sections.size(), 7);
    EXPECT_TRUE(about.sections[0].paragraphs[0].startsWith(QStringLiteral("Welcome to Tovik.com \u2014 ")));
    EXPECT_EQ(about.sections[6].title, "Why choose Tovik.com");
    EXPECT_TRUE(about.sections[5].paragraphs.isEmpty());  // bullets only
    EXPECT_EQ(settingsSecurityArticle("Acme", "").contactEmail, std::nullopt);
    EXPECT_TRUE(settingsSecurityArticle("Acme", "").sections[0].paragraphs[0].startsWith("At Acme, trust"));
    EXPECT_EQ(settingsFaqItems().size(), 10);

    ui::AppTheme root(makeSettingsArticleBody(settingsSecurityArticle("Acme", "")));
    EXPECT_EQ(root.findChild<QWidget*>("settings-contact-email"), nullptr);
    ui::AppTheme withMail(makeSettingsArticleBody(about));
    EXPECT_NE(withMail.findChild<QWidget*>("settings-contact-email"), nullptr);
}

TEST(SettingsArticles, FaqTilesStartCollapsedAndOpenOneByOne) {
    // The second round builds a new list, which must start collapsed again although a tile was
    // opened in the first.
    for (int round = 0; round < 2; ++round) {
        ui::AppTheme root(makeSettingsFaqList());
        root.resize(600, 900);
        // A child of a hidden window is not visible either, so without this the collapsed check
        // would pass whatever the tiles did.
        root.show();
        test::settle();
        const auto answers = root.findChildren<QWidget*>("settings-faq-answer");
        ASSERT_EQ(answers.size(), 10);
        for (auto* a : answers) EXPECT_FALSE(a->isVisible());
        root.findChildren<QAbstractButton*>("settings-faq-question")[2]->click();
        test::settle();
        EXPECT_TRUE(answers[2]->isVisible());
        EXPECT_FALSE(answers[1]->isVisible());
    }
}

}  // namespace settings_articles_test
