#pragma once
// "/explore-gpt": one card per visible assistant in a grid (two columns below 600 px, columns of
// at most 280 px from 600 on); a tap opens the assistant, or for the drive a dialog that asks
// which of its four sections to open.
#include "features/explore_gpt/presentation/explore_gpt_cubit.h"

#include <QCoroTask>
#include <QWidget>

#include <any>
#include <functional>

class QGridLayout;
class QScrollArea;

namespace tovik::ui {
class TovikAppBar;
}

namespace tovik::explore_gpt {

// The drive dialog; calls `onChoice` with the section's index and category after it closed.
QCoro::Task<void> showGptDriveDialog(QWidget* context, std::function<void(int, QString)> onChoice);
// The four sections of the drive: index, category, label.
struct GptDriveSection {
    int index;
    QString category;
    QString label;
};
const QList<GptDriveSection>& gptDriveSections();

class ExploreGptPage : public QWidget {
    Q_OBJECT
  public:
    // `push` opens a location with an extra (the router when empty).
    explicit ExploreGptPage(std::shared_ptr<ExploreGptCubit> cubit,
                            std::function<void(const QString&, std::any)> push = {},
                            QWidget* parent = nullptr);
    ~ExploreGptPage() override;

    QList<QWidget*> cards() const;
    bool isCompact() const { return width() < 600; }
    void openTool(const GptToolItem& item);
    void chooseDriveSection(int index, const QString& category);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild();

    std::shared_ptr<ExploreGptCubit> _cubit;
    std::function<void(const QString&, std::any)> _push;
    ui::TovikAppBar* _compactBar;
    ui::TovikAppBar* _wideBar;
    QWidget* _header;
    QScrollArea* _scroll;
    StreamSubscription _states;
    int _columns = 0;
};

}  // namespace tovik::explore_gpt
