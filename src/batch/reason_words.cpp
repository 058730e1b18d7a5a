/*
 * Turns reason codes and their values into sentences for the user. ReasonWords handles one reason:
 * address faults are worded by the ui helper first, the other codes pick a sentence in the switch
 * and fill its places from reason.values by position. ReasonsWords joins several of these, and
 * ProblemWords puts the entry, device and field in front of one. The order of the values is
 * therefore a contract with whoever builds the reason: swapping two of them still gives a
 * sentence, but a false one.
 */
#include "batch/reason_words.h"

#include "batch/field_labels.h"
#include "batch/result_texts.h"
#include "ui/address_fault_text.h"

#include <QCoreApplication>

namespace nimbrax::batch {
namespace {

using fleet::ProblemCode;

// Looks the sentence up in the "Reasons" context at run time; without a translation the source
// text comes back. The literals below are wrapped in QT_TRANSLATE_NOOP with the same context so
// that the translation tools find them, which they could not do from a variable.
QString Words(const char* text) {
    return QCoreApplication::translate("Reasons", text);
}

// The highest place marker of the words: "%2" in "%1 is also given to %2".
int Places(const QString& words) {
    int places = 0;
    // Counts upwards from %1 and stops at the first number not found: "%1 … %2" gives 2, a text
    // without markers 0, and one with %1 and %3 only gives 1. Sentences must number their places
    // without gaps.
    while (words.contains(QLatin1Char('%') + QString::number(places + 1))) {
        ++places;
    }
    return places;
}

} // namespace

QString ReasonWords(const fleet::Reason& reason) {
    // A reason with fewer values than its sentence has places yields empty strings here instead of
    // reading past the end of the vector.
    const auto raw = [&](std::size_t i) {
        return i < reason.values.size() ? reason.values[i] : std::string();
    };
    const auto value = [&](std::size_t i) {
        return OutsideText(raw(i));
    };
    // Only what names a field goes through the window's labels; the rest are values.
    const auto label = [&](std::size_t i) {
        return FieldLabel(raw(i));
    };
    // An empty or absent value is worded as "(없음)" rather than leaving a hole in the sentence.
    const auto shown = [&](std::size_t i) {
        return ShownValueText(raw(i).empty() ? std::nullopt : std::optional(raw(i)));
    };
    // In one pass, as many values as the words have places: a value holding "%2" is a value,
    // not a place for the next.
    const auto words = [&](const char* text) {
        // The places are counted in the translated text, so a translation may reorder them, or
        // leave out the last ones, and still get the matching number of values.
        const QString worded = Words(text);
        switch (Places(worded)) {
        case 0:
            return worded;
        case 1:
            return worded.arg(value(0));
        case 2:
            // The overload with several arguments replaces all places at once; chained calls would
            // search the values already inserted for markers.
            return worded.arg(value(0), value(1));
        // Three is the most that is filled: a sentence with a %4 would show that marker to the
        // user.
        default:
            return worded.arg(value(0), value(1), value(2));
        }
    };
    // Has to come before the switch, where the address codes only break. The first value leads the
    // text and the second goes to the helper along with the fault.
    if (const auto fault = fleet::AddressFaultOf(reason.code)) {
        return value(0) + QStringLiteral(": ") + ui::AddressFaultText(*fault, value(1));
    }
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a code added without words.
    switch (reason.code) {
    // Carries its own text as the first value, which the return after the switch shows unchanged.
    case ProblemCode::Text:
        break;
    case ProblemCode::AddressUnspecified:
    case ProblemCode::AddressLimitedBroadcast:
    case ProblemCode::AddressLoopback:
    case ProblemCode::AddressMulticast:
    case ProblemCode::AddressReserved:
    case ProblemCode::AddressOfItsNetwork:
    case ProblemCode::BroadcastOfItsNetwork:
    case ProblemCode::AddressOfThisPc:
    case ProblemCode::BroadcastOfPcNetwork:
    case ProblemCode::NetmaskNotContiguous:
    case ProblemCode::NetmaskPrefixOutOfRange:
    case ProblemCode::GatewayOutsideNetwork:
    case ProblemCode::GatewayIsOwnAddress:
        break; // worded above, as the single save words them
    case ProblemCode::NoSuchField:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1 장치에는 이런 항목이 없습니다"));
    case ProblemCode::NotASetting:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1 장치에서는 바꿀 수 없는 항목입니다"));
    case ProblemCode::NotAPasswordField:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1 장치에는 이런 비밀번호 항목이 없습니다"));
    case ProblemCode::PasswordInPlan:
        return words(QT_TRANSLATE_NOOP(
            "Reasons", "계획에는 비밀번호를 넣지 않습니다: 장치 비밀번호는 보낼 때 입력하거나 "
                       "비밀번호 파일로 줍니다"));
    case ProblemCode::WifiPasswordInPlan:
        return words(QT_TRANSLATE_NOOP(
            "Reasons",
            "계획에는 비밀번호를 넣지 않습니다: Wi-Fi 비밀번호는 계획으로 바꿀 수 없습니다"));
    case ProblemCode::NotAText:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1은(는) 텍스트가 아닙니다"));
    case ProblemCode::NotAFlag:
        // The accepted names fill a single place, so they have to arrive joined in one string as
        // the second value.
        return words(QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) %2 중 하나가 아닙니다"));
    case ProblemCode::NotANumberOrName:
        return words(QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) 숫자도 %2 중 하나도 아닙니다"));
    case ProblemCode::PatternWithoutCounter:
        // The braces are literal text for the user: {n} is no place marker, so Places() returns 0
        // and no value is inserted.
        return words(QT_TRANSLATE_NOOP("Reasons", "패턴에 번호가 들어갈 자리 {n}이 없습니다"));
    case ProblemCode::RangeMissing:
        return words(
            QT_TRANSLATE_NOOP("Reasons", "주소 범위를 적으세요 (예: 10.1.0.10-10.1.0.200)"));
    case ProblemCode::RangeUnreadable:
        return words(QT_TRANSLATE_NOOP(
            "Reasons", "'%1'은(는) 10.1.0.10-10.1.0.200 같은 주소 범위가 아닙니다"));
    case ProblemCode::RangeBackwards:
        return words(QT_TRANSLATE_NOOP("Reasons", "범위 %1은(는) 끝이 시작보다 앞섭니다"));
    case ProblemCode::RangeFromZero:
        return words(QT_TRANSLATE_NOOP("Reasons", "0.0.0.0은 장치의 주소가 될 수 없습니다"));
    case ProblemCode::RangeTooSmall:
        // Free addresses come first and devices second: the values "3" and "5" say that 3 free
        // addresses are too few for 5 devices.
        return words(
            QT_TRANSLATE_NOOP("Reasons", "범위에 빈 주소가 %1개뿐이라 장치 %2대에 모자랍니다"));
    case ProblemCode::RangeCrossesNetwork:
        return words(QT_TRANSLATE_NOOP("Reasons", "범위 %1이(가) 네트워크 %2의 경계를 넘습니다"));
    case ProblemCode::NotOneOfNames:
        return words(QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) 고를 수 있는 값이 아닙니다"));
    case ProblemCode::NotANumber:
        return words(QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) 숫자가 아닙니다"));
    case ProblemCode::NotANumberFrom:
        // Takes the text, the lowest and the highest number, in that order: "70000", "1", "65535"
        // becomes "'70000'은(는) 1부터 65535까지의 숫자가 아닙니다".
        return words(QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) %2부터 %3까지의 숫자가 아닙니다"));
    case ProblemCode::NumberNotFrom:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1은(는) %2부터 %3까지의 범위 밖입니다"));
    case ProblemCode::NumberNotNamed:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1은(는) %2 중 하나가 아닙니다"));
    case ProblemCode::NumberNotFlag:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1은(는) 0이나 1이 아닙니다"));
    case ProblemCode::Empty:
        return words(QT_TRANSLATE_NOOP("Reasons", "비워 둘 수 없습니다"));
    case ProblemCode::NotRelayAddress:
        return words(QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) IPv4 주소도 호스트 이름도 아닙니다"));
    case ProblemCode::NotAMac:
        return words(
            QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) 00:1A:2B:3C:4D:5E 같은 MAC 주소가 아닙니다"));
    case ProblemCode::NotAnAddress:
        return words(QT_TRANSLATE_NOOP("Reasons", "'%1'은(는) 점으로 구분한 IPv4 주소가 아닙니다"));
    case ProblemCode::TooManyCharacters:
        // The actual length comes before the limit, and the byte count below keeps the same order.
        return words(QT_TRANSLATE_NOOP("Reasons", "%1자입니다: 장치는 %2자까지 받습니다"));
    case ProblemCode::NotInCodePage:
        return words(
            QT_TRANSLATE_NOOP("Reasons", "장치의 코드 페이지로 나타낼 수 없는 글자가 있습니다"));
    case ProblemCode::TooManyBytes:
        return words(
            QT_TRANSLATE_NOOP("Reasons", "%1바이트입니다: 이 항목은 %2바이트까지 담습니다"));
    case ProblemCode::HoldsNul:
        // The doubled backslash makes the user see \x00 as four characters; no NUL gets into the
        // sentence itself.
        return words(QT_TRANSLATE_NOOP(
            "Reasons", "NUL 문자(\\x00)가 있습니다: 장치는 글자를 거기서 끝난 것으로 읽습니다"));
    case ProblemCode::NotWholeNumber:
        return words(QT_TRANSLATE_NOOP(
            "Reasons", "%1은(는) 소수점이나 지수로 적혀 있습니다: 정수로 적으세요"));
    case ProblemCode::DidNotAnswer:
        return words(QT_TRANSLATE_NOOP("Reasons", "찾기에 응답하지 않았습니다"));
    case ProblemCode::OtherFamily:
        return words(QT_TRANSLATE_NOOP("Reasons", "이 MAC은 %1 장치로 찾기에 응답했습니다"));
    case ProblemCode::SeveralHosts:
        return words(QT_TRANSLATE_NOOP(
            "Reasons", "여러 호스트가 서로 다른 설정으로 이 장치라고 응답합니다 (같은 MAC의 "
                       "다른 장치이거나 위조된 응답)"));
    case ProblemCode::UnusableReport:
        // Calls Words() directly because the value names a field and needs its label, which the
        // words() helper would not look up. The sentence uses %1 twice, and one arg() call fills
        // both.
        return Words(QT_TRANSLATE_NOOP(
                         "Reasons",
                         "장치가 알린 %1 값으로는 명령을 만들 수 없습니다: %1도 지정하세요"))
            .arg(label(0));
    case ProblemCode::TextNotEncodable:
        return Words(QT_TRANSLATE_NOOP("Reasons",
                                       "%1에 장치의 코드 페이지로 나타낼 수 없는 글자가 있습니다"))
            .arg(label(0));
    case ProblemCode::AddressAlsoGiven:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1은(는) %2에도 주어집니다"));
    case ProblemCode::AddressKept:
        return words(QT_TRANSLATE_NOOP(
            "Reasons", "%1은(는) %2이(가) 쓰고 있고, 이 작업은 그 장치의 주소를 그대로 둡니다"));
    case ProblemCode::AddressOfOther:
        return words(
            QT_TRANSLATE_NOOP("Reasons", "%1은(는) 이 작업에 없는 %2이(가) 쓰고 있습니다"));
    case ProblemCode::NoSecretForIt:
        return words(QT_TRANSLATE_NOOP("Reasons", "비밀번호 파일에 이 장치의 비밀번호가 없습니다"));
    case ProblemCode::NoDevicePassword:
        return words(QT_TRANSLATE_NOOP("Reasons", "장치 비밀번호를 입력하지 않았습니다"));
    case ProblemCode::WrongPassword:
        return words(QT_TRANSLATE_NOOP("Reasons", "입력한 비밀번호가 장치의 비밀번호와 다릅니다"));
    case ProblemCode::CancelledBeforeSent:
        return words(QT_TRANSLATE_NOOP("Reasons", "보내기 전에 취소되었습니다"));
    case ProblemCode::EarlierSendFailed:
        return words(QT_TRANSLATE_NOOP("Reasons", "앞선 명령을 보내지 못해 보내지 않았습니다"));
    case ProblemCode::JournalUnwritable:
        return words(QT_TRANSLATE_NOOP("Reasons", "작업 기록을 쓸 수 없어 보내지 않았습니다"));
    case ProblemCode::SendFailed:
        return words(QT_TRANSLATE_NOOP("Reasons", "%1에서 명령을 보내지 못했습니다: %2"));
    case ProblemCode::NoAnswerAfter:
        return words(QT_TRANSLATE_NOOP("Reasons", "보낸 뒤 찾기에 응답하지 않았습니다"));
    case ProblemCode::FindAfterNotSent:
        return words(QT_TRANSLATE_NOOP("Reasons", "보낸 뒤 확인할 찾기를 보내지 못했습니다"));
    case ProblemCode::NotTaken:
        // The places are of different kinds: a field's label, then the requested and the reported
        // value. Both values go through shown(), so a device that reports nothing reads as "(없음)".
        return Words(
                   QT_TRANSLATE_NOOP("Reasons", "%1: %2을(를) 요청했지만 장치는 %3을(를) 알립니다"))
            .arg(label(0), shown(1), shown(2));
    case ProblemCode::SecretNotTaken:
        // Names the field alone, without a requested or reported value, so no secret can reach the
        // text from here.
        return Words(QT_TRANSLATE_NOOP("Reasons", "%1: 장치가 받아들이지 않았습니다"))
            .arg(label(0));
    }
    // Besides Text, an address code for which AddressFaultOf gave nothing ends here, and the user
    // sees its first value, or an empty text if it has none.
    return value(0);
}

QString ReasonsWords(const std::vector<fleet::Reason>& reasons) {
    // No reasons give an empty string, which the tables show as a blank cell.
    QStringList words;
    for (const fleet::Reason& reason : reasons) {
        words << ReasonWords(reason);
    }
    return words.join(QStringLiteral("; "));
}

QString ProblemWords(const fleet::PlanProblem& problem) {
    QString where;
    // Trimming removes the space that join() leaves when the MAC or the family is empty; with both
    // empty, `device` becomes empty too, which the tests below rely on.
    const QString device = QStringList{OutsideText(problem.mac), OutsideText(problem.family)}
                               .join(QLatin1Char(' '))
                               .trimmed();
    // Entry 0 stands for a problem tied to no entry, so only the device, if known, says where it
    // is. In the longer form the number is inserted before the device, so the device's text is not
    // searched for markers.
    if (problem.entry != 0) {
        where = device.isEmpty() ? QCoreApplication::translate("Reasons", "항목 %1")
                                       .arg(static_cast<qulonglong>(problem.entry))
                                 : QCoreApplication::translate("Reasons", "항목 %1 (%2)")
                                       .arg(static_cast<qulonglong>(problem.entry))
                                       .arg(device);
    } else {
        where = device;
    }
    // The comma is put in only after an entry or device; a field on its own starts the text.
    if (!problem.field.empty()) {
        where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + FieldLabel(problem.field);
    }
    const QString words = ReasonWords(fleet::ReasonOf(problem));
    // A problem with no entry, device or field is worded without the leading colon.
    return where.isEmpty() ? words : where + QStringLiteral(": ") + words;
}

} // namespace nimbrax::batch
