#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

struct FormSettings;

// What the server family's save compares: the wired addresses as the controls' packed values
// (IP, subnet mask, gateway), the DHCP box and the MAC text. The name is not part of it.
struct FormSnapshot {
    std::array<std::uint32_t, 3> addresses{};
    bool dhcp = false;
    std::string macText;

    bool operator==(const FormSnapshot&) const = default;
};

FormSnapshot ReadFormSnapshot(const ui::TemplateDialog& window);
// The same of the form as a save read it.
FormSnapshot SnapshotOf(const FormSettings& form);

} // namespace nimbrax::editor
