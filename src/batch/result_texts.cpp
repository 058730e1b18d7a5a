#include "batch/result_texts.h"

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
    case NotSent:
        break;
    }
    return QCoreApplication::translate("Batch", "보내지 않음");
}

QString ValueText(const nlohmann::ordered_json& value) {
    if (value.is_null()) {
        return {};
    }
    return OutsideText(value.is_string() ? value.get<std::string>() : value.dump());
}

QString OutsideText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace nimbrax::batch
