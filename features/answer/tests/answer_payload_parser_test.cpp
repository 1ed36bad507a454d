/*
 * Feeds literal HTML and JSON to the answer payload parser, the value types and the keyword
 * linker, and compares the results with expected values. Each test builds its own input, so the
 * tests share no state and can run in any order. Several inputs put a damaged, empty or repeated
 * item beside a good one, to pin what is dropped as well as what is kept. Expected structs are
 * written as positional aggregates, so reordering a struct's fields changes what these tests mean.
 * The linker returns a task, which runSync drives to its end.
 */
#include "features/answer/data/answer_payload_parser.h"
#include "features/answer/data/answer_keyword_linker.h"
#include "platform/json/json.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace tovik::answer;
using tovik::Json;

TEST(AnswerTypes, PromptAttachmentAndSourceRules) {
    EXPECT_EQ((tovik::prompt_bar::AnswerAttachment{QStringLiteral("C:\\Users\\me\\cat.png")}).name(),
              QStringLiteral("cat.png"));
    EXPECT_EQ((tovik::prompt_bar::AnswerAttachment{QStringLiteral("cat.png")}).name(),
              QStringLiteral("cat.png"));
    // A trailing slash leaves nothing after the last separator, so the name is empty and not
    // "dir".
    EXPECT_EQ((tovik::prompt_bar::AnswerAttachment{QStringLiteral("/tmp/dir/")}).name(), QString());
    const tovik::prompt_bar::AnswerPrompt p{QStringLiteral("q"), std::nullopt,
                                            tovik::prompt_bar::AnswerPromptTool::canvas};
    // An empty change set has to leave each field as it was, including the tool, or the comparison
    // with p fails.
    EXPECT_EQ(p.copyWith({}), p);
    EXPECT_FALSE(p.isMediaJob());
    EXPECT_TRUE(p.copyWith({.tool = tovik::prompt_bar::AnswerPromptTool::imageToVideo}).isMediaJob());
    const AnswerSource a{"u", "site", "d", "t", "desc", ""};
    const AnswerSource b{"u", "", "", "", "", "fav"};
    // Merging works field by field: b fills the favicon that a lacks, but b's empty site name does
    // not wipe out "site".
    EXPECT_EQ(a.merge(b).favicon, QStringLiteral("fav"));
    EXPECT_EQ(a.merge(b).siteName, QStringLiteral("site"));
    const AnswerSource full{"u2", "s2", "d2", "t2", "x2", "f2"};
    // Where both sides have a value the argument wins, the link included: "u" becomes "u2".
    EXPECT_EQ(a.merge(full), full);
    EXPECT_EQ(toString(tovik::prompt_bar::AnswerPromptTool::search),
              QStringLiteral("AnswerPromptTool.search"));
}

TEST(AnswerTypes, MapDataAndVideo) {
    const MapData empty = MapData::fromJson(Json::object());
    EXPECT_EQ(empty, MapData());
    // The text "true" is not the JSON boolean, so it does not count as paid.
    EXPECT_FALSE(MapData::fromJson(Json{{"paid", "true"}}).paid);
    // The numbers come in mixed kinds on purpose: the integer latitude 40 is read as 40.0, and the
    // numeric place_id 7 becomes the text "7".
    const MapData m = MapData::fromJson(Json::parse(
        R"({"coordinates":{"latitude":40,"longitude":-3.5},"place_id":7,"stars":4,"userRatingCount":12,"paid":true})"));
    EXPECT_EQ(m.coordinates->latitude, 40.0);
    EXPECT_EQ(m.placeId, QStringLiteral("7"));
    // The dump is compared as text, so key order counts too, and missing texts are written as ""
    // instead of being left out.
    EXPECT_EQ(
        m.toJson().dump(),
        R"({"coordinates":{"latitude":40.0,"longitude":-3.5},"place_id":"7","title":"","url":"","paid":true,"address":"","stars":4.0,"phone":"","type":"","photo":"","mapUrl":"","userRatingCount":12})");
    // A bare data-video-id is enough for a result, with poster and src left empty.
    const auto v = VideoModel::parseFromHtml(QStringLiteral(R"(<div data-video-id="123">x</div>)"));
    EXPECT_EQ(v->videoId, QStringLiteral("123"));
    EXPECT_TRUE(v->poster.isEmpty() && v->src.isEmpty());
    // The video element has no src of its own here, so the address comes from the nested source
    // element.
    const auto w =
        VideoModel::parseFromHtml(QStringLiteral(R"(<video poster="p.jpg"><source src="v.mp4"></video>)"));
    EXPECT_EQ(w->poster, QStringLiteral("p.jpg"));
    EXPECT_EQ(w->src, QStringLiteral("v.mp4"));
}

