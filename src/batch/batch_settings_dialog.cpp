/*
 * Builds a form with one ticked line per field of a device family and turns the ticked lines into
 * fleet::BatchSettings. The constructor makes the widgets and files them twice: m_lines finds a
 * line by its key, m_order keeps the order on screen. OK runs accept(), which hands Settings() to
 * the planner and closes the dialog only when no problem comes back. Otherwise ShowProblems()
 * marks the lines in error and the dialog stays open for another try. The accessors by key and the
 * setters work on the same widgets, so a value set by code takes the same path as a typed one.
 */
#include "batch/batch_settings_dialog.h"

#include "batch/field_labels.h"
#include "batch/reason_words.h"
#include "ui/mark_colours.h"
#include "ui/plain_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nimbrax::batch {

namespace {

using Kind = fleet::BatchField::Kind;

// Wide enough for "sensor-{n}" and a range of two addresses, in average characters.
constexpr int kPatternCharacters = 20;
constexpr int kRangeCharacters = 32;
// Bounds the first number only; nothing here limits how far the count goes on from it.
constexpr int kMostStart = 999999;

// The length is passed along because a string_view need not end in a null character.
QString View(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Adds a hint to the two kinds whose text is not taken literally: the name line reads "이름 (패턴,
// {n}은 번호)". QString::arg replaces only the %1, so {n} reaches the user as written.
QString TickText(const fleet::BatchField& field) {
    switch (field.kind) {
    case Kind::NamePattern:
        return QCoreApplication::translate("Batch", "%1 (패턴, {n}은 번호)")
            .arg(FieldLabel(field.key));
    case Kind::AddressRange:
        return QCoreApplication::translate("Batch", "%1 (범위에서 차례로)")
            .arg(FieldLabel(field.key));
    case Kind::Choice:
    case Kind::Text:
    case Kind::Secret:
        break;
    }
    return FieldLabel(field.key);
}

// The line's editor shows that its value is the one in error.
void Mark(QWidget& editor, bool marked) {
    // Starts from the parent's palette, not the editor's own, so that a call with marked false
    // drops the colours an earlier mark left behind.
    QPalette palette = editor.parentWidget()->palette();
    if (marked) {
        const ui::MarkColours colours = ui::MarkColoursFor(palette);
        palette.setColor(QPalette::Base, colours.clashBackground);
        // A colour scheme may give no text colour for a mark; the parent's text colour then stays.
        if (colours.clashText.isValid()) {
            palette.setColor(QPalette::Text, colours.clashText);
        }
    }
    editor.setPalette(palette);
    // The state is kept as a dynamic property too, so it can be read without comparing colours.
    editor.setProperty("inError", marked);
}

} // namespace

// The planner is kept and called on each accept, so whatever it captures must live as long as the
// dialog. The number of devices is used for the heading alone.
BatchSettingsDialog::BatchSettingsDialog(protocol::DeviceFamily family, const QString& familyName,
                                         std::size_t devices, Planner planner, QWidget* parent)
    : QDialog(parent)
    , m_family(family)
    , m_planner(std::move(planner))
    , m_otherProblems(new ui::PlainLabel(this)) {
    setObjectName(QStringLiteral("BatchSettings"));
    setWindowTitle(QCoreApplication::translate("Batch", "선택한 장치 설정"));
    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    grid->setColumnStretch(1, 1);
    // The order of BatchFields becomes the order on screen, in Settings() and in the search for
    // the first line in error.
    for (const fleet::BatchField& field : fleet::BatchFields(family)) {
        Line line;
        line.kind = field.kind;
        line.tick = new QCheckBox(TickText(field), fields);
        line.tick->setObjectName(QStringLiteral("Tick_") + View(field.key));
        QWidget* editor = nullptr;
        if (field.kind == Kind::Choice) {
            line.choice = new QComboBox(fields);
            for (const protocol::ValueName& name : field.names) {
                // The label is what the user sees, the name is the item's data. Settings() reads
                // the data, so a translated label does not get into the settings.
                line.choice->addItem(ValueNameLabel(name, field.flag), View(name.name));
            }
            editor = line.editor = line.choice;
        } else {
            line.text = new QLineEdit(fields);
            line.editor = line.text;
            editor = line.text;
            // A maxChars of 0 sets no limit here.
            if (field.maxChars > 0) {
                line.text->setMaxLength(static_cast<int>(field.maxChars));
            }
            if (field.kind == Kind::Secret) {
                line.text->setEchoMode(QLineEdit::Password);
            }
        }
        // The name line needs two inputs, so its grid cell holds a row widget with the pattern and
        // the start number. From here `editor` is that row, which the tick enables, while
        // line.editor stays the text field, which takes the focus and the error mark.
        if (field.kind == Kind::NamePattern) {
            line.text->setText(QStringLiteral("sensor-{n}"));
            line.text->setMinimumWidth(line.text->fontMetrics().averageCharWidth() *
                                       kPatternCharacters);
            m_start = new QSpinBox(fields);
            m_start->setObjectName(QStringLiteral("NameStart"));
            m_start->setRange(0, kMostStart);
            m_start->setValue(1);
            auto* startLabel =
                new ui::PlainLabel(QCoreApplication::translate("Batch", "시작 번호"), fields);
            startLabel->setBuddy(m_start);
            m_start->setAccessibleName(startLabel->text());
            editor = new QWidget(fields);
            auto* row = new QHBoxLayout(editor);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(line.text, 1);
            row->addWidget(startLabel);
            row->addWidget(m_start);
        } else if (field.kind == Kind::AddressRange) {
            line.text->setPlaceholderText(QStringLiteral("10.1.0.10-10.1.0.200"));
            line.text->setMinimumWidth(line.text->fontMetrics().averageCharWidth() *
                                       kRangeCharacters);
        }
        line.editor->setObjectName(QStringLiteral("Value_") + View(field.key));
        line.editor->setAccessibleName(line.tick->text());
        // A line starts unticked, so its editor starts disabled to match; toggled then carries the
        // tick's state over. Disabling the name line's row also disables the start number inside
        // it.
        editor->setEnabled(false);
        connect(line.tick, &QCheckBox::toggled, editor, &QWidget::setEnabled);
        line.problem = new ui::PlainLabel(fields);
        line.problem->setObjectName(QStringLiteral("Problem_") + View(field.key));
        line.problem->setWordWrap(true);
        line.problem->hide();
        // Read once, because each addWidget can raise the count. An empty QGridLayout already
        // counts one row, so the first field takes rows 1 and 2 (its problem below the editor) and
        // the next takes 3 and 4.
        const int row = grid->rowCount();
        grid->addWidget(line.tick, row, 0);
        grid->addWidget(editor, row, 1);
        grid->addWidget(line.problem, row + 1, 1);
        m_order.push_back(field.key);
        // The map gets a copy of the line, so all its pointers must be set by now. The widgets
        // themselves belong to their Qt parents.
        m_lines.emplace(field.key, line);
    }
    // An empty last row takes the spare height, which keeps the lines together at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The lines scroll down, never sideways: the dialog is as wide as its widest line.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar's width is added because it takes its room from the lines, and with no
    // sideways scrolling their right edge could not be reached.
    scroll->setMinimumWidth(fields->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("Batch", "미리 보기…"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("Batch", "취소"));
    // Goes to the override, so the planner is asked before the dialog can close; Cancel goes
    // straight to QDialog::reject and asks nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &BatchSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* heading = new ui::PlainLabel(
        QCoreApplication::translate("Batch", "선택한 %1 장치 %2대에 체크한 항목만 설정합니다.")
            .arg(familyName)
            .arg(static_cast<qulonglong>(devices)),
        this);
    heading->setWordWrap(true);
    m_otherProblems->setObjectName(QStringLiteral("BatchProblems"));
    m_otherProblems->setWordWrap(true);
    m_otherProblems->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_otherProblems);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    resize(560, 600);
}

