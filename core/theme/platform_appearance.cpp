/*
 * Follows the desktop's colour scheme and animation setting and reports changes as signals. First
 * use of the shared object subscribes to the portal on the session bus and then asks for the
 * current values. Without a bus, or when the colour scheme read fails, gsettings supplies the
 * brightness instead: one process prints the current value, another reports changes. Results from
 * these routes arrive through the event loop, so readers see the defaults until then. They pass
 * through applyBrightness or applyAnimationsDisabled, which ignore the desktop once a value is
 * pinned and emit only on a real change.
 */
#include "core/theme/platform_appearance.h"

#include "core/process/owned_process.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

namespace tovik::core {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// Portal values arrive wrapped once (SettingChanged) or twice (Read) in variants.
QVariant unwrap(QVariant v) {
    // A value that is not a QDBusVariant ends the loop at once, so plain values pass through
    // unchanged. Three rounds cover the double wrapping with one to spare.
    for (int i = 0; i < 3; ++i) {
        if (v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        else
            break;
    }
    return v;
}

}  // namespace

PlatformAppearance& PlatformAppearance::instance() {
    // Allocated once and kept for the life of the process, so no destructor runs during static
    // teardown.
    static PlatformAppearance* appearance = [] {
        auto* a = new PlatformAppearance();
        a->startWatching();
        return a;
    }();
    return *appearance;
}

PlatformAppearance::PlatformAppearance() {
    // The name must match the fully qualified one in the signal's declaration, so that queued
    // connections can copy the argument.
    qRegisterMetaType<tovik::core::Brightness>("tovik::core::Brightness");
}

Brightness PlatformAppearance::brightnessFromPortal(uint value) {
    return value == 1 ? Brightness::dark : Brightness::light;
}

Brightness PlatformAppearance::brightnessFromGsettings(const QString& printed) {
    // The printed value carries quotes and a newline, which are stripped before the comparison.
    // Other text, including empty output, gives light.
    return printed.trimmed().remove(QLatin1Char('\'')) == QLatin1String("prefer-dark") ? Brightness::dark
                                                                                       : Brightness::light;
}

void PlatformAppearance::startWatching() {
    // Tests opt out of watching the desktop: the values stay at their defaults.
    if (qEnvironmentVariableIntValue("TOVIK_NO_DESKTOP_SETTINGS") == 1) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        startGsettingsFallback();
        return;
    }
    // Subscribing comes before reading, so a change between the two is not lost. The slot is
    // looked up by this text at run time, so a change to its name or parameters must be repeated
    // here.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    readFromPortal();
}

void PlatformAppearance::readFromPortal() {
    auto read = [this](const QString& nameSpace, const QString& key, auto onValue, bool fallbackOnError) {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                                           QStringLiteral("Read"));
        call << nameSpace << key;
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, onValue, fallbackOnError] {
            // The watcher is still emitting its signal here, so its deletion has to wait for the
            // event loop.
            watcher->deleteLater();
            QDBusPendingReply<QVariant> reply = *watcher;
            if (reply.isError()) {
                if (fallbackOnError) startGsettingsFallback();
                return;
            }
            onValue(unwrap(reply.value()));
        });
    };
    read(
        kAppearance, kColorScheme,
        [this](const QVariant& v) { applyBrightness(brightnessFromPortal(v.toUInt()), true); }, true);
    // The setting says enabled while the field says disabled, hence the negation: false becomes
    // true. An error starts no fallback, because that one asks only for the colour scheme.
    read(
        kGnomeInterface, kEnableAnimations,
        [this](const QVariant& v) { applyAnimationsDisabled(!v.toBool(), true); }, false);
}

void PlatformAppearance::onPortalSettingChanged(const QString& nameSpace, const QString& key,
                                                const QDBusVariant& value) {
    // The portal sends this signal for other settings too, so both the namespace and the key must
    // match before a value is used.
    const QVariant v = unwrap(value.variant());
    if (nameSpace == kAppearance && key == kColorScheme)
        applyBrightness(brightnessFromPortal(v.toUInt()), true);
    if (nameSpace == kGnomeInterface && key == kEnableAnimations) applyAnimationsDisabled(!v.toBool(), true);
}

void PlatformAppearance::startGsettingsFallback() {
    if (_fallbackStarted) return;
    // Set before the search, so a missing gsettings is not looked for again and a repeated call
    // starts no second pair of processes.
    _fallbackStarted = true;
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return;

    // Both children end with the application, also when it dies without cleaning up.
    auto* get = new QProcess(this);
    tieToApplication(get);
    connect(get, &QProcess::finished, this, [this, get] {
        get->deleteLater();
        // After a failure the output may be empty, which would parse as light, so the current
        // value is kept instead.
        if (get->exitStatus() != QProcess::NormalExit || get->exitCode() != 0) return;
        applyBrightness(brightnessFromGsettings(QString::fromUtf8(get->readAllStandardOutput())), true);
    });
    get->start(gsettings, {QStringLiteral("get"), kGnomeInterface, kColorScheme});

    // `gsettings monitor` prints "color-scheme: 'prefer-dark'" on each change and blocks otherwise.
    _monitor = new QProcess(this);
    tieToApplication(_monitor);
    connect(_monitor, &QProcess::readyReadStandardOutput, this, [this] {
        // Output can arrive in pieces. Only complete lines are taken, and the rest stays buffered
        // until more comes.
        while (_monitor && _monitor->canReadLine()) {
            const QString line = QString::fromUtf8(_monitor->readLine());
            // In "color-scheme: 'prefer-dark'" the colon is at index 12, so left(12) is the key
            // and mid(13) the quoted value.
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0 || line.left(colon).trimmed() != kColorScheme) continue;
            applyBrightness(brightnessFromGsettings(line.mid(colon + 1)), true);
        }
    });
    _monitor->start(gsettings, {QStringLiteral("monitor"), kGnomeInterface, kColorScheme});
}

void PlatformAppearance::applyBrightness(Brightness value, bool fromPlatform) {
    if (fromPlatform && _brightnessPinned) return;
    // The pin is set before the equality check, so overriding with the value already in effect
    // still shuts out the desktop, though no signal is sent.
    if (!fromPlatform) _brightnessPinned = true;
    if (value == _brightness) return;
    _brightness = value;
    emit brightnessChanged(value);
}

void PlatformAppearance::applyAnimationsDisabled(bool value, bool fromPlatform) {
    // This pin is separate from the one for brightness: overriding one leaves the other following
    // the desktop.
    if (fromPlatform && _animationsPinned) return;
    if (!fromPlatform) _animationsPinned = true;
    if (value == _animationsDisabled) return;
    _animationsDisabled = value;
    emit animationsDisabledChanged(value);
}

void PlatformAppearance::overrideBrightness(Brightness value) {
    applyBrightness(value, false);
}

void PlatformAppearance::overrideAnimationsDisabled(bool value) {
    applyAnimationsDisabled(value, false);
}

void PlatformAppearance::overrideBoldText(bool value) {
    // No pin is needed, as neither the portal nor gsettings route sets this value.
    if (value == _boldText) return;
    _boldText = value;
    emit boldTextChanged(value);
}

}  // namespace tovik::core
