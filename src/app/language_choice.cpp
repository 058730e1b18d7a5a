/*
 * Settles which of two languages the window speaks and offers the choice in a menu. A profile
 * entry wins outright; without one, the locale variables are read through the environment function
 * passed in, so no call here touches the process environment directly. Locale names and codes are
 * lowered before they are compared, which makes case irrelevant.
 */
#include "app/language_choice.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace nimbrax::app {
namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 would give where char is signed.
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // For a blank, "ko" and a tab, first is 1 and the last non-blank is 2, so 2 - 1 + 1 keeps two
    // characters. The early return covers all-blank text, where both searches find nothing.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "ko_KR.UTF-8" → "ko"; "C.UTF-8" → "c"; "sr@latin" → "sr".
std::string LanguageOfLocaleName(std::string_view name) {
    // Without a separator find_first_of gives npos, and substr then keeps the whole name: "ko"
    // stays "ko".
    return Lowered(name.substr(0, name.find_first_of("_.@")));
}

bool IsCLocale(std::string_view language) {
    return language.empty() || language == "c" || language == "posix";
}

} // namespace

std::string_view LanguageCode(ui::Language language) {
    return language == ui::Language::English ? "en" : "ko";
}

std::optional<ui::Language> LanguageOfCode(std::string_view code) {
    const std::string lowered = Lowered(Trimmed(code));
    if (lowered == "ko") {
        return ui::Language::Korean;
    }
    if (lowered == "en") {
        return ui::Language::English;
    }
    return std::nullopt;
}

ui::Language LanguageOfLocale(const Environment& environment) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(name);
        // An empty variable counts as unset and the next one is tried: LC_ALL empty and LANG
        // "de_DE.UTF-8" gives "de", hence English at the end.
        if (value != nullptr && *value != '\0') {
            locale = LanguageOfLocaleName(value);
            break;
        }
    }
    // Decided before LANGUAGE is read, so LANG "C" with LANGUAGE "en" still gives Korean.
    if (IsCLocale(locale)) {
        return ui::Language::Korean;
    }
    // A list of preferences, the first one first ("en_GB:en").
    if (const char* preferred = environment("LANGUAGE"); preferred != nullptr) {
        const std::string_view list(preferred);
        const std::string first = LanguageOfLocaleName(list.substr(0, list.find(':')));
        // An empty first entry, as in ":ko", leaves the locale found above in force.
        if (!first.empty()) {
            locale = first;
        }
    }
    return locale == "ko" ? ui::Language::Korean : ui::Language::English;
}

ui::Language ChooseLanguage(std::optional<ui::Language> profileEntry,
                            const Environment& environment) {
    return profileEntry ? *profileEntry : LanguageOfLocale(environment);
}

void AddLanguageMenu(QMenu& menu, std::function<void(ui::Language)> chosen) {
    QMenu* languages =
        menu.addMenu(QCoreApplication::translate("LanguageMenu", "언어(&L) / Language"));
    languages->setObjectName(QStringLiteral("LanguageMenu"));
    auto* group = new QActionGroup(languages);
    // The macro only marks the names for translation; they are translated when the items are made
    // below.
    const std::array items{
        std::pair{ui::Language::Korean, QT_TRANSLATE_NOOP("LanguageMenu", "한국어(&K)")},
        std::pair{ui::Language::English, QT_TRANSLATE_NOOP("LanguageMenu", "English(&E)")},
    };
    for (const auto& [language, name] : items) {
        QAction* item = languages->addAction(QCoreApplication::translate("LanguageMenu", name));
        item->setCheckable(true);
        item->setChecked(language == ui::CurrentLanguage());
        // The view covers a whole string literal, so data() ends in the null that fromLatin1
        // relies on.
        item->setData(QString::fromLatin1(LanguageCode(language).data()));
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, languages, [language, chosen, group] {
            if (language != ui::CurrentLanguage()) {
                chosen(language);
            }
            // The check stays on the language spoken, also when the other could not be loaded.
            for (QAction* each : group->actions()) {
                each->setChecked(LanguageOfCode(each->data().toString().toStdString()) ==
                                 ui::CurrentLanguage());
            }
        });
    }
}

} // namespace nimbrax::app
