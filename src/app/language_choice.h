#pragma once

#include "ui/language.h"

#include <functional>
#include <optional>
#include <string_view>

class QMenu;

namespace nimbrax::app {

// "ko" or "en", as the profile entry "Language" holds them.
std::string_view LanguageCode(ui::Language language);
// Either code in any case, with blanks around it; nothing for anything else.
std::optional<ui::Language> LanguageOfCode(std::string_view code);

// The environment as getenv gives it.
using Environment = std::function<const char*(const char* name)>;

// The language of the messages locale: Korean where it is Korean, C or POSIX (or none is set),
// English for every other. Read as gettext reads it: LC_ALL, else LC_MESSAGES, else LANG, and
// outside the C locale the first entry of LANGUAGE before them.
ui::Language LanguageOfLocale(const Environment& environment);

// The language the window speaks: the profile's entry, else the locale's.
ui::Language ChooseLanguage(std::optional<ui::Language> profileEntry,
                            const Environment& environment);

// Adds the choice of language to a menu: one checkable item per language, the current one
// checked; picking another calls `chosen`.
void AddLanguageMenu(QMenu& menu, std::function<void(ui::Language)> chosen);

} // namespace nimbrax::app
