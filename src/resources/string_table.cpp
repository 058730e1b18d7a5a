/*
 * Finds a user-facing text by its number in a table fixed at compile time. StringText runs a
 * binary search over kStrings, and this only works while the entries stand in ascending order, so
 * a new entry has to go in at the place its number gives it. NIMBRAX_TEXT expands to the bare
 * literal, so the table holds views of string literals and a lookup returns one of those views
 * untranslated, without allocating or copying.
 */
#include "resources/string_table.h"

#include "resources/string_ids.h"
#include "resources/translatable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nimbrax::resources {
namespace {

using namespace string_ids;
using Entry = std::pair<int, std::string_view>;

// Kept in ascending order of number for the binary search below.
constexpr std::array kStrings{
    Entry{kAboutMenuItem, NIMBRAX_TEXT("StringTable", "NimbraxDetectorNew 정보(&A)...")},
    Entry{kWrongCurrentPassword, NIMBRAX_TEXT("StringTable", "현재 비밀번호가 일치하지 않습니다.")},
    Entry{kConfirmMismatch, NIMBRAX_TEXT("StringTable", "새 비밀번호 확인이 일치하지 않습니다.")},
    Entry{kPasswordTooLong, NIMBRAX_TEXT("StringTable", "비밀번호길이를 15자 이내로 하세요.")},
    Entry{kAlreadyRunning, NIMBRAX_TEXT("StringTable", "프로그램이 이미 실행 중입니다.")},
    Entry{kSocketStartupFailed, NIMBRAX_TEXT("StringTable", "소켓 초기화 실패 WSAStartup")},
    Entry{kServerSocketFailed, NIMBRAX_TEXT("StringTable", "소켓 생성 실패 socket - 1")},
    Entry{kUbSocketFailed, NIMBRAX_TEXT("StringTable", "소켓 생성 실패 socket - 2")},
    Entry{kNothingSelected, NIMBRAX_TEXT("StringTable", "선택된 서버가 없습니다.")},
    Entry{kNothingChanged, NIMBRAX_TEXT("StringTable", "변경된 내용이 없습니다.")},
    Entry{kNameMissing, NIMBRAX_TEXT("StringTable", "Name을 입력하세요.")},
    Entry{kRelayAddressMissing,
          NIMBRAX_TEXT("StringTable", "중계서버(감시대상) 주소를 입력하세요.")},
    Entry{kPortMissing, NIMBRAX_TEXT("StringTable", "중계서버(감시대상) 포트를 입력하세요.")},
    Entry{kPortInvalid,
          NIMBRAX_TEXT("StringTable", "중계서버(감시대상) 포트번호 입력이 잘못되었습니다.")},
    Entry{kMacMissing, NIMBRAX_TEXT("StringTable", "MAC 주소를 입력하세요.")},
    Entry{kMacNotSeventeen,
          NIMBRAX_TEXT("StringTable", "MAC 주소는 xx:xx:xx:xx:xx:xx 형식의 17자리 문자입니다.")},
    Entry{kNotAnIoDevice, NIMBRAX_TEXT("StringTable", "Nimbrax Eluk™ 장비를 선택하고 작업하세요.")},
    Entry{kWrongDevicePassword, NIMBRAX_TEXT("StringTable", "Nimbrax Eluk™ 비밀번호 오류입니다.")},
    Entry{kClientRelayLabel, NIMBRAX_TEXT("StringTable", "Nimbrax Orvo주소")},
    Entry{kStandaloneRelayLabel, NIMBRAX_TEXT("StringTable", "Target Server")},
    Entry{kServerRelayLabel, NIMBRAX_TEXT("StringTable", "서버주소")},
    Entry{kDevicePasswordCaption, NIMBRAX_TEXT("StringTable", "Nimbrax Eluk™ 비밀번호 인증")},
    Entry{kUb334SocketFailed, NIMBRAX_TEXT("StringTable", "소켓 생성 실패 socket - 4")},
};

// Stops the build when an entry is out of order, since the search would then miss numbers that are
// present. Only the numbers are compared. Equal neighbours pass, and for a repeated number the
// search lands on the first of them.
static_assert(std::ranges::is_sorted(kStrings, {}, &Entry::first));

} // namespace

std::string_view StringText(int id) {
    // Gives the first entry whose number is not below id.
    const auto* found = std::ranges::lower_bound(kStrings, id, {}, &Entry::first);
    // A number above the last entry gives end(), which must be ruled out before found is read. A
    // number in a gap gives the next larger entry, so the numbers have to be compared as well.
    if (found == kStrings.end() || found->first != id) {
        return {};
    }
    // The view points into a literal, so it stays valid as long as the program runs.
    return found->second;
}

} // namespace nimbrax::resources
