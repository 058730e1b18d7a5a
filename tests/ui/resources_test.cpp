/*
 * Pins down the string table and the dialog templates as plain data, without creating a widget.
 * The string tests look texts up by number, both known and unknown ones. The template test runs
 * once for each template, handed over by pointer, and checks its controls one by one; the last
 * test fixes the template numbers that the run names are also built from.
 */
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

#include <gtest/gtest.h>
#include <set>

namespace nimbrax::resources {
namespace {

TEST(StringTable, GivesTheNumberedTexts) {
    EXPECT_EQ(StringText(string_ids::kAboutMenuItem), "NimbraxDetectorNew 정보(&A)...");
    // The 17 characters are six pairs of digits and the five colons between them.
    EXPECT_EQ(StringText(string_ids::kMacNotSeventeen),
              "MAC 주소는 xx:xx:xx:xx:xx:xx 형식의 17자리 문자입니다.");
    EXPECT_EQ(StringText(string_ids::kWrongDevicePassword), "Nimbrax Eluk™ 비밀번호 오류입니다.");
    EXPECT_EQ(StringText(string_ids::kUb334SocketFailed), "소켓 생성 실패 socket - 4");
    for (int id : {string_ids::kAboutMenuItem,      string_ids::kWrongCurrentPassword,
                   string_ids::kConfirmMismatch,    string_ids::kPasswordTooLong,
                   string_ids::kAlreadyRunning,     string_ids::kSocketStartupFailed,
                   string_ids::kServerSocketFailed, string_ids::kUbSocketFailed,
                   string_ids::kNothingSelected,    string_ids::kNothingChanged,
                   string_ids::kNameMissing,        string_ids::kRelayAddressMissing,
                   string_ids::kPortMissing,        string_ids::kPortInvalid,
                   string_ids::kMacMissing,         string_ids::kMacNotSeventeen,
                   string_ids::kNotAnIoDevice,      string_ids::kWrongDevicePassword,
                   string_ids::kClientRelayLabel,   string_ids::kStandaloneRelayLabel,
                   string_ids::kServerRelayLabel,   string_ids::kDevicePasswordCaption,
                   string_ids::kUb334SocketFailed}) {
        EXPECT_FALSE(StringText(id).empty()) << id;
    }
}

// A number without a text yields an empty text, whether it is negative, zero, between used numbers
// or far above them.
TEST(StringTable, UnknownNumbersGiveTheEmptyText) {
    for (int id : {-1, 0, 100, 102, 111, 142, 145, 65535}) {
        EXPECT_TRUE(StringText(id).empty()) << id;
    }
}

class DialogTemplates : public testing::TestWithParam<const DialogTemplate*> {};

TEST_P(DialogTemplates, ControlIdsAreUniqueAndControlsLieInTheDialog) {
    const DialogTemplate& dialog = *GetParam();
    std::set<int> ids;
    for (const ControlTemplate& control : dialog.controls) {
        // Controls without an id share kNoControlId, so they are left out of the check for
        // duplicates.
        if (control.id != kNoControlId) {
            EXPECT_TRUE(ids.insert(control.id).second) << "id " << control.id << " twice";
            // Compares addresses: FindControl has to return the template's own element, not a
            // copy. This works because the loop variable is a reference.
            EXPECT_EQ(FindControl(dialog, control.id), &control);
        }
        EXPECT_GE(control.x, 0) << control.id;
        EXPECT_GE(control.y, 0) << control.id;
        // The right edge may touch the dialog's: in a dialog 100 wide, a control at 60 may be 40
        // wide, not 41.
        EXPECT_LE(control.x + control.width, dialog.width) << control.id;
        // A drop-down list's height is that of its list, which may reach past the dialog.
        if (control.kind != ControlKind::DropDownList) {
            EXPECT_LE(control.y + control.height, dialog.height) << control.id;
        }
    }
    EXPECT_EQ(FindControl(dialog, 4242), nullptr);
}

// The template's id becomes the end of the test's name, so the ids must differ from one another.
INSTANTIATE_TEST_SUITE_P(All, DialogTemplates,
                         testing::Values(&MainWindowTemplate(), &AboutBoxTemplate(),
                                         &PasswordPromptTemplate(), &PasswordChangeTemplate()),
                         [](const auto& row) { return std::to_string(row.param->id); });

TEST(DialogTemplates, CarryTheirNumbers) {
    EXPECT_EQ(MainWindowTemplate().id, 102);
    EXPECT_EQ(AboutBoxTemplate().id, 100);
    EXPECT_EQ(PasswordChangeTemplate().id, 130);
    EXPECT_EQ(PasswordPromptTemplate().id, 132);
    EXPECT_EQ(MainWindowTemplate().controls.size(), 58u);
}

} // namespace
} // namespace nimbrax::resources
