#include "resources/string_table.h"

#include "resources/string_ids.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nimbrax::resources {
namespace {

using namespace string_ids;
using Entry = std::pair<int, std::string_view>;

// Kept in ascending order of number for the binary search below.
constexpr std::array kStrings{
    Entry{kAboutMenuItem, "NimbraxDetectorNew 정보(&A)..."},
    Entry{kWrongCurrentPassword, "현재 비밀번호가 일치하지 않습니다."},
    Entry{kConfirmMismatch, "새 비밀번호 확인이 일치하지 않습니다."},
    Entry{kPasswordTooLong, "비밀번호길이를 15자 이내로 하세요."},
    Entry{kAlreadyRunning, "프로그램이 이미 실행 중입니다."},
    Entry{kSocketStartupFailed, "소켓 초기화 실패 WSAStartup"},
    Entry{kServerSocketFailed, "소켓 생성 실패 socket - 1"},
    Entry{kUbSocketFailed, "소켓 생성 실패 socket - 2"},
    Entry{kNothingSelected, "선택된 서버가 없습니다."},
    Entry{kNothingChanged, "변경된 내용이 없습니다."},
    Entry{kNameMissing, "Name을 입력하세요."},
    Entry{kRelayAddressMissing, "중계서버(감시대상) 주소를 입력하세요."},
    Entry{kPortMissing, "중계서버(감시대상) 포트를 입력하세요."},
    Entry{kPortInvalid, "중계서버(감시대상) 포트번호 입력이 잘못되었습니다."},
    Entry{kMacMissing, "MAC 주소를 입력하세요."},
    Entry{kMacNotSeventeen, "MAC 주소는 xx:xx:xx:xx:xx:xx 형식의 17자리 문자입니다."},
    Entry{kNotAnIoDevice, "Nimbrax Eluk™ 장비를 선택하고 작업하세요."},
    Entry{kWrongDevicePassword, "Nimbrax Eluk™ 비밀번호 오류입니다."},
    Entry{kClientRelayLabel, "Nimbrax Orvo주소"},
    Entry{kStandaloneRelayLabel, "Target Server"},
    Entry{kServerRelayLabel, "서버주소"},
    Entry{kDevicePasswordCaption, "Nimbrax Eluk™ 비밀번호 인증"},
    Entry{kUb334SocketFailed, "소켓 생성 실패 socket - 4"},
};

static_assert(std::ranges::is_sorted(kStrings, {}, &Entry::first));

} // namespace

std::string_view StringText(int id) {
    const auto* found = std::ranges::lower_bound(kStrings, id, {}, &Entry::first);
    if (found == kStrings.end() || found->first != id) {
        return {};
    }
    return found->second;
}

} // namespace nimbrax::resources
