#pragma once
// What the drive screen shows: the active tab, the listings kept per tab, the opened folders,
// the storage meter, the running upload batch and one-shot messages.
#include "features/gpt_drive/domain/drive_entities.h"

#include <optional>

namespace tovik::gpt_drive {

enum class GptDriveTab { home, myDrive, sharedWithMe, trash };

QString gptDriveTabLabel(GptDriveTab tab);

struct GptDriveState {
    GptDriveTab activeTab = GptDriveTab::home;
    bool isLoading = false;
    bool isActionLoading = false;
    GptDriveDataEntity driveData;
    GptDriveDataEntity sharedData;
    GptDriveDataEntity trashData;
    std::optional<UsedStorageEntity> usedStorage;
    QList<DriveFolderEntity> folderStack;
    GptDriveDataEntity folderData;
    bool isFolderLoading = false;
    bool isUploading = false;
    double uploadProgress = 0.0;
    std::optional<QString> uploadMessage;
    std::optional<QString> successMessage;
    std::optional<QString> errorMessage;

    bool isInsideFolder() const { return !folderStack.isEmpty(); }
    std::optional<DriveFolderEntity> currentFolder() const {
        if (folderStack.isEmpty()) return std::nullopt;
        return folderStack.constLast();
    }
    const GptDriveDataEntity& activeData() const {
        if (isInsideFolder()) return folderData;
        switch (activeTab) {
        case GptDriveTab::sharedWithMe: return sharedData;
        case GptDriveTab::trash: return trashData;
        default: return driveData;
        }
    }
    bool effectiveIsLoading() const { return isInsideFolder() ? isFolderLoading : isLoading; }
    // "+" menu and drop zone: inside any folder, and at the top of Home and My Drive.
    bool canCreate() const {
        return isInsideFolder() || activeTab == GptDriveTab::home || activeTab == GptDriveTab::myDrive;
    }
    bool showsStorage() const {
        return usedStorage && !isInsideFolder() &&
               (activeTab == GptDriveTab::home || activeTab == GptDriveTab::myDrive);
    }
    // The page's title: the innermost folder's name ("Folder"), else the tab's label.
    QString title() const;

    GptDriveState withMessagesCleared() const {
        GptDriveState s = *this;
        s.successMessage.reset();
        s.errorMessage.reset();
        return s;
    }
    bool operator==(const GptDriveState&) const = default;
};

}  // namespace tovik::gpt_drive
