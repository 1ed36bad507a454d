/*
 * Builds and paints the drive's visible pieces, from tiles and navigation to the drop zone, the
 * upload banner and the storage meter. Plain functions first turn entities into texts, kinds and
 * ratios, and the widgets then lay these out or draw them. User actions leave through callbacks:
 * tiles and menus capture copies of the callbacks and of their entity, so they do not depend on
 * the caller's objects staying alive. Custom-painted widgets read the theme at each paint, whereas
 * tiles take their colours once, at construction.
 */
#include "features/gpt_drive/presentation/widgets/drive_widgets.h"

#include "core/theme/theme_scope.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tovik::gpt_drive {
namespace {

constexpr char32_t kFolder = 0xe2c7, kNewFolder = 0xe2cc, kArchive = 0xe149, kPdf = 0xe415, kTable = 0xe265,
                   kImage = 0xe3f4, kFile = 0xe24d, kRestore = 0xe8b3, kDownload = 0xf090, kShare = 0xe80d,
                   kDelete = 0xe872, kClock = 0xe8b5, kCloud = 0xe2bd, kCloudUpload = 0xe2c3, kHome = 0xe88a,
                   kDrive = 0xe1db, kUsers = 0xe7fb, kChevron = 0xe5cc, kAdd = 0xe145, kUpload = 0xe9fc,
                   kMore = 0xe5d4;

// The fill of the upload banner's progress bar. It does not come from the theme, so it stays the
// same under any colour scheme.
const QColor kBlue(0x01, 0x83, 0xff);

// Picks the first usable date and formats it like "Mar 05, 2024". An absent optional and an
// invalid QDateTime are treated alike, and an empty result lets each info line choose its own
// fallback word.
QString dateText(const std::optional<QDateTime>& first, const std::optional<QDateTime>& second) {
    const std::optional<QDateTime>& d = first && first->isValid() ? first : second;
    if (!d || !d->isValid()) return {};
    return QLocale::c().toString(d->date(), QStringLiteral("MMM dd, yyyy"));
}

// Shared label maker for the tiles, the breadcrumbs and the empty view. Size is in pixels, and the
// weight uses Qt 6's scale, where 400 is normal and 700 is bold.
QLabel* text(const QString& t, int px, int weight, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    // WindowText is the palette role a QLabel draws its text with, so the colour is set without a
    // style sheet.
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // File, folder and owner names come from users; as plain text, a name like "<b>x</b>" shows
    // literally and is not read as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A label of at most `lines` lines, the rest elided.
QLabel* nameLabel(const QString& t, int lines, const core::ColorScheme& scheme, QWidget* parent) {
    auto* l = text(t, 15, 600, scheme.onSurface, parent);
    l->setWordWrap(true);
    // Word wrap alone would let a long name grow the tile without limit. The cap allows the given
    // number of lines plus 2 px, and the tooltip holds the whole name.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    l->setToolTip(t);
    return l;
}

QWidget* iconTile(char32_t glyph, const QColor& color, int size, QWidget* parent) {
    auto* tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    // The pixmap has twice the pixels in each direction and a device pixel ratio of 2, so a 44 px
    // tile is backed by 88 x 88 pixels while the drawing below still uses 44 px coordinates. The
    // ratio has to be set before the painter opens.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = color;
    // Only the background copy is made faint; the glyph is drawn later in the full colour.
    bg.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(0, 0, size, size), 12, 12);
    ui::TovikIcon::material(glyph).paint(p, QRectF(0, 0, size, size), size * 0.5, color);
    // Painting has to finish before the pixmap is handed to the label.
    p.end();
    tile->setPixmap(pm);
    return tile;
}

QWidget* roundAction(char32_t glyph, const QString& tooltip, std::function<void()> action, QWidget* parent) {
    auto* b = new ui::TovikToolbarButton(ui::TovikIcon::material(glyph).withSize(18), std::move(action), tooltip, parent);
    b->setFixedSize(34, 34);
    // Derived from the tooltip, "Download" giving "drive-action-download". Tiles repeat these
    // names, so a lookup should start from one tile.
    b->setObjectName(QStringLiteral("drive-action-") + tooltip.toLower());
    return b;
}

ui::TovikCard* card(QWidget* child, std::function<void()> onTap, QWidget* parent) {
    ui::TovikCard::Options o;
    o.onTap = std::move(onTap);
    o.margin = QMargins(0, 0, 0, 0);
    o.padding = QMargins(14, 12, 14, 12);
    // onTap was moved into the options above, so the test must read it there. An empty handler
    // gives a card that does not shrink when pressed.
    o.pressedScale = o.onTap ? 0.98 : 1.0;
    auto* c = new ui::TovikCard(child, o, parent);
    return c;
}

}  // namespace