// Reads the widgets afresh at each call, so it also works after the dialog has been accepted. An
// unticked field is left out altogether, while a ticked one with no text goes in as an empty
// value: the two are different requests.
fleet::BatchSettings BatchSettingsDialog::Settings() const {
    fleet::BatchSettings settings;
    settings.family = m_family;
    for (const std::string& key : m_order) {
        const Line& line = m_lines.at(key);
        if (!line.tick->isChecked()) {
            continue;
        }
        // A list with no current item gives invalid data, which becomes an empty string.
        const QString value =
            line.choice != nullptr ? line.choice->currentData().toString() : line.text->text();
        switch (line.kind) {
        case Kind::Secret:
            settings.secrets[key] = value.toStdString();
            break;
        case Kind::NamePattern:
            settings.namePattern = value.toStdString();
            settings.nameStart = m_start->value();
            break;
        case Kind::AddressRange:
            settings.addressRange = value.trimmed().toStdString();
            break;
        case Kind::Choice:
        case Kind::Text:
            settings.values.emplace_back(key, value.toStdString());
            break;
        }
    }
    return settings;
}

// The planner must be callable, as an empty std::function throws when called. It sees all ticked
// lines again on every try, not just the ones corrected.
void BatchSettingsDialog::accept() {
    const std::vector<fleet::PlanProblem> problems = m_planner(Settings());
    if (problems.empty()) {
        QDialog::accept();
        return;
    }
    ShowProblems(problems);
}

