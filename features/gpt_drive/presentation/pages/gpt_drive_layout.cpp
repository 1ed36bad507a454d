/*
 * Draws the drive screen from the cubit's state, with one class serving both the compact and the
 * expanded arrangement. The first state given to apply builds the page; a later one rebuilds it
 * when the listing part changed, and otherwise just updates the upload banner. A rebuild deletes
 * the top and content widgets and makes them again, while the tab strip and the banner are kept.
 * Actions go from the widgets' callbacks to the cubit, and their results come back as new states.
 */
#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/dialogs/drive_dialogs.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_breadcrumbs.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_popup_menu_button.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_storage_bar.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/public/tovik_kept_focus.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::gpt_drive {
namespace {

constexpr char32_t kArrowBack = 0xe5c4;

// Adapts a cubit action to the void task that DriveSubmit asks for. The answer is dropped, so the
// form dialog closes on false as it does on true; only an exception would keep it open.
QCoro::Task<void> awaitDone(QCoro::Task<bool> running) {
    co_await running;
}

QString subtitleOf(const GptDriveState& s) {
    if (s.isInsideFolder()) return QStringLiteral("Folder contents");
    // By GptDriveTab's order.
    static const char* const kSubtitles[] = {
        "Manage, organize and access your files and folders.",
        "Your personal cloud storage and documents.",
        "Files and folders shared with you by others.",
        "Items deleted from your drive.",
    };
    // Indexed by the enum's value: trash is 3 and gets the fourth text. A new tab needs its own
    // entry at the matching place, or the read runs past the array.
    return QString::fromUtf8(kSubtitles[int(s.activeTab)]);
}

// What the listing part of the screen depends on; progress and messages are not part of it.
bool bodyChanged(const GptDriveState& a, const GptDriveState& b) {
    // Any further state field that rebuild comes to read belongs in this comparison too, or the
    // page keeps showing its old value.
    return a.activeTab != b.activeTab || a.isLoading != b.isLoading || a.driveData != b.driveData ||
           a.sharedData != b.sharedData || a.trashData != b.trashData || a.usedStorage != b.usedStorage ||
           a.folderStack != b.folderStack || a.folderData != b.folderData ||
           a.isFolderLoading != b.isFolderLoading;
}

}  // namespace

GptDriveLayout::GptDriveLayout(std::shared_ptr<GptDriveCubit> cubit, bool compact, QWidget* parent)
    : CubitView(std::move(cubit)), _compact(compact) {
    if (parent) setParent(parent);
    setObjectName(compact ? QStringLiteral("drive-compact") : QStringLiteral("drive-expanded"));
    _outer = ui::vbox(this, 0);
    const auto alive = _lifetime.token();
    auto cubitRef = _cubit;
    // A child of the page but not in its layout, so it floats over the listing; placeBanner sets
    // its position by hand.
    _banner = new GptDriveUploadBanner([cubitRef] { cubitRef->cancelUpload(); }, this);
    _banner->hide();
}

void GptDriveLayout::apply(const GptDriveState& next) {
    if (!_shown) {
        _shown = next;
        rebuild(next);
        return;
    }
    // Takes the old state out while storing the new one, as the comparison needs both.
    const GptDriveState before = *std::exchange(_shown, next);
    if (bodyChanged(before, next)) rebuild(next);
    // Visibility is set before placing, because placeBanner skips a hidden banner.
    _banner->setVisible(next.isUploading);
    if (next.isUploading) _banner->setProgress(next.uploadProgress, next.uploadMessage);
    placeBanner();
}

GptDriveLayout::~GptDriveLayout() {
    _lifetime.end();
}

// The closures share ownership of the cubit, so it stays alive for a dialog that outlasts this
// view. Tasks are discarded here because outcomes show up through the state.
DriveListCallbacks GptDriveLayout::callbacks() {
    DriveListCallbacks cb;
    auto cubit = _cubit;
    QPointer<QWidget> self = this;
    cb.openFolder = [cubit](const DriveFolderEntity& f) { (void)cubit->openFolder(f); };
    cb.restoreFolder = [cubit](const DriveFolderEntity& f) { (void)cubit->restoreFolder(f); };
    cb.restoreFile = [cubit](const DriveFileEntity& f) { (void)cubit->restoreFile(f); };
    cb.downloadFile = [cubit](const DriveFileEntity& f) { (void)cubit->downloadFile(f); };
    cb.shareFolder = [cubit, self](const DriveFolderEntity& f) {
        if (!self) return;
        // Copied out because the submit runs long after this call, when the referenced entity may
        // be gone. A missing id is sent as an empty string.
        const QString id = f.id.value_or(QString());
        (void)showShareDialog(self, false, f.name.value_or(QString()), [cubit, id](QString email) {
            return awaitDone(cubit->shareItem(email, false, id));
        });
    };
    cb.shareFile = [cubit, self](const DriveFileEntity& f) {
        if (!self) return;
        const QString id = f.id.value_or(QString());
        (void)showShareDialog(self, true, f.fileName.value_or(QString()), [cubit, id](QString email) {
            return awaitDone(cubit->shareItem(email, true, id));
        });
    };
    // The closure keeps a copy of the whole entity: a rebuild while the dialog is open replaces
    // the list that supplied it.
    cb.deleteFolder = [cubit, self](const DriveFolderEntity& f) {
        if (!self) return;
        (void)showDeleteDialog(self, true, f.name.value_or(QString()),
                               [cubit, f] { (void)cubit->removeFolder(f); });
    };
    cb.deleteFile = [cubit, self](const DriveFileEntity& f) {
        if (!self) return;
        (void)showDeleteDialog(self, false, f.fileName.value_or(QString()),
                               [cubit, f] { (void)cubit->removeFile(f); });
    };
    return cb;
}

