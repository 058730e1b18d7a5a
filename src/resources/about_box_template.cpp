/*
 * Describes the About box as constant data: an icon, two lines of text and one OK button.
 * AboutBoxTemplate hands out the same static object on every call, so callers own nothing.
 */
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/translatable.h"

namespace nimbrax::resources {
namespace {

using enum ControlKind;
using namespace about_box_ids;

// The icon has no id. FindDescription recognises it by its kind and its place (14, 14), so moving
// it here means changing its row in control_descriptions.cpp too.
constexpr ControlTemplate kControls[] = {
    {kNoControlId, Icon, 0, "", 14, 14, 20, 20},
    {kVersionText, LeftText, StyleNoPrefix | StyleGroup,
     NIMBRAX_TEXT("AboutBox", "NimbraxDetectorNew, 버전 1.0"), 42, 14, 114, 8},
    {kNoControlId, LeftText, StyleGroup, NIMBRAX_TEXT("AboutBox", "Copyright (C) (주)토르바네"), 42,
     26, 114, 8},
    {kOkButton, DefaultPushButton, StyleGroup | StyleTabStop, NIMBRAX_TEXT("AboutBox", "확인"), 113,
     41, 50, 14},
};

// The empty tab order leaves Tab to the rows with StyleTabStop, here the OK button alone.
constexpr DialogTemplate kTemplate{
    kAboutBoxTemplateId,
    NIMBRAX_TEXT("AboutBox", "NimbraxDetectorNew 정보"),
    "MS Shell Dlg",
    9,
    170,
    62,
    WindowPopup | WindowCaption | WindowSystemMenu | WindowModalFrame | WindowSetFont |
        WindowFixedSystemFont,
    kControls,
    {},
    kAboutBoxTextContext,
};

} // namespace

const DialogTemplate& AboutBoxTemplate() {
    return kTemplate;
}

} // namespace nimbrax::resources
