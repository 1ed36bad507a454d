#pragma once
// One artefact of a research run: a downloadable one without a chart as a file row with a
// download button, any other as an information card (with its chart when it has one). A
// download opens a returned link in the browser or offers the received bytes in a save-as dialog.
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"

#include <QCoroTask>

#include <QWidget>

#include <functional>
#include <memory>

namespace tovik::core {
class SaveFileDialog;
}

namespace tovik::razaravev {

class RAzaravevThreadCubit;

struct RAzaravevArtefactKindLook {
    QString label;
    char32_t icon;
    static const RAzaravevArtefactKindLook& of(RAzaravevArtefactKind kind);
    // The file row's badge: the first three letters of the label in capitals.
    static QString badge(RAzaravevArtefactKind kind);
};

// The save-as dialog a download uses; tests replace it.
std::function<std::shared_ptr<core::SaveFileDialog>()>& razaravevSaveDialogFactory();

class RAzaravevArtefactCard : public QWidget {
    Q_OBJECT
  public:
    RAzaravevArtefactCard(RAzaravevArtefact artefact, std::shared_ptr<RAzaravevThreadCubit> thread,
                          QWidget* parent = nullptr);
    const RAzaravevArtefact& artefact() const { return _artefact; }
    bool isFileRow() const { return _fileRow; }
    // The file row's download (the tap and the button).
    void download();
    // Opens an http(s) address in the browser; anything else is logged and refused.
    static void open(const QString& address);

  private:
    QCoro::Task<void> downloadFile();
    RAzaravevArtefact _artefact;
    std::shared_ptr<RAzaravevThreadCubit> _thread;
    bool _fileRow;
};

}  // namespace tovik::razaravev
