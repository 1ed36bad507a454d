#pragma once
// The face data source over core's clients and the repository that adds the uid and the account
// flag read at each call and saves looks through the save dialog.
#include "features/assistant_kit/data/assistant_remote.h"
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/gpt_face/domain/gpt_face_repo.h"

#include <functional>
#include <memory>

namespace tovik::core {
class SaveFileDialog;
}

namespace tovik::gpt_face {

class GptFaceRemoteDataSource {
  public:
    virtual ~GptFaceRemoteDataSource() = default;
    virtual QCoro::Task<Json> redesignFace(core::FormFields form) = 0;
    virtual QCoro::Task<Json> fetchHistory(QString uid) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> fetchPicture(QString url) = 0;
};

class GptFaceRemoteDataSourceImpl final : public GptFaceRemoteDataSource, assistant_kit::AssistantRemote {
  public:
    using AssistantRemote::AssistantRemote;
    QCoro::Task<Json> redesignFace(core::FormFields form) override;
    QCoro::Task<Json> fetchHistory(QString uid) override;
    QCoro::Task<std::optional<QByteArray>> fetchPicture(QString url) override;
};

// Only https, or http to this machine (the stand-in), may be fetched without the API client.
bool facePictureAddressAllowed(const QString& url);

class GptFaceRepoImpl final : public GptFaceRepo {
  public:
    GptFaceRepoImpl(std::shared_ptr<GptFaceRemoteDataSource> source,
                    assistant_kit::AssistantProviders providers, std::shared_ptr<core::SaveFileDialog> save);
    QCoro::Task<FaceRedesignResultEntity> redesignFace(QString imagePath, FaceLookInput input) override;
    QCoro::Task<QList<FaceHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<std::optional<QByteArray>> fetchPicture(QString url) override;
    QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString prefix) override;
    // prefix + "_" + MMddyyyy_HHmmss of `now`.
    static QString saveName(const QString& prefix, const QDateTime& now);

  private:
    std::shared_ptr<GptFaceRemoteDataSource> _source;
    // Only the uid, the account flag and its encryptor are asked.
    assistant_kit::AssistantProviders _p;
    std::shared_ptr<core::SaveFileDialog> _save;
};

}  // namespace tovik::gpt_face
