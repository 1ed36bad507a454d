/*
 * Checks what is made of links in chat text: the action a link leads to, the file name and
 * extension its URL yields, the artifact it refers to, the icon for a file, and whether a label
 * conceals the destination. The tests share no state and pass literal inputs to free functions, so
 * their order does not matter. Classification and file naming are tried with the same URL hints,
 * such as a format parameter or a content disposition, so a change to one should be weighed
 * against the other.
 */
#include "rovivod_ai/src/presentation/content/chat_links.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

namespace {

TEST(ChatLinks, Classification) {
    // A file extension in the path decides for download even with "download=0". An address without
    // a scheme counts as a web page when it looks like a host, which "word" does not.
    const std::pair<QString, ChatLinkAction> cases[] = {
        {u""_s, ChatLinkAction::none},
        {u"  "_s, ChatLinkAction::none},
        {u"https://ex.example/report.pdf"_s, ChatLinkAction::download},
        {u"https://ex.example/report.pdf?download=0"_s, ChatLinkAction::download},
        {u"https://ex.example/page"_s, ChatLinkAction::inAppBrowser},
        {u"https://ex.example/x?format=.XLSX"_s, ChatLinkAction::download},
        {u"https://ex.example/x?dl=1"_s, ChatLinkAction::download},
        {u"ex.example/docs"_s, ChatLinkAction::inAppBrowser},
        {u"mailto:a@ex.example"_s, ChatLinkAction::external},
        {u"word"_s, ChatLinkAction::none},
        // Only http, https and mailto reach the system; our own scheme never comes from content.
        {u"myapp://auth?token=x"_s, ChatLinkAction::none},
        {u"file:///etc/passwd"_s, ChatLinkAction::none},
        {u"javascript:alert(1)"_s, ChatLinkAction::none},
        {u"tel:+123"_s, ChatLinkAction::none},
        {u"https:///nohost"_s, ChatLinkAction::none},
    };
    for (const auto& [link, action] : cases) EXPECT_EQ(classifyChatLink(link), action) << link.toStdString();
    // A ten-letter suffix is not taken for a file extension.
    EXPECT_FALSE(isDownloadableChatLink(u"https://ex.example/a.toolongext"_s));
    EXPECT_FALSE(isDownloadableChatLink(u"ftp://ex.example/a.pdf"_s));
}

TEST(ChatLinks, FileNames) {
    // The pair is extension first, then base name. ".XLSX" loses its dot and is lowercased.
    EXPECT_EQ(chatFileNameParts(QUrl(u"https://ex.example/exports/sheet?format=.XLSX"_s)),
              (ChatFileName{u"xlsx"_s, u"sheet"_s}));
    // The parameter decodes to an attachment header whose file name, Q3.docx, replaces the path's
    // "f".
    const QUrl disposition(
        u"https://ex.example/f?response-content-disposition=attachment%3B%20filename%3D%22Q3.docx%22"_s);
    EXPECT_TRUE(isDownloadableChatLink(disposition.toString()));
    EXPECT_EQ(chatFileNameParts(disposition), (ChatFileName{u"docx"_s, u"Q3"_s}));
    // With no extension to be found, "bin" fills in.
    EXPECT_EQ(chatFileNameParts(QUrl(u"https://ex.example/blob?dl=1"_s)),
              (ChatFileName{u"bin"_s, u"blob"_s}));
    EXPECT_EQ(chatFileNameParts(QUrl(u"https://ex.example/?download=1"_s)),
              (ChatFileName{u"bin"_s, u"download"_s}));
    // A given label wins over the path's "a", after trimming.
    EXPECT_EQ(chatFileNameParts(QUrl(u"https://ex.example/a.pdf"_s), u" Report.PDF "_s),
              (ChatFileName{u"pdf"_s, u"Report"_s}));
}

TEST(ChatLinks, ArtifactsUrlsAndIcons) {
    const QList<AgentArtifact> artifacts = {
        {u"empty"_s, u"  "_s},
        {u"root"_s, u"https://files.example/"_s},
        {u"report.html"_s, u"https://Files.example/out/report.html/?sig=1"_s}};
    // Matches despite differences in host case, trailing slash and query.
    const auto hit = artifactForChatLink(artifacts, u"https://files.example/out/report.html?sig=2"_s);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, u"report.html"_s);
    // The root artifact must not act as a prefix for other paths on its host.
    EXPECT_FALSE(artifactForChatLink(artifacts, u"https://files.example/"_s.append(u"other"_s)));
    // A blank link must not pair up with the artifact whose URL is blank.
    EXPECT_FALSE(artifactForChatLink(artifacts, u" "_s));
    EXPECT_EQ(artifactForChatLink(artifacts, u"https://files.example/"_s)->name, u"root"_s);  // exact text

    // The closing bracket and full stop belong to the sentence, not the URL.
    EXPECT_EQ(webUrlInText(u"See (https://ex.example/a?b=1). Thanks"_s), u"https://ex.example/a?b=1"_s);
    EXPECT_EQ(webUrlInText(u"go to HTTP://ex.example/x!?"_s), u"HTTP://ex.example/x"_s);
    EXPECT_FALSE(webUrlInText(u"ftp://ex.example"_s));

    EXPECT_EQ(agentFileIconAsset(QString(), u"Budget.XLSX"_s), u"assets/svgs/file-xls.svg"_s);
    EXPECT_EQ(agentFileIconAsset(u"csv"_s, QString()), u"assets/svgs/file-csv.svg"_s);
    EXPECT_EQ(agentFileIconAsset(u"heic"_s, QString()), u"assets/svgs/file.svg"_s);
    EXPECT_EQ(agentFileIconAsset(QString(), u"name."_s), u"assets/svgs/file.svg"_s);

    EXPECT_FALSE(linkLabelHidesDestination(u"https://ex.example/"_s, u"https://ex.example"_s));
    EXPECT_FALSE(linkLabelHidesDestination(u"ex.example"_s, u"https://www.ex.example/"_s));
    EXPECT_TRUE(linkLabelHidesDestination(u"bank.example"_s, u"https://evil.example"_s));
    EXPECT_TRUE(linkLabelHidesDestination(u"the docs"_s, u"https://ex.example/docs"_s));
}

}  // namespace