// Fits as many columns as the minimum width allows, then stretches the tiles to use up the row.
DriveGrid driveGridFor(double available, double minTile, int maxColumns, double gap) {
    DriveGrid g;
    // n tiles need n * minTile + (n - 1) * gap, which is why one gap is added to the width before
    // dividing. A 3000 px list leaves 2952 for folders: 2966 / 294 gives 10, capped at 8. The
    // lower bound of 1 keeps the next line from dividing by zero.
    g.columns = std::clamp(int(std::floor((available + gap) / (minTile + gap))), 1, maxColumns);
    // Eight columns in 2952 px share 2952 - 98, so each is 356.75 px. In a list narrower than its
    // 48 px margins the result would be negative and is held at 0. A single column may be narrower
    // than minTile.
    g.tileWidth = std::max(0.0, (available - (g.columns - 1) * gap) / g.columns);
    return g;
}
DriveGrid folderGridFor(double listWidth) {
    return driveGridFor(listWidth - 48, 280, 8);
}
// File tiles carry an owner row with buttons, so they get a larger minimum and fewer columns: a
// 1000 px list gives 966 / 334, hence 2 tiles of 469 px.
DriveGrid fileGridFor(double listWidth) {
    return driveGridFor(listWidth - 48, 320, 6);
}

// Goes by the name alone, never by content. What counts is the final suffix: "scan.pdf.zip" is an
// archive, and a name without a known ending is other.
DriveFileKind driveFileKindOf(const QString& fileName) {
    const QString n = text::trim(fileName).toLower();
    const auto ends = [&](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(), [&](const char* e) { return n.endsWith(QLatin1String(e)); });
    };
    if (ends({".zip", ".rar", ".tar", ".gz"})) return DriveFileKind::archive;
    if (ends({".pdf"})) return DriveFileKind::pdf;
    if (ends({".xls", ".xlsx", ".csv"})) return DriveFileKind::sheet;
    if (ends({".jpg", ".jpeg", ".png", ".webp", ".gif"})) return DriveFileKind::image;
    return DriveFileKind::other;
}

// The creation date comes first and the trash date stands in for it; with neither, the line says
// "today". A blank owner is dropped rather than shown as spaces.
QString folderInfoLine(const DriveFolderEntity& folder) {
    const QString owner = folder.owner && !text::trim(*folder.owner).isEmpty() ? *folder.owner : QString();
    const QString date = dateText(folder.createdAt, folder.trashedAt);
    return owner + QStringLiteral(" • Updated ") + (date.isEmpty() ? QStringLiteral("today") : date);
}

QString fileInfoLine(const DriveFileEntity& file) {
    const QString date = dateText(file.uploadedAt, file.trashedAt);
    QString line = date.isEmpty() ? QStringLiteral("N/A") : date;
    // The size is appended as the text it arrived in, without conversion; when it is missing or
    // empty the separator is left out too.
    if (file.filesize && !file.filesize->isEmpty()) line += QStringLiteral(" • ") + *file.filesize;
    return line;
}

// Drops the fraction and then clamps: 0.427 gives 42, and values outside 0 to 1 end at 0 or 100.
int bannerPercent(double progress) {
    return std::clamp(int(std::floor(progress * 100)), 0, 100);
}

// The meter's single source for its percentage, colour and fill. A missing used amount counts as
// 0, and usage beyond the quota stops at 1.
double storageRatio(const UsedStorageEntity& used) {
    if (!used.maxStorage || *used.maxStorage == 0) return 0;
    // Converting both sides to double before dividing keeps the fraction.
    return std::clamp(double(used.usedStorage.value_or(0)) / double(*used.maxStorage), 0.0, 1.0);
}

