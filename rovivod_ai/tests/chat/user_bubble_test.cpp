// The user's own message and the composer's attachment previews.
#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/widgets/chat/attachment_preview_item.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/chat/local_image_tile.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/chat/user_message_bubble.h"
#include "testing/helpers/event_loop.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

namespace {

// Feeds attachments and messages built in memory to the chat widgets and checks the child widgets
// they make, looked up by object name or type. The helpers build one attachment and collect a
// bubble's image tiles. The source of the user's initials is reached through the bubble class, not
// through one bubble, so the gallery test sets it before it builds the bubbles that read it. The
// cases that press the mouse show their widget and run the event loop first; the gallery and badge
// cases read what setMessage or the constructor leaves behind, with nothing on screen.
ComposerAttachment file(const QString& name, const QString& path = QString(),
                        AttachmentUploadStatus status = AttachmentUploadStatus::idle) {
    ComposerAttachment a;
    a.id = name;
    a.name = name;
    a.path = path;
    a.sizeBytes = 2048;
    // Takes what follows the last dot and keeps its case, so "notes.PDF" gives "PDF". A name
    // without a dot would give the whole name.
    a.extension = name.section(u'.', -1);
    a.uploadStatus = status;
    return a;
}

QList<LocalImageTile*> tiles(QWidget* w) {
    return w->findChildren<LocalImageTile*>(u"userImageTile"_s);
}

}  // namespace

