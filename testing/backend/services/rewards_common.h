#pragma once
// What the rewards routes of the stand-in share.
#include "testing/backend/backend_request.h"
#include "testing/backend/backend_response.h"

namespace tovik::backend::rewards {

// A field of a URL-encoded or multipart form body; "" when absent.
inline QString formField(const BackendRequest& r, const QString& name) {
    if (const auto v = r.form(name)) return *v;
    if (const MultipartPart* p = r.part(name)) return QString::fromUtf8(p->data);
    return {};
}

inline BackendResponse unauthorised() {
    return BackendResponse::json({{"success", false}, {"message", "Unauthorized"}}, 401);
}

}  // namespace tovik::backend::rewards
