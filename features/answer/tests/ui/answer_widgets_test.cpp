// The answer screen's rules that do not need a stream: links, tables, the rail's preview counts,
// images, sources, places and shopping texts, and the renderer's pills and selection.
#include "core/theme/theme_scope.h"
#include "features/answer/presentation/answer_html.h"
#include "features/answer/views/answer_turn_view.h"
#include "features/answer/widgets/answer_actions.h"
#include "features/answer/widgets/answer_attachment.h"
#include "features/answer/widgets/answer_html_document.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/answer/widgets/answer_images.h"
#include "features/answer/widgets/answer_map_card.h"
#include "features/answer/widgets/answer_media_items.h"
#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_prompt_rail.h"
#include "features/answer/widgets/answer_screen_settings.h"
#include "features/answer/widgets/answer_shopping.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_table.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/answer/widgets/source_tag.h"
#include "platform/html/html_document.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tovik::answer {
namespace {

TEST(AnswerLinks, OnlyWebAddressesReachTheLauncher) {
    QList<QUrl> opened;
    auto saved = answerUrlLauncher();
    answerUrlLauncher() = [&](const QUrl& u) { opened << u; };
    for (const char* bad : {"", "  ", "javascript:alert(1)", "file:///etc/passwd", "myapp://auth?x=1",
                            "mailto:a@b.c", "http://", "not a url"})
        EXPECT_FALSE(openAnswerLink(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(openAnswerLink(QStringLiteral(" https://example.org/a ")));
    EXPECT_TRUE(openAnswerLink(QStringLiteral("HTTP://example.org")));
    EXPECT_EQ(opened.size(), 2);
    answerUrlLauncher() = saved;
}

TEST(AnswerTables, RowsArePaddedAndMarkdownEscapesCells) {
    const auto d = html::HtmlDocument::parseFragment(
        QStringLiteral("<table><tr><th>A</th><th>B</th></tr><tr><td>1|2</td></tr><tr><td>x\ny</td><td>z</"
                       "td><td>w</td></tr></table>"));
    const auto rows = parseAnswerTable(d, d.querySelector(d.root(), u"table"));
    ASSERT_EQ(rows.size(), 3);
    for (const auto& r : rows) EXPECT_EQ(r.size(), 3);
    EXPECT_EQ(answerTableMarkdown(rows), QStringLiteral("| A | B |  |\n| --- | --- | --- |\n| 1\\|2 |  |  |\n"
                                                        "| x<br>y | z | w |\n"));
    EXPECT_EQ(answerTableMarkdown({}), QString());
    EXPECT_EQ(answerTableMarkdown(
                  {{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("C"), QStringLiteral("D")}}),
              QStringLiteral("| A | B |\n| --- | --- |\n| C | D |\n"));
    AnswerTableCard card(rows, true);
    EXPECT_NE(card.rowBackground(0), card.rowBackground(2));  // header tint vs an even row
    EXPECT_NE(card.rowBackground(1), card.rowBackground(2));  // odd rows tinted
}

// The card's frame, painted through the widget (with the clip that keeps it quick), has the
// pixels of the same rounded rectangle drawn in full on a plain image: no edge is cut or moved.
TEST(AnswerTables, TheCardFrameIsTheFullRoundedRectangle) {
    ui::AppTheme theme;
    theme.resize(560, 400);
    AnswerTableRows rows{{"Name", "Value"}};
    for (int r = 0; r < 6; ++r) rows << QList<QString>{QStringLiteral("row %1").arg(r), QString::number(r)};
    auto* card = new AnswerTableCard(rows, true, &theme);
    card->setGeometry(0, 0, 520, card->heightForWidth(520));
    theme.show();
    test::settle();
    const QImage shot = card->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage full(shot.size(), QImage::Format_ARGB32_Premultiplied);
    full.fill(shot.pixelColor(0, 0));  // the page behind the card
    {
        QPainter p(&full);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& scheme = ui::schemeOf(card);
        p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(scheme), 0.6), 1));
        p.setBrush(scheme.surface);
        p.drawRoundedRect(QRectF(full.rect()).adjusted(0.5, 10.5, -0.5, -10.5), 10, 10);
    }
    // Where only the frame is painted: the left band, the bottom band, the right band below the button.
    const int w = shot.width(), h = shot.height();
    int differing = 0, framed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!(x < 12 || y >= h - 22 || (x >= w - 12 && y >= 46))) continue;
            differing += shot.pixel(x, y) != full.pixel(x, y);
            framed += full.pixel(x, y) != full.pixel(0, 0);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(framed, 2 * h);
}

