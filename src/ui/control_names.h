#pragma once

#include "resources/dialog_template.h"

#include <vector>

class QString;
class QWidget;

namespace nimbrax::ui {

// For each control of a dialog, the position in the template of the text that labels it, or
// -1: the nearest text left of it on its line, as the eye pairs a field with its caption. Only
// fields (edits, IP-address controls, drop-down lists) have labels.
std::vector<int> FindLabels(const resources::DialogTemplate& dialogTemplate,
                            const std::vector<QWidget*>& controls);

// The name assistive technology reads for the control; an IP-address control's four number
// fields are named after it.
void SetAccessibleName(QWidget& control, const QString& name);

} // namespace nimbrax::ui