// The marks count toward the limit. At 26, 26 letters and ".pdf" make 30 characters, so 18 letters
// stay and "... .pdf" adds 8, which is 26 again; without an extension 23 letters and three dots
// fill it. At 28 the sums are 20 + 8 and 25 + 3.
TEST(NameTruncation, KeepsTheExtensionWithinEachLimit) {
    const QString letters = u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"_s;
    struct Case {
        QString name;
        int limit;
        QString want;
    } cases[] = {
        {letters.left(22) + u".pdf"_s, 26, letters.left(22) + u".pdf"_s},  // 26: whole
        {letters.left(26) + u".pdf"_s, 26, letters.left(18) + u"... .pdf"_s},
        {letters.left(30), 26, letters.left(23) + u"..."_s},
        {letters.left(37) + u".pdf"_s, 26, letters.left(18) + u"... .pdf"_s},  // 41 characters
        {letters.left(24) + u".pdf"_s, 28, letters.left(24) + u".pdf"_s},      // 28: whole
        {letters.left(25) + u".pdf"_s, 28, letters.left(20) + u"... .pdf"_s},
        {letters.left(40), 28, letters.left(25) + u"..."_s},
        {u"."_s + letters.left(30), 28,
         (u"."_s + letters).left(25) + u"..."_s},  // a leading dot is no extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncateMiddleName(c.name, c.limit), c.want) << c.name.toStdString();
}

TEST(UserBubble, GalleryFileRowsAndText) {
    UserMessageBubble::initialsSource() = [] { return u"?"_s; };
    // Five images still make two tiles, and the last one carries the count of those left out: 5 -
    // 2 = 3. An image on its own gets the larger tile.
    struct Case {
        int images;
        QList<QSize> sizes;
        int remaining;
    } cases[] = {{1, {{260, 155}}, 0}, {2, {{220, 145}, {220, 145}}, 0}, {5, {{220, 145}, {220, 145}}, 3}};
    for (const Case& c : cases) {
        ChatMessage m{.id = u"u1"_s, .sender = MessageSender::user, .text = u"Look"_s};
        // The upper-case extension must still count as an image. No file stands at the path, so
        // the tile sizes checked below can't come from a decoded picture.
        for (int i = 0; i < c.images; ++i) m.attachments << file(u"p%1.JPG"_s.arg(i), u"/nonexistent.jpg"_s);
        m.attachments << file(u"notes.PDF"_s);
        UserMessageBubble bubble;
        bubble.resize(900, 600);
        bubble.setMessage(m, QColor(0xFF3B82F6));
        const auto t = tiles(&bubble);
        // Fatal, because the loop indexes both lists together and last() needs at least one tile.
        ASSERT_EQ(t.size(), c.sizes.size()) << c.images;
        for (qsizetype i = 0; i < t.size(); ++i) EXPECT_EQ(t[i]->size(), c.sizes[i]);
        EXPECT_EQ(t.last()->property("remaining").toInt(), c.remaining);
        EXPECT_EQ(bubble.findChildren<QWidget*>(u"userFileRow"_s).size(), 1);
        EXPECT_TRUE(bubble.findChild<QTextEdit*>(u"userTextBubble"_s));
        // A source that answers "?" is not shown as it stands: the bubble falls back to "G". Real
        // initials pass through, as "AL" does below.
        EXPECT_EQ(bubble.initials(), u"G"_s);
    }
    UserMessageBubble::initialsSource() = [] { return u"AL"_s; };
    UserMessageBubble blank;
    // Three spaces count as no text: the attachment is still set, but neither the text bubble nor
    // the actions button is made.
    blank.setMessage(
        {.id = u"u2"_s, .sender = MessageSender::user, .text = u"   "_s, .attachments = {file(u"a.zip"_s)}},
        QColor(0xFF3B82F6));
    EXPECT_FALSE(blank.findChild<QTextEdit*>(u"userTextBubble"_s));
    EXPECT_FALSE(blank.findChild<QToolButton*>(u"messageActions"_s));
    EXPECT_EQ(blank.initials(), u"AL"_s);
}

TEST(UserBubble, TheTextIsSelectableByMouseWithoutACursor) {
    QWidget host;
    auto* bubble = new UserMessageBubble(&host);
    bubble->setMessage({.id = u"u1"_s, .sender = MessageSender::user, .text = u"Select these words"_s},
                       QColor(0xFF3B82F6));
    host.resize(900, 300);
    bubble->resize(900, 300);
    // The host has to be shown before windowHandle() is read, as a top-level widget has no native
    // window until then. Settling lets the layout finish, so that the label's rectangle is final
    // when the drag is worked out.
    host.show();
    test::settle();
    auto* label = bubble->findChild<QTextEdit*>(u"userTextBubble"_s);
    ASSERT_TRUE(label);
    // Selectable with the mouse only: no text cursor and no keyboard caret; the platform's menu.
    EXPECT_EQ(label->textInteractionFlags(), Qt::TextSelectableByMouse);
    EXPECT_EQ(label->contextMenuPolicy(), Qt::DefaultContextMenu);
    QWindow* window = host.windowHandle();
    const QRect r = label->viewport()->rect();
    // The mouse events go to the window, so the points are mapped from the viewport to the host.
    // One pixel inward at both ends keeps them inside the viewport. Both lie at the same height,
    // so the drag covers the whole text only while it fits on one line.
    const QPoint from = label->viewport()->mapTo(&host, QPoint(r.left() + 1, r.center().y()));
    const QPoint to = label->viewport()->mapTo(&host, QPoint(r.right() - 1, r.center().y()));
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    EXPECT_EQ(label->textCursor().selectedText(), u"Select these words"_s);
}

TEST(AttachmentPreview, FileTypeBoxesAndBadges) {
    // An icon of 0 means the type has no glyph of its own; the "talk.key" preview below then shows
    // "?" as its caption.
    struct Case {
        const char* name;
        char32_t icon;
    } cases[] = {{"sheet.XLSX", ChatIcons::tableChart},
                 {"a.pdf", ChatIcons::pictureAsPdf},
                 {"b.key", 0},
                 {"c.numbers", 0},
                 {"d.tar", ChatIcons::folderZip}};
    for (const Case& c : cases)
        EXPECT_EQ(attachmentFileIcon(QString::fromLatin1(c.name).section(u'.', -1)), c.icon) << c.name;

    // The previews stand under no theme scope, so the expected colour is read from the theme found
    // for no widget at all.
    const auto scheme = core::ThemeScope::refOf(nullptr)->scheme;
    AttachmentPreviewItem sheet(file(u"sheet.XLSX"_s), {});
    auto* box = sheet.findChild<IconTile*>(u"attachmentFileIcon"_s);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->property("iconColor").value<QColor>(), scheme.secondary);
    AttachmentPreviewItem key(file(u"talk.key"_s), {});
    EXPECT_EQ(key.findChild<IconTile*>(u"attachmentFileIcon"_s)->caption(), u"?"_s);

    AttachmentPreviewItem failed(file(u"x.txt"_s, {}, AttachmentUploadStatus::error), {});
    auto* badge = failed.findChild<IconTile*>(u"uploadBadge"_s);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->icon().glyph, ChatIcons::priorityHigh);
    AttachmentPreviewItem idle(file(u"x.txt"_s), {});
    EXPECT_FALSE(idle.findChild<IconTile*>(u"uploadBadge"_s));
}

