#pragma once

#include "ui/plain_text.h"

#include <QString>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::app {

// The line at the bottom of the main window, left of its close button: what the window is
// doing or has just done. Never modal. A text too long for the line is cut with "…"; the tool
// tip shows it whole, with its details. What it shows is plain text: interface names, system
// messages and file names come from outside.
class StatusLine final : public ui::PlainLabel {
public:
    explicit StatusLine(ui::TemplateDialog& window);

    void ShowFinding();
    // tableFull: more devices answered than a find holds; the count is of those listed.
    void ShowFound(int devices, const QString& family, const QString& adapter,
                   bool tableFull = false);
    // Replies the kernel dropped before the receiver read them; said after the found count.
    void ShowLostReplies(int replies);
    // A command went out; the window looks again once the hold is over.
    void ShowHold(int holdSeconds, int secondsLeft);
    // A datagram that could not leave the PC, and why.
    void ShowSendFailure(const QString& reason);
    void ShowHint(const QString& text, const QString& details);
    // More about what the line shows now, for its tool tip.
    void ShowDetails(const QString& details);
    // The list's devices were saved to a file.
    void ShowListSaved(int devices, const QString& path);
    void ShowClosing();
    void Clear();

    // The whole text, also when the line shows it cut.
    const QString& wholeText() const { return m_text; }

private:
    void Show(const QString& text, const QString& details = {});

    QString m_text;
    QString m_found; // the last found count, while it is shown
    int m_lostReplies = 0;
};

} // namespace nimbrax::app
