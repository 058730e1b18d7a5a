/*
 * Words results, values and changes for the batch dialogs. ChangeText builds on BeforeText and
 * AfterText, which in turn use ShownValueText, so the rule that hides secrets sits in those two
 * and covers both the table columns and the one-line form.
 */
#include "batch/result_texts.h"

#include "batch/field_labels.h"

#include <QCoreApplication>

namespace nimbrax::batch {

QString ResultText(fleet::DeviceResult result) {
    using enum fleet::DeviceResult;
    switch (result) {
    case Unchanged:
        return QCoreApplication::translate("Batch", "변경 없음");
    case Verified:
        return QCoreApplication::translate("Batch", "확인됨");
    case NotAsAsked:
        return QCoreApplication::translate("Batch", "요청과 다름");
    case NoAnswer:
        return QCoreApplication::translate("Batch", "응답 없음");
    case WouldChange:
        return QCoreApplication::translate("Batch", "변경 예정");
    // Shares the return after the switch, which also covers a number that is no enumerator.
    case NotSent:
        break;
    }
    return QCoreApplication::translate("Batch", "보내지 않음");
}

QString ShownValueText(const std::optional<std::string>& value) {
    // Only a missing value reads "(없음)"; a value that is present but empty stays an empty text.
    return value ? OutsideText(*value) : QCoreApplication::translate("Batch", "(없음)");
}

QString BeforeText(const fleet::ShownChange& change) {
    // The secret flag is tested first, so change.before is not even looked at for a password.
    return change.secret ? QCoreApplication::translate("Batch", "(설정됨)")
                         : ShownValueText(change.before);
}

QString AfterText(const fleet::ShownChange& change) {
    return change.secret ? QCoreApplication::translate("Batch", "(바뀜)")
                         : ShownValueText(change.after);
}

QString ChangeText(const fleet::ShownChange& change) {
    return QStringLiteral("%1: %2 → %3")
        .arg(FieldLabel(change.field), BeforeText(change), AfterText(change));
}

QString OutsideText(const std::string& text) {
    // Passing the size keeps text after an embedded NUL; bytes that are not valid UTF-8 become
    // replacement characters.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace nimbrax::batch
