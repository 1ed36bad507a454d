#pragma once
// The assistants' multipart posts: a form's text field, and the post of a form.
#include "core/network/api_client.h"
#include "core/network/http_engine.h"

#include <QCoroTask>

#include <functional>

namespace tovik::assistant_kit {

// A text field of a form, as a JSON text.
core::FormValue formText(const QString& text);
// Posts the form as multipart/form-data to `path` (the client must outlive the post).
QCoro::Task<Json> postMultipart(core::IApiClient& client, QString path, core::FormFields form,
                                std::function<void(qint64, qint64)> onSendProgress = {});

}  // namespace tovik::assistant_kit