TEST(AttachmentPreview, AnImageWhoseFileIsGoneShowsTheQuestionBox) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shot.png"_s);
    QImage(8, 8, QImage::Format_RGB32).save(path);
    AttachmentPreviewItem good(file(u"shot.png"_s, path), {});
    // Removed between the two constructions: the first preview is made while the file exists, the
    // second when it is already gone.
    QFile::remove(path);
    AttachmentPreviewItem gone(file(u"shot.png"_s, path), {});
    // The thumbnail is chosen even though the file can't be read; the failure shows later, inside
    // the tile.
    EXPECT_TRUE(gone.showsThumbnail());
    auto* goodTile = good.findChild<LocalImageTile*>();
    auto* goneTile = gone.findChild<LocalImageTile*>();
    ASSERT_TRUE(goodTile && goneTile);
    // Both tiles must leave the loading phase, but only the phase of the one without a file is
    // checked.
    EXPECT_TRUE(test::spinUntil([&] {
        return goodTile->phase() != LocalImageTile::Phase::loading &&
               goneTile->phase() != LocalImageTile::Phase::loading;
    }));
    EXPECT_EQ(goneTile->phase(), LocalImageTile::Phase::failed);
    auto* fallback = goneTile->findChild<IconTile*>(u"attachmentFileIcon"_s);
    ASSERT_TRUE(fallback);
    // isHidden() rather than isVisible(): the preview is never shown, so isVisible() would be
    // false even for a box that is switched on.
    EXPECT_FALSE(fallback->isHidden());
    EXPECT_EQ(fallback->caption(), u"?"_s);
}

TEST(AttachmentPreview, RemoveTakesTheFileOutOfTheComposer) {
    QTemporaryDir dir;
    QStringList paths;
    for (const QString& name : {u"a.txt"_s, u"b.csv"_s}) {
        // Real files are needed, as the composer is given paths. Each QFile closes at the end of
        // its turn, so the byte is written out before addFiles() runs.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        paths << f.fileName();
    }
    MessageComposer composer;
    composer.resize(700, 200);
    composer.show();
    composer.addFiles(paths);
    auto items = composer.attachmentRow()->findChildren<AttachmentPreviewItem*>();
    ASSERT_EQ(items.size(), 2);
    auto* remove = items[0]->findChild<QWidget*>(u"removeAttachment"_s);
    ASSERT_TRUE(remove);
    test::settle();
    // The first item belongs to "a.txt", so "b.csv" must be the one left. Don't use the collected
    // item pointers after this click, since the removal may delete the widget.
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    EXPECT_TRUE(test::spinUntil([&] { return composer.attachments().size() == 1; }));
    EXPECT_EQ(composer.attachments()[0].name, u"b.csv"_s);
}
