#pragma once

#include "fleet/batch_plan.h"

#include <QDialog>
#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace nimbrax::ui {
class PlainLabel;
}

namespace nimbrax::batch {

// "선택한 장치 설정…": which fields every selected device of the family takes. One line per field
// the family's set command carries (fleet::BatchFields), a value list for a field with value
// names; only ticked lines change anything. Names come from a pattern counted in list order,
// addresses from a range. "미리 보기…" asks the planner: its problems keep the dialog open with
// what was typed, each beside its line, the first line in error focused.
class BatchSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // The batch's problems; none when it is planned.
    using Planner = std::function<std::vector<fleet::PlanProblem>(const fleet::BatchSettings&)>;

    BatchSettingsDialog(protocol::DeviceFamily family, const QString& familyName,
                        std::size_t devices, Planner planner, QWidget* parent);

    fleet::BatchSettings Settings() const;

    // The line of a field, by its key ("name" and "ip" for the pattern and the range); null when
    // the family has no such line.
    QCheckBox* tick(const std::string& key) const;
    // The line's editor, and what is wrong with its value as last planned (empty: nothing).
    QWidget* editor(const std::string& key) const;
    QString problemText(const std::string& key) const;
    // Sets a ticked field's value as the user would: a value name or a text.
    void setValue(const std::string& key, const QString& text);
    void setNamePattern(const QString& pattern, int start);
    void setAddressRange(const QString& range);

public slots:
    void accept() override;

private:
    struct Line {
        QCheckBox* tick = nullptr;
        QWidget* editor = nullptr;   // what the focus goes to
        QComboBox* choice = nullptr; // a field with value names
        QLineEdit* text = nullptr;   // a typed value, a pattern or a range
        ui::PlainLabel* problem = nullptr;
        fleet::BatchField::Kind kind = fleet::BatchField::Kind::Text;
    };

    void ShowProblems(const std::vector<fleet::PlanProblem>& problems);

    protocol::DeviceFamily m_family;
    Planner m_planner;
    std::map<std::string, Line> m_lines;
    std::vector<std::string> m_order;
    QSpinBox* m_start = nullptr;
    ui::PlainLabel* m_otherProblems;
};

} // namespace nimbrax::batch
