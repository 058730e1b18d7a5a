/*
 * Keeps one constant table of accessible names and descriptions for controls of several dialogs,
 * and searches it for a given control. A control with an id is matched by dialog and id; one
 * without is matched by dialog, kind and position, since nothing else tells such controls apart.
 * The positions here therefore repeat those in the dialog templates and have to change along with
 * them. A control that has no row simply gets nullptr.
 */
#include "resources/control_descriptions.h"

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/translatable.h"

#include <algorithm>
#include <array>

namespace nimbrax::resources {
namespace {

using enum ControlKind;
namespace window_ids = main_window_ids;

// An id's row; kind and place name only the controls without one.
constexpr ControlDescription Described(int templateId, int id, std::string_view description) {
    // PushButton and the zeros only fill the fields: FindDescription ignores kind and place once
    // the id is real, so a radio button or an edit box can be described this way as well. The
    // empty name leaves the control's caption or label in force.
    return {templateId, id, PushButton, 0, 0, {}, description};
}

// For a control without an id; x and y must equal the template's values exactly, as no tolerance
// is applied.
constexpr ControlDescription Named(int templateId, ControlKind kind, int x, int y,
                                   std::string_view name) {
    return {templateId, kNoControlId, kind, x, y, name, {}};
}

constexpr int kMain = kMainWindowTemplateId;

// Rows may stand in any order as long as no two match the same control, because the first match
// wins. The device list is written out in full since it needs both a name and a description, and
// each helper sets only one of them.
constexpr std::array kDescriptions{
    Described(kMain, window_ids::kAdapterCombo,
              NIMBRAX_TEXT("ControlDescriptions", "장비를 찾을 이 PC의 네트워크 어댑터")),
    Described(kMain, window_ids::kServerRadio,
              NIMBRAX_TEXT("ControlDescriptions", "찾을 장비 종류")),
    Described(kMain, window_ids::kUbRadio, NIMBRAX_TEXT("ControlDescriptions", "찾을 장비 종류")),
    Described(kMain, window_ids::kUb3Radio, NIMBRAX_TEXT("ControlDescriptions", "찾을 장비 종류")),
    Described(kMain, window_ids::kQuinRadio, NIMBRAX_TEXT("ControlDescriptions", "찾을 장비 종류")),
    Described(kMain, window_ids::kFindButton,
              NIMBRAX_TEXT("ControlDescriptions", "선택한 종류의 장비를 찾습니다")),
    ControlDescription{
        kMain, window_ids::kDeviceList, ListView, 0, 0,
        NIMBRAX_TEXT("ControlDescriptions", "장비 목록"),
        NIMBRAX_TEXT("ControlDescriptions",
                     "찾은 장비, 한 줄에 한 대. 줄을 고르면 아래 폼에 그 장비의 설정이 나옵니다.")},
    Described(kMain, window_ids::kClientMode,
              NIMBRAX_TEXT("ControlDescriptions", "장비의 동작 모드")),
    Described(kMain, window_ids::kStandaloneMode,
              NIMBRAX_TEXT("ControlDescriptions", "장비의 동작 모드")),
    Described(kMain, window_ids::kServerMode,
              NIMBRAX_TEXT("ControlDescriptions", "장비의 동작 모드")),
    Described(kMain, window_ids::kGroup,
              NIMBRAX_TEXT("ControlDescriptions", "그룹 번호, %1에서 %2")),
    Described(kMain, window_ids::kChangePasswordButton,
              NIMBRAX_TEXT("ControlDescriptions", "선택한 장비의 비밀번호를 바꿉니다")),
    Described(kMain, window_ids::kDhcp,
              NIMBRAX_TEXT("ControlDescriptions", "장비가 주소를 DHCP로 받습니다")),
    Described(kMain, window_ids::kSaveButton,
              NIMBRAX_TEXT("ControlDescriptions", "폼의 설정을 선택한 장비에 보냅니다")),
    Described(kMain, window_ids::kWifiDhcp,
              NIMBRAX_TEXT("ControlDescriptions", "장비의 Wi-Fi가 주소를 DHCP로 받습니다")),
    Named(kMain, GroupBox, 6, 145, NIMBRAX_TEXT("ControlDescriptions", "중계 서버")),
    Named(kMain, GroupBox, 6, 194, NIMBRAX_TEXT("ControlDescriptions", "유선 네트워크")),
    Named(kMain, GroupBox, 6, 264, NIMBRAX_TEXT("ControlDescriptions", "Wi-Fi")),
    Named(kAboutBoxTemplateId, Icon, 14, 14,
          NIMBRAX_TEXT("ControlDescriptions", "Nimbrax Detector")),
    Described(kPasswordPromptTemplateId, password_prompt_ids::kPasswordBox,
              NIMBRAX_TEXT("ControlDescriptions", "장비의 비밀번호. Enter로 확인합니다")),
    Described(kPasswordChangeTemplateId, password_change_ids::kCurrentBox,
              NIMBRAX_TEXT("ControlDescriptions", "장비의 지금 비밀번호")),
    Described(kPasswordChangeTemplateId, password_change_ids::kNewBox,
              NIMBRAX_TEXT("ControlDescriptions", "%1자 이내")),
    Described(kPasswordChangeTemplateId, password_change_ids::kConfirmBox,
              NIMBRAX_TEXT("ControlDescriptions", "새 비밀번호를 한 번 더")),
    Named(kPasswordChangeTemplateId, GroupBox, 9, 5,
          NIMBRAX_TEXT("ControlDescriptions", "비밀번호 변경")),
};

} // namespace

const ControlDescription* FindDescription(const DialogTemplate& dialog,
                                          const ControlTemplate& control) {
    // The dialog has to be compared as well as the id, because dialogs reuse numbers: 1007 is
    // kServerRadio in the main window but kPasswordBox in the password prompt.
    const auto found = std::ranges::find_if(kDescriptions, [&](const ControlDescription& entry) {
        if (entry.templateId != dialog.id || entry.controlId != control.id) {
            return false;
        }
        // Every control without an id carries kNoControlId, so equal ids prove nothing there. The
        // main window's group box at (6, 194) passes over the row for (6, 145) on y and stops at
        // its own.
        return control.id != kNoControlId ||
               (entry.kind == control.kind && entry.x == control.x && entry.y == control.y);
    });
    // The pointer leads into the static table, so it stays valid while the program runs and is not
    // to be freed.
    return found == kDescriptions.end() ? nullptr : &*found;
}

} // namespace nimbrax::resources