QString storagePercentText(const UsedStorageEntity& used) {
    return QString::number(storageRatio(used) * 100, 'f', 1) + QStringLiteral("% used");
}

// Returns the message to show, or nothing when the address is acceptable. The pattern is static,
// so it is compiled on the first call and reused.
std::optional<QString> validateShareEmail(const QString& value) {
    // ECMAScript meaning: inside the first class "-" and "." are literal.
    static const Regex kEmail(QStringLiteral("^[\\w-\\.]+@([\\w-]+\\.)+[\\w-]{2,4}$"));
    const QString t = text::trim(value);
    // Blank input is caught before the pattern so that it gets its own message.
    if (t.isEmpty()) return QStringLiteral("Please enter an email address");
    if (!kEmail.test(t, 0)) return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

// Rejects names that are empty or only spaces; other characters are not checked here.
std::optional<QString> validateFolderName(const QString& value) {
    if (text::trim(value).isEmpty()) return QStringLiteral("Please enter a folder name");
    return std::nullopt;
}

// Lays out an icon, the name over the info line, and an action that depends on the tab, all inside
// one card. The callbacks are invoked without a test, so those the tab can reach must be set;
// calling an empty std::function throws.
GptDriveFolderTile::GptDriveFolderTile(const DriveFolderEntity& folder, GptDriveTab tab, int nameLines,
                                       const DriveListCallbacks& cb, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drive-folder-tile"));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(iconTile(kFolder, QColor(0xf5, 0x9e, 0x0b), 44, inner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(nameLabel(folder.name.value_or(QStringLiteral("Untitled Folder")), nameLines, scheme, inner));
    auto* info = text(folderInfoLine(folder), 12, 400, scheme.onSurfaceVariant, inner);
    info->setObjectName(QStringLiteral("drive-folder-info"));
    texts->addWidget(info);
    texts->addStretch();
    row->addLayout(texts, 1);
    // Trash offers a Restore button, folders shared by others offer no action, and the remaining
    // tabs get the share and remove menu.
    if (tab == GptDriveTab::trash) {
        row->addWidget(roundAction(kRestore, QStringLiteral("Restore"), [cb, folder] { cb.restoreFolder(folder); }, inner),
                       0, Qt::AlignTop);
    } else if (tab != GptDriveTab::sharedWithMe) {
        ui::TovikActionMenu::Options m;
        m.tooltip = QStringLiteral("Actions");
        m.icon = ui::TovikIcon::material(kMore);
        m.items = {{QStringLiteral("share"), QStringLiteral("Share"), std::nullopt, std::nullopt,
                    ui::TovikIcon::material(kShare)},
                   {QStringLiteral("delete"), QStringLiteral("Remove"), std::nullopt, std::nullopt,
                    ui::TovikIcon::material(kDelete), std::nullopt, true}};
        // The ids compared here must match the ones given in the items above; an unmatched id does
        // nothing. The "Remove" entry uses the id "delete".
        m.onSelected = [cb, folder](const QVariant& v) {
            if (v.toString() == QLatin1String("share")) cb.shareFolder(folder);
            if (v.toString() == QLatin1String("delete")) cb.deleteFolder(folder);
        };
        auto* menu = new ui::TovikActionMenu(m, inner);
        menu->setObjectName(QStringLiteral("drive-folder-menu"));
        row->addWidget(menu, 0, Qt::AlignTop);
    }
    // Left empty in the trash, where a folder can be restored but not opened; the card then has no
    // tap handler or press effect.
    std::function<void()> tap;
    if (tab != GptDriveTab::trash) tap = [cb, folder] { cb.openFolder(folder); };
    auto* c = card(inner, tap, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(c);
    setMinimumHeight(88);
}

// Stacks icon, name and info line above a divider, with the owner and the action buttons below it.
// The tab decides which buttons exist, and their callbacks must be set because they are called
// untested.
GptDriveFileTile::GptDriveFileTile(const DriveFileEntity& file, GptDriveTab tab, int nameLines,
                                   const DriveListCallbacks& cb, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drive-file-tile"));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    // The fallback name also feeds the kind lookup: "Untitled File" has no known suffix, so it
    // gets the plain file glyph in the primary colour.
    const QString name = file.fileName.value_or(QStringLiteral("Untitled File"));
    char32_t glyph = kFile;
    QColor tint = scheme.primary;
    switch (driveFileKindOf(name)) {
    case DriveFileKind::archive: glyph = kArchive, tint = QColor(0x63, 0x66, 0xf1); break;
    case DriveFileKind::pdf: glyph = kPdf, tint = QColor(0xef, 0x44, 0x44); break;
    case DriveFileKind::sheet: glyph = kTable, tint = QColor(0x10, 0xb9, 0x81); break;
    case DriveFileKind::image: glyph = kImage, tint = QColor(0x8b, 0x5c, 0xf6); break;
    case DriveFileKind::other: break;
    }
    top->addWidget(iconTile(glyph, tint, 48, inner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(nameLabel(name, nameLines, scheme, inner));
    auto* info = text(fileInfoLine(file), 12, 400, scheme.onSurfaceVariant, inner);
    info->setObjectName(QStringLiteral("drive-file-info"));
    texts->addWidget(info);
    texts->addStretch();
    top->addLayout(texts, 1);
    col->addLayout(top);
    auto* divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::WindowText, scheme.outlineVariant);
    divider->setPalette(dp);
    col->addWidget(divider);
    auto* ownerRow = new QHBoxLayout;
    ownerRow->setSpacing(10);
    // A missing or blank owner becomes "N/A", which also guarantees the avatar a letter, here "N".
    const QString owner = file.owner && !text::trim(*file.owner).isEmpty() ? *file.owner : QStringLiteral("N/A");
    auto* avatar = text(owner.left(1).toUpper(), 14, 700, scheme.onPrimary, inner);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(32, 32);
    // A radius of half the 32 px side turns the square label into a circle.
    avatar->setStyleSheet(QStringLiteral("background:%1;border-radius:16px;").arg(scheme.primary.name()));
    ownerRow->addWidget(avatar);
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    who->addWidget(text(owner, 13, 600, scheme.onSurface, inner));
    // The caption depends on whether sharedBy is present, not on the tab.
    who->addWidget(text(file.sharedBy ? QStringLiteral("Shared") : QStringLiteral("Owner"), 11, 400,
                        scheme.onSurfaceVariant, inner));
    ownerRow->addLayout(who, 1);
    // A trashed file can only be restored. Elsewhere Download is offered, and Share and Delete are
    // added unless the file sits in the shared tab.
    if (tab == GptDriveTab::trash) {
        ownerRow->addWidget(roundAction(kRestore, QStringLiteral("Restore"), [cb, file] { cb.restoreFile(file); }, inner));
    } else {
        ownerRow->addWidget(roundAction(kDownload, QStringLiteral("Download"), [cb, file] { cb.downloadFile(file); }, inner));
        if (tab != GptDriveTab::sharedWithMe) {
            ownerRow->addWidget(roundAction(kShare, QStringLiteral("Share"), [cb, file] { cb.shareFile(file); }, inner));
            ownerRow->addWidget(roundAction(kDelete, QStringLiteral("Delete"), [cb, file] { cb.deleteFile(file); }, inner));
        }
    }
    col->addLayout(ownerRow);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // No tap handler is passed, so a file is acted on through its buttons and not by pressing the
    // card.
    outer->addWidget(card(inner, {}, this));
}

// Inside a folder the tab no longer matters. At a tab's root My Drive has no subtitle, and a value
// outside the four cases gives empty texts.
DriveEmptyTexts driveEmptyTexts(GptDriveTab tab, bool insideFolder) {
    if (insideFolder)
        return {QStringLiteral("This folder is empty"), QStringLiteral("Upload files or add new folders to this directory.")};
    switch (tab) {
    case GptDriveTab::home:
        return {QStringLiteral("No items in drive yet"), QStringLiteral("Start uploading files or folders in My Drive.")};
    case GptDriveTab::myDrive: return {QStringLiteral("Hit the \u2018New\u2019 button to upload."), std::nullopt};
    case GptDriveTab::sharedWithMe:
        return {QStringLiteral("One home for all your files."),
                QStringLiteral("Files and folders shared with you will appear here.")};
    case GptDriveTab::trash:
        return {QStringLiteral("Nothing in trash"),
                QStringLiteral("Items in the trash will be permanently deleted after 30 days.")};
    }
    return {};
}

QWidget* makeDriveEmptyView(GptDriveTab tab, bool insideFolder, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("drive-empty"));
    const auto& scheme = core::ThemeScope::of(w).scheme;
    auto* col = new QVBoxLayout(w);
    col->setAlignment(Qt::AlignCenter);
    col->setSpacing(10);
    // A folder shows the cloud whichever tab it was opened from, in line with the texts, which
    // also put the folder case first. What is left after the shared tab is the trash.
    const char32_t glyph = insideFolder || tab == GptDriveTab::home || tab == GptDriveTab::myDrive ? kCloud
                           : tab == GptDriveTab::sharedWithMe                                  ? kUsers
                                                                                               : kDelete;
    auto* art = new QLabel(w);
    art->setFixedSize(160, 160);
    // Twice the label's 160 px, so the drawing stays sharp on dense screens.
    QPixmap pm(320, 320);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter's life before the pixmap goes to the label.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QColor disc = scheme.primary;
        disc.setAlphaF(0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(8, 8, 144, 144));
        ui::TovikIcon::material(glyph).paint(p, QRectF(0, 0, 160, 160), 72, scheme.primary);
    }
    art->setPixmap(pm);
    col->addWidget(art, 0, Qt::AlignHCenter);
    const DriveEmptyTexts t = driveEmptyTexts(tab, insideFolder);
    auto* title = text(t.title, 17, 700, scheme.onSurface, w);
    title->setObjectName(QStringLiteral("drive-empty-title"));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    // Without a subtitle no label is made, so no empty line or extra spacing appears under the
    // title.
    if (t.subtitle) {
        auto* sub = text(*t.subtitle, 13, 400, scheme.onSurfaceVariant, w);
        sub->setAlignment(Qt::AlignCenter);
        sub->setWordWrap(true);
        col->addWidget(sub);
    }
    return w;
}

// Creates one chip per tab and remembers the pairs, so that the highlight can later change without
// rebuilding the row.
GptDriveCategoryTabs::GptDriveCategoryTabs(GptDriveTab active, std::function<void(GptDriveTab)> onSelect,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drive-tabs"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const struct {
        GptDriveTab tab;
        char32_t glyph;
    } items[] = {{GptDriveTab::home, kHome},
                 {GptDriveTab::myDrive, kDrive},
                 {GptDriveTab::sharedWithMe, kUsers},
                 {GptDriveTab::trash, kDelete}};
    for (const auto& item : items) {
        ui::TovikFilterChip::Options o;
        o.selected = item.tab == active;
        o.leading = ui::TovikIcon::material(item.glyph);
        o.changeMs = 200;
        // Copied by value for the lambda, because the local array is gone by the time a chip is
        // tapped.
        const GptDriveTab tab = item.tab;
        // A tap just reports the tab from here; moving the highlight is left to setActive().
        o.onTap = [onSelect, tab] { onSelect(tab); };
        auto* chip = new ui::TovikFilterChip(gptDriveTabLabel(item.tab), o, this);
        // The name contains the enum's numeric value, so reordering GptDriveTab renames the chips.
        chip->setObjectName(QStringLiteral("drive-tab-%1").arg(int(item.tab)));
        h->addWidget(chip);
        _chips.append({tab, chip});
    }
    h->addStretch();
}