// Sorts the problems into those with a line here and the rest, which go to the label above the
// lines. Two problems of one field are joined with a line break under that field.
void BatchSettingsDialog::ShowProblems(const std::vector<fleet::PlanProblem>& problems) {
    std::map<std::string, QStringList> byLine;
    QStringList others;
    for (const fleet::PlanProblem& problem : problems) {
        if (m_lines.contains(problem.field)) {
            byLine[problem.field] << ReasonWords(fleet::ReasonOf(problem));
        } else {
            others << ProblemWords(problem);
        }
    }
    QWidget* first = nullptr;
    // Every line is visited, not just those in error, so marks and texts from the last try go away
    // once a value is right. Walking m_order rather than byLine, which is sorted by key, makes
    // `first` the topmost line in error.
    for (const std::string& key : m_order) {
        Line& line = m_lines.at(key);
        const auto found = byLine.find(key);
        const bool marked = found != byLine.end();
        Mark(*line.editor, marked);
        line.problem->setText(marked ? found->second.join(QLatin1Char('\n')) : QString());
        line.problem->setVisible(marked);
        if (marked && first == nullptr) {
            first = line.editor;
        }
    }
    m_otherProblems->setText(others.join(QLatin1Char('\n')));
    m_otherProblems->setVisible(!others.isEmpty());
    if (first != nullptr) {
        first->setFocus(Qt::OtherFocusReason);
        // With the text selected, typing replaces the wrong value; a value list has no text to
        // select.
        if (auto* text = qobject_cast<QLineEdit*>(first)) {
            text->selectAll();
        }
    }
}

QCheckBox* BatchSettingsDialog::tick(const std::string& key) const {
    const auto line = m_lines.find(key);
    return line == m_lines.end() ? nullptr : line->second.tick;
}

// For the name line this is the pattern's text field, not the row that also holds the start
// number.
QWidget* BatchSettingsDialog::editor(const std::string& key) const {
    const auto line = m_lines.find(key);
    return line == m_lines.end() ? nullptr : line->second.editor;
}

// Asks whether the label would show within the dialog, so the answer is right even while the
// dialog itself is not on screen.
QString BatchSettingsDialog::problemText(const std::string& key) const {
    const auto line = m_lines.find(key);
    return line == m_lines.end() || !line->second.problem->isVisibleTo(this)
               ? QString()
               : line->second.problem->text();
}

// The key must be one of the family's lines: at() throws std::out_of_range otherwise. Ticking
// comes along with the value, since Settings() skips unticked lines.
void BatchSettingsDialog::setValue(const std::string& key, const QString& text) {
    Line& line = m_lines.at(key);
    line.tick->setChecked(true);
    if (line.choice != nullptr) {
        // Looks for the value's name first, then for its label. If neither matches, the index is
        // -1 and the list is left with nothing chosen.
        const int index = line.choice->findData(text);
        line.choice->setCurrentIndex(index >= 0 ? index : line.choice->findText(text));
    } else {
        line.text->setText(text);
    }
}

// A family without a "name" line throws in setValue, before the null m_start is reached. The spin
// box clamps the start to its range, so -5 becomes 0.
void BatchSettingsDialog::setNamePattern(const QString& pattern, int start) {
    setValue("name", pattern);
    m_start->setValue(start);
}

void BatchSettingsDialog::setAddressRange(const QString& range) {
    setValue("ip", range);
}

} // namespace nimbrax::batch
