/*
 * Looks up resource texts through Qt's translators, each kind under its own context, and strips
 * mnemonics from captions.
 */
#include "ui/resource_text.h"

#include "resources/input_messages.h"
#include "resources/string_table.h"

#include <QCoreApplication>
#include <string>

namespace nimbrax::ui {

QString FromUtf8(std::string_view text) {
    // The length goes along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Translated(std::string_view context, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // translate() takes terminated texts; the views name whole literals, but not their ends.
    const std::string contextText(context);
    const std::string sourceText(text);
    return QCoreApplication::translate(contextText.c_str(), sourceText.c_str());
}

QString ResourceText(int id) {
    return Translated(resources::kStringTableTextContext, resources::StringText(id));
}

QString InputMessage(std::string_view text) {
    return Translated(resources::kInputMessagesTextContext, text);
}

QString WithoutMnemonic(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after an '&' is copied without being looked at: "&Save && E&xit" reads
        // "Save & Exit". An '&' at the very end has nothing to mark and stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

} // namespace nimbrax::ui