TEST(AnswerRail, VisiblePreviewCounts) {
    struct Case {
        bool images;
        int n;
        double width;
        int visible;
    } cases[] = {{false, 2, 700, 2}, {false, 10, 700, 4}, {true, 10, 700, 7}, {false, 10, INFINITY, 3},
                 {false, 3, 400, 3}, {true, 9, 520, 5},   {true, 12, 300, 3}, {false, 0, 700, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(visiblePreviewCount(c.images, c.n, c.width), c.visible) << c.n << " " << c.width;
    EXPECT_EQ(correctedTab(AnswerMediaTab::sources, 0, 3), AnswerMediaTab::images);
    EXPECT_EQ(correctedTab(AnswerMediaTab::images, 2, 0), AnswerMediaTab::sources);
}

TEST(AnswerImages, DeclaredSizesAndTheDataCache) {
    EXPECT_EQ(answerImagePx(QStringLiteral(" 320px ")), 320.0);
    EXPECT_FALSE(answerImagePx(QStringLiteral("50%")));
    EXPECT_FALSE(answerImagePx(QStringLiteral("auto")));
    EXPECT_FALSE(answerImagePx(QStringLiteral("1.2.3")));
    EXPECT_FALSE(answerImagePx(QStringLiteral("0")));
    EXPECT_FALSE(decodeDataImageBytes(QStringLiteral("data:image/png;base64")));
    EXPECT_FALSE(decodeDataImageBytes(QStringLiteral("data:image/png;base64,@@@")));
    auto& cache = DataImageCache::instance();
    cache.clear();
    auto src = [](int i) {
        return QStringLiteral("data:image/png;base64,") +
               QString::fromLatin1(QByteArray::number(i).toBase64());
    };
    for (int i = 0; i < 33; ++i) cache.bytes(src(i));
    EXPECT_EQ(cache.decodeCount(), 33);
    cache.bytes(src(32));
    EXPECT_EQ(cache.decodeCount(), 33);  // a hit
    cache.bytes(src(0));
    EXPECT_EQ(cache.decodeCount(), 34);  // the oldest was dropped
}

TEST(AnswerSources, TagsAndFaviconChain) {
    AnswerScreenSettings s = AnswerScreenSettings::defaults();
    s.faviconService = QStringLiteral("https://icons.example/f");
    s.logoServiceHost = QStringLiteral("logo.example");
    AnswerScreenSettings::set(s);
    AnswerSource src;
    src.url = QStringLiteral("https://www.site.example/page");
    const SourceTag t = SourceTag::fromAnswer(src);
    EXPECT_EQ(t.name, QStringLiteral("site.example"));
    EXPECT_EQ(t.domain(), QStringLiteral("site.example"));
    EXPECT_EQ(t.faviconUrl, QStringLiteral("https://icons.example/f?domain=www.site.example&sz=64"));
    EXPECT_EQ(t.initial, QStringLiteral("S"));
    src.favicon = QStringLiteral("https://logo.example/x.png");
    EXPECT_EQ(SourceTag::fromAnswer(src).faviconUrl, t.faviconUrl);  // logo images are skipped
    AnswerSource empty;
    empty.siteName = QStringLiteral(" Name ");
    const SourceTag e = SourceTag::fromAnswer(empty);
    EXPECT_EQ(e.domain(), QStringLiteral("Name"));
    EXPECT_FALSE(e.faviconUrl);
    HomeImage img{QString(), QStringLiteral(" Some Publisher "), QString(), QString(), QString()};
    EXPECT_EQ(img.domain(), QStringLiteral("Some Publisher"));
    img.link = QStringLiteral("https://www.pics.example/a");
    EXPECT_EQ(img.domain(), QStringLiteral("pics.example"));
}

TEST(AnswerPlaces, LocatedPlacesAndLinks) {
    MapData a, b, c;
    a.coordinates = Coordinates{52.0, 4.0};
    b.coordinates = Coordinates{52.1, std::nullopt};
    c.coordinates = Coordinates{40.0, -3.5};
    const auto located = locatedPlaces({a, b, c});
    ASSERT_EQ(located.size(), 2);
    EXPECT_EQ(located[1].label, QStringLiteral("2"));
    EXPECT_EQ(placeHttpUri(QStringLiteral("example.org"))->toString(), QStringLiteral("https://example.org"));
    EXPECT_FALSE(placeHttpUri(QStringLiteral("ftp://example.org")));
    c.mapUrl = QStringLiteral("geo:1,2");
    EXPECT_TRUE(placeDirectionsUri(located[1])
                    .toString()
                    .endsWith(QStringLiteral("/maps/dir/?api=1&destination=40.0,-3.5")));
    EXPECT_DOUBLE_EQ(AnswerMapCard::cardFraction(900), 0.4);
    EXPECT_DOUBLE_EQ(AnswerMapCard::cardFraction(600), 0.88);
}

TEST(AnswerShopping, TextsColumnsAndCollage) {
    EXPECT_EQ(
        shoppingPreferenceValues(QStringLiteral("Find shoes Preferences: size: 42; colour: a:b: red ; wide")),
        QList<QString>({QStringLiteral("42"), QStringLiteral("red"), QStringLiteral("wide")}));
    EXPECT_TRUE(shoppingPreferenceValues(QStringLiteral("Preferences:   ")).isEmpty());
    EXPECT_EQ(AnswerShoppingResults::columns(679), 3);
    EXPECT_EQ(AnswerShoppingResults::columns(680), 4);
    EXPECT_EQ(AnswerShoppingResults::columns(479), 2);
    EXPECT_DOUBLE_EQ(AnswerShoppingBanner::cardWidth(300), 220);
    EXPECT_DOUBLE_EQ(AnswerShoppingBanner::cardWidth(500), 280);
    HomeShoppingItem item{};
    item.url = QStringLiteral("u");
    EXPECT_EQ(bannerLinkOf(item), QStringLiteral("u"));
    const auto cards = ShoppingCardItem::parse(QStringLiteral(
        "<div class=\"ai-ads-block\"><a href=\"https://x\"><img class=\"visit-icon\" src=\"v.png\"></a>"
        "<a href=\"https://y\"><img src=\"p.png\"></a></div>"));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].title, QStringLiteral("Recommended Product"));
}

