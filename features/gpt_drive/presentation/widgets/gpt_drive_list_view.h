#pragma once
// The listing of one place: its folder and file tiles under an optional header, or the empty view.
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"
#include "features/gpt_drive/presentation/widgets/drive_list_callbacks.h"

#include <QWidget>

class QResizeEvent;

namespace tovik::gpt_drive {

// The folders and files of one listing: a column of full-width tiles below 600 px, else two
// wrapping grids whose columns follow the width.
class GptDriveListView : public QWidget {
    Q_OBJECT
  public:
    GptDriveListView(GptDriveDataEntity data, GptDriveTab tab, bool insideFolder,
                     DriveListCallbacks callbacks, QWidget* header, QWidget* parent = nullptr);
    bool isGridForm() const { return _grid; }
    int folderColumns() const { return _folderColumns; }
    int fileColumns() const { return _fileColumns; }
    // Lays the tiles out for a width (the view does it itself on resize).
    void layoutFor(int width);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    GptDriveDataEntity _data;
    GptDriveTab _tab;
    bool _insideFolder;
    DriveListCallbacks _callbacks;
    QWidget* _header;
    QWidget* _tiles = nullptr;
    bool _grid = false;
    int _folderColumns = 0, _fileColumns = 0;
    int _laidOutFor = -1;
};

}  // namespace tovik::gpt_drive
