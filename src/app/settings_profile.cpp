#include "app/settings_profile.h"

#include "app/language_choice.h"
#include "platform/debug_output.h"
#include "protocol/terminal_text.h"

#include <QCoreApplication>
#include <QSettings>

namespace nimbrax::app {
namespace {

QString EntryKey(const char* entry = adapters::kProfileEntry) {
    return QStringLiteral("%1/%2").arg(QLatin1String(adapters::kProfileSection),
                                       QLatin1String(entry));
}

constexpr const char* kLanguageEntry = "Language";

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

std::optional<ui::Language> LoadLanguageEntry() {
    const QSettings profile(Organization(), QCoreApplication::applicationName());
    const QVariant value = profile.value(EntryKey(kLanguageEntry));
    if (!value.isValid()) {
        return std::nullopt;
    }
    const auto language = value.typeId() == QMetaType::QString
                              ? LanguageOfCode(value.toString().toStdString())
                              : std::nullopt;
    if (!language) {
        platform::WriteDebugLine("Profile entry " + EntryKey(kLanguageEntry).toStdString() +
                                 " is neither ko nor en, the locale chooses: " +
                                 protocol::EscapeControls(value.toString().toStdString()));
    }
    return language;
}

void SaveLanguageEntry(ui::Language language) {
    QSettings profile(Organization(), QCoreApplication::applicationName());
    profile.setValue(EntryKey(kLanguageEntry), QString::fromLatin1(LanguageCode(language).data()));
}

} // namespace nimbrax::app
