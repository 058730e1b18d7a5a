#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace nimbrax::resources {
namespace {

using enum ControlKind;
using namespace password_prompt_ids;

constexpr std::uint32_t kPasswordEdit =
    StyleBorder | StylePassword | StyleAutoHScroll | StyleTabStop;

constexpr ControlTemplate kControls[] = {
    {kOkButton, PushButton, StyleTabStop, "OK", 55, 71, 37, 11},
    {kCancelButton, PushButton, StyleTabStop, "CANCEL", 122, 71, 37, 11},
    {kIdLabel, LeftText, 0, "ID", 57, 19, 8, 8},
    {kNoControlId, LeftText, 0, "Password", 34, 37, 32, 8},
    {kIdBox, Edit, kPasswordEdit, "", 73, 17, 75, 12},
    {kPasswordBox, Edit, kPasswordEdit, "", 73, 36, 75, 12},
};

constexpr DialogTemplate kTemplate{
    kPasswordPromptTemplateId,
    "Password",
    "Microsoft Sans Serif",
    10,
    207,
    110,
    WindowPopup | WindowCaption | WindowSystemMenu | WindowModalFrame,
    kControls,
};

} // namespace

const DialogTemplate& PasswordPromptTemplate() {
    return kTemplate;
}

} // namespace nimbrax::resources
