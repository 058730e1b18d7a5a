#pragma once

#include "ui/template_dialog.h"

namespace nimbrax::app {

// The application icon and the version, which is the date the program was built.
class CAboutDlg : public ui::TemplateDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace nimbrax::app
