/*
 * Describes the password change dialog as constant data: three masked boxes with their labels, an
 * apply button and a close button. It only lays the dialog out; checking the entries against each
 * other is left to the code that shows it.
 */
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/translatable.h"

namespace nimbrax::resources {
namespace {

using enum ControlKind;
using namespace password_change_ids;

// Shared by all three boxes, so the current password, the new one and its confirmation are masked
// alike.
constexpr std::uint32_t kPasswordEdit =
    StyleBorder | StylePassword | StyleAutoHScroll | StyleTabStop;

// The group box has no text or id and gets its accessible name through its corner (9, 5), which
// control_descriptions.cpp repeats. It ends at 5 + 82 = 87, above the close button at 102.
constexpr ControlTemplate kControls[] = {
    {kNoControlId, LeftText, 0, NIMBRAX_TEXT("PasswordChange", "현재 비밀번호"), 43, 25, 45, 8},
    {kNoControlId, LeftText, 0, NIMBRAX_TEXT("PasswordChange", "새 비밀번호"), 49, 41, 38, 8},
    {kNoControlId, LeftText, 0, NIMBRAX_TEXT("PasswordChange", "새 비밀번호 확인"), 35, 58, 54, 8},
    {kCurrentBox, Edit, kPasswordEdit, "", 93, 23, 83, 12},
    {kNewBox, Edit, kPasswordEdit, "", 93, 39, 83, 12},
    {kConfirmBox, Edit, kPasswordEdit, "", 93, 55, 83, 12},
    {kApplyButton, PushButton, StyleMultiLine | StyleTabStop,
     NIMBRAX_TEXT("PasswordChange", "적용 및 저장"), 201, 37, 49, 14},
    {kCloseButton, PushButton, StyleTabStop, NIMBRAX_TEXT("PasswordChange", "닫   기"), 99, 102, 75,
     12},
    {kNoControlId, GroupBox, 0, "", 9, 5, 258, 82},
};

// The three boxes from top to bottom, the button beside them, closing last.
constexpr int kTabOrder[] = {kCurrentBox, kNewBox, kConfirmBox, kApplyButton, kCloseButton};

constexpr DialogTemplate kTemplate{
    kPasswordChangeTemplateId,
    NIMBRAX_TEXT("PasswordChange", "비밀번호 변경"),
    "Microsoft Sans Serif",
    10,
    274,
    136,
    WindowPopup | WindowCaption | WindowSystemMenu | WindowModalFrame,
    kControls,
    kTabOrder,
    kPasswordChangeTextContext,
};

} // namespace

const DialogTemplate& PasswordChangeTemplate() {
    return kTemplate;
}

} // namespace nimbrax::resources
