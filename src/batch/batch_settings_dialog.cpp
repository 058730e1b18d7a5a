#include "batch/batch_settings_dialog.h"

#include "batch/result_texts.h"
#include "protocol/message_fields.h"
#include "ui/plain_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nimbrax::batch {

namespace {

QString View(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A line of its own for these: the pattern and the range give each device its own.
bool OwnLine(std::string_view key) {
    return key == "ip" || key == "name";
}

} // namespace

BatchSettingsDialog::BatchSettingsDialog(protocol::DeviceFamily family, std::size_t devices,
                                         QWidget* parent)
    : QDialog(parent)
    , m_family(family)
    , m_nameTick(
          new QCheckBox(QCoreApplication::translate("Batch", "이름 (패턴, {n}은 번호)"), this))
    , m_pattern(new QLineEdit(QStringLiteral("sensor-{n}"), this))
    , m_start(new QSpinBox(this))
    , m_rangeTick(
          new QCheckBox(QCoreApplication::translate("Batch", "IP 주소 (범위에서 차례로)"), this))
    , m_range(new QLineEdit(this)) {
    setObjectName(QStringLiteral("BatchSettings"));
    setWindowTitle(QCoreApplication::translate("Batch", "선택한 장치 설정"));
    auto* form = new QFormLayout;
    const auto addLine = [&](QCheckBox* tick, QWidget* editor) {
        editor->setEnabled(false);
        connect(tick, &QCheckBox::toggled, editor, &QWidget::setEnabled);
        form->addRow(tick, editor);
    };
    for (const protocol::FieldRow& row : protocol::RowsOf(family)) {
        if (row.role != protocol::FieldRole::Setting || row.option.empty() || OwnLine(row.key)) {
            continue;
        }
        Line line;
        line.secret = row.secret;
        line.tick = new QCheckBox(View(row.label), this);
        line.tick->setObjectName(QStringLiteral("Tick_") + View(row.key));
        QWidget* editor = nullptr;
        if (!row.names.empty()) {
            line.choice = new QComboBox(this);
            for (const protocol::ValueName& name : row.names) {
                line.choice->addItem(View(name.label), View(name.name));
            }
            editor = line.choice;
        } else {
            line.text = new QLineEdit(this);
            if (row.maxChars > 0) {
                line.text->setMaxLength(static_cast<int>(row.maxChars));
            }
            if (row.secret) {
                line.text->setEchoMode(QLineEdit::Password);
            }
            editor = line.text;
        }
        editor->setObjectName(QStringLiteral("Value_") + View(row.key));
        addLine(line.tick, editor);
        m_order.emplace_back(row.key);
        m_lines.emplace(std::string(row.key), line);
    }
    m_nameTick->setObjectName(QStringLiteral("Tick_namePattern"));
    m_rangeTick->setObjectName(QStringLiteral("Tick_addressRange"));
    m_range->setPlaceholderText(QStringLiteral("10.1.0.10-10.1.0.200"));
    m_start->setRange(0, 999999);
    m_start->setValue(1);
    auto* nameBox = new QWidget(this);
    auto* nameLayout = new QHBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(m_pattern);
    nameLayout->addWidget(
        new ui::PlainLabel(QCoreApplication::translate("Batch", "시작 번호"), nameBox));
    nameLayout->addWidget(m_start);
    addLine(m_nameTick, nameBox);
    addLine(m_rangeTick, m_range);

    auto* fields = new QWidget(this);
    fields->setLayout(form);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("Batch", "미리 보기…"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("Batch", "취소"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ui::PlainLabel(
        QCoreApplication::translate("Batch", "선택한 %1 장치 %2대에 체크한 항목만 설정합니다.")
            .arg(OutsideText(std::string(protocol::Traits(family).key)))
            .arg(devices),
        this));
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    resize(480, 560);
}

fleet::BatchSettings BatchSettingsDialog::Settings() const {
    fleet::BatchSettings settings;
    settings.family = m_family;
    for (const std::string& key : m_order) {
        const Line& line = m_lines.at(key);
        if (!line.tick->isChecked()) {
            continue;
        }
        const QString value =
            line.choice != nullptr ? line.choice->currentData().toString() : line.text->text();
        if (line.secret) {
            settings.secrets[key] = value.toStdString();
        } else {
            settings.values.emplace_back(key, value.toStdString());
        }
    }
    if (m_nameTick->isChecked()) {
        settings.namePattern = m_pattern->text().toStdString();
        settings.nameStart = m_start->value();
    }
    if (m_rangeTick->isChecked()) {
        settings.addressRange = m_range->text().trimmed().toStdString();
    }
    return settings;
}

QCheckBox* BatchSettingsDialog::tick(const std::string& key) const {
    const auto line = m_lines.find(key);
    return line == m_lines.end() ? nullptr : line->second.tick;
}

void BatchSettingsDialog::setValue(const std::string& key, const QString& text) {
    Line& line = m_lines.at(key);
    line.tick->setChecked(true);
    if (line.choice != nullptr) {
        const int index = line.choice->findData(text);
        line.choice->setCurrentIndex(index >= 0 ? index : line.choice->findText(text));
    } else {
        line.text->setText(text);
    }
}

void BatchSettingsDialog::setNamePattern(const QString& pattern, int start) {
    m_nameTick->setChecked(true);
    m_pattern->setText(pattern);
    m_start->setValue(start);
}

void BatchSettingsDialog::setAddressRange(const QString& range) {
    m_rangeTick->setChecked(true);
    m_range->setText(range);
}

} // namespace nimbrax::batch
