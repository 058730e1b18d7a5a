#pragma once

// Marks a text the window shows as one Qt's translation tools collect: lupdate reads
// NIMBRAX_TEXT as QT_TRANSLATE_NOOP (src/resources/translations/README.md). The text stays the
// tool's own (Korean where it is Korean); the window looks it up in the chosen language under
// the same context.
#define NIMBRAX_TEXT(context, text) text
