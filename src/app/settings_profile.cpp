/*
 * Keeps the remembered adapter, the every-adapter choice, the language and the window's layout in
 * one section of a QSettings profile. Each load and each save opens the profile anew through
 * OpenProfile, so nothing is held between calls and they need no order. When OpenProfile gives
 * null, loads return their defaults and saves write nothing. Values can be edited by hand, so the
 * loads check type and form before using one and fall back when the check fails. Keys are built by
 * EntryKey and ColumnsEntryKey alone, which keeps loads and saves on the same entries.
 */
#include "app/settings_profile.h"

#include "app/language_choice.h"
#include "platform/debug_output.h"
#include "report/terminal_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstring>
#include <memory>

namespace nimbrax::app {
namespace {

// QSettings takes the slash as the group separator, so "Language" becomes that key inside the
// section. Both placeholders are filled in one pass, so a percent sign in an entry name found in
// the file is not taken for a placeholder.
QString EntryKey(const QString& entry) {
    return QStringLiteral("%1/%2").arg(QLatin1String(adapters::kProfileSection), entry);
}

// Without an argument this is the key of the remembered adapter.
QString EntryKey(const char* entry = adapters::kProfileEntry) {
    return EntryKey(QLatin1String(entry));
}

// An entry of a set of list columns: its name, then the set's number of columns.
QString ColumnsEntryKey(const char* entry, int columns) {
    // For "ListColumnWidths" and 7 columns the entry is "ListColumnWidths7", so sets of different
    // sizes never overwrite each other.
    return EntryKey(QLatin1String(entry) + QString::number(columns));
}

constexpr const char* kLanguageEntry = "Language";

QString Organization() {
    return QLatin1String(adapters::kProfileOrganization);
}

// The folders QSettings keeps the user's and the system's files in, as it would look for ours,
// learned from a name no file has: it opens every file it may read as soon as it is made.
QStringList SettingsFolders() {
    // The same name serves as organisation and application, so the path made from it has a folder
    // level for the one and a file for the other, both cut off below.
    const QString probe = QStringLiteral("nimbrax-profile-folder-probe");
    QStringList folders;
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        // For "<folder>/probe/probe.conf" the inner path() leaves "<folder>/probe" and the outer
        // one "<folder>".
        const QSettings settings(QSettings::NativeFormat, scope, probe, probe);
        // "<folder>/<organisation>/<application>.conf"
        folders << QFileInfo(QFileInfo(settings.fileName()).path()).path();
    }
    return folders;
}

// Reading a FIFO or a device would block the window's start (or never end): only regular files
// are read. The profile's own file and the organisation's, as QSettings reads them.
QString UnreadableProfileFile() {
    // The application's name must be set before the first load or save: OpenProfile hands the same
    // name to QSettings, and the check covers the right files only while both agree.
    const QString application = QCoreApplication::applicationName() + QStringLiteral(".conf");
    for (const QString& folder : SettingsFolders()) {
        const QDir dir(folder);
        for (const QString& file : {dir.filePath(Organization() + QLatin1Char('/') + application),
                                    dir.filePath(Organization() + QStringLiteral(".conf"))}) {
            const QFileInfo info(file);
            // A file that does not exist passes, as on a first start. A link is judged by what it
            // points to, and a folder in the file's place is refused like a device.
            if (info.exists() && !info.isFile()) {
                return file;
            }
        }
    }
    return {};
}

// The profile, or nothing (and a debug line) when one of its files is not a regular file.
std::unique_ptr<QSettings> OpenProfile() {
    // The check has to come before the QSettings object is made, because its constructor already
    // opens the files.
    if (const QString file = UnreadableProfileFile(); !file.isEmpty()) {
        platform::WriteDebugLine(
            "Profile not read, defaults used: " + report::EscapeControls(file.toStdString()) +
            " is not a regular file");
        return nullptr;
    }
    // The caller owns the object. Its destructor writes pending changes, so a save reaches the
    // file when the caller's pointer goes out of scope.
    return std::make_unique<QSettings>(Organization(), QCoreApplication::applicationName());
}

// As QSettings reads a boolean written by hand: true/false, 1/0, yes/no, on/off, in any case.
std::optional<bool> BooleanOf(const QVariant& value) {
    // A value set earlier in this process can come back as the boolean it was set as; one read
    // from the file is text.
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // An unquoted "yes, no" arrives as a list and ends here.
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
    // Nothing, rather than false, lets the callers tell an unreadable value from a plain no and
    // report it.
    return std::nullopt;
}

constexpr const char* kWindowLeftEntry = "WindowLeft";
constexpr const char* kWindowTopEntry = "WindowTop";
constexpr const char* kWindowWidthEntry = "WindowWidth";
constexpr const char* kWindowHeightEntry = "WindowHeight";
constexpr const char* kWindowMaximizedEntry = "WindowMaximized";
// Followed by the number of columns of the set they are for.
constexpr const char* kColumnWidthsEntry = "ListColumnWidths";
constexpr const char* kSortEntry = "ListSort";
constexpr const char* kAscending = "ascending";
constexpr const char* kDescending = "descending";
// Far beyond any screen, and far from overflowing a rectangle's edges.
constexpr int kMostPixels = 100000;

// The words in `why` complete the sentence after the key, as in "Profile entry <key> is no number
// of pixels, ignored: abc". The value is escaped because it comes from a file anyone may have
// edited.
void WriteIgnoredEntry(const QString& key, const QVariant& value, const char* why) {
    platform::WriteDebugLine("Profile entry " + key.toStdString() + " " + why + ", ignored: " +
                             report::EscapeControls(value.toString().toStdString()));
}

// A whole number within ±kMostPixels, written as text.
std::optional<int> PixelsOf(const QVariant& value) {
    // A number with a thousands comma, such as 1,000, is read by QSettings as a list and refused
    // here.
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    bool ok = false;
    // Empty text, "12.5" and a number too large for an int all give 0 with ok false, so ok is
    // tested before the range. Negative numbers pass, since a window can stand left of or above
    // the main screen.
    const int pixels = value.toString().trimmed().toInt(&ok);
    return ok && pixels >= -kMostPixels && pixels <= kMostPixels ? std::optional(pixels)
                                                                 : std::nullopt;
}

// QSettings reads "a, b" written by hand or by it as a list, a lone item as a text.
QStringList ItemsOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList();
    }
    // Quoted text such as "120, 80" stays one text and is split here; the spaces are left for the
    // callers to trim. Empty text gives one empty item, not an empty list, and an absent value
    // gives an empty list.
    return value.typeId() == QMetaType::QString ? value.toString().split(QLatin1Char(','))
                                                : QStringList();
}

