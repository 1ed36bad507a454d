#pragma once
// Readers of the room-redesign replies.
#include "features/gpt_design/domain/design_entities.h"
#include "platform/json/json_fwd.h"

#include <stdexcept>

namespace tovik::gpt_design {

// A failure the data source raises itself; its text form is "Exception: " and the message.
class DesignException : public std::runtime_error {
  public:
    explicit DesignException(const QString& message)
        : std::runtime_error(("Exception: " + message).toStdString()), _message(message) {}
    const QString& message() const { return _message; }

  private:
    QString _message;
};

// A reply of "app/redesign_v2" checked as the server sends it; throws DesignException.
Json checkRedesignReply(const std::optional<Json>& reply);
// Throws std::invalid_argument when "product_details" is not a list of maps.
GeneratedDesignEntity readGeneratedDesign(const Json& map, const QString& roomType, const QString& style,
                                          const QString& palette, qint64 nowMs);
QList<Json> readHistoryMaps(const Json& reply);
DesignHistoryEntity readHistoryEntry(const Json& map);
// "success", "ok", "true", "1", true or 1 under "status".
bool isConfirmed(const Json& reply);
// The part's media type from a fixed list by the file's extension ("image/jpeg" without one).
QByteArray photoMediaType(const QString& path);

}  // namespace tovik::gpt_design