void GptDriveLayout::newFolder() {
    auto cubit = _cubit;
    (void)showAddFolderDialog(this, [cubit](QString name) { return awaitDone(cubit->createFolder(name)); });
}

QWidget* GptDriveLayout::buildHeader(const GptDriveState& s) {
    auto cubit = _cubit;
    // A factory, so that a menu button is made only where canCreate lets one be shown.
    const auto plus = [this, cubit]() -> QWidget* {
        return new GptDrivePopupMenuButton([this] { newFolder(); },
                                           [cubit] { (void)cubit->pickAndUploadFiles(); });
    };
    if (_compact) {
        ui::TovikAppBar::Options bar;
        bar.title = s.title();
        bar.macOsTitleBar = true;
        // Inside a folder the arrow climbs one level; at the top it leaves the page.
        auto* back = s.isInsideFolder()
                         ? new ui::TovikBackButton([cubit] { (void)cubit->navigateBackFolder(); })
                         : new ui::TovikBackButton();
        back->setObjectName(QStringLiteral("drive-back"));
        bar.leading = back;
        if (s.canCreate()) bar.actions = {plus()};
        return new ui::TovikAppBar(bar);
    }
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("drive-header"));
    auto* h = ui::hbox(row, 12, QMargins(24, 28, 24, 8));
    // Here leaving the page and climbing a folder are two separate buttons, and both can show at
    // once; the compact bar has one arrow for both.
    if (auto* router = core::AppRouter::router(); router && router->canPop()) {
        auto* back = new ui::TovikBackButton();
        back->setObjectName(QStringLiteral("drive-back"));
        h->addWidget(back, 0, Qt::AlignTop);
    }
    if (s.isInsideFolder()) {
        auto* parent = new ui::TovikToolbarButton(
            ui::TovikIcon::material(kArrowBack), [cubit] { (void)cubit->navigateBackFolder(); },
            QStringLiteral("Parent folder"));
        parent->setObjectName(QStringLiteral("drive-parent-folder"));
        h->addWidget(parent, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // One line with an ellipsis: a long folder name was cut off mid-letter.
    auto* title = ui::styledText(s.title(), 28, 700, core::ThemeScope::of(row).scheme.onSurface, 1);
    title->setObjectName(QStringLiteral("drive-title"));
    texts->addWidget(title);
    auto* sub = new QLabel(subtitleOf(s), row);
    sub->setObjectName(QStringLiteral("drive-subtitle"));
    sub->setWordWrap(true);
    QPalette sp = sub->palette();
    sp.setColor(QPalette::WindowText, core::ThemeScope::of(row).scheme.onSurfaceVariant);
    sub->setPalette(sp);
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    if (s.canCreate()) h->addWidget(plus(), 0, Qt::AlignTop);
    return row;
}

void GptDriveLayout::rebuild(const GptDriveState& s) {
    // A late answer (the storage meter's, a listing's) makes the page anew under a person tabbing
    // through it: the focused control keeps the focus.
    const ui::TovikKeptFocus focused(this);
    // The strip may sit inside the old top widget and would be destroyed with it, so it is moved
    // out first. Inside a folder it then stays hidden under the page until a top listing needs it
    // again.
    if (_tabs) {
        _tabs->hide();
        _tabs->setParent(this);
    }
    delete _top;
    delete _content;
    // Both pointed into the content just deleted. They stay null unless the branches below make
    // new ones: no list while loading, and no drop zone in the compact layout.
    _list = nullptr;
    _dropZone = nullptr;
    auto cubit = _cubit;

    _top = new QWidget(this);
    auto* top = ui::vbox(_top, 8);
    top->addWidget(buildHeader(s));
    auto* nav = new QWidget(_top);
    auto* navRow = new QVBoxLayout(nav);
    navRow->setContentsMargins(_compact ? 16 : 24, 0, _compact ? 16 : 24, 0);
    // Inside a folder the breadcrumbs take the tab strip's place. The tab is copied into the
    // closure, since the state reference may be gone by the time of a click.
    if (s.isInsideFolder())
        navRow->addWidget(new GptDriveBreadcrumbs(
            s.activeTab, s.folderStack, [cubit, tab = s.activeTab] { (void)cubit->selectTab(tab); },
            [cubit](int i) { (void)cubit->navigateToFolderIndex(i); }, nav));
    else {
        // Made on first need and reused afterwards, so setActive has to bring its selection up to
        // date each time.
        if (!_tabs)
            _tabs = new GptDriveCategoryTabs(
                s.activeTab, [cubit](GptDriveTab t) { (void)cubit->selectTab(t); }, this);
        _tabs->setParent(nav);
        _tabs->setActive(s.activeTab);
        navRow->addWidget(_tabs);
        // Qt hides a widget when its parent changes, so it must be shown again.
        _tabs->show();
    }
    top->addWidget(nav);
    // showsStorage is true only when usedStorage holds a value, which the dereference below relies
    // on. The expanded layout puts its meter into the list's header instead.
    if (_compact && s.showsStorage()) {
        auto* meter = new GptDriveStorageBar(*s.usedStorage, _top);
        auto* wrap = new QWidget(_top);
        auto* w = new QVBoxLayout(wrap);
        w->setContentsMargins(16, 0, 16, 0);
        w->addWidget(meter);
        top->addWidget(wrap);
    }
    // Deleting the old widgets also took them out of the layout, so position 0 is free for the top
    // and 1 for the content.
    _outer->insertWidget(0, _top);

    // Inside a folder this follows the folder's own flag, so a top listing being loaded does not
    // put a spinner over an open folder.
    if (s.effectiveIsLoading()) {
        _content = new QWidget(this);
        auto* c = new QVBoxLayout(_content);
        c->addWidget(new ui::TovikSpinner(14), 0, Qt::AlignCenter);
        _content->setObjectName(QStringLiteral("drive-loading"));
    } else {
        QWidget* header = nullptr;
        // The top of Home gets the drop zone, plus the meter once it is known; an opened folder
        // gets the drop zone alone; the top of Trash gets no header at all.
        if (!_compact && (s.canCreate() || s.showsStorage())) {
            header = new QWidget;
            auto* h = ui::vbox(header, 10, QMargins(24, 8, 24, 0));
            if (s.canCreate()) {
                _dropZone =
                    new GptDriveDropZone([cubit](QStringList files) { (void)cubit->uploadFiles(files); },
                                         [cubit] { (void)cubit->pickAndUploadFiles(); }, header);
                h->addWidget(_dropZone);
            }
            if (s.showsStorage()) h->addWidget(new GptDriveStorageBar(*s.usedStorage, header));
        }
        _list = new GptDriveListView(s.activeData(), s.activeTab, s.isInsideFolder(), callbacks(), header);
        _content =
            new ui::TovikPullToRefresh(_list, ui::refreshBy(cubit, &GptDriveCubit::refreshCurrent), this);
        // _content was assigned a TovikPullToRefresh just above, so the cast holds in this branch
        // only; while loading it is a plain widget.
        static_cast<ui::TovikPullToRefresh*>(_content)->scrollArea()->setWidgetResizable(true);
    }
    // The stretch of 1 gives the content all the height that the top leaves over.
    _outer->insertWidget(1, _content, 1);
    placeBanner();
    // Comes last, because the control that gets the focus back has to exist again first.
    focused.giveBack(this);
}

void GptDriveLayout::placeBanner() {
    if (!_banner->isVisible()) return;
    // At most 540 wide with 16 free on each side: a page 1000 wide gives 540 at x 230, one 400
    // wide gives 368 at x 16. On a height of 800 the top edge is at 706, leaving 16 below.
    const int w = std::min(540, width() - 32);
    _banner->setGeometry((width() - w) / 2, height() - 78 - 16, w, 78);
    // Widgets made by a rebuild are stacked above older siblings and would cover the banner.
    _banner->raise();
}

// No layout moves the banner, so it has to follow each resize here.
void GptDriveLayout::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeBanner();
}

// The flag gives the app bar as header and the meter under the tabs, without a drop zone.
GptDriveCompactLayout::GptDriveCompactLayout(std::shared_ptr<GptDriveCubit> cubit, QWidget* parent)
    : GptDriveLayout(std::move(cubit), true, parent) {}

// The flag gives the large title with its subtitle, and the drop zone and meter in the list's
// header.
GptDriveExpandedLayout::GptDriveExpandedLayout(std::shared_ptr<GptDriveCubit> cubit, QWidget* parent)
    : GptDriveLayout(std::move(cubit), false, parent) {}

}  // namespace tovik::gpt_drive