TEST(AnswerRenderer, PillsLinksAndSelection) {
    QList<AnswerLinkActivation> links;
    QStringList asked;
    AnswerHtmlOptions o;
    o.onLink = [&](const AnswerLinkActivation& l) { links << l; };
    o.onAskSelection = [&](const QString& t) { asked << t; };
    AnswerHtmlView view(
        QStringLiteral(
            "<p>Alpha <a href=\"https://a.example\">link</a> <ref data-href=\"https://r.example\"></ref> "
            "<mark><b>42</b>%</mark> <a class=\"advertiser-source\" data-publication-name=\"P\">Ad</a></p>"
            "<script>alert(1)</script><p>Beta</p>"),
        o);
    view.resize(600, 400);
    EXPECT_FALSE(view.plainText().contains(u"alert"));
    EXPECT_TRUE(view.activateLinkWithText(QStringLiteral("link")));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].href, QStringLiteral("https://a.example"));
    EXPECT_TRUE(view.activateLinkWithText(QStringLiteral("Ad")));
    ASSERT_EQ(links.size(), 2);
    EXPECT_TRUE(links[1].isAdvertiser());
    view.selectAll();
    EXPECT_TRUE(view.selectedText().contains(u"Alpha"));
    EXPECT_TRUE(view.selectedText().contains(u"Beta"));  // across blocks
    EXPECT_EQ(view.menuEntries().first(), QStringLiteral("Ask TovikGPT"));
    view.triggerMenuEntry(QStringLiteral("Ask TovikGPT"));
    ASSERT_EQ(asked.size(), 1);
    AnswerHtmlView longView(QStringLiteral("<p>") + QString(101, u'x') + QStringLiteral("</p>"), o);
    longView.selectAll();
    EXPECT_FALSE(longView.menuEntries().contains(QStringLiteral("Ask TovikGPT")));
}

// A view built after one that went away, showing the same table in the same style, takes over
// that table's card instead of building it again; another table gets a card of its own.
TEST(AnswerRenderer, ALaterViewOfTheSameTableTakesOverItsCard) {
    ui::AppTheme theme;
    const auto cardOf = [](const AnswerHtmlView& view) -> AnswerTableCard* {
        for (int i = 0; i < view.pieceCount(); ++i)
            if (auto* card = qobject_cast<AnswerTableCard*>(view.pieceWidget(i))) return card;
        return nullptr;
    };
    const QString table = QStringLiteral("<p>a</p><table><tr><th>H</th></tr><tr><td>1</td></tr></table>");
    auto* first = new AnswerHtmlView(table, {}, &theme);
    const QPointer<AnswerTableCard> card = cardOf(*first);
    ASSERT_TRUE(card);
    delete first;
    ASSERT_TRUE(card) << "kept for a later view";
    AnswerHtmlView second(table + QStringLiteral("<p>more</p>"), {}, &theme);
    EXPECT_EQ(cardOf(second), card.data());
    EXPECT_EQ(card->parentWidget(), &second);
    EXPECT_FALSE(card->isHidden());
    EXPECT_EQ(card->rows(), (AnswerTableRows{{"H"}, {"1"}}));
    AnswerHtmlView other(QStringLiteral("<table><tr><td>2</td></tr></table>"), {}, &theme);
    ASSERT_TRUE(cardOf(other));
    EXPECT_NE(cardOf(other), card.data());
}

