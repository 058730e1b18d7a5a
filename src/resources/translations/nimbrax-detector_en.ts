<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko">
<context>
    <name>AboutBox</name>
    <message>
        <source>NimbraxDetectorNew, 버전 %1.%2.%3</source>
        <translation>NimbraxDetectorNew, version %1.%2.%3</translation>
    </message>
    <message>
        <source>NimbraxDetectorNew, 버전 1.0</source>
        <translation>NimbraxDetectorNew, version 1.0</translation>
    </message>
    <message>
        <source>Copyright (C) (주)토르바네</source>
        <translation>Copyright (C) Torvane Co., Ltd.</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NimbraxDetectorNew 정보</source>
        <translation>About NimbraxDetectorNew</translation>
    </message>
</context>
<context>
    <name>BackupFiles</name>
    <message>
        <source>%1 파일은 복원할 수 없습니다. 아무것도 보내지 않았습니다:</source>
        <translation>%1 cannot be restored. Nothing was sent:</translation>
    </message>
    <message>
        <source>… 그 밖에 %1개</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>백업</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>백업하지 못했습니다: %1
%2</source>
        <translation>Could not back up: %1
%2</translation>
    </message>
    <message>
        <source>복원</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>계획 파일 (*.json *.csv)</source>
        <translation>Plan files (*.json *.csv)</translation>
    </message>
    <message>
        <source>모든 파일 (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>Batch</name>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>확인하는 중</source>
        <translation>Verifying</translation>
    </message>
    <message>
        <source>보내는 중</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>%1: 보냄 %2/%3, 확인됨 %4, 실패 %5</source>
        <translation>%1: sent %2/%3, verified %4, failed %5</translation>
    </message>
    <message>
        <source>변경 없음</source>
        <translation>unchanged</translation>
    </message>
    <message>
        <source>확인됨</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>요청과 다름</source>
        <translation>not as asked</translation>
    </message>
    <message>
        <source>응답 없음</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>변경 예정</source>
        <translation>will change</translation>
    </message>
    <message>
        <source>보내지 않음</source>
        <translation>not sent</translation>
    </message>
    <message>
        <source>선택한 장치 설정…</source>
        <translation>Set selected devices…</translation>
    </message>
    <message>
        <source>장치 %1대 선택. 같은 값: %2. 다른 값: %3</source>
        <translation>%1 devices selected. Same: %2. Different: %3</translation>
    </message>
    <message>
        <source>선택한 장치 설정</source>
        <translation>Set selected devices</translation>
    </message>
    <message>
        <source>장치를 찾을 수 없습니다: %1</source>
        <translation>Devices cannot be found: %1</translation>
    </message>
    <message>
        <source>작업 기록을 쓸 수 없어 아무것도 보내지 않았습니다: %1</source>
        <translation>The journal cannot be written, so nothing was sent: %1</translation>
    </message>
    <message>
        <source>다른 일괄 작업이 진행 중입니다.</source>
        <translation>Another batch is running.</translation>
    </message>
    <message>
        <source>설정할 장치가 없습니다.</source>
        <translation>There are no devices to set.</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>Start number</translation>
    </message>
    <message>
        <source>미리 보기…</source>
        <translation>Preview…</translation>
    </message>
    <message>
        <source>선택한 %1 장치 %2대에 체크한 항목만 설정합니다.</source>
        <translation>Only the ticked fields are set on the %2 selected %1 devices.</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>비밀번호 파일…</source>
        <translation>Password file…</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>종류</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>항목</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>현재</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>변경</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>문제</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>문제가 %1건 있습니다: 표시된 행을 고치기 전에는 보낼 수 없습니다.</source>
        <translation>%1 problems: nothing can be sent until the marked rows are fixed.</translation>
    </message>
    <message>
        <source>장치 %1대 중 %2대가 바뀝니다.</source>
        <translation>%2 of %1 devices will change.</translation>
    </message>
    <message>
        <source>비밀번호 파일: %1</source>
        <translation>Password file: %1</translation>
    </message>
    <message>
        <source>비밀번호 파일</source>
        <translation>Password file</translation>
    </message>
    <message>
        <source>결과</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>이유</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>확인됨 %1, 변경 없음 %2, 요청과 다름 %3, 응답 없음 %4, 보내지 않음 %5</source>
        <translation>verified %1, unchanged %2, not as asked %3, no answer %4, not sent %5</translation>
    </message>
    <message>
        <source>취소되어 나머지 장치에는 보내지 않았습니다.</source>
        <translation>Cancelled: the remaining devices were not sent anything.</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>저장…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>결과 저장</source>
        <translation>Save results</translation>
    </message>
    <message>
        <source>결과를 저장하지 못했습니다: %1
%2</source>
        <translation>The results could not be saved: %1
%2</translation>
    </message>
    <message>
        <source>%1 (패턴, {n}은 번호)</source>
        <translation>%1 (pattern, {n} is the number)</translation>
    </message>
    <message>
        <source>%1 (범위에서 차례로)</source>
        <translation>%1 (in turn from a range)</translation>
    </message>
    <message>
        <source>(없음)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>(설정됨)</source>
        <translation>(set)</translation>
    </message>
    <message>
        <source>(바뀜)</source>
        <translation>(changed)</translation>
    </message>
</context>
<context>
    <name>ControlDescriptions</name>
    <message>
        <source>장비를 찾을 이 PC의 네트워크 어댑터</source>
        <translation>The network adapter of this PC to find devices on</translation>
    </message>
    <message>
        <source>찾을 장비 종류</source>
        <translation>Device family to find</translation>
    </message>
    <message>
        <source>선택한 종류의 장비를 찾습니다</source>
        <translation>Finds the devices of the chosen family</translation>
    </message>
    <message>
        <source>장비 목록</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>찾은 장비, 한 줄에 한 대. 줄을 고르면 아래 폼에 그 장비의 설정이 나옵니다.</source>
        <translation>The devices found, one per row. Selecting a row shows the device&apos;s settings in the form below.</translation>
    </message>
    <message>
        <source>장비의 동작 모드</source>
        <translation>The device&apos;s operating mode</translation>
    </message>
    <message>
        <source>그룹 번호, %1에서 %2</source>
        <translation>Group number, %1 to %2</translation>
    </message>
    <message>
        <source>선택한 장비의 비밀번호를 바꿉니다</source>
        <translation>Changes the selected device&apos;s password</translation>
    </message>
    <message>
        <source>장비가 주소를 DHCP로 받습니다</source>
        <translation>The device takes its address by DHCP</translation>
    </message>
    <message>
        <source>폼의 설정을 선택한 장비에 보냅니다</source>
        <translation>Sends the form&apos;s settings to the selected device</translation>
    </message>
    <message>
        <source>장비의 Wi-Fi가 주소를 DHCP로 받습니다</source>
        <translation>The device&apos;s Wi-Fi takes its address by DHCP</translation>
    </message>
    <message>
        <source>중계 서버</source>
        <translation>Relay server</translation>
    </message>
    <message>
        <source>유선 네트워크</source>
        <translation>Wired network</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Nimbrax Detector</source>
        <translation>Nimbrax Detector</translation>
    </message>
    <message>
        <source>장비의 비밀번호. Enter로 확인합니다</source>
        <translation>The device&apos;s password; Enter checks it</translation>
    </message>
    <message>
        <source>비밀번호 변경</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>장비의 지금 비밀번호</source>
        <translation>The device&apos;s password now</translation>
    </message>
    <message>
        <source>%1자 이내</source>
        <translation>At most %1 characters</translation>
    </message>
    <message>
        <source>새 비밀번호를 한 번 더</source>
        <translation>The new password once more</translation>
    </message>
</context>
<context>
    <name>DeviceList</name>
    <message>
        <source>복사</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>목록 저장…</source>
        <translation>&amp;Save list…</translation>
    </message>
    <message>
        <source>MAC · IP · 이름 필터</source>
        <translation>Filter: MAC · IP · name</translation>
    </message>
    <message>
        <source>장비 목록 필터</source>
        <translation>Device list filter</translation>
    </message>
    <message>
        <source>MAC(콜론은 있어도 없어도), IP 또는 이름의 일부가 들어 있는 줄만 보입니다</source>
        <translation>Shows only the rows whose MAC (with or without colons), IP or name holds the text</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation>Netmask</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Wi-Fi Mac</source>
        <translation>Wi-Fi Mac</translation>
    </message>
    <message>
        <source>Wi-Fi IP</source>
        <translation>Wi-Fi IP</translation>
    </message>
    <message>
        <source>Wi-Fi Netmask</source>
        <translation>Wi-Fi Netmask</translation>
    </message>
    <message>
        <source>Wi-Fi Gateway</source>
        <translation>Wi-Fi Gateway</translation>
    </message>
    <message>
        <source>Wi-Fi DHCP</source>
        <translation>Wi-Fi DHCP</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Adapter</translation>
    </message>
    <message numerus="yes">
        <source>외 %n대</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>IP 충돌: %1 — 같은 주소를 알린 장비: %2</source>
        <translation>IP clash: %1 — devices reporting the same address: %2</translation>
    </message>
    <message>
        <source>IP 충돌: %1 — 이 PC의 주소입니다 (%2)</source>
        <translation>IP clash: %1 — an address of this PC (%2)</translation>
    </message>
    <message>
        <source>네트워크 밖: %1 — 어댑터 %2의 네트워크 %3 밖의 주소입니다. 그 네트워크의 주소를 받기 전까지 이 장비에는 이 프로그램으로만 닿을 수 있습니다.</source>
        <translation>Outside the network: %1 — an address outside network %3 of adapter %2. Until the device gets an address in that network, only this tool can reach it.</translation>
    </message>
    <message>
        <source>%1 (어댑터 %2)</source>
        <translation>%1 (adapter %2)</translation>
    </message>
    <message>
        <source>MAC 충돌: 여러 호스트가 이 MAC 주소로 서로 다른 응답을 보냈습니다 — %1. 어느 쪽이 진짜 장비인지 알 수 없어 설정 저장과 비밀번호 변경을 보내지 않습니다.</source>
        <translation>MAC clash: several hosts sent different replies for this MAC address — %1. Which of them is the real device cannot be told, so neither a save nor a password change is sent.</translation>
    </message>
</context>
<context>
    <name>FieldLabels</name>
    <message>
        <source>MAC 주소</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>IP 주소</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>서브넷 마스크</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>게이트웨이</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>DHCP 사용</source>
        <translation>Use DHCP</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>장치 비밀번호</source>
        <translation>Device password</translation>
    </message>
    <message>
        <source>Nimbrax Orvo 주소</source>
        <translation>Orvo address</translation>
    </message>
    <message>
        <source>포트</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>동작 모드</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>그룹</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>AP 모드 사용</source>
        <translation>Use AP mode</translation>
    </message>
    <message>
        <source>AP 인증 방식</source>
        <translation>AP auth type</translation>
    </message>
    <message>
        <source>AP SSID</source>
        <translation>AP SSID</translation>
    </message>
    <message>
        <source>AP 비밀번호</source>
        <translation>AP password</translation>
    </message>
    <message>
        <source>STA 모드 사용</source>
        <translation>Use STA mode</translation>
    </message>
    <message>
        <source>STA 인증 방식</source>
        <translation>STA auth type</translation>
    </message>
    <message>
        <source>STA SSID</source>
        <translation>STA SSID</translation>
    </message>
    <message>
        <source>STA 비밀번호</source>
        <translation>STA password</translation>
    </message>
    <message>
        <source>Wi-Fi IP 주소</source>
        <translation>Wi-Fi IP address</translation>
    </message>
    <message>
        <source>Wi-Fi 서브넷 마스크</source>
        <translation>Wi-Fi subnet mask</translation>
    </message>
    <message>
        <source>Wi-Fi 게이트웨이</source>
        <translation>Wi-Fi gateway</translation>
    </message>
    <message>
        <source>Wi-Fi DHCP 사용</source>
        <translation>Use Wi-Fi DHCP</translation>
    </message>
    <message>
        <source>켬</source>
        <translation>On</translation>
    </message>
    <message>
        <source>끔</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>FleetFiles</name>
    <message>
        <source>백업…</source>
        <translation>&amp;Back up…</translation>
    </message>
    <message>
        <source>복원…</source>
        <translation>&amp;Restore…</translation>
    </message>
    <message>
        <source>작업 기록</source>
        <translation>&amp;Journal</translation>
    </message>
    <message>
        <source>백업할 장치가 목록에 없습니다.</source>
        <translation>The list holds no device to back up.</translation>
    </message>
    <message>
        <source>%1대는 여러 호스트가 서로 다른 설정으로 응답했습니다. 백업에는 첫 응답이 들어 있고, 복원은 이 장치들에 아무것도 보내지 않습니다.</source>
        <translation>For %1 devices several hosts answered with different settings. The backup holds the first answer, and a restore sends nothing to these devices.</translation>
    </message>
    <message>
        <source>복원: %1</source>
        <translation>Restore: %1</translation>
    </message>
    <message>
        <source>비밀번호는 기록되지 않아 되돌릴 수 없습니다:
%1</source>
        <translation>Passwords are never journaled and cannot be undone:
%1</translation>
    </message>
    <message>
        <source>되돌리기: %1</source>
        <translation>Undo: %1</translation>
    </message>
</context>
<context>
    <name>InputMessages</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>중계서버(감시대상) 주소</source>
        <translation>Relay server (monitored target) address</translation>
    </message>
    <message>
        <source>새 비밀번호</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>AP SSID</source>
        <translation>AP SSID</translation>
    </message>
    <message>
        <source>AP Password</source>
        <translation>AP Password</translation>
    </message>
    <message>
        <source>STA SSID</source>
        <translation>STA SSID</translation>
    </message>
    <message>
        <source>STA Password</source>
        <translation>STA Password</translation>
    </message>
    <message>
        <source>중계서버(감시대상) 주소 입력이 잘못되었습니다.</source>
        <translation>The relay server (monitored target) address is not valid.</translation>
    </message>
    <message>
        <source>Invalid Mac Address Format. (11:22:33:44:55:66)</source>
        <translation>Invalid Mac Address Format. (11:22:33:44:55:66)</translation>
    </message>
    <message>
        <source>명령을 보내지 못했습니다. 네트워크 어댑터를 확인하세요.</source>
        <translation>The command could not be sent. Check the network adapter.</translation>
    </message>
    <message>
        <source>%1에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다.</source>
        <translation>%1 holds a character the device&apos;s character set (CP949) cannot carry.</translation>
    </message>
    <message>
        <source>중계서버(감시대상) 주소는 %1자 이내로 입력하세요.</source>
        <translation>Enter a relay server (monitored target) address of at most %1 characters.</translation>
    </message>
    <message>
        <source>여러 호스트가 MAC 주소 %1(으)로 서로 다른 응답을 보냈습니다 (같은 MAC의 다른 장비이거나 응답을 위조하는 호스트입니다). 어느 쪽이 진짜 장비인지 알 수 없어 아무것도 보내지 않았습니다.</source>
        <translation>Several hosts sent different replies for the MAC address %1 (another device with the same MAC, or a host forging replies). Which of them is the real device cannot be told, so nothing was sent.</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>Wi-Fi IP Address</source>
        <translation>Wi-Fi IP Address</translation>
    </message>
    <message>
        <source>Wi-Fi Subnet Mask</source>
        <translation>Wi-Fi Subnet Mask</translation>
    </message>
    <message>
        <source>Wi-Fi Gateway</source>
        <translation>Wi-Fi Gateway</translation>
    </message>
    <message>
        <source>%1 %2은(는) 장비에 쓸 수 없습니다: %3.</source>
        <translation>%1 %2 cannot be given to the device: %3.</translation>
    </message>
    <message>
        <source>DHCP를 쓰지 않는 장비는 0.0.0.0을 주소로 쓸 수 없습니다</source>
        <translation>a device without DHCP cannot have 0.0.0.0 as its address</translation>
    </message>
    <message>
        <source>브로드캐스트 주소입니다</source>
        <translation>it is the broadcast address</translation>
    </message>
    <message>
        <source>루프백 주소입니다</source>
        <translation>it is a loopback address</translation>
    </message>
    <message>
        <source>멀티캐스트 주소입니다</source>
        <translation>it is a multicast address</translation>
    </message>
    <message>
        <source>예약된 주소(클래스 E)입니다</source>
        <translation>it is a reserved address (class E)</translation>
    </message>
    <message>
        <source>네트워크 %1 자체의 주소입니다</source>
        <translation>it is the address of the network %1 itself</translation>
    </message>
    <message>
        <source>네트워크 %1의 브로드캐스트 주소입니다</source>
        <translation>it is the broadcast address of the network %1</translation>
    </message>
    <message>
        <source>이 PC의 주소입니다</source>
        <translation>it is an address of this PC</translation>
    </message>
    <message>
        <source>이 PC의 네트워크 %1의 브로드캐스트 주소입니다</source>
        <translation>it is the broadcast address of this PC&apos;s network %1</translation>
    </message>
    <message>
        <source>연속된 서브넷 마스크가 아닙니다</source>
        <translation>it is not a contiguous subnet mask</translation>
    </message>
    <message>
        <source>%1 마스크입니다. 장비는 /%2부터 /%3까지 받습니다</source>
        <translation>it is a %1 mask; a device takes /%2 to /%3</translation>
    </message>
    <message>
        <source>장비의 네트워크 %1 밖에 있습니다</source>
        <translation>it is outside the device&apos;s network %1</translation>
    </message>
    <message>
        <source>장비 자신의 주소입니다</source>
        <translation>it is the device&apos;s own address</translation>
    </message>
</context>
<context>
    <name>IpAddressEdit</name>
    <message>
        <source>%1 (%2/4)</source>
        <extracomment>%1: the control&apos;s name, %2: which of its four numbers</extracomment>
        <translation>%1 (%2/4)</translation>
    </message>
</context>
<context>
    <name>JournalDialog</name>
    <message>
        <source>확인됨</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>요청과 다름</source>
        <translation>not as asked</translation>
    </message>
    <message>
        <source>응답 없음</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>보내지 않음</source>
        <translation>not sent</translation>
    </message>
    <message>
        <source>결과 모름</source>
        <translation>result unknown</translation>
    </message>
    <message>
        <source>시간</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>명령</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>사용자</source>
        <translation>User</translation>
    </message>
    <message>
        <source>호스트</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>장치</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>결과</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>실행 ID</source>
        <translation>Run ID</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>계열</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>항목</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>이후</source>
        <translation>After</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>작업 기록</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>선택한 작업의 변경</source>
        <translation>Changes of the selected run</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>작업 기록을 읽지 못했습니다: %1</source>
        <translation>Could not read the journal: %1</translation>
    </message>
    <message>
        <source>작업 기록이 비어 있습니다: %1</source>
        <translation>The journal is empty: %1</translation>
    </message>
    <message>
        <source>손상된 줄 %1개를 건너뛰었습니다 (줄 %2): %3</source>
        <translation>Skipped %1 damaged lines (line %2): %3</translation>
    </message>
    <message>
        <source>이 작업은 되돌릴 수 없습니다: %1</source>
        <translation>This run cannot be undone: %1</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>언어(&amp;L) / Language</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>한국어(&amp;K)</source>
        <translation>&amp;Korean</translation>
    </message>
    <message>
        <source>English(&amp;E)</source>
        <translation>&amp;English</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>모든 어댑터</source>
        <translation>All adapters</translation>
    </message>
    <message>
        <source>영어 번역을 읽지 못했습니다: %1</source>
        <translation>The English translation could not be read: %1</translation>
    </message>
    <message>
        <source>어댑터 %1이(가) 없습니다 — 뽑혔거나 꺼졌는지 확인하세요</source>
        <translation>Adapter %1 is gone — check whether it was unplugged or switched off</translation>
    </message>
    <message>
        <source>시스템이 찾기 명령을 거부했습니다 (%1)</source>
        <translation>The system refused the find command (%1)</translation>
    </message>
    <message>
        <source>어댑터 %1에 연결된 소켓이 없습니다</source>
        <translation>No socket is bound to adapter %1</translation>
    </message>
    <message>
        <source>응답한 장비가 없습니다 — %1 · %2</source>
        <translation>No device answered — %1 · %2</translation>
    </message>
    <message>
        <source>원인을 살피는 중…</source>
        <translation>Looking for the cause…</translation>
    </message>
    <message>
        <source>목록 저장</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>목록을 저장하지 못했습니다: %1
%2</source>
        <translation>The list could not be saved: %1
%2</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>찾 기</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Nimbrax Orvo™ 서버</source>
        <translation>Nimbrax &amp;Orvo™ server</translation>
    </message>
    <message>
        <source>Nimbrax Eluk™</source>
        <translation>Nimbrax &amp;Eluk™</translation>
    </message>
    <message>
        <source>Client Mode</source>
        <translation>C&amp;lient Mode</translation>
    </message>
    <message>
        <source>Standalone Mode</source>
        <translation>S&amp;tandalone Mode</translation>
    </message>
    <message>
        <source>Server Mode</source>
        <translation>Ser&amp;ver Mode</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>설정저장</source>
        <translation>&amp;Save settings</translation>
    </message>
    <message>
        <source>닫 기</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>Nimbrax Orvo주소1</source>
        <translation>Orvo address 1</translation>
    </message>
    <message>
        <source>DHCP 사용</source>
        <translation>Use DHCP</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>포트</source>
        <translation>Po&amp;rt</translation>
    </message>
    <message>
        <source>비밀번호변경하기</source>
        <translation>Change &amp;password</translation>
    </message>
    <message>
        <source>Nimbrax Orvo주소2</source>
        <translation>Orvo address 2</translation>
    </message>
    <message>
        <source>Network Adapter</source>
        <translation>Network &amp;Adapter</translation>
    </message>
    <message>
        <source>Nimbrax Eluk™ 2</source>
        <translation>Nimbrax Eluk™ &amp;2</translation>
    </message>
    <message>
        <source>AP SSID</source>
        <translation>AP SSID</translation>
    </message>
    <message>
        <source>AP Auth type</source>
        <translation>AP Auth type</translation>
    </message>
    <message>
        <source>AP Password</source>
        <translation>AP Password</translation>
    </message>
    <message>
        <source>STA SSID</source>
        <translation>STA SSID</translation>
    </message>
    <message>
        <source>STA Auth type</source>
        <translation>STA Auth type</translation>
    </message>
    <message>
        <source>STA Password</source>
        <translation>STA Password</translation>
    </message>
    <message>
        <source>AP 모드 사용</source>
        <translation>Use AP mode</translation>
    </message>
    <message>
        <source>STA 모드 사용</source>
        <translation>Use STA mode</translation>
    </message>
    <message>
        <source>Nimbrax Eluk™ Quin</source>
        <translation>Nimbrax Eluk™ &amp;Quin</translation>
    </message>
    <message>
        <source>Nimbrax Detector - (주)토르바네</source>
        <translation>Nimbrax Detector - Torvane Co., Ltd.</translation>
    </message>
</context>
<context>
    <name>PasswordChange</name>
    <message>
        <source>현재 비밀번호</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>새 비밀번호</source>
        <translation>New</translation>
    </message>
    <message>
        <source>새 비밀번호 확인</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>적용 및 저장</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>닫   기</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>비밀번호 변경</source>
        <translation>Change password</translation>
    </message>
</context>
<context>
    <name>PasswordPrompt</name>
    <message>
        <source>OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>Reasons</name>
    <message>
        <source>%1 장치에는 이런 항목이 없습니다</source>
        <translation>%1 devices have no such field</translation>
    </message>
    <message>
        <source>%1 장치에서는 바꿀 수 없는 항목입니다</source>
        <translation>no setting of %1 devices</translation>
    </message>
    <message>
        <source>%1 장치에는 이런 비밀번호 항목이 없습니다</source>
        <translation>%1 devices have no such password field</translation>
    </message>
    <message>
        <source>계획에는 비밀번호를 넣지 않습니다: 장치 비밀번호는 보낼 때 입력하거나 비밀번호 파일로 줍니다</source>
        <translation>a plan holds no passwords: give the device password when sending, or a password file</translation>
    </message>
    <message>
        <source>계획에는 비밀번호를 넣지 않습니다: Wi-Fi 비밀번호는 계획으로 바꿀 수 없습니다</source>
        <translation>a plan holds no passwords: a Wi-Fi password is not set from a plan</translation>
    </message>
    <message>
        <source>%1은(는) 텍스트가 아닙니다</source>
        <translation>%1 is not a text</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) %2 중 하나가 아닙니다</source>
        <translation>&apos;%1&apos; is not %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 숫자도 %2 중 하나도 아닙니다</source>
        <translation>&apos;%1&apos; is not a number or one of %2</translation>
    </message>
    <message>
        <source>패턴에 번호가 들어갈 자리 {n}이 없습니다</source>
        <translation>the pattern needs {n} where the number goes</translation>
    </message>
    <message>
        <source>주소 범위를 적으세요 (예: 10.1.0.10-10.1.0.200)</source>
        <translation>give a range of addresses, like 10.1.0.10-10.1.0.200</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 10.1.0.10-10.1.0.200 같은 주소 범위가 아닙니다</source>
        <translation>&apos;%1&apos; is not a range of two dotted addresses like 10.1.0.10-10.1.0.200</translation>
    </message>
    <message>
        <source>범위 %1은(는) 끝이 시작보다 앞섭니다</source>
        <translation>the range %1 ends before it begins</translation>
    </message>
    <message>
        <source>0.0.0.0은 장치의 주소가 될 수 없습니다</source>
        <translation>0.0.0.0 is no device&apos;s address</translation>
    </message>
    <message>
        <source>범위에 빈 주소가 %1개뿐이라 장치 %2대에 모자랍니다</source>
        <translation>the range holds %1 free addresses for %2 devices</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 고를 수 있는 값이 아닙니다</source>
        <translation>&apos;%1&apos; is not one of the allowed values</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 숫자가 아닙니다</source>
        <translation>&apos;%1&apos; is not a number</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) %2부터 %3까지의 숫자가 아닙니다</source>
        <translation>&apos;%1&apos; is not a number from %2 to %3</translation>
    </message>
    <message>
        <source>%1은(는) %2부터 %3까지의 범위 밖입니다</source>
        <translation>%1 is not from %2 to %3</translation>
    </message>
    <message>
        <source>%1은(는) %2 중 하나가 아닙니다</source>
        <translation>%1 is not one of %2</translation>
    </message>
    <message>
        <source>비워 둘 수 없습니다</source>
        <translation>it must not be empty</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) IPv4 주소도 호스트 이름도 아닙니다</source>
        <translation>&apos;%1&apos; is neither a dotted IPv4 address nor a host name</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 00:1A:2B:3C:4D:5E 같은 MAC 주소가 아닙니다</source>
        <translation>&apos;%1&apos; is not a MAC address like 00:1A:2B:3C:4D:5E</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 점으로 구분한 IPv4 주소가 아닙니다</source>
        <translation>&apos;%1&apos; is not a dotted IPv4 address</translation>
    </message>
    <message>
        <source>%1자입니다: 장치는 %2자까지 받습니다</source>
        <translation>it has %1 characters; the device takes at most %2</translation>
    </message>
    <message>
        <source>장치의 코드 페이지로 나타낼 수 없는 글자가 있습니다</source>
        <translation>it holds a character the device code page cannot represent</translation>
    </message>
    <message>
        <source>%1바이트입니다: 이 항목은 %2바이트까지 담습니다</source>
        <translation>it needs %1 bytes; its field holds at most %2</translation>
    </message>
    <message>
        <source>찾기에 응답하지 않았습니다</source>
        <translation>did not answer the find</translation>
    </message>
    <message>
        <source>여러 호스트가 서로 다른 설정으로 이 장치라고 응답합니다 (같은 MAC의 다른 장치이거나 위조된 응답)</source>
        <translation>more than one host answers for it with different settings (a second device with that MAC, or a host forging its replies)</translation>
    </message>
    <message>
        <source>장치가 알린 %1 값으로는 명령을 만들 수 없습니다: %1도 지정하세요</source>
        <translation>the device reports no usable %1: give %1 as well</translation>
    </message>
    <message>
        <source>%1에 장치의 코드 페이지로 나타낼 수 없는 글자가 있습니다</source>
        <translation>the %1 holds a character the device code page cannot represent</translation>
    </message>
    <message>
        <source>%1은(는) %2에도 주어집니다</source>
        <translation>%1 is also given to %2</translation>
    </message>
    <message>
        <source>%1은(는) %2이(가) 쓰고 있고, 이 작업은 그 장치의 주소를 그대로 둡니다</source>
        <translation>%1 is used by %2, which the batch leaves there</translation>
    </message>
    <message>
        <source>%1은(는) 이 작업에 없는 %2이(가) 쓰고 있습니다</source>
        <translation>%1 is used by %2, which is not in the batch</translation>
    </message>
    <message>
        <source>비밀번호 파일에 이 장치의 비밀번호가 없습니다</source>
        <translation>no password for it in the password file</translation>
    </message>
    <message>
        <source>장치 비밀번호를 입력하지 않았습니다</source>
        <translation>no device password was given</translation>
    </message>
    <message>
        <source>입력한 비밀번호가 장치의 비밀번호와 다릅니다</source>
        <translation>the password given does not match the device&apos;s</translation>
    </message>
    <message>
        <source>보내기 전에 취소되었습니다</source>
        <translation>cancelled before it was sent</translation>
    </message>
    <message>
        <source>앞선 명령을 보내지 못해 보내지 않았습니다</source>
        <translation>not sent after an earlier command could not leave</translation>
    </message>
    <message>
        <source>작업 기록을 쓸 수 없어 보내지 않았습니다</source>
        <translation>not sent: the journal could not be written</translation>
    </message>
    <message>
        <source>%1에서 명령을 보내지 못했습니다: %2</source>
        <translation>the command could not be sent from %1: %2</translation>
    </message>
    <message>
        <source>보낸 뒤 찾기에 응답하지 않았습니다</source>
        <translation>did not answer the find afterwards</translation>
    </message>
    <message>
        <source>보낸 뒤 확인할 찾기를 보내지 못했습니다</source>
        <translation>the find afterwards could not be sent</translation>
    </message>
    <message>
        <source>%1: %2을(를) 요청했지만 장치는 %3을(를) 알립니다</source>
        <translation>%1: asked %2, the device reports %3</translation>
    </message>
    <message>
        <source>%1: 장치가 받아들이지 않았습니다</source>
        <translation>%1: not taken</translation>
    </message>
    <message>
        <source>항목 %1</source>
        <translation>Entry %1</translation>
    </message>
    <message>
        <source>항목 %1 (%2)</source>
        <translation>Entry %1 (%2)</translation>
    </message>
    <message>
        <source>범위 %1이(가) 네트워크 %2의 경계를 넘습니다</source>
        <translation>the range %1 crosses the edge of the network %2</translation>
    </message>
    <message>
        <source>%1은(는) 0이나 1이 아닙니다</source>
        <translation>%1 is not 0 or 1</translation>
    </message>
    <message>
        <source>NUL 문자(\x00)가 있습니다: 장치는 글자를 거기서 끝난 것으로 읽습니다</source>
        <translation>holds a NUL character (\x00), which ends a text on a device</translation>
    </message>
    <message>
        <source>%1은(는) 소수점이나 지수로 적혀 있습니다: 정수로 적으세요</source>
        <translation>%1 is written with a fraction or an exponent: give a whole number</translation>
    </message>
    <message>
        <source>이 MAC은 %1 장치로 찾기에 응답했습니다</source>
        <translation>this MAC answered the find as a %1 device</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>찾는 중…</source>
        <translation>Finding…</translation>
    </message>
    <message numerus="yes">
        <source>%n대 찾음 — %1 · %2</source>
        <translation>
            <numerusform>%n device found — %1 · %2</numerusform>
            <numerusform>%n devices found — %1 · %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 · 응답 %n개를 놓쳤습니다</source>
        <translation>
            <numerusform>%1 · %n reply lost</numerusform>
            <numerusform>%1 · %n replies lost</numerusform>
        </translation>
    </message>
    <message>
        <source>설정을 보냈습니다. %1초 후 다시 찾습니다 (%2)…</source>
        <translation>Settings sent. Finding again in %1 s (%2)…</translation>
    </message>
    <message>
        <source>보내지 못했습니다: %1</source>
        <translation>Could not send: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n대를 저장했습니다: %1</source>
        <translation>
            <numerusform>%n device saved: %1</numerusform>
            <numerusform>%n devices saved: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>닫는 중…</source>
        <translation>Closing…</translation>
    </message>
    <message>
        <source>찾기 한 번에 %1대까지만 담을 수 있어 나머지 장비는 목록에 없습니다</source>
        <translation>a find holds at most %1 devices, the others are not listed</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>NimbraxDetectorNew 정보(&amp;A)...</source>
        <translation>&amp;About NimbraxDetectorNew...</translation>
    </message>
    <message>
        <source>현재 비밀번호가 일치하지 않습니다.</source>
        <translation>The current password does not match.</translation>
    </message>
    <message>
        <source>새 비밀번호 확인이 일치하지 않습니다.</source>
        <translation>The confirmation does not match the new password.</translation>
    </message>
    <message>
        <source>비밀번호길이를 15자 이내로 하세요.</source>
        <translation>Use a password of at most 15 characters.</translation>
    </message>
    <message>
        <source>프로그램이 이미 실행 중입니다.</source>
        <translation>The program is already running.</translation>
    </message>
    <message>
        <source>소켓 초기화 실패 WSAStartup</source>
        <translation>Socket initialisation failed: WSAStartup</translation>
    </message>
    <message>
        <source>소켓 생성 실패 socket - 1</source>
        <translation>Socket creation failed: socket - 1</translation>
    </message>
    <message>
        <source>소켓 생성 실패 socket - 2</source>
        <translation>Socket creation failed: socket - 2</translation>
    </message>
    <message>
        <source>선택된 서버가 없습니다.</source>
        <translation>No device is selected.</translation>
    </message>
    <message>
        <source>변경된 내용이 없습니다.</source>
        <translation>Nothing was changed.</translation>
    </message>
    <message>
        <source>Name을 입력하세요.</source>
        <translation>Enter a name.</translation>
    </message>
    <message>
        <source>중계서버(감시대상) 주소를 입력하세요.</source>
        <translation>Enter the relay server (monitored target) address.</translation>
    </message>
    <message>
        <source>중계서버(감시대상) 포트를 입력하세요.</source>
        <translation>Enter the relay server (monitored target) port.</translation>
    </message>
    <message>
        <source>중계서버(감시대상) 포트번호 입력이 잘못되었습니다.</source>
        <translation>The relay server (monitored target) port number is not valid.</translation>
    </message>
    <message>
        <source>MAC 주소를 입력하세요.</source>
        <translation>Enter the MAC address.</translation>
    </message>
    <message>
        <source>MAC 주소는 xx:xx:xx:xx:xx:xx 형식의 17자리 문자입니다.</source>
        <translation>A MAC address is 17 characters in the form xx:xx:xx:xx:xx:xx.</translation>
    </message>
    <message>
        <source>Nimbrax Eluk™ 장비를 선택하고 작업하세요.</source>
        <translation>Select a Nimbrax Eluk™ device first.</translation>
    </message>
    <message>
        <source>Nimbrax Eluk™ 비밀번호 오류입니다.</source>
        <translation>Wrong Nimbrax Eluk™ password.</translation>
    </message>
    <message>
        <source>Nimbrax Orvo주소</source>
        <translation>Orvo address</translation>
    </message>
    <message>
        <source>Target Server</source>
        <translation>Target Server</translation>
    </message>
    <message>
        <source>서버주소</source>
        <translation>Server address</translation>
    </message>
    <message>
        <source>Nimbrax Eluk™ 비밀번호 인증</source>
        <translation>Nimbrax Eluk™ password check</translation>
    </message>
    <message>
        <source>소켓 생성 실패 socket - 4</source>
        <translation>Socket creation failed: socket - 4</translation>
    </message>
</context>
</TS>