TEST(AnswerPayloadParser, Sources) {
    // Four cards give two sources: the first link is trimmed, the second card repeats that link
    // and is dropped, the third has no link and is dropped, and the fourth takes its link from the
    // inner site-info element.
    const QString html = QStringLiteral(
        R"(<a class="scard" href=" https://www.news.com/a "><div class="site-details"><span>News</span></div>)"
        R"(<div class="title"> Title A </div><div class="description">D</div><img src="i.png"></a>)"
        R"(<a class="scard" href="https://www.news.com/a"><span class="title">dup</span></a>)"
        R"(<div class="scard"><span class="title">no link</span></div>)"
        R"(<div class="scard"><a class="site-info" href="https://b.org/x"><img src="f.ico"></a>)"
        R"(<div class="site-details"><span>B</span><span>b.org/x</span></div></div>)");
    const QList<AnswerSource> s = AnswerPayloadParser::sources(html);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0], (AnswerSource{"https://www.news.com/a", "News", "news.com", "Title A", "D", "i.png"}));
    EXPECT_EQ(s[1], (AnswerSource{"https://b.org/x", "B", "b.org/x", "", "", "f.ico"}));
    EXPECT_TRUE(AnswerPayloadParser::sources(QStringLiteral("  ")).isEmpty());
}

