#pragma once
// POST "app/get-prompt-response" with the multipart field "prompt"; the HTML reply reduced to
// speakable text.
#include "features/voice_mode/domain/voice_services.h"

namespace tovik::core {
class IApiClient;
}

namespace tovik::voice_mode {

class VoiceReplyRepositoryImpl final : public VoiceReplyRepository {
  public:
    explicit VoiceReplyRepositoryImpl(std::shared_ptr<core::IApiClient> client)
        : _client(std::move(client)) {}
    QCoro::Task<QString> replyTo(QString prompt) override;

    // Tags as spaces, entities decoded in one pass, white space collapsed, cut near 900 characters.
    static QString plainSpeech(const QString& html);

  private:
    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::voice_mode
