#pragma once

#include "resources/dialog_template.h"

class QWidget;

namespace nimbrax::ui {

// Creates the widget of a template control with its text and styles, not yet placed.
QWidget* CreateControl(const resources::ControlTemplate& control, QWidget* parent);

} // namespace nimbrax::ui
