#pragma once

#include <QString>
#include <string>

namespace nimbrax::ui {

// Writes the CSV text to the file whole, after a UTF-8 byte-order mark (spreadsheet programs
// then read Hangul as Hangul). The reason when it could not; the file is then left as it was.
QString WriteCsvFile(const QString& path, const std::string& csv);

} // namespace nimbrax::ui
