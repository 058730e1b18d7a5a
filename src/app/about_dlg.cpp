/*
 * Builds the about box from its dialog template and then writes the version text into it, padding
 * the year to four digits and month and day to two, so that month 3 reads 03.
 */
#include "app/about_dlg.h"

#include "app/build_version.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

#include <QCoreApplication>

namespace nimbrax::app {

CAboutDlg::CAboutDlg(QWidget* parent)
    : TemplateDialog(resources::AboutBoxTemplate(), parent) {
    const BuildVersion version = BuildVersionText();
    setControlText(resources::about_box_ids::kVersionText,
                   QCoreApplication::translate("AboutBox", "NimbraxDetectorNew, 버전 %1.%2.%3")
                       .arg(version.year, 4, 10, QLatin1Char('0'))
                       .arg(version.month, 2, 10, QLatin1Char('0'))
                       .arg(version.day, 2, 10, QLatin1Char('0')));
}

} // namespace nimbrax::app
