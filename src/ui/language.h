#pragma once

#include <QString>

namespace nimbrax::ui {

// The languages of the windows: Korean, the tool's own (the texts as the sources hold them), and
// English, a translation compiled from src/resources/translations/.
enum class Language { Korean, English };

// Korean until UseLanguage says otherwise.
Language CurrentLanguage();

// Texts looked up from now on are in this language; windows already open keep theirs. English
// loads its translation from the folder beside the program's (a build tree) or where the
// package installs it. False when it cannot be loaded: the texts then stay Korean.
bool UseLanguage(Language language);

// The file the English translation was looked for in last, for a message when it was missing.
QString EnglishTranslationFile();

} // namespace nimbrax::ui
