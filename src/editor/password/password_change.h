#pragma once

namespace nimbrax::editor {

struct WriteContext;

// The password change button, for the selected I/O device (the row selectedIndex of the
// family whose radio is on): the dialog checks the current password against the one the
// device reported, then the family's PASS command with the new one is broadcast and saving
// and the list wait for the refind. Server family: message 130; no row selected: 112.
void ChangeDevicePassword(const WriteContext& context, int selectedIndex);

} // namespace nimbrax::editor
