/*
 * Describes the password prompt as constant data: an ID box and a password box above two buttons.
 * The rows begin with the buttons, so without kTabOrder the first tab stop would be OK instead of
 * the ID box.
 */
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/translatable.h"

namespace nimbrax::resources {
namespace {

using enum ControlKind;
using namespace password_prompt_ids;

// Both boxes use this style, so the ID is masked as it is typed, just like the password.
constexpr std::uint32_t kPasswordEdit =
    StyleBorder | StylePassword | StyleAutoHScroll | StyleTabStop;

// The ID label has an id of its own, so FindControl can single it out; the "Password" label has
// none.
constexpr ControlTemplate kControls[] = {
    {kOkButton, PushButton, StyleTabStop, NIMBRAX_TEXT("PasswordPrompt", "OK"), 55, 71, 37, 11},
    {kCancelButton, PushButton, StyleTabStop, NIMBRAX_TEXT("PasswordPrompt", "CANCEL"), 122, 71, 37,
     11},
    {kIdLabel, LeftText, 0, NIMBRAX_TEXT("PasswordPrompt", "ID"), 57, 19, 8, 8},
    {kNoControlId, LeftText, 0, NIMBRAX_TEXT("PasswordPrompt", "Password"), 34, 37, 32, 8},
    {kIdBox, Edit, kPasswordEdit, "", 73, 17, 75, 12},
    {kPasswordBox, Edit, kPasswordEdit, "", 73, 36, 75, 12},
};

// The boxes as they stand from top to bottom, then the buttons.
constexpr int kTabOrder[] = {kIdBox, kPasswordBox, kOkButton, kCancelButton};

constexpr DialogTemplate kTemplate{
    kPasswordPromptTemplateId,
    NIMBRAX_TEXT("PasswordPrompt", "Password"),
    "Microsoft Sans Serif",
    10,
    207,
    110,
    WindowPopup | WindowCaption | WindowSystemMenu | WindowModalFrame,
    kControls,
    kTabOrder,
    kPasswordPromptTextContext,
};

} // namespace

const DialogTemplate& PasswordPromptTemplate() {
    return kTemplate;
}

} // namespace nimbrax::resources
