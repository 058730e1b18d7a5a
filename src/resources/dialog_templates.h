#pragma once

#include "resources/dialog_template.h"
#include "resources/translatable.h"

namespace nimbrax::resources {

inline constexpr int kAboutBoxTemplateId = 100;
inline constexpr int kMainWindowTemplateId = 102;
inline constexpr int kPasswordChangeTemplateId = 130;
inline constexpr int kPasswordPromptTemplateId = 132;

// The translation contexts of the templates' texts (the first argument of their NIMBRAX_TEXT).
inline constexpr std::string_view kMainWindowTextContext = "MainWindow";
inline constexpr std::string_view kAboutBoxTextContext = "AboutBox";
inline constexpr std::string_view kPasswordPromptTextContext = "PasswordPrompt";
inline constexpr std::string_view kPasswordChangeTextContext = "PasswordChange";

// The caption the main window's second-address label takes while it labels the UB Quin group.
inline constexpr std::string_view kGroupLabelText = NIMBRAX_TEXT("MainWindow", "Group");

const DialogTemplate& MainWindowTemplate();
const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& PasswordPromptTemplate();
const DialogTemplate& PasswordChangeTemplate();

} // namespace nimbrax::resources
