/*
 * Shows the counts of a running batch and passes on a single request to cancel. Show() rewrites
 * the one line of text from the counts it is given. The cancel button and reject() end in the same
 * click handler, which emits cancelRequested() and leaves the dialog open, so its owner has to
 * close it by a way other than reject().
 */
#include "batch/progress_dialog.h"

#include "ui/plain_text.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbrax::batch {

ProgressDialog::ProgressDialog(const QString& title, std::size_t devices, QWidget* parent)
    : QDialog(parent)
    , m_devices(devices)
    , m_label(new ui::PlainLabel(this))
    , m_cancel(new QPushButton(QCoreApplication::translate("Batch", "취소"), this)) {
    setObjectName(QStringLiteral("BatchProgress"));
    setWindowTitle(title);
    m_label->setObjectName(QStringLiteral("ProgressText"));
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Disabled before the signal goes out, so neither a second click nor a reject() during the
        // handler can ask twice.
        m_cancel->setEnabled(false);
        emit cancelRequested();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    Show(0, 0, 0, false);
    resize(420, 120);
}

void ProgressDialog::Show(std::size_t sent, std::size_t verified, std::size_t failed,
                          bool verifying) {
    const QString stage = verifying ? QCoreApplication::translate("Batch", "확인하는 중")
                                    : QCoreApplication::translate("Batch", "보내는 중");
    m_label->setText(QCoreApplication::translate("Batch", "%1: 보냄 %2/%3, 확인됨 %4, 실패 %5")
                         .arg(stage)
                         .arg(sent)
                         .arg(m_devices)
                         .arg(verified)
                         .arg(failed));
}

QString ProgressDialog::text() const {
    return m_label->text();
}

void ProgressDialog::reject() {
    // Escape and the window's close button land here. QDialog::reject() is not called, so the
    // dialog stays; once the button is disabled, further attempts do nothing.
    if (m_cancel->isEnabled()) {
        m_cancel->click();
    }
}

} // namespace nimbrax::batch
