// The connector catalog's readers on arbitrary bytes: the plugin service's connector list and sync
// answer, the agent service's connectors body (connected flags, the Bitbucket Server entry), its
// form connect and disconnect answers, and the sign-in callbacks. A reader may refuse an answer by
// throwing (the catalog turns that into a failure); nothing else may go wrong.
#include "features/rovivod_ai/data/merge_agent_connector_catalog.h"
#include "features/rovivod_ai/data/plugin_catalog.h"
#include "features/rovivod_ai/domain/connector_sign_in.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tovik;
using namespace tovik::rovivod_ai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    (void)readMergeCallback(text);
    (void)callbackFromArguments(text.split(QLatin1Char(' ')));
    (void)usesDefaultBrowser(text);
    const std::optional<Json> answer = json::parse(bytes);
    if (!answer) return 0;
    try {
        const PluginMergeStatusResponse r = PluginMergeStatusResponse::fromJson(*answer);
        (void)r.connectors.size();
    } catch (const std::exception&) {
    }
    try {
        const PluginMergeSyncResult s = PluginMergeSyncResult::fromData(*answer);
        (void)s.links(QStringLiteral("slack"));
    } catch (const std::exception&) {
    }
    (void)pluginConnectedFlag(*answer);
    try {
        const QHash<QString, bool> flags = connectedFlagsFromConnectorsBody(*answer);
        (void)connectedFlagFor(flags, false, QStringLiteral(" GitHub "), QStringLiteral("GitHub"));
        (void)bitbucketServerFromConnectorsBody(*answer);
    } catch (const std::exception&) {
    }
    try {
        (void)bitbucketServerSiteName(*answer);
    } catch (const std::exception&) {
        (void)bitbucketServerErrorText(std::current_exception(), QStringLiteral("failed"));
    }
    try {
        requireBitbucketServerDisconnect(*answer);
    } catch (const std::exception&) {
    }
    return 0;
}
