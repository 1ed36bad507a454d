#pragma once
// What the face state holder asks of its data: the look, the earlier photos, a photo's bytes
// and the saving of a finished look.
#include "features/gpt_face/domain/face_entities.h"

#include <QByteArray>
#include <QCoroTask>

namespace tovik::gpt_face {

class GptFaceRepo {
  public:
    virtual ~GptFaceRepo() = default;
    virtual QCoro::Task<FaceRedesignResultEntity> redesignFace(QString imagePath, FaceLookInput input) = 0;
    virtual QCoro::Task<QList<FaceHistoryItemEntity>> fetchHistory() = 0;
    // One plain GET of a picture (no login headers; https or this machine only; capped); none
    // unless the status is 200 and the body is not empty.
    virtual QCoro::Task<std::optional<QByteArray>> fetchPicture(QString url) = 0;
    // Saves a look as a JPEG through the save dialog; the saved path, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString prefix) = 0;
};

}  // namespace tovik::gpt_face