// Visits every chip, which clears the old selection in the same pass that sets the new one.
void GptDriveCategoryTabs::setActive(GptDriveTab tab) {
    for (const auto& [t, chip] : _chips) chip->setSelected(t == tab);
}

// Returns null for a tab that has no chip.
ui::TovikFilterChip* GptDriveCategoryTabs::chip(GptDriveTab tab) const {
    for (const auto& [t, chip] : _chips)
        if (t == tab) return chip;
    return nullptr;
}

// Shows the path from the tab's root to the open folder. For a stack of A, B, C the first two are
// buttons that call onCrumb(0) and onCrumb(1), and C is a bold label that cannot be pressed. An
// empty stack leaves just the root button.
QWidget* makeDriveBreadcrumbs(GptDriveTab tab, const QList<DriveFolderEntity>& stack, std::function<void()> onRoot,
                              std::function<void(int)> onCrumb, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("drive-breadcrumbs"));
    const auto& scheme = core::ThemeScope::of(row).scheme;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(4);
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.prefix = ui::TovikIcon::material(kHome);
    // Created without a parent; adding it to the row's layout makes the row its owner.
    auto* root = ui::TovikAppButton::text(gptDriveTabLabel(tab), std::move(onRoot), o);
    root->setObjectName(QStringLiteral("drive-crumb-root"));
    h->addWidget(root);
    for (int i = 0; i < stack.size(); ++i) {
        auto* chevron = new QLabel(row);
        // Rendered for the row's current pixel ratio, so the chevron is not blurred on dense
        // screens.
        chevron->setPixmap(ui::iconPixmap(ui::TovikIcon::material(kChevron), 18, scheme.onSurfaceVariant,
                                          row->devicePixelRatioF()));
        h->addWidget(chevron);
        const QString name = stack[i].name.value_or(QStringLiteral("Folder"));
        if (i == stack.size() - 1) {
            auto* last = text(name, 14, 700, scheme.onSurface, row);
            last->setObjectName(QStringLiteral("drive-crumb-current"));
            h->addWidget(last);
        } else {
            ui::TovikAppButton::Options c;
            c.expand = false;
            // The index is captured by value, since the loop variable has moved on by the time of
            // a click.
            auto* crumb = ui::TovikAppButton::text(name, [onCrumb, i] { onCrumb(i); }, c);
            crumb->setObjectName(QStringLiteral("drive-crumb-%1").arg(i));
            h->addWidget(crumb);
        }
    }
    h->addStretch();
    return row;
}

