/*
 * Lays a listing out as tiles and rebuilds them when the width calls for another arrangement. A
 * resize passes the new width to layoutFor, which picks the column or grid form, returns early if
 * the present tiles still fit, and otherwise replaces the whole tile container beneath the header.
 * An empty listing gets the empty view instead, in a box that follows the window's height through
 * an event filter.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_list_view.h"

#include "features/gpt_drive/presentation/widgets/drive_grid.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_empty_view.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_tiles.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::gpt_drive {
namespace {

// The object name comes from the lowercased title, so "Folders" becomes drive-section-folders;
// changing the wording changes the name too.
QLabel* sectionTitle(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    QFont f = l->font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    l->setFont(f);
    l->setObjectName(QStringLiteral("drive-section-") + t.toLower());
    return l;
}

// A box a share of the window's height tall around a centred view, following the window as it is
// resized (never shorter than the view needs).
class WindowShareBox : public QWidget {
  public:
    WindowShareBox(QWidget* content, double share, QWidget* parent)
        : QWidget(parent), _content(content), _share(share) {
        setObjectName(QStringLiteral("drive-empty-box"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(content, 0, Qt::AlignCenter);
        fit();
    }

  protected:
    // The top-level window may differ from the one seen at construction, so the filter is moved
    // here at show time. The QPointer turns null if the watched window is destroyed first, which
    // keeps removeEventFilter off a dead object.
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (_watched != window()) {
            if (_watched) _watched->removeEventFilter(this);
            _watched = window();
            _watched->installEventFilter(this);
        }
        fit();
    }
    // Returning false lets the window go on to handle its own resize.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == _watched && e->type() == QEvent::Resize) fit();
        return false;
    }

  private:
    // A window 1000 px high with a share of 0.45 gives 450 px, unless the content's minimum hint
    // is taller.
    void fit() {
        const int wanted = int(window()->height() * _share);
        setFixedHeight(std::max(wanted, _content->minimumSizeHint().height()));
    }
    QWidget* _content;
    double _share;
    QPointer<QWidget> _watched;
};

}  // namespace

// No tiles are built here: _tiles stays null until the first resize or a direct layoutFor call
// supplies a width.
GptDriveListView::GptDriveListView(GptDriveDataEntity data, GptDriveTab tab, bool insideFolder,
                                   DriveListCallbacks callbacks, QWidget* header, QWidget* parent)
    : QWidget(parent),
      _data(std::move(data)),
      _tab(tab),
      _insideFolder(insideFolder),
      _callbacks(std::move(callbacks)),
      _header(header) {
    setObjectName(QStringLiteral("drive-list"));
    auto* col = ui::vbox(this, 0);
    if (_header) {
        _header->setParent(this);
        col->addWidget(_header);
    }
}

void GptDriveListView::layoutFor(int width) {
    const bool grid = width >= 600;
    const DriveGrid folders = folderGridFor(width), files = fileGridFor(width);
    // In column form the width plays no part in building the tiles, so going from 400 to 500 keeps
    // them. Grid tiles have a fixed width computed from the view's, so going from 700 to 701
    // rebuilds even with the same column count.
    if (_tiles && grid == _grid &&
        (!grid || (folders.columns == _folderColumns && files.columns == _fileColumns)) &&
        (!grid || _laidOutFor == width))
        return;
    _laidOutFor = width;
    _grid = grid;
    _folderColumns = grid ? folders.columns : 1;
    _fileColumns = grid ? files.columns : 1;
    // Deleting the container takes its tiles and layouts along, and Qt removes it from the outer
    // layout. On the first run the pointer is null and the delete does nothing.
    delete _tiles;
    _tiles = new QWidget(this);
    auto* col = new QVBoxLayout(_tiles);
    const int side = grid ? 24 : 16;
    col->setContentsMargins(side, _header ? (grid ? 12 : 8) : 8, side, 24);
    col->setSpacing(10);
    if (_data.isEmpty()) {
        col->addSpacing(16);
        col->addWidget(new WindowShareBox(new GptDriveEmptyView(_tab, _insideFolder, _tiles), 0.45, _tiles));
    } else {
        const int nameLines = grid ? 4 : 2;
        if (!_data.folders.isEmpty()) {
            col->addWidget(sectionTitle(QStringLiteral("Folders"), _tiles));
            auto* g = new QGridLayout;
            g->setSpacing(14);
            for (int i = 0; i < _data.folders.size(); ++i) {
                // Tiles fill row by row: with 3 columns, index 4 lands in row 1, column 1.
                auto* tile = new GptDriveFolderTile(_data.folders[i], _tab, nameLines, _callbacks, _tiles);
                if (grid) tile->setFixedSize(int(folders.tileWidth), 88);
                g->addWidget(tile, i / _folderColumns, i % _folderColumns, Qt::AlignLeft | Qt::AlignTop);
            }
            // The column after the last one takes the spare width, which keeps the fixed-size
            // tiles packed to the left.
            if (grid) g->setColumnStretch(_folderColumns, 1);
            col->addLayout(g);
        }
        if (!_data.files.isEmpty()) {
            col->addSpacing(8);
            col->addWidget(sectionTitle(QStringLiteral("Files"), _tiles));
            auto* g = new QGridLayout;
            g->setSpacing(14);
            for (int i = 0; i < _data.files.size(); ++i) {
                auto* tile = new GptDriveFileTile(_data.files[i], _tab, nameLines, _callbacks, _tiles);
                if (grid) tile->setFixedSize(int(files.tileWidth), 180);
                g->addWidget(tile, i / _fileColumns, i % _fileColumns, Qt::AlignLeft | Qt::AlignTop);
            }
            if (grid) g->setColumnStretch(_fileColumns, 1);
            col->addLayout(g);
        }
    }
    col->addStretch(1);
    // The cast relies on the constructor having given this widget a vertical box layout.
    static_cast<QVBoxLayout*>(layout())->addWidget(_tiles);
    // A child created under a visible parent starts hidden, so a rebuild has to show it.
    _tiles->show();
}

// A change of height alone ends at layoutFor's early return.
void GptDriveListView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutFor(e->size().width());
}

}  // namespace tovik::gpt_drive