// Building each step of a growing answer (and of another answer in between, after an earlier word
// changed, and the whole answer with something put in or taken out before its end) gives the
// pieces a fresh build of the same text gives.
TEST(AnswerRenderer, AGrowingAnswerBuildsThePiecesAFreshBuildDoes) {
    const auto signature = [](const std::vector<AnswerHtmlPiece>& pieces) {
        QStringList out;
        for (const auto& p : pieces) {
            QString line = QString::number(int(p.kind)) + u':';
            if (p.text) line += p.text->doc.toPlainText();
            for (const auto& row : p.tableRows) line += u'[' + row.join(u'|') + u']';
            out << line;
        }
        return out;
    };
    const QString answer = QStringLiteral(
        "<h2>Title one</h2><p>First <strong>bold</strong> words here and <a href=\"https://a.example\">a "
        "link</a> too.</p><ul><li>one item</li><li>two items</li></ul><table><tr><th>H</th><th>V</th></tr>"
        "<tr><td>x</td><td>1</td></tr></table><p>Closing words of the answer.</p><h2>Two</h2><p>More "
        "text.</p>");
    const int total = answerCompleteWordCount(answer, false);
    ASSERT_GT(total, 20);
    QStringList texts;
    for (int n = 1; n <= total; ++n) texts << answerWordPrefix(answer, n);
    // An earlier word changed with the length kept, and another answer between two steps.
    texts.insert(12, QString(texts[11]).replace(u"First"_qs, u"Frist"_qs));
    texts.insert(20, QStringLiteral("<p>another answer</p><p>in between</p>"));
    // The reading-time row under the first heading, a list item more, a table less; then a heading
    // inside a block, whose row lands inside that block.
    const QString nested = QStringLiteral("<div><h3>Inner</h3><p>one</p></div><p>two</p><p>three</p>");
    texts << answer << injectReadLabel(answer, u"1 min read"_qs)
          << QString(answer).replace(u"<li>two items</li>"_qs, u"<li>two items</li><li>three</li>"_qs)
          << QString(answer).remove(answer.indexOf(u"<table>"_qs),
                                    answer.indexOf(u"</table>"_qs) + 8 - answer.indexOf(u"<table>"_qs))
          << nested << injectReadLabel(nested, u"1 min read"_qs);
    std::vector<QStringList> grown;
    clearAnswerHtmlBlocks();
    for (const QString& t : texts) grown.push_back(signature(buildAnswerHtml(t, AnswerHtmlStyle{}, false)));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        clearAnswerHtmlBlocks();
        EXPECT_EQ(grown[size_t(i)], signature(buildAnswerHtml(texts[i], AnswerHtmlStyle{}, false)))
            << texts[i].toStdString();
    }
}

// A quote's bar runs beside all of its lines (not a stub at its first one), and a link's underline
// starts at its first letter, not on the space before it.
TEST(AnswerRenderer, QuoteBarsSpanTheQuoteAndLinksStartAtTheirText) {
    ui::AppTheme theme;
    theme.resize(500, 600);
    theme.show();
    // The tallest run of the bar's colour in the left margin of a rendered answer.
    const auto barHeight = [&](const QString& html) {
        auto* view = new AnswerHtmlView(html, {}, &theme);
        view->setGeometry(0, 0, 480, view->heightForWidth(480));
        view->show();
        test::settle();
        const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor bar = core::ThemeScope::of(view).scheme.primary;
        int tallest = 0;
        for (int x = 0; x < 20 && x < shot.width(); ++x) {
            int run = 0;
            for (int y = 0; y < shot.height(); ++y) {
                run = QColor(shot.pixel(x, y)) == bar ? run + 1 : 0;
                tallest = std::max(tallest, run);
            }
        }
        delete view;
        return tallest;
    };
    const QString quote = QStringLiteral(
        "Quoted words that run on for long enough to wrap over several lines "
        "of the answer at this width, and then some more words.");
    EXPECT_GE(barHeight(u"<blockquote><p>"_qs + quote + u"</p></blockquote><p>After.</p>"_qs), 3 * 18);
    EXPECT_GE(barHeight(u"<p>Before.</p><blockquote>"_qs + quote + u"</blockquote><p>After.</p>"_qs), 3 * 18);
    EXPECT_GE(barHeight(u"<p>Before.</p><blockquote>Plan less, wander more.</blockquote><p>After.</p>"_qs),
              18);
    // The link's spaces stay outside the link: its anchor (and underline) covers its words alone.
    AnswerHtmlStyle style;
    style.base = QFont(QStringLiteral("PublicSans"));
    const auto pieces =
        buildAnswerHtml(QStringLiteral("<p>See<a href=\"https://a.example\"> the guide </a>now, <a "
                                       "href=\"https://b.example\">here</a> .</p>"),
                        style, false);
    ASSERT_FALSE(pieces.empty());
    const QTextDocument& doc = pieces.front().text->doc;
    QString linked, all;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            all += f.text();
            linked += f.charFormat().isAnchor() ? f.text() : QStringLiteral("|");
        }
    EXPECT_EQ(all, QStringLiteral("See the guide now, here ."));
    EXPECT_FALSE(linked.contains(QStringLiteral(" |"))) << linked.toStdString();
    EXPECT_FALSE(linked.contains(QStringLiteral("| "))) << linked.toStdString();
    EXPECT_TRUE(linked.contains(QStringLiteral("the guide"))) << linked.toStdString();
}

