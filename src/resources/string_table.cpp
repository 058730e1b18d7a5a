#include "resources/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nimbrax::resources {
namespace {

using Entry = std::pair<int, std::string_view>;

// Kept in ascending order of number for the binary search below.
constexpr std::array kStrings{
    Entry{101, "NimbraxDetectorNew 정보(&A)..."},
    Entry{104, "현재 비밀번호가 일치하지 않습니다."},
    Entry{105, "새 비밀번호 확인이 일치하지 않습니다."},
    Entry{106, "비밀번호길이를 15자 이내로 하세요."},
    Entry{107, "프로그램이 이미 실행 중입니다."},
    Entry{108, "소켓 초기화 실패 WSAStartup"},
    Entry{109, "소켓 생성 실패 socket - 1"},
    Entry{110, "소켓 생성 실패 socket - 2"},
    Entry{112, "선택된 서버가 없습니다."},
    Entry{113, "변경된 내용이 없습니다."},
    Entry{114, "Name을 입력하세요."},
    Entry{115, "중계서버(감시대상) 주소를 입력하세요."},
    Entry{116, "중계서버(감시대상) 포트를 입력하세요."},
    Entry{117, "중계서버(감시대상) 포트번호 입력이 잘못되었습니다."},
    Entry{118, "MAC 주소를 입력하세요."},
    Entry{119, "MAC 주소는 xx:xx:xx:xx:xx:xx 형식의 17자리 문자입니다."},
    Entry{130, "Nimbrax Eluk™ 장비를 선택하고 작업하세요."},
    Entry{137, "Nimbrax Eluk™ 비밀번호 오류입니다."},
    Entry{139, "Nimbrax Orvo주소"},
    Entry{140, "Target Server"},
    Entry{141, "서버주소"},
    Entry{143, "Nimbrax Eluk™ 비밀번호 인증"},
    Entry{144, "소켓 생성 실패 socket - 4"},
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
