// The previews a reply draws itself: the card's tabs and copy button, the table's header rule,
// and the image block's addresses (quoted either way, data addresses, failures).
#include "rovivod_ai/src/widgets/chat/segment_previews.h"

#include "testing/helpers/event_loop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai::chat;

namespace {

// A 4 x 2 PNG.
const QString kPng =
    u"iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAEElEQVR4nGP4z8AARwzIHABvqgf5gNwAKAAAAABJRU5ErkJggg=="_s;

TEST(PreviewCard, TabsAndTheCopyButton) {
    auto* drawing =
        new SvgPreviewBody(u"<svg width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"_s);
    // The leading blanks, the entity and the final line break are there to be lost: trimming or
    // unescaping the code would change the clipboard text compared below.
    const QString code = u"  <svg>&amp;</svg>\n"_s;
    PreviewCodeTabsCard card(u"SVG Graphic"_s, u"pentagon"_s, code, drawing, true);
    card.resize(400, 300);
    card.show();
    ASSERT_TRUE(card.hasTabs());
    EXPECT_EQ(card.title(), u"SVG Graphic"_s);
    EXPECT_FALSE(card.showsCode()) << "a new card starts on the Preview tab";
    QAbstractButton* codeTab = nullptr;
    // The tabs are found by caption, so renaming one breaks this test.
    for (auto* b : card.findChildren<QAbstractButton*>())
        if (b->text() == u"Code"_s) codeTab = b;
    ASSERT_TRUE(codeTab);
    QTest::mouseClick(codeTab, Qt::LeftButton);
    EXPECT_TRUE(card.showsCode());

    CodePanel* panel = card.codePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->copyButton()->toolTip(), u"Copy code"_s);
    QTest::mouseClick(panel->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), code) << "copied as it stands: not trimmed, not unescaped";
    EXPECT_TRUE(panel->copied());
    EXPECT_EQ(panel->copyButton()->toolTip(), u"Copied!"_s);
    // The copied mark goes away by itself after a while, and the tooltip goes back with it. Five
    // seconds is the limit of the wait, not the length of the mark.
    EXPECT_TRUE(tovik::test::spinUntil([&] { return !panel->copied(); }, std::chrono::seconds(5)));
    EXPECT_EQ(panel->copyButton()->toolTip(), u"Copy code"_s);

    // A long code scrolls inside a panel of at most 320.
    panel->setCode(QString(u"line\n"_s).repeated(200));
    // Two hundred lines are far taller than the limit, so the hint stops at exactly 320 instead of
    // growing with the text.
    EXPECT_EQ(panel->sizeHint().height(), 320);

    // Without tabs the card is the preview alone.
    PreviewCodeTabsCard table(u"Table"_s, u"table_chart"_s, u"<table/>"_s, new QWidget, false);
    EXPECT_FALSE(table.hasTabs());
    // The source text is passed in all the same, but without tabs no panel is made for it, so
    // codePanel is null and has to be checked.
    EXPECT_FALSE(table.codePanel());
}

