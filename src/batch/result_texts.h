#pragma once

#include "fleet/apply.h"
#include "fleet/plan_values.h"

#include <QString>

namespace nimbrax::batch {

// "확인됨", "응답 없음"…: a device's result as the batch dialogs name it.
QString ResultText(fleet::DeviceResult result);
// A value of a before/after column: a text as it stands, a number or address as written.
QString ValueText(const nlohmann::ordered_json& value);
// A text from outside (a device, a file, the system) for a table cell or a label.
QString OutsideText(const std::string& text);

} // namespace nimbrax::batch
