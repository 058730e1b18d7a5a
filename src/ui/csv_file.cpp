/*
 * Writes through QSaveFile, which collects the data in a temporary file and replaces the target
 * only on commit(); an empty result means success.
 */
#include "ui/csv_file.h"

#include <QSaveFile>

namespace nimbrax::ui {

QString WriteCsvFile(const QString& path, const std::string& csv) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QByteArray bom("\xEF\xBB\xBF");
    if (file.write(bom) != bom.size() || file.write(csv.data(), static_cast<qint64>(csv.size())) !=
                                             static_cast<qint64>(csv.size())) {
        // Read before cancelWriting(), which sets an error of its own.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace nimbrax::ui
