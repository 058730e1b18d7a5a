#pragma once

#include "fleet/batch_plan.h"

#include <QDialog>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace nimbrax::batch {

// "선택한 장치 설정…": which fields every selected device of the family takes. One line per
// setting of the field table, a value list for a field with value names; only ticked lines
// change anything. Names come from a pattern counted in list order, addresses from a range.
class BatchSettingsDialog : public QDialog {
    Q_OBJECT

public:
    BatchSettingsDialog(protocol::DeviceFamily family, std::size_t devices, QWidget* parent);

    fleet::BatchSettings Settings() const;

    // The line of a field, by its key; null when the family has no such setting here.
    QCheckBox* tick(const std::string& key) const;
    // Sets a ticked field's value as the user would: a value name or a text.
    void setValue(const std::string& key, const QString& text);
    void setNamePattern(const QString& pattern, int start);
    void setAddressRange(const QString& range);

private:
    struct Line {
        QCheckBox* tick = nullptr;
        QComboBox* choice = nullptr; // a field with value names
        QLineEdit* text = nullptr;   // else
        bool secret = false;
    };

    protocol::DeviceFamily m_family;
    std::map<std::string, Line> m_lines;
    std::vector<std::string> m_order;
    QCheckBox* m_nameTick;
    QLineEdit* m_pattern;
    QSpinBox* m_start;
    QCheckBox* m_rangeTick;
    QLineEdit* m_range;
};

} // namespace nimbrax::batch
