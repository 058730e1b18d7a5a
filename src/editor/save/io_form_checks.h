#pragma once

#include "editor/form/reported_texts.h"
#include "protocol/field_text.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nimbrax::ui {
class MessageBoxes;
class TemplateDialog;
} // namespace nimbrax::ui

namespace nimbrax::editor {

// The texts of an I/O device's form that its save sends, as checked.
struct IoFormTexts {
    protocol::FieldText name;
    protocol::FieldText relayAddress;
    std::uint16_t relayPort = 0;
    std::string macText;
};

// Checks the form in this order and shows the first failure: name (114), relay address (115;
// an edited one longer than its limit; neither dotted IPv4 nor a host name), port (116;
// not a port number: 117), MAC text (118; not 17 characters: 119). Disabled or
// hidden boxes are checked all the same. A box still showing what the fill put there
// (`filled`) keeps the device's bytes.
std::optional<IoFormTexts> CheckIoForm(ui::TemplateDialog& window, ui::MessageBoxes& messageBoxes,
                                       const ReportedTexts& filled);

} // namespace nimbrax::editor
