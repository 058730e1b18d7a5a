#!/usr/bin/env bash
# scripts/check-plain-text.sh passes on the sources as they are, and fails on each way a new
# place could hand an outside text to a widget that reads markup.
#   plain_text_check_test.sh <repository>
set -euo pipefail
repository="$1"
check="$repository/scripts/check-plain-text.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$check" "$repository/src"; then
    echo "FAIL: the sources as they are do not pass" >&2
    exit 1
fi

failures=0
# Each case: a line appended to a file of a copy of the sources, and what the check must say.
while IFS='|' read -r file line expected; do
    rm -rf "$work/src" && cp -r "$repository/src" "$work/src"
    printf '%b\n' "$line" >>"$work/src/$file"
    if output=$("$check" "$work/src" 2>&1); then
        echo "FAIL: not caught: $line" >&2
        failures=$((failures + 1))
    elif [[ "$output" != *"$file"*"$expected"* ]]; then
        echo "FAIL: $line: said: $output" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
app/main_window.cpp|void Tip(QWidget* w, const QString& name) { w->setToolTip(name); }|setToolTip reads its text as markup
app/main_window.cpp|void Tip(QAction* a, const QString& name) { a->setStatusTip(\n name); }|setStatusTip reads its text as markup
app/main_window.cpp|QWidget* Label(const QString& name, QWidget* p) { return new QLabel(name, p); }|make a ui::PlainLabel
app/main_window.cpp|void Label(const QString& name) { QLabel label(name); }|make a ui::PlainLabel
app/status_line.h|class Line : public QLabel {};|make a ui::PlainLabel
ui/device_list_model.cpp|QVariant Tip(int role, const QString& name) { switch (role) { case Qt::ToolTipRole: return name; default: return {}; } }|Qt::ToolTipRole is read as markup
editor/save_start.cpp|void Box(QWidget* w, const QString& name) { QMessageBox::information(w, "x", name); }|message boxes go through ui::MessageBoxes
app/main_window.cpp|void Show(const QPoint& at, const QString& name) { QToolTip::showText(at, name); }|QToolTip::showText takes rich text
CASES

# The one message box must keep showing plain text.
rm -rf "$work/src" && cp -r "$repository/src" "$work/src"
sed -i 's/setTextFormat(Qt::PlainText)/setTextFormat(Qt::AutoText)/' "$work/src/ui/message_boxes.cpp"
if "$check" "$work/src" 2>/dev/null; then
    echo "FAIL: a message box showing rich text was not caught" >&2
    failures=$((failures + 1))
fi

if ((failures > 0)); then
    exit 1
fi
echo "every planted place was caught"
