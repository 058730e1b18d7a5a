#include "app/settings_profile.h"

#include "app/language_choice.h"
#include "platform/debug_output.h"
#include "report/terminal_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <memory>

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

// The folders QSettings keeps the user's and the system's files in, as it would look for ours,
// learned from a name no file has: it opens every file it may read as soon as it is made.
QStringList SettingsFolders() {
    const QString probe = QStringLiteral("nimbrax-profile-folder-probe");
    QStringList folders;
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QSettings settings(QSettings::NativeFormat, scope, probe, probe);
        // "<folder>/<organisation>/<application>.conf"
        folders << QFileInfo(QFileInfo(settings.fileName()).path()).path();
    }
    return folders;
}

// Reading a FIFO or a device would block the window's start (or never end): only regular files
// are read. The profile's own file and the organisation's, as QSettings reads them.
QString UnreadableProfileFile() {
    const QString application = QCoreApplication::applicationName() + QStringLiteral(".conf");
    for (const QString& folder : SettingsFolders()) {
        const QDir dir(folder);
        for (const QString& file : {dir.filePath(Organization() + QLatin1Char('/') + application),
                                    dir.filePath(Organization() + QStringLiteral(".conf"))}) {
            const QFileInfo info(file);
            if (info.exists() && !info.isFile()) {
                return file;
            }
        }
    }
    return {};
}

// The profile, or nothing (and a debug line) when one of its files is not a regular file.
std::unique_ptr<QSettings> OpenProfile() {
    if (const QString file = UnreadableProfileFile(); !file.isEmpty()) {
        platform::WriteDebugLine(
            "Profile not read, defaults used: " + report::EscapeControls(file.toStdString()) +
            " is not a regular file");
        return nullptr;
    }
    return std::make_unique<QSettings>(Organization(), QCoreApplication::applicationName());
}

// As QSettings reads a boolean written by hand: true/false, 1/0, yes/no, on/off, in any case.
std::optional<bool> BooleanOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") ||
        text == QLatin1String("yes") || text == QLatin1String("on")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0") ||
        text == QLatin1String("no") || text == QLatin1String("off")) {
        return false;
    }
    return std::nullopt;
}

} // namespace

std::string SettingsAdapterProfile::LoadRememberedAdapter() const {
    const auto profile = OpenProfile();
    if (!profile) {
        return {};
    }
    // A value edited by hand into something else than one text counts as absent.
    const QVariant value = profile->value(EntryKey());
    return value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

void SettingsAdapterProfile::SaveRememberedAdapter(const std::string& address) {
    if (const auto profile = OpenProfile()) {
        profile->setValue(EntryKey(), QString::fromStdString(address));
    }
}

bool SettingsAdapterProfile::LoadEveryAdapter() const {
    const auto profile = OpenProfile();
    if (!profile) {
        return false;
    }
    const QVariant value = profile->value(EntryKey(adapters::kEveryAdapterEntry));
    if (!value.isValid()) {
        return false;
    }
    const auto every = BooleanOf(value);
    if (!every) {
        platform::WriteDebugLine("Profile entry " +
                                 EntryKey(adapters::kEveryAdapterEntry).toStdString() +
                                 " is no yes or no, read as no: " +
                                 report::EscapeControls(value.toString().toStdString()));
    }
    return every.value_or(false);
}

void SettingsAdapterProfile::SaveEveryAdapter(bool everyAdapter) {
    if (const auto profile = OpenProfile()) {
        profile->setValue(EntryKey(adapters::kEveryAdapterEntry), everyAdapter);
    }
}

std::optional<ui::Language> LoadLanguageEntry() {
    const auto profile = OpenProfile();
    if (!profile) {
        return std::nullopt;
    }
    const QVariant value = profile->value(EntryKey(kLanguageEntry));
    if (!value.isValid()) {
        return std::nullopt;
    }
    const auto language = value.typeId() == QMetaType::QString
                              ? LanguageOfCode(value.toString().toStdString())
                              : std::nullopt;
    if (!language) {
        platform::WriteDebugLine("Profile entry " + EntryKey(kLanguageEntry).toStdString() +
                                 " is neither ko nor en, the locale chooses: " +
                                 report::EscapeControls(value.toString().toStdString()));
    }
    return language;
}

void SaveLanguageEntry(ui::Language language) {
    if (const auto profile = OpenProfile()) {
        profile->setValue(EntryKey(kLanguageEntry),
                          QString::fromLatin1(LanguageCode(language).data()));
    }
}

} // namespace nimbrax::app
