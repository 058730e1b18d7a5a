#include "ui/message_boxes.h"

#include "ui/resource_text.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace nimbrax::ui {

void MessageBoxes::showString(QWidget* parent, int stringId) {
    show(parent, ResourceText(stringId));
}

void ModalMessageBoxes::show(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, parent);
    // Texts may quote what a device sent; never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace nimbrax::ui