// Offers folder creation and upload behind one button. Both callbacks must be set, as they are
// called without a test.
QWidget* makeDrivePlusMenu(std::function<void()> onNewFolder, std::function<void()> onUpload, QWidget* parent) {
    ui::TovikActionMenu::Options m;
    m.tooltip = QStringLiteral("Actions");
    m.icon = ui::TovikIcon::material(kAdd);
    m.buttonSize = 40;
    m.iconSize = 22;
    m.items = {{QStringLiteral("new_folder"), QStringLiteral("New Folder"), std::nullopt, std::nullopt,
                ui::TovikIcon::material(kNewFolder)},
               {QStringLiteral("upload_file"), QStringLiteral("Upload File"), std::nullopt, std::nullopt,
                ui::TovikIcon::material(kUpload)}};
    // The strings must equal the item ids above, otherwise a choice is silently ignored.
    m.onSelected = [onNewFolder, onUpload](const QVariant& v) {
        if (v.toString() == QLatin1String("new_folder")) onNewFolder();
        if (v.toString() == QLatin1String("upload_file")) onUpload();
    };
    auto* menu = new ui::TovikActionMenu(m, parent);
    menu->setObjectName(QStringLiteral("drive-plus"));
    return menu;
}

GptDriveDropZone::GptDriveDropZone(std::function<void(QStringList)> onFiles, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), _onFiles(std::move(onFiles)), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("drive-drop-zone"));
    // Without this Qt sends the widget no drag or drop events.
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(150);
}

