#pragma once

#include "ui/message_boxes.h"

#include <QStringList>

namespace nimbrax::ui::testing {

// Answers every message at once and keeps its text, in order.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, const QString& text) override;

    const QStringList& texts() const { return m_texts; }

private:
    QStringList m_texts;
};

} // namespace nimbrax::ui::testing