// Inline code is sized in pixels, its background covers its text alone (not the space before it),
// and building it warns about nothing (a zero point size on its format made QFont complain).
TEST(AnswerRenderer, InlineCodeTakesAPixelSizeQuietly) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type != QtDebugMsg) warnings << m;
        });
    AnswerHtmlStyle style;
    const auto pieces =
        buildAnswerHtml(QStringLiteral("<p>Run <code>ls -la</code> first.</p>"), style, false);
    qInstallMessageHandler(previous);
    ASSERT_FALSE(pieces.empty());
    int codePx = -1;
    for (QTextBlock b = pieces.front().text->doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(u"ls")) {
                EXPECT_EQ(it.fragment().text(), u"ls -la"_qs);  // its background starts at its text
                EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::FontPointSize));
                codePx = it.fragment().charFormat().font().pixelSize();
            }
    EXPECT_GT(codePx, 0);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// Each word prefix of a streamed answer is split resuming from the prefix before it: its pieces
// read exactly as those of the same text split afresh (after an unrelated one).
TEST(AnswerRenderer, PrefixesOfAGrowingAnswerSplitAsFreshTexts) {
    AnswerHtmlStyle style;
    style.base = QFont(QStringLiteral("PublicSans"));
    const QString answer = QStringLiteral(
        "<h2>Title words</h2><p>One two <b>three four</b> five</p>loose words <i>here</i>"
        "<ul><li>a b</li><li>c <p>d e</p></li></ul><table><tr><th>H</th></tr><tr><td>1 2</td></tr></table>"
        "<p>six <br>seven</p><hr><!-- note --><p>eight <a href=\"https://x.example\">nine</a></p>"
        "<div><p>ten</p> eleven</div>");
    const auto read = [](const std::vector<AnswerHtmlPiece>& pieces) {
        QStringList out;
        for (const auto& p : pieces) out << QString::number(int(p.kind)) + u':' + answerCopyText({p});
        return out;
    };
    for (int words = 1; words <= 40; ++words) {
        const QString prefix = answerWordPrefix(answer, words);
        const QStringList resumed = read(buildAnswerHtml(prefix, style, false));
        (void)buildAnswerHtml(QStringLiteral("<p>unrelated</p>"), style, false);
        ASSERT_EQ(resumed, read(buildAnswerHtml(prefix, style, false))) << prefix.toStdString();
        (void)buildAnswerHtml(prefix, style, false);  // the next prefix follows this one
    }
}

// A built text block is laid out only when a width is asked, and then at that width, zero included
// (a built document's text width reads 0 before any layout).
TEST(AnswerRenderer, TextBlocksLayOutAtTheAskedWidthOnly) {
    const QString html = QStringLiteral(
        "<p>Several words that wrap onto more lines in a narrow view <ref "
        "href=\"https://a.example\">1</ref></p>");
    clearAnswerHtmlBlocks();
    auto pieces = buildAnswerHtml(html, AnswerHtmlStyle{}, false);
    ASSERT_EQ(pieces.size(), 1u);
    RenderedText& text = *pieces.front().text;
    EXPECT_TRUE(text.doc.documentLayout()->documentSize().isEmpty());
    const int wide = text.heightAt(4000), narrow = text.heightAt(120);
    EXPECT_GT(wide, 0);
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(int(std::ceil(text.laidOutAt(4000).size().height())), wide);
    clearAnswerHtmlBlocks();
    pieces = buildAnswerHtml(html, AnswerHtmlStyle{}, false);
    EXPECT_GE(pieces.front().text->heightAt(0), narrow);
}