// Each pill has its own fade from 0 for unselected to 1 for selected, and a click runs both at
// once in opposite directions. The test moves the animations by hand with setCurrentTime, so the
// values it reads do not depend on how fast the machine is.
TEST(PreviewCard, TheSelectedPillsFillFadesOver150ms) {
    PreviewCodeTabsCard card(u"SVG Graphic"_s, u"pentagon"_s, u"<svg/>"_s, new QWidget, true);
    card.resize(400, 300);
    card.show();
    QAbstractButton *previewTab = nullptr, *codeTab = nullptr;
    for (auto* b : card.findChildren<QAbstractButton*>()) {
        if (b->text() == u"Preview"_s) previewTab = b;
        if (b->text() == u"Code"_s) codeTab = b;
    }
    ASSERT_TRUE(previewTab && codeTab);
    // The animation is looked up by its object name, which makes "pillFade" part of what the
    // widget has to keep.
    auto* codeFade = codeTab->findChild<QVariantAnimation*>(u"pillFade"_s);
    auto* previewFade = previewTab->findChild<QVariantAnimation*>(u"pillFade"_s);
    ASSERT_TRUE(codeFade && previewFade);
    EXPECT_EQ(codeFade->state(), QAbstractAnimation::Stopped) << "the first tab is shown without a fade";

    QTest::mouseClick(codeTab, Qt::LeftButton);
    ASSERT_EQ(codeFade->state(), QAbstractAnimation::Running);
    ASSERT_EQ(previewFade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(codeFade->duration(), 150);
    codeFade->setCurrentTime(75);
    // 75 of 150 ms gives exactly 0.5, which holds for a linear curve; one that eased in alone
    // would be below it here.
    EXPECT_DOUBLE_EQ(codeFade->currentValue().toDouble(), 0.5) << "an even fade";
    // Reaching the full duration also stops an animation, so both fades are at rest before the
    // next click.
    codeFade->setCurrentTime(150);
    previewFade->setCurrentTime(150);
    EXPECT_EQ(codeFade->state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(codeFade->currentValue().toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(previewFade->currentValue().toDouble(), 0.0);

    // Switching back mid-fade starts from where the fill stands, not from the end.
    QTest::mouseClick(previewTab, Qt::LeftButton);
    // The Preview pill is on its way from 0 to 1 and stands at 0.5. The next click turns it round,
    // so its new fade must run from 0.5 to 0; starting from 1 would make the fill jump.
    previewFade->setCurrentTime(75);
    QTest::mouseClick(codeTab, Qt::LeftButton);
    EXPECT_NEAR(previewFade->startValue().toDouble(), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(previewFade->endValue().toDouble(), 0.0);
    EXPECT_TRUE(card.showsCode());
}

// One header cell in any row is enough, here in the second row and with the tag in capitals. The
// number of columns is that of the longest row: rows of two cells and one cell give two columns.
TEST(TablePreview, HeaderRowOnlyWithAHeaderCellAnywhere) {
    HtmlTablePreviewBody plain(u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"_s);
    EXPECT_FALSE(plain.hasHeaderRow());
    EXPECT_EQ(plain.rows().size(), 2);
    EXPECT_EQ(plain.columnWidths().size(), 2);
    HtmlTablePreviewBody later(u"<table><tr><td>a</td></tr><tr><TH>h</TH></tr></table>"_s);
    EXPECT_TRUE(later.hasHeaderRow());
    // A column is as wide as its widest cell, however wide.
    const QString wide = QString(u"w"_s).repeated(120);
    HtmlTablePreviewBody grown(u"<table><tr><td>x</td></tr><tr><td>"_s + wide + u"</td></tr></table>"_s);
    // Strictly greater, since the column needs room beyond the bare text of its widest cell.
    EXPECT_GT(grown.columnWidths()[0], QFontMetrics(grown.font()).horizontalAdvance(wide));
    HtmlTablePreviewBody empty(u"<table></table>"_s);
    // A table without rows asks for no space at all.
    EXPECT_TRUE(empty.sizeHint().isEmpty());
}

TEST(ImageBlock, AttributesAndDataAddresses) {
    // The quote that opens a value is the one that closes it, so double quotes inside single ones
    // are kept as text.
    EXPECT_EQ(htmlTagAttribute(u"<img alt='A \"b\" c' src='x.png'>"_s, u"alt"_s), u"A \"b\" c"_s);
    // The name also matches at the end of a longer one, and the first match wins. A lazy-loading
    // image therefore yields its data-src when that stands before src.
    EXPECT_EQ(htmlTagAttribute(u"<img data-src=\"lazy.png\" src=\"now.png\">"_s, u"src"_s), u"lazy.png"_s);
    // Line breaks may stand between tag and attribute and inside the value, and blanks may
    // surround the equals sign. A value without quotes, as in the next check, is not read.
    EXPECT_EQ(htmlTagAttribute(u"<img\nsrc = \"a\nb.png\">"_s, u"src"_s), u"a\nb.png"_s);
    EXPECT_FALSE(htmlTagAttribute(u"<img src=x.png>"_s, u"src"_s));

    // White space in the encoded data, here a blank after the comma and a line break after 20
    // characters, does not stop the decoding.
    EXPECT_TRUE(decodeImageDataUri(u"data:image/png;base64, "_s + kPng.left(20) + u"\n"_s + kPng.mid(20)));
    EXPECT_FALSE(decodeImageDataUri(u"data:image/png;base64,"_s)) << "ends right after its comma";
    EXPECT_FALSE(decodeImageDataUri(u"data:image/png;base64,@@not base64@@"_s));
    // The bytes are those of a real picture, but the declared type is text, and the type decides.
    EXPECT_FALSE(decodeImageDataUri(u"data:text/plain;base64,"_s + kPng));

    HtmlImageBlock decoded(u"<img src=\"data:image/png;base64,"_s + kPng + u"\" alt=\"dot\">"_s);
    decoded.resize(300, 100);
    EXPECT_FALSE(decoded.showsBrokenImage());
    // The picture is 4 by 2, so a width of 2 gives a height of 2 * 2 / 4 = 1. At a width of 300 it
    // stays at its own height of 2.
    EXPECT_EQ(decoded.heightForWidth(2), 1) << "fitted to the width with its aspect ratio";
    EXPECT_EQ(decoded.heightForWidth(300), 2) << "never blown up past its own size";

    HtmlImageBlock none(u"<img alt=\"no address\">"_s);
    // Without an address there is nothing to load and nothing that failed, so the block hides
    // instead of showing the broken image row.
    EXPECT_TRUE(none.isHidden());
}

// Three kinds of failure end in the same row with the alt text: a data address with no data, one
// whose data decodes but holds no complete picture, and a web address that cannot be fetched.
TEST(ImageBlock, WhatCannotBeLoadedShowsTheBrokenImageRow) {
    const QString tags[] = {
        u"<img src=\"data:image/png;base64,\" alt=\"Chart\">"_s,
        u"<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==\" alt=\"Chart\">"_s,
        u"<img src=\"http://127.0.0.1:9/missing.png\" alt=\"Chart\">"_s,
    };
    for (const QString& tag : tags) {
        HtmlImageBlock block(tag);
        block.resize(300, 100);
        block.show();
        // The web request fails some time after the block is built, so the row is waited for, up
        // to ten seconds.
        ASSERT_TRUE(
            tovik::test::spinUntil([&] { return block.showsBrokenImage(); }, std::chrono::seconds(10)))
            << tag.toStdString();
        QStringList texts;
        for (auto* l : block.findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains(u"Chart"_s)) << tag.toStdString();
        // The broken image row needs a height of its own, or a layout would give it no room and
        // the alt text would not be seen.
        EXPECT_GT(block.heightForWidth(300), 0);
    }
}

}  // namespace
