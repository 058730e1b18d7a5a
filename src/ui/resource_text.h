#pragma once

#include <QString>
#include <string_view>

namespace nimbrax::ui {

QString FromUtf8(std::string_view text);

// A text of the resources in the language the application speaks now: its translation under
// the context that marks it (NIMBRAX_TEXT), else the text itself.
QString Translated(std::string_view context, std::string_view text);

// The numbered text of the string table, translated; the empty text for an unknown number.
QString ResourceText(int id);

// A message of resources/input_messages.h, translated.
QString InputMessage(std::string_view text);

// A caption as it reads: without the '&' that marks its mnemonic ("&&" is one '&').
QString WithoutMnemonic(const QString& caption);

} // namespace nimbrax::ui
