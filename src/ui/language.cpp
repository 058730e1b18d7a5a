#include "ui/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTranslator>

namespace nimbrax::ui {
namespace {

constexpr const char* kEnglishFile = "nimbrax-detector_en.qm";

Language g_language = Language::Korean;
QString g_englishFile;

QTranslator& English() {
    // Owned by the application object, so that it goes before Qt does.
    static QPointer<QTranslator> translator;
    if (translator == nullptr) {
        translator = new QTranslator(QCoreApplication::instance());
    }
    return *translator;
}

// Beside the program as the build tree and an install lay them out (bin/ and
// share/nimbrax-detector/translations/), then where the package puts them.
QStringList TranslationFolders() {
    return {QDir(QCoreApplication::applicationDirPath())
                .filePath(QStringLiteral("../share/nimbrax-detector/translations")),
            QStringLiteral(NIMBRAX_INSTALLED_TRANSLATIONS)};
}

} // namespace

Language CurrentLanguage() {
    return g_language;
}

bool UseLanguage(Language language) {
    if (language == g_language) {
        return true;
    }
    QTranslator& english = English();
    if (language == Language::Korean) {
        QCoreApplication::removeTranslator(&english);
        g_language = language;
        return true;
    }
    if (english.isEmpty()) {
        for (const QString& folder : TranslationFolders()) {
            g_englishFile = QDir(folder).filePath(QLatin1String(kEnglishFile));
            if (english.load(g_englishFile)) {
                break;
            }
        }
    }
    if (english.isEmpty() || !QCoreApplication::installTranslator(&english)) {
        return false;
    }
    g_language = language;
    return true;
}

QString EnglishTranslationFile() {
    return g_englishFile;
}

} // namespace nimbrax::ui
