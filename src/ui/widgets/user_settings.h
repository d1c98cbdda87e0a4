#pragma once
// The per-user settings shared with the camera program: its picture folder and the
// external editor's path live side by side under one key.
#include <QSettings>
#include <memory>

namespace lixora {

inline constexpr const char* kUserSettingsKey = "RemoteCanonVelt";

inline std::unique_ptr<QSettings> OpenUserSettings() {
#ifdef Q_OS_WIN
    // HKEY_CURRENT_USER\Software\RemoteCanonVelt itself: an organisation-only QSettings
    // would look in its "OrganizationDefaults" subkey, where the camera program writes nothing.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") +
                                           QLatin1String(kUserSettingsKey),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kUserSettingsKey);
#endif
}

}  // namespace lixora