// Reduces a drop to absolute paths of existing regular files. Web links, folders and missing paths
// are skipped, so a folder dropped together with a photo yields just the photo. Null data or data
// without URLs gives an empty list.
QStringList GptDriveDropZone::localFilesOf(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isFile()) files << info.absoluteFilePath();
    }
    return files;
}

// Draws the zone at fixed heights that fit its 150 px; the horizontal centre follows the width.
// _dragging switches the fill, the border and the disc together.
void GptDriveDropZone::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 px leaves room for the outer half of the pen, at most 0.9 px, which would
    // otherwise be clipped at the edges.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = scheme.surface;
    if (_dragging) {
        QColor tint = scheme.primary;
        tint.setAlphaF(0.08);
        fill = tint;
    }
    p.setBrush(fill);
    // The dashed outline turns solid and thicker while a drag is over the zone.
    p.setPen(QPen(_dragging ? scheme.primary : scheme.outlineVariant, _dragging ? 1.8 : 1.0,
                  _dragging ? Qt::SolidLine : Qt::DashLine));
    p.drawRoundedRect(box, 16, 16);
    const QRectF disc(width() / 2.0 - 26, 22, 52, 52);
    QColor discColor = scheme.primary;
    discColor.setAlphaF(_dragging ? 0.18 : 0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(discColor);
    p.drawEllipse(disc);
    ui::TovikIcon::material(kCloudUpload).paint(p, disc, 26, scheme.primary);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(scheme.onSurface);
    p.drawText(QRectF(0, 84, width(), 22), Qt::AlignCenter, QStringLiteral("Drag & drop files here or click to upload"));
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(QRectF(0, 108, width(), 20), Qt::AlignCenter, QStringLiteral("Supports all file types up to 10 GB"));
}