TEST(AnswerActionsBar, CopyingEmptyTextConfirmsNothing) {
    ui::AppTheme theme;
    AnswerActionsInput in;
    in.plainText = QString();
    auto* bar = new AnswerActions(in, &theme);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    bar->press(QStringLiteral("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(ui::TovikSnackBar::current(bar));
    in.plainText = QStringLiteral("the answer");
    bar->setInput(in);
    bar->press(QStringLiteral("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the answer"));
    ASSERT_TRUE(
        test::spinUntil([&] { return bar->labels().value(0) == u"Copied"; }));  // the state arrives queued
    EXPECT_EQ(bar->labels(),
              QStringList({QStringLiteral("Copied"), QStringLiteral("Like"), QStringLiteral("Dislike"),
                           QStringLiteral("Read aloud"), QStringLiteral("Download")}));
}

// Each rail tile is a target of its own, named "Prompt N, title" for the keyboard and assistive
// tools; a new active tile is scrolled to over 220 ms, not jumped to.
TEST(AnswerRail, TilesAreNamedTargetsAndTheActiveOneIsScrolledTo) {
    AnswerMotion::setReduced(false);
    ui::AppTheme theme;
    QList<AnswerPromptLibraryItem> items;
    for (int i = 0; i < 12; ++i)
        items << AnswerPromptLibraryItem{QStringLiteral("Question %1").arg(i + 1), {}, {}};
    int chosen = -1;
    auto* rail = new AnswerPromptRail(
        items, [&](int i) { chosen = i; }, &theme);
    rail->resize(232, 300);
    theme.resize(240, 310);
    theme.show();
    test::settle();
    QAbstractButton* second = nullptr;
    for (auto* b : rail->findChildren<QAbstractButton*>())
        if (b->accessibleName() == u"Prompt 2, Question 2") second = b;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_NE(second->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, second->rect().center());
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(rail->tileRect(11).isEmpty());
    rail->setActiveIndex(11);
    EXPECT_TRUE(rail->tileRect(11).isEmpty()) << "not at once";
    ASSERT_TRUE(test::spinUntil([&] { return rail->tileRect(11).height() == 40; }, std::chrono::seconds(2)));
}

// Only a click fires an action: a right-click or a press dragged off the button does nothing.
TEST(AnswerActionsBar, OnlyALeftClickOnTheButtonFiresIt) {
    ui::AppTheme theme;
    AnswerActionsInput in;
    in.plainText = QStringLiteral("the answer");
    auto* bar = new AnswerActions(in, &theme);
    theme.resize(400, 60);
    theme.show();
    test::settle();
    ASSERT_TRUE(test::spinUntil([&] { return bar->isRevealed(); }));
    QWidget* copy = nullptr;
    for (auto* w : bar->findChildren<QWidget*>())
        if (w->accessibleName() == u"Copy") copy = w;
    ASSERT_NE(copy, nullptr);
    const QPoint inside = copy->rect().center();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(copy, Qt::RightButton, Qt::NoModifier, inside);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "right-click";
    QTest::mousePress(copy, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(copy, Qt::LeftButton, Qt::NoModifier, QPoint(copy->width() + 20, inside.y()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "dragged off";
    QTest::mouseClick(copy, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the answer"));
}

// The buttons come in one after another when the bar first shows, each untouchable until its
// turn; without motion all stand at once. The formats are a menu under the Download button, and a
// row too wide for its place scrolls sideways.
TEST(AnswerActionsBar, ButtonsRevealInTurnAndTheRowScrollsWhenNarrow) {
    ui::AppTheme theme;
    AnswerActionsInput in;
    in.plainText = QStringLiteral("the answer");
    AnswerMotion::setReduced(false);
    auto* bar = new AnswerActions(in, &theme);
    theme.resize(400, 60);
    theme.show();
    ui::TovikActionMenu* menu = bar->downloadMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bar->slotReveal(5), 0);
    EXPECT_TRUE(menu->testAttribute(Qt::WA_TransparentForMouseEvents)) << "not yet a target";
    ASSERT_TRUE(test::spinUntil([&] { return bar->isRevealed(); }, std::chrono::seconds(3)));
    for (int slot : {0, 1, 2, 3, 5}) EXPECT_EQ(bar->slotReveal(slot), 1) << slot;
    for (auto* w : bar->findChildren<QWidget*>()) {
        EXPECT_FALSE(w->graphicsEffect()) << "nothing left to blend";
        EXPECT_FALSE(w->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                     w->property("revealSlot").isValid());
    }
    EXPECT_EQ(menu->toolTip(), QStringLiteral("Download"));
    QStringList formats;
    for (const auto& item : menu->options().items) formats << item.value.toString() + u'=' + item.label;
    EXPECT_EQ(formats, QStringList({QStringLiteral("pdf=PDF"), QStringLiteral("doc=Word"),
                                    QStringLiteral("txt=Text")}));
    EXPECT_EQ(menu->options().minWidth, 110);

    // A rebuild while shown (the copy's state) keeps the row as tall as its buttons.
    bar->press(QStringLiteral("Copy"));
    ASSERT_TRUE(test::spinUntil([&] { return bar->labels().value(0) == u"Copied"; }));
    test::settle();
    EXPECT_EQ(bar->height(), 40);

    auto* area = bar->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    theme.resize(120, 60);
    bar->resize(120, bar->height());
    test::settle();
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0) << "the row scrolls sideways";

    AnswerMotion::setReduced(true);
    auto* still = new AnswerActions(in, &theme);
    still->show();
    EXPECT_TRUE(still->isRevealed());
    EXPECT_FALSE(still->downloadMenu()->testAttribute(Qt::WA_TransparentForMouseEvents));
    AnswerMotion::setReduced(false);
}

// A prompt's picture stands under its question as a 96 px tile decoded small; any other file as
// a pill with the file icon and its name; the shopping layout shows them as well.
TEST(AnswerAttachments, APictureIsATileAndAFileAPill) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("harbour.png"));
    QImage big(1600, 1200, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    ASSERT_TRUE(big.save(picture));
    ui::AppTheme theme;
    auto* view = new AnswerTurnView(1, {}, &theme);
    theme.resize(700, 600);
    theme.show();
    AnswerEntry e = AnswerEntry::fresh(1, prompt_bar::AnswerPrompt{});
    e.prompt.query = QStringLiteral("What is in this picture?");
    e.prompt.attachment = prompt_bar::AnswerAttachment{picture, prompt_bar::AnswerAttachmentKind::image};
    view->setEntry(&e, QStringLiteral("c"), false, true, 0);
    test::settle();
    auto* tile = view->findChild<AnswerAttachedImage*>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->size(), QSize(96, 96));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("harbour.png"));
    ASSERT_TRUE(test::spinUntil([&] { return !tile->image().isNull(); }));
    EXPECT_LE(std::max(tile->image().width(), tile->image().height()),
              int(std::lround(192 * tile->devicePixelRatioF())))
        << "never decoded at full size";
    EXPECT_TRUE(view->sectionNames().contains(QStringLiteral("attachment")));

    const QString pdf = dir.filePath(QStringLiteral("lease agreement.pdf"));
    e.prompt.attachment = prompt_bar::AnswerAttachment{pdf, prompt_bar::AnswerAttachmentKind::pdf};
    for (bool shopping : {false, true}) {
        view->setEntry(&e, QStringLiteral("c"), shopping, true, 0);
        test::spinUntil([&] { return view->findChildren<AnswerAttachedImage*>().isEmpty(); });
        AnswerAttachmentTag* tag = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            return (tag = test::shownOf<AnswerAttachmentTag>(view)) != nullptr;
        })) << shopping;
        EXPECT_EQ(tag->name(), QStringLiteral("lease agreement.pdf"));
        EXPECT_EQ(tag->iconGlyph(), glyph::attachFile);
        EXPECT_LE(tag->width(), 400) << "a pill at the left, not a full-width row";
    }
}