// All four numbers or nothing: a position without its size is of no use. The order of the entries
// in the loop is the order QRect takes them in, left, top, width, height.
std::optional<QRect> ReadWindowGeometry(const QSettings& profile) {
    int numbers[4] = {};
    int at = 0;
    for (const char* entry :
         {kWindowLeftEntry, kWindowTopEntry, kWindowWidthEntry, kWindowHeightEntry}) {
        const QVariant value = profile.value(EntryKey(entry));
        if (!value.isValid()) {
            return std::nullopt; // an old profile, or none: the template's size
        }
        const auto pixels = PixelsOf(value);
        // Unlike an absent entry, a malformed one is reported.
        if (!pixels) {
            WriteIgnoredEntry(EntryKey(entry), value, "is no number of pixels");
            return std::nullopt;
        }
        numbers[at++] = *pixels;
    }
    // PixelsOf lets zero and negative numbers through, which suit a position but not a size.
    if (numbers[2] <= 0 || numbers[3] <= 0) {
        platform::WriteDebugLine("Profile entries " + EntryKey(kWindowWidthEntry).toStdString() +
                                 " and " + EntryKey(kWindowHeightEntry).toStdString() +
                                 " give no size, ignored");
        return std::nullopt;
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// Widths belong to columns by their place in the list, so a wrong count or a single bad item
// refuses the whole list instead of shifting the rest. A width of 0 is accepted.
std::optional<std::vector<int>> ReadColumnWidths(const QVariant& value, int columns) {
    const QStringList items = ItemsOf(value);
    if (items.size() != columns) {
        return std::nullopt;
    }
    std::vector<int> widths;
    for (const QString& item : items) {
        bool ok = false;
        const int width = item.trimmed().toInt(&ok);
        if (!ok || width < 0 || width > ui::kMostColumnWidth) {
            return std::nullopt;
        }
        widths.push_back(width);
    }
    return widths;
}

// "<column>, ascending" or "<column>, descending"; column -1 for none.
bool ReadSort(const QVariant& value, int columns, ui::ColumnLayout& layout) {
    // With 7 columns, "3, descending" sorts by column 3, "-1, ascending" by none, and "7,
    // ascending" is refused because the last column is 6. The order's word must be in lower case.
    const QStringList items = ItemsOf(value);
    if (items.size() != 2) {
        return false;
    }
    bool ok = false;
    const int column = items[0].trimmed().toInt(&ok);
    const QString order = items[1].trimmed();
    if (!ok || column < -1 || column >= columns ||
        (order != QLatin1String(kAscending) && order != QLatin1String(kDescending))) {
        return false;
    }
    // The layout is changed only after every test has passed, so a refused entry leaves its sort
    // as it was.
    layout.sortColumn = column;
    layout.sortOrder =
        order == QLatin1String(kAscending) ? Qt::AscendingOrder : Qt::DescendingOrder;
    return true;
}

// The column sets the profile has entries for, by the number that ends the entries' names.
std::map<int, ui::ColumnLayout> ReadColumnLayouts(QSettings& profile) {
    std::map<int, ui::ColumnLayout> layouts;
    // Inside the group childKeys gives the names without the section. The group must be closed
    // before the values are read, because EntryKey adds the section itself and it would otherwise
    // stand twice in the key.
    profile.beginGroup(QLatin1String(adapters::kProfileSection));
    const QStringList keys = profile.childKeys();
    profile.endGroup();
    for (const QString& key : keys) {
        if (!key.startsWith(QLatin1String(kColumnWidthsEntry))) {
            continue;
        }
        bool ok = false;
        // "ListColumnWidths7" leaves "7". A name with nothing or no number after the prefix is
        // skipped without a debug line.
        const int columns = key.mid(int(std::strlen(kColumnWidthsEntry))).toInt(&ok);
        if (!ok || columns <= 0 || columns > ui::kMostColumns) {
            continue;
        }
        // Built from the name as found, not from the parsed number, so exactly the entry that was
        // listed is read.
        const QString widthsKey = EntryKey(key);
        const QVariant widths = profile.value(widthsKey);
        const auto read = ReadColumnWidths(widths, columns);
        if (!read) {
            WriteIgnoredEntry(widthsKey, widths, "is no list of column widths");
            continue;
        }
        // The set enters the map only once its widths are accepted; a sort entry without good
        // widths is never looked at.
        ui::ColumnLayout& layout = layouts[columns];
        layout.widths = *read;
        const QString sortKey = ColumnsEntryKey(kSortEntry, columns);
        const QVariant sort = profile.value(sortKey);
        // A bad sort entry costs only the sort: the widths stay, with the order a new ColumnLayout
        // starts with.
        if (sort.isValid() && !ReadSort(sort, columns, layout)) {
            WriteIgnoredEntry(sortKey, sort, "is no column and order");
        }
    }
    return layouts;
}

} // namespace

// An unread profile, an absent entry and a value that is not one text all give an empty string, so
// a caller cannot tell them apart.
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

// Every failure reads as no, but only a value that is present and unreadable is reported here.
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
    // A list is not passed on to LanguageOfCode; it counts as an unknown code and is reported
    // below.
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
        // Only the pointer is handed over, so the text LanguageCode gives must end in a null
        // character.
        profile->setValue(EntryKey(kLanguageEntry),
                          QString::fromLatin1(LanguageCode(language).data()));
    }
}