void GptDriveDropZone::mouseReleaseEvent(QMouseEvent* e) {
    // A release outside the zone does not count, so a press can be cancelled by moving away first.
    if (rect().contains(e->position().toPoint()) && _onTap) _onTap();
}

void GptDriveDropZone::dragEnterEvent(QDragEnterEvent* e) {
    // Tests just for URLs, so a folder or a web link highlights the zone too; localFilesOf() sorts
    // them out at the drop.
    if (!e->mimeData()->hasUrls()) return;
    // Accepting here is what lets Qt deliver the later drop to this widget.
    e->acceptProposedAction();
    _dragging = true;
    update();
}

void GptDriveDropZone::dragLeaveEvent(QDragLeaveEvent*) {
    _dragging = false;
    update();
}

void GptDriveDropZone::dropEvent(QDropEvent* e) {
    // Qt sends no leave event after a drop, so the highlight has to be cleared here as well.
    _dragging = false;
    update();
    const QStringList files = localFilesOf(e->mimeData());
    e->acceptProposedAction();
    // A drop without a usable file ends quietly, with no callback.
    if (!files.isEmpty() && _onFiles) _onFiles(files);
}

GptDriveUploadBanner::GptDriveUploadBanner(std::function<void()> onCancel, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drive-upload-banner"));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.size = ui::TovikAppButtonSize::small;
    o.labelColor = scheme.onInverseSurface;
    o.outlineColor = scheme.onInverseSurface;
    // The button is built without a parent and attached on the next line; it belongs to no layout,
    // and paintEvent() sets its position.
    _cancel = ui::TovikAppButton::outlined(QStringLiteral("Cancel"), std::move(onCancel), o);
    _cancel->setParent(this);
    _cancel->setObjectName(QStringLiteral("drive-upload-cancel"));
    setMinimumHeight(78);
    setMaximumWidth(540);
}

// Stores the raw value; percentText() and the bar clamp it when they use it. An absent message is
// replaced by a default text, not by the previous message.
void GptDriveUploadBanner::setProgress(double progress, const std::optional<QString>& message) {
    _progress = progress;
    _message = message.value_or(QStringLiteral("This could take some time."));
    update();
}

QString GptDriveUploadBanner::percentText() const {
    return QString::number(bannerPercent(_progress)) + QLatin1Char('%');
}
QString GptDriveUploadBanner::messageText() const {
    return _message;
}

