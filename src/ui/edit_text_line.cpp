#include "ui/edit_text_line.h"

#include <QLineEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace nimbrax::ui {
namespace {

// How far the line of the shown text is taller than the edit's own font's line, in pixels.
int ExtraLineHeight(const QLineEdit& edit) {
    QTextLayout layout(edit.displayText(), edit.font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return std::max(0, static_cast<int>(std::lround(line.height())) - edit.fontMetrics().height());
}

void Centre(QLineEdit& edit) {
    // Moving the text area down by half the extra height, without shrinking it.
    const int shift = ExtraLineHeight(edit) / 2;
    edit.setTextMargins(0, shift, 0, -shift);
}

} // namespace

void KeepTextLineCentred(QLineEdit& edit) {
    Centre(edit);
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&edit] { Centre(edit); });
}

} // namespace nimbrax::ui
