#pragma once

#include "fleet/apply.h"
#include "fleet/shown_change.h"

#include <QString>
#include <optional>

namespace nimbrax::batch {

// "확인됨", "응답 없음"…: a device's result as the batch dialogs name it.
QString ResultText(fleet::DeviceResult result);
// A value of a before or after column: as it stands, "(없음)" for none.
QString ShownValueText(const std::optional<std::string>& value);
// Each side of a change as its column shows it: a password as set and changed, never its value.
QString BeforeText(const fleet::ShownChange& change);
QString AfterText(const fleet::ShownChange& change);
// "포트: 5000 → 6100", as the command line writes a change.
QString ChangeText(const fleet::ShownChange& change);
// A text from outside (a device, a file, the system) for a table cell or a label.
QString OutsideText(const std::string& text);

} // namespace nimbrax::batch