// Works from the right edge inwards: the Cancel button first, then the percentage, and the two
// text lines share what remains. The progress track hangs from the bottom edge.
void GptDriveUploadBanner::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(scheme.inverseSurface);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
    const QColor fg = scheme.onInverseSurface;
    // A quarter arc stands for the spinning indicator.
    p.setPen(QPen(fg, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree. This one starts at twelve o'clock and runs 270
    // degrees clockwise, leaving the upper left open.
    p.drawArc(QRectF(16, 18, 18, 18), 90 * 16, -270 * 16);
    const QSize cancel = _cancel->sizeHint();
    // Placed from the size hint, since the texts below are laid out against that same width.
    _cancel->setGeometry(width() - 16 - cancel.width(), 14, cancel.width(), cancel.height());
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(fg);
    // The right limit for the texts, 12 px left of the button: a 540 px banner with an 80 px
    // button gives 432.
    const double right = width() - 16 - cancel.width() - 12;
    const QString pct = percentText();
    // Measured with the bold font in which the percentage is drawn, so f must not change before
    // this line.
    const double pctWidth = QFontMetricsF(f).horizontalAdvance(pct);
    p.drawText(QRectF(right - pctWidth, 14, pctWidth, 36), Qt::AlignVCenter | Qt::AlignRight, pct);
    // 56 is the 46 px text start plus a 10 px gap: with a limit of 432 and a 30 px percentage, the
    // title runs from 46 to 392 and the figure starts at 402.
    p.drawText(QRectF(46, 12, right - pctWidth - 56, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Hang in there..."));
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    QColor dim = fg;
    dim.setAlphaF(0.8);
    p.setPen(dim);
    const double messageWidth = right - pctWidth - 56;
    // Elided with the metrics of the smaller font just set, so a long message ends in dots before
    // it reaches the percentage.
    p.drawText(QRectF(46, 32, messageWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(_message, Qt::ElideRight, messageWidth));
    // At the minimum height of 78 the track starts at 59, below the message, which ends at 50.
    const QRectF track(16, height() - 19, width() - 32, 5);
    QColor trackColor = fg;
    trackColor.setAlphaF(0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, 2.5, 2.5);
    p.setBrush(kBlue);
    // Clamped so that progress outside 0 to 1 cannot draw past the track.
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * std::clamp(_progress, 0.0, 1.0), 5)), 2.5, 2.5);
}

GptDriveStorageBar::GptDriveStorageBar(UsedStorageEntity used, QWidget* parent) : QWidget(parent), _used(used) {
    setObjectName(QStringLiteral("drive-storage"));
    setMinimumHeight(86);
}

// Gives the share of the track to fill, raised to at least 6 px so that slight usage stays
// visible. On a 600 px track a ratio of 0.001 would be 0.6 px and becomes 0.01, which is 6 px.
// Exactly zero stays empty.
double GptDriveStorageBar::drawnFraction() const {
    const double r = storageRatio(_used);
    if (r == 0) return 0;
    // 36 is the two 18 px side margins; the floor of 1 prevents a division by zero or a negative
    // width before the widget has its real size.
    const double barWidth = std::max(1, width() - 36);
    // On a track shorter than 6 px the minimum would exceed the whole, hence the upper limit.
    return std::min(1.0, std::max(r, 6.0 / barWidth));
}

void GptDriveStorageBar::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(scheme.surface);
    p.setPen(QPen(scheme.outlineVariant, 1));
    // The half-pixel inset centres the 1 px outline on whole pixels, which keeps its straight
    // edges crisp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    ui::TovikIcon::material(kCloud).paint(p, QRectF(18, 14, 20, 20), 20, scheme.primary);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(scheme.onSurface);
    p.drawText(QRectF(44, 14, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Storage"));
    f.setWeight(QFont::DemiBold);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRectF(18, 14, width() - 36, 20), Qt::AlignRight | Qt::AlignVCenter, storagePercentText(_used));
    const double r = storageRatio(_used);
    const QRectF track(18, 42, width() - 36, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(scheme.surfaceContainerHighest);
    p.drawRoundedRect(track, 3, 3);
    // The colour follows the true ratio, not the enlarged fill. Exactly 0.9 still uses the primary
    // colour; anything above it turns to the error colour.
    p.setBrush(r > 0.9 ? scheme.error : scheme.primary);
    // An unused drive shows the bare track.
    if (drawnFraction() > 0)
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * drawnFraction(), 6)), 3, 3);
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(QRectF(18, 54, width() - 36, 20), Qt::AlignLeft | Qt::AlignVCenter, _used.usedStorageMessage());
}

}  // namespace tovik::gpt_drive