TEST(AnswerPayloadParser, Products) {
    // The second ad has no title and gets the name "Product". The first ad's visit-icon image does
    // not count as a product picture, so its image stays empty.
    const QString ads = QStringLiteral(
        R"(<div class="ai-ads-block"><a href="https://s/1"><img class="visit-icon" src="v.svg">)"
        R"(<span class="ai-ads-title">Lamp</span><span class="ai-ads-desc">Bright</span><span class="ai-ads-price">$5</span></a>)"
        R"(<a href="https://s/2"><img class="ad-product-img" src="p.jpg"></a></div>)");
    EXPECT_EQ(AnswerPayloadParser::products(ads),
              (QList<AnswerProduct>{{"Lamp", "https://s/1", "Bright", "$5", "", "", "https://s/1"},
                                    {"Product", "https://s/2", "", "", "", "p.jpg", "https://s/2"}}));
    // Without a title element the image's alt text becomes the title, and the brand takes the
    // place of the description.
    const QString grid = QStringLiteral(
        R"(<a class="ai-product-link" href="https://g/1"><img src="g.jpg" alt="Alt name"><h3>$9</h3>)"
        R"(<span class="ai-product-brand">Brand</span><span class="ai-product-domain">g.com</span></a>)");
    EXPECT_EQ(
        AnswerPayloadParser::products(grid),
        (QList<AnswerProduct>{{"Alt name", "https://g/1", "Brand", "$9", "g.com", "g.jpg", "https://g/1"}}));
    // Two links compete in this card: the first one stays the product link, while the button's
    // link goes into the last field. The h3 is the title here, not the price as in the grid above.
    const QString buyNow = QStringLiteral(
        R"(<div class="product-card"><a href="https://b/1">x</a><img src="b.jpg"><h3> Phone </h3>)"
        R"(<span class="product-title">P1</span><span class="availability">In stock</span><span class="see-details">b.com</span>)"
        R"(<div class="product-buttons"><a class="btn-custom" href="https://buy/1">Buy</a></div></div>)");
    EXPECT_EQ(AnswerPayloadParser::products(buyNow),
              (QList<AnswerProduct>{
                  {"Phone", "https://b/1", "P1", "In stock", "b.com", "b.jpg", "https://buy/1"}}));
}

TEST(AnswerPayloadParser, JsonPayloads) {
    // The array is cut off inside its third string, as in a stream that is still growing: complete
    // items are kept and trimmed, and the partial "Thr" is dropped.
    EXPECT_EQ(AnswerPayloadParser::followUps(QStringLiteral(R"(["One?", " Two? ", "Thr)")),
              (QList<QString>{"One?", "Two?"}));
    EXPECT_EQ(AnswerPayloadParser::followUps(QStringLiteral(R"(["a", 3, " "])")), (QList<QString>{"a"}));
    // A keyword with an empty url is dropped. The placeholder stays in the url, because the linker
    // fills it in for each match.
    EXPECT_EQ(AnswerPayloadParser::keywords(
                  QStringLiteral(R"([{"keyword":"cat","url":"u/__KEYWORD__"},{"keyword":"dog","url":""}])")),
              (QList<KeywordPair>{{"cat", "u/__KEYWORD__"}}));
    // Whichever address is present fills in for the other, so "t" and "s" each appear twice. The
    // empty object and the number yield no image.
    EXPECT_EQ(AnswerPayloadParser::images(
                  QStringLiteral(R"([{"thumbnail":"t"},{"sourceUrl":"s","title":"T"},{},1])")),
              (QList<AnswerImage>{{"t", "t", "", "", ""}, {"s", "s", "T", "", ""}}));
    // A JSON object comes back as compact JSON, while HTML is reduced to its text with the line
    // break between paragraphs turned into one space.
    EXPECT_EQ(AnswerPayloadParser::refusal(QStringLiteral(R"({"reason": "x"})")),
              QStringLiteral(R"({"reason":"x"})"));
    EXPECT_EQ(AnswerPayloadParser::refusal(QStringLiteral("<div><p>Not</p>\n<p>allowed</p></div>")),
              QStringLiteral("Not allowed"));
    // The JSON quotes come off first, then the markup inside them.
    EXPECT_EQ(AnswerPayloadParser::refusal(QStringLiteral(R"("<b>No</b>")")), QStringLiteral("No"));
    // The first link keeps its empty publication name although it has text; the second has neither
    // data attribute, so its trimmed text becomes the name.
    const QList<AnswerAdvertiser> ads = AnswerPayloadParser::advertisers(QStringLiteral(
        R"(<a class="advertiser-source" href="h1" data-publication-name="" data-publisher="P">Text</a>)"
        R"(<a class="advertiser-source" href="h2"> Pub </a>)"));
    EXPECT_EQ(ads, (QList<AnswerAdvertiser>{{"h1", "", "P"}, {"h2", "Pub", ""}}));
}

TEST(AnswerKeywordLinker, LongestKeywordWholeWordsOutsideLinks) {
    // "cat" is also the start of "category", so the longer keyword has to win or "Category" would
    // be split by a link.
    const QList<KeywordPair> pairs{{"cat", "https://k/__KEYWORD__"},
                                   {"category", "https://c/__KEYWORD__?q=1"}};
    // Matching ignores case but the link keeps the text's own spelling, hence /Category. The "cat"
    // inside the existing link, the one within "concat" and the one after the paragraph stay
    // unlinked.
    const QString html = QStringLiteral(R"(<p>A Category of cat. <a href="x">cat</a> concat</p>cat)");
    const QString linked = tovik::test::runSync(AnswerKeywordLinker::link(html, pairs));
    EXPECT_EQ(linked,
              QStringLiteral(
                  R"(<p>A <a href="https://c/Category?q=1" target="_blank">Category</a> of )"
                  R"(<a href="https://k/cat" target="_blank">cat</a>. <a href="x">cat</a> concat</p>cat)"));
    // The letter ü is escaped as its two UTF-8 bytes, C3 and BC, while * passes through, as in
    // JavaScript's encodeURIComponent.
    EXPECT_EQ(encodeUriComponent(QStringLiteral("a b/ü*")), QStringLiteral("a%20b%2F%C3%BC*"));
    EXPECT_EQ(tovik::test::runSync(AnswerKeywordLinker::link(html, {})), html);
}
