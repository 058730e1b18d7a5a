#pragma once

#include "protocol/bytes.h"
#include "protocol/field_text.h"

#include <QString>
#include <string>
#include <vector>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The I/O forms' text boxes as the form fill left them, each with the bytes of the device's
// field behind its text: a box the user did not change is sent back with those bytes, so a
// text that did not decode cleanly (shown with U+FFFD) is never rewritten by an unrelated save.
class ReportedTexts {
public:
    // Shows the field's display text in the box and notes the field's bytes.
    void Show(ui::TemplateDialog& window, int boxId, const std::string& text,
              protocol::ByteView field);
    void Clear();

    // Whether the box, showing `shown`, still shows what the fill put there.
    bool IsUnchanged(int boxId, const QString& shown) const;
    // What a save sends for the box showing `shown`: the reported bytes while it is unchanged,
    // else the text as it stands.
    protocol::FieldText TextOf(int boxId, const QString& shown) const;

private:
    struct Filled {
        int boxId;
        QString shown;
        protocol::FieldText reported;
    };
    const Filled* Find(int boxId) const;

    std::vector<Filled> m_boxes;
};

} // namespace nimbrax::editor
