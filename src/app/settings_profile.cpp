#include "app/settings_profile.h"

#include <QCoreApplication>
#include <QSettings>

namespace nimbrax::app {
namespace {

QString EntryKey(const char* entry = adapters::kProfileEntry) {
    return QStringLiteral("%1/%2").arg(QLatin1String(adapters::kProfileSection),
                                       QLatin1String(entry));
}

QString Organization() {
    return QLatin1String(adapters::kProfileOrganization);
}

} // namespace

std::string SettingsAdapterProfile::LoadRememberedAdapter() const {
    const QSettings profile(Organization(), QCoreApplication::applicationName());
    // A value edited by hand into something else than one text counts as absent.
    const QVariant value = profile.value(EntryKey());
    return value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

void SettingsAdapterProfile::SaveRememberedAdapter(const std::string& address) {
    QSettings profile(Organization(), QCoreApplication::applicationName());
    profile.setValue(EntryKey(), QString::fromStdString(address));
}

bool SettingsAdapterProfile::LoadEveryAdapter() const {
    const QSettings profile(Organization(), QCoreApplication::applicationName());
    return profile.value(EntryKey(adapters::kEveryAdapterEntry)).toBool();
}

void SettingsAdapterProfile::SaveEveryAdapter(bool everyAdapter) {
    QSettings profile(Organization(), QCoreApplication::applicationName());
    profile.setValue(EntryKey(adapters::kEveryAdapterEntry), everyAdapter);
}

} // namespace nimbrax::app
