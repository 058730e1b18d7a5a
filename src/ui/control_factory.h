#pragma once

#include "resources/dialog_template.h"

class QString;
class QWidget;

namespace nimbrax::ui {

// Creates the widget of a template control with its styles and the text it shows (the
// template's, translated), not yet placed.
QWidget* CreateControl(const resources::ControlTemplate& control, const QString& text,
                       QWidget* parent);

} // namespace nimbrax::ui
