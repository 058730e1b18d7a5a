#pragma once

#include <QLineEdit>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::app {

// The box above the device list, right of the family radios: the list keeps the rows whose
// MAC, IP or name contains what is typed.
class ListFilterBox final : public QLineEdit {
public:
    explicit ListFilterBox(ui::TemplateDialog& window);
};

} // namespace nimbrax::app