// The parts are read independently: a bad geometry loses neither the maximised state nor the
// columns.
WindowLayout LoadWindowLayout() {
    const auto profile = OpenProfile();
    if (!profile) {
        return {};
    }
    WindowLayout layout;
    layout.geometry = ReadWindowGeometry(*profile);
    const QVariant maximized = profile->value(EntryKey(kWindowMaximizedEntry));
    if (maximized.isValid()) {
        const auto read = BooleanOf(maximized);
        if (!read) {
            WriteIgnoredEntry(EntryKey(kWindowMaximizedEntry), maximized, "is no yes or no");
        }
        // An unreadable value has been reported above and then counts as not maximised.
        layout.maximized = read.value_or(false);
    }
    layout.columns = ReadColumnLayouts(*profile);
    return layout;
}

void SaveWindowLayout(const WindowLayout& layout) {
    const auto profile = OpenProfile();
    if (!profile) {
        return;
    }
    // Without a geometry the four entries keep what an earlier save wrote.
    if (layout.geometry) {
        const QRect& geometry = *layout.geometry;
        // Numbers are written as text because PixelsOf accepts nothing else, and QSettings may
        // return a value set in this process with its original type.
        profile->setValue(EntryKey(kWindowLeftEntry), QString::number(geometry.x()));
        profile->setValue(EntryKey(kWindowTopEntry), QString::number(geometry.y()));
        profile->setValue(EntryKey(kWindowWidthEntry), QString::number(geometry.width()));
        profile->setValue(EntryKey(kWindowHeightEntry), QString::number(geometry.height()));
    }
    profile->setValue(EntryKey(kWindowMaximizedEntry), layout.maximized);
    // Nothing is removed from the profile, so sets missing from this layout keep their entries.
    for (const auto& [columns, columnLayout] : layout.columns) {
        QStringList widths;
        for (int width : columnLayout.widths) {
            widths << QString::number(width);
        }
        profile->setValue(ColumnsEntryKey(kColumnWidthsEntry, columns), widths);
        // Column 3 in descending order is stored as the two items "3" and "descending", the form
        // ReadSort takes back.
        profile->setValue(
            ColumnsEntryKey(kSortEntry, columns),
            QStringList{QString::number(columnLayout.sortColumn),
                        QLatin1String(columnLayout.sortOrder == Qt::AscendingOrder ? kAscending
                                                                                   : kDescending)});
    }
}

} // namespace nimbrax::app