// The question card grows to its expanded size and back over 250 ms from the top (at once
// without motion); expanded, a text turn shows its source count as a chip with the globe and a
// media turn never does.
TEST(AnswerTurnCards, TheQuestionCardTweensItsHeightAndShowsTheSourceChip) {
    AnswerMotion::setReduced(false);
    ui::AppTheme theme;
    auto* column = new QVBoxLayout(&theme);
    const QString query = QStringLiteral(
        "A long question about the neighbourhoods of the old town, "
        "where to stay, what to eat and how to get around by tram "
        "and on foot during a rainy week in the low season");
    auto* card = new AnswerQueryCard(query, 3, true, &theme);
    column->addWidget(card);
    column->addStretch(1);
    theme.resize(420, 600);
    theme.show();
    test::settle();
    const int collapsed = card->height();
    EXPECT_FALSE(card->countChip()->isVisible());
    card->toggle();
    EXPECT_TRUE(card->isResizing());
    ASSERT_TRUE(test::spinUntil([&] { return !card->isResizing(); }, std::chrono::seconds(2)));
    test::settle();
    EXPECT_GT(card->height(), collapsed);
    EXPECT_EQ(card->height(), card->naturalHeight(card->width()));
    EXPECT_TRUE(card->countChip()->isVisible());
    EXPECT_EQ(card->countIcon()->glyph(), glyph::language);
    EXPECT_EQ(card->countText(), QStringLiteral("Searched across 3 web sources"));
    EXPECT_LE(card->countChip()->width(), card->countChip()->sizeHint().width())
        << "a chip, not a full-width line";

    AnswerMotion::setReduced(true);
    card->toggle();
    EXPECT_FALSE(card->isResizing());
    test::settle();
    EXPECT_EQ(card->height(), collapsed);
    card->setInputs(query, 1, false);  // a media turn
    card->toggle();
    test::settle();
    EXPECT_FALSE(card->countChip()->isVisible());
    card->setInputs(query, 1, true);
    EXPECT_EQ(card->countText(), QStringLiteral("Searched across 1 web source"));
    AnswerMotion::setReduced(false);
}

// A new progress label fades in while the old fades out in its place; without motion it is
// replaced at once.
TEST(AnswerTurnCards, TheProgressLabelCrossFades) {
    AnswerMotion::setReduced(false);
    ui::AppTheme theme;
    auto* panel = new AnswerProgressPanel(QStringLiteral("Searching the web..."), &theme);
    theme.resize(400, 40);
    panel->resize(400, 28);
    theme.show();
    test::settle();
    EXPECT_EQ(panel->shownLabels(), QStringList({QStringLiteral("progress-label")}));
    panel->setLabel(QStringLiteral("Writing an answer..."));
    EXPECT_EQ(panel->shownLabels().size(), 2);
    EXPECT_TRUE(panel->shownLabels().contains(QStringLiteral("progress-label-leaving")));
    ASSERT_TRUE(test::spinUntil([&] { return panel->shownLabels().size() == 1; }, std::chrono::seconds(2)));
    EXPECT_EQ(panel->shownLabels(), QStringList({QStringLiteral("progress-label")}));
    EXPECT_EQ(panel->accessibleName(), QStringLiteral("Writing an answer..."));
    AnswerMotion::setReduced(true);
    panel->setLabel(QStringLiteral("Almost done..."));
    EXPECT_EQ(panel->shownLabels(), QStringList({QStringLiteral("progress-label")}));
    AnswerMotion::setReduced(false);
}

