#pragma once

class QLineEdit;

namespace nimbrax::ui {

// Hangul, which the dialog font lacks, comes from a fallback font with a taller line, and a
// line edit then sets the whole text about two pixels higher, against its top frame. This
// keeps the edit's line in the middle of its box whatever the text.
void KeepTextLineCentred(QLineEdit& edit);

} // namespace nimbrax::ui
