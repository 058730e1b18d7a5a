#!/usr/bin/env bash
# Texts from outside the program (device texts, interface names, system messages, file names and
# contents) reach Qt widgets as plain text only, through src/ui/plain_text.h. Qt guesses markup
# in labels, tool tips and message boxes and loads the images markup points at, so a new place
# that hands them a text directly fails this check:
#   - labels are made as ui::PlainLabel, never as QLabel;
#   - a tool tip, status tip or What's This text is set through ui::PlainToolTip, in a widget
#     call and in a model's data() role alike;
#   - message boxes are shown only through ui::ModalMessageBoxes, which sets Qt::PlainText;
#   - widgets and calls that take rich text (text documents and browsers, input and progress
#     dialogs, QToolTip::showText, setHtml) are not used.
#   scripts/check-plain-text.sh [SOURCE_DIR]        (default: src/ of this repository)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="${1:-src}"
export helper_file="ui/plain_text" message_boxes_file="ui/message_boxes.cpp"

find "$source_dir" -name '*.cpp' -o -name '*.h' | sort | perl -e '
use strict;
use warnings;
my $failed = 0;
sub report {
    my ($file, $text, $offset, $why) = @_;
    my $line = 1 + (() = substr($text, 0, $offset) =~ /\n/g);
    print STDERR "$file:$line: $why\n";
    $failed = 1;
}
while (my $file = <STDIN>) {
    chomp $file;
    next if $file =~ m{\Q$ENV{helper_file}\E\.(cpp|h)$};
    open(my $in, "<", $file) or die "$file: $!";
    local $/;
    my $text = <$in>;
    close $in;
    # Comments and string literals say nothing about what the code does.
    (my $code = $text) =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"}{my $m = $&; $m =~ s/[^\n]/ /g; $m}gse;
    while ($code =~ /\bnew\s+QLabel\b|\bpublic\s+QLabel\b|[:,]\s*QLabel\s*\(|\bQLabel\s+\w+\s*[({;]/g) {
        report($file, $code, $-[0], "a QLabel reads its text as markup when it looks like markup: make a ui::PlainLabel");
    }
    while ($code =~ /\b(setToolTip|setStatusTip|setWhatsThis)\s*\(\s*(?!(?:ui::)?PlainToolTip\s*\()/g) {
        report($file, $code, $-[0], "$1 reads its text as markup: pass it through ui::PlainToolTip");
    }
    while ($code =~ /\bcase\s+Qt::(ToolTip|StatusTip|WhatsThis)Role\s*:((?:(?!\bcase\b|\bdefault\s*:).)*)/gs) {
        my ($role, $body) = ($1, $2);
        report($file, $code, $-[0], "Qt::${role}Role is read as markup: return it through ui::PlainToolTip")
            unless $body =~ /\bPlainToolTip\s*\(/;
    }
    if ($file !~ m{\Q$ENV{message_boxes_file}\E$}) {
        while ($code =~ /\bQMessageBox\b/g) {
            report($file, $code, $-[0], "message boxes go through ui::MessageBoxes, which shows plain text");
        }
    } elsif ($code !~ /setTextFormat\s*\(\s*Qt::PlainText\s*\)/) {
        report($file, $code, 0, "the message box must show its text as Qt::PlainText");
    }
    while ($code =~ /\b(QTextDocument|QTextBrowser|QTextEdit|QInputDialog|QProgressDialog|QErrorMessage|QWhatsThis|QToolTip::showText|setHtml|insertHtml|setInformativeText|setDetailedText|setLabelText|mightBeRichText)\b/g) {
        report($file, $code, $-[0], "$1 takes rich text: keep outside texts plain (see src/ui/plain_text.h)");
    }
}
if ($failed) {
    print STDERR "outside texts must reach Qt widgets as plain text (src/ui/plain_text.h)\n";
    exit 1;
}
'
