#include "host/plugin_registry.h"

#include "host/deep_link_plugin.h"

namespace tovik::host {

namespace {

// Registration order matters to plug-ins that look for one another at registration time.
const char* const kPluginNames[] = {
    "deep_link",             // receives the URLs the host hands over
    "audio_player",          //
    "connectivity",          //
    "file_drop",             //
    "web_view_window",       // web-view windows with a title bar of their own
    "file_picker",           //
    "file_saver",            //
    "file_selector",         // open and save panels
    "firebase_analytics",    //
    "firebase_auth",         //
    "firebase_core",         //
    "firebase_crashlytics",  //
    "firebase_messaging",    //
    "web_view",              // the system web view
    "local_notifications",   //
    "secure_storage",        // the keychain
    "text_to_speech",        //
    "web_auth",              // browser-based authentication
    "google_sign_in",        //
    "objectbox",             // registrar only
    "package_info",          //
    "pdfium",                // registrar only
    "screen_info",           //
    "share",                 //
    "preferences",           //
    "sign_in_with_apple",    //
    "speech_to_text",        //
    "sqlite",                //
    "url_launcher",          //
    "video_player",          //
    "kiv_webview",           // the embedded Chromium browser, reached through channel "kiv_webview"
    "window_manager",        // its launch hook runs on every showing of the window
    "window_to_front",       //
};

}  // namespace

void PluginRegistry::registerPlugin(const QString& name, QObject* plugin) {
    if (contains(name)) return;
    _registrations.append({name, plugin});
}

bool PluginRegistry::contains(const QString& name) const {
    for (const auto& r : _registrations)
        if (r.name == name) return true;
    return false;
}

QObject* PluginRegistry::plugin(const QString& name) const {
    for (const auto& r : _registrations)
        if (r.name == name) return r.plugin;
    return nullptr;
}

QStringList PluginRegistry::names() const {
    QStringList out;
    for (const auto& r : _registrations) out.append(r.name);
    return out;
}

void registerPlugins(PluginRegistry& registry, DeepLinkPlugin* deepLinks) {
    for (const char* name : kPluginNames) {
        const QString n = QString::fromLatin1(name);
        registry.registerPlugin(n, n == u"deep_link" ? deepLinks : nullptr);
    }
}

}  // namespace tovik::host
