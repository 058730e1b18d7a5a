#pragma once

#include "resources/dialog_template.h"

namespace nimbrax::resources {

inline constexpr int kAboutBoxTemplateId = 100;
inline constexpr int kMainWindowTemplateId = 102;
inline constexpr int kPasswordChangeTemplateId = 130;
inline constexpr int kPasswordPromptTemplateId = 132;

// The caption the main window's second-address label takes while it labels the UB Quin group.
inline constexpr std::string_view kGroupLabelText = "Group";

const DialogTemplate& MainWindowTemplate();
const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& PasswordPromptTemplate();
const DialogTemplate& PasswordChangeTemplate();

} // namespace nimbrax::resources
