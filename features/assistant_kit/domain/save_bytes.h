#pragma once
// How an assistant saves a result's bytes: as "name.suffix" where the person chooses or under a
// folder, the saved path, or none when nothing was saved (a cancelled dialog, a failed write).
#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tovik::assistant_kit {

using SaveBytes =
    std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes, QString suffix, QString name)>;

}  // namespace tovik::assistant_kit