// A related question is a card that sinks to 0.97 while held and asks on release.
TEST(AnswerTurnCards, ARelatedQuestionSinksWhilePressedAndAsksOnRelease) {
    ui::AppTheme theme;
    QString asked;
    auto* section = new AnswerRelatedSection(
        {QStringLiteral("Is it safe at night?"), QStringLiteral("Where to eat?")},
        [&](const QString& q) { asked = q; }, &theme);
    theme.resize(500, 300);
    section->resize(500, 300);
    theme.show();
    test::settle();
    ASSERT_EQ(section->cards().size(), 2);
    ui::TovikCard* card = section->cards().value(1);
    if (card->accessibleName() != u"Where to eat?") card = section->cards().value(0);
    ASSERT_EQ(card->accessibleName(), QStringLiteral("Where to eat?"));
    QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return card->currentScale() <= 0.9701; }, std::chrono::seconds(2)));
    EXPECT_TRUE(asked.isEmpty());
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_EQ(asked, QStringLiteral("Where to eat?"));
    EXPECT_TRUE(test::spinUntil([&] { return card->currentScale() == 1.0; }, std::chrono::seconds(2)));
}

}  // namespace
}  // namespace tovik::answer

namespace tovik::answer {
namespace {

// Copying an answer keeps what a reader sees apart: blocks by a blank line, list items and table
// rows on lines of their own (cells tab-separated), and no space that markup left before
// punctuation or at a line's ends.
TEST(AnswerCopyText, KeepsTheAnswersStructure) {
    const struct {
        const char* html;
        const char* copied;
    } cases[] = {
        {"<p>One.</p><p>Two.</p>", "One.\n\nTwo."},
        {"<p>Here is <b>A</b>. And <i>B</i> , then <a href=\"https://x.org\"> the guide</a>.</p>",
         "Here is A. And B, then the guide."},
        {"<p>Pick:</p><ul><li>Location</li><li>Price</li></ul>", "Pick:\n\n\u2022 Location\n\u2022 Price"},
        {"<ol><li>First</li><li>Second</li></ol>", "1. First\n2. Second"},
        {"<h2>At a glance</h2><table><tr><th>Place</th><th>Rating</th></tr><tr><td>Harbour View</td>"
         "<td>4.7</td></tr></table>",
         "At a glance\n\nPlace\tRating\nHarbour View\t4.7"},
        {"<blockquote>Plan less.</blockquote><p>End</p>", "Plan less.\n\nEnd"},
        // The inline pills a reader reads as words stay; reference numbers do not.
        {"<p>The <mark>top pick</mark> changes <ref href=\"https://example.org/guide\">1</ref>.</p>",
         "The top pick changes."},
        {"<p>See <a class=\"advertiser-source\" href=\"https://shop.example.net/offer\" "
         "data-publication-name=\"Example Travel\">Example Travel</a> too.</p>",
         "See Example Travel too."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerCopyText(QString::fromUtf8(c.html)), QString::fromUtf8(c.copied)) << c.html;
}

}  // namespace
}  // namespace tovik::answer

namespace tovik::answer {
namespace {

// The rail's kind of a turn asked again while its answer grows, is rewritten or changes its
// prompt: each step reads as the whole reading would.
TEST(AnswerPromptKindMemo, EachStepReadsAsTheWholeAnswerWould) {
    using Tool = prompt_bar::AnswerPromptTool;
    struct Step {
        QString html;
        QString query = QStringLiteral("a question");
        Tool tool = Tool::search;
    };
    const QString picture = QStringLiteral("<p><img src=\"a.png\"></p>");
    const std::vector<std::vector<Step>> runs = {
        // A video marker that arrives split across two events.
        {{QStringLiteral("<p>Here it is <vi")}, {QStringLiteral("<p>Here it is <video src=x>")}},
        {{QStringLiteral("<p>clip data-vid")}, {QStringLiteral("<p>clip data-video-id=\"7\"")}},
        // A generated picture, then the text grows a heading: no longer a picture.
        {{picture}, {picture + QStringLiteral("<p>more</p>")}, {picture + QStringLiteral("<h2>Then</h2>")}},
        // A rewritten answer (not a continuation) loses the video it had.
        {{QStringLiteral("<video src=x>")}, {QStringLiteral("<p>plain text</p>")}},
        // The prompt decides, whatever the text.
        {{QStringLiteral("<p>text</p>")},
         {QStringLiteral("<p>text</p>"), QStringLiteral("create an image of")},
         {QStringLiteral("<p>text more</p>"), QStringLiteral("q"), Tool::imageToVideo}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        AnswerPromptKindMemo memo;
        for (size_t i = 0; i < runs[r].size(); ++i) {
            const Step& s = runs[r][i];
            EXPECT_EQ(memo.of(false, s.html, s.query, s.tool),
                      answerPromptKindOf(false, s.html, s.query, s.tool))
                << "run " << r << ", step " << i;
        }
    }
}

}  // namespace
}  // namespace tovik::answer
