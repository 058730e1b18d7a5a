// Files the fleet commands read and write: atomic writes, bounded reads, secrets files.
#include "fleet/atomic_file.h"
#include "fleet/bounded_file.h"
#include "fleet/secrets_file.h"
#include "protocol/display_format.h"
#include "scratch_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace nimbrax::fleet {
namespace {

using testing::ModeOf;
using testing::ReadAll;
using testing::ScratchDir;

TEST(AtomicFile, ReplacesTheFileWholeWithItsModeWhateverTheUmask) {
    const ScratchDir dir;
    const std::string path = dir.Write("backup.json", "old", 0644);
    // With a umask of 0 nothing is masked, so the 0600 checked below must come from the write
    // itself, neither from the umask nor from the 0644 of the file it replaced. The old umask is
    // put back before the first ASSERT, which returns from the test on failure and would leave 0
    // in force for later tests.
    const mode_t umaskBefore = umask(0);
    const auto error = WriteFileAtomically(path, "[{\"mac\": \"x\"}]\n");
    umask(umaskBefore);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(ReadAll(path), "[{\"mac\": \"x\"}]\n");
    EXPECT_EQ(ModeOf(path), 0600U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file is left";
}

TEST(AtomicFile, AFailedWriteLeavesThePathAsItWasAndNothingBeside) {
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "taken");
    // Three targets that can't become a file: an existing directory, a path whose parent doesn't
    // exist, and a path ending in a slash, which has no file name.
    const auto intoDirectory = WriteFileAtomically(dir / "taken", "x");
    ASSERT_TRUE(intoDirectory);
    EXPECT_NE(intoDirectory->find("taken"), std::string::npos) << *intoDirectory;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_TRUE(WriteFileAtomically(dir / "missing/plan.json", "x"));
    EXPECT_TRUE(WriteFileAtomically(dir.path() + "/", "x"));
    // The one entry counted is "taken" itself, so the failures left no temporary file and did not
    // create "missing".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(BoundedFile, ReadsRegularFilesAndPipesUpToTheLimitOnly) {
    const ScratchDir dir;
    // The limit is inclusive: 100 bytes pass under a limit of 100, and the 101 bytes of row "b"
    // below are refused.
    const auto fits = ReadBoundedFile(dir.Write("a", std::string(100, 'x')), 100);
    ASSERT_TRUE(std::holds_alternative<BoundedFile>(fits));
    EXPECT_EQ(std::get<BoundedFile>(fits).content.size(), 100U);
    EXPECT_TRUE(std::get<BoundedFile>(fits).regular);

    const struct {
        std::string path;
        std::string says;
    } refused[] = {
        {dir.Write("b", std::string(101, 'x')), "larger than 100 bytes"},
        {dir.path(), "a directory"},
        {"/dev/zero", "a device"},
        {dir / "none", "No such file"},
    };
    // Each refusal must give its own reason. /dev/zero has no end, so a reader waiting for end of
    // file would never return from it.
    for (const auto& row : refused) {
        const auto read = ReadBoundedFile(row.path, 100);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << row.path;
        const std::string& error = std::get<std::string>(read);
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
    }
}

TEST(SecretsFile, ReadsMacsInAnyCaseCommentsAndPasswordsWithSpaces) {
    // The text mixes LF with CRLF, a leading indent, a tab as separator and a last line without a
    // newline. The comment and the blank line give no entry, so three remain. A '#' after the MAC
    // belongs to the password.
    const auto read = ParseSecrets("# site A\n"
                                   "02:4e:58:02:00:01 pw-1\r\n"
                                   "\n"
                                   "   02:4E:58:03:00:07\tcorrect horse battery\n"
                                   "02:4E:58:04:00:00  #not-a-comment",
                                   "s");
    ASSERT_TRUE(std::holds_alternative<Secrets>(read)) << std::get<std::string>(read);
    const Secrets& secrets = std::get<Secrets>(read);
    ASSERT_EQ(secrets.size(), 3U);
    EXPECT_EQ(secrets.at(*protocol::ParseMac("02:4E:58:02:00:01")), "pw-1");
    EXPECT_EQ(secrets.at(*protocol::ParseMac("02:4E:58:03:00:07")), "correct horse battery");
    EXPECT_EQ(secrets.at(*protocol::ParseMac("02:4E:58:04:00:00")), "#not-a-comment");
}

// An error names the line, never what it holds: a password on a line of its own is the
// likeliest mistake.
TEST(SecretsFile, ABadLineIsNamedWithoutItsText) {
    // The last row passes its length because a std::string built from a plain literal stops at the
    // first NUL. The 35 bytes are the 34 written characters, the embedded NUL among them, and the
    // literal's own terminator.
    const struct {
        std::string text;
        std::string says;
    } rows[] = {
        {"hunter2-secret\n", "line 1: does not begin with a MAC address"},
        {"02:4E:58:02:00:01 a\n02:4E:58:02:00:0 hunter2-secret\n", "line 2: does not begin"},
        {"# x\n02:4E:58:02:00:01   \n", "line 2: no password after the MAC"},
        {"02:4E:58:02:00:01 a\n02:4e:58:02:00:01 hunter2-secret\n",
         "line 2: a second password for 02:4E:58:02:00:01 (the first is on line 1)"},
        {std::string("02:4E:58:02:00:01 hunter2-secret\0x", 35), "holds a NUL byte"},
    };
    for (const auto& row : rows) {
        const auto read = ParseSecrets(row.text, "s");
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << row.says;
        const std::string& error = std::get<std::string>(read);
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
        EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
    }
}

TEST(SecretsFile, AFileOthersMayReadIsRefusedAndOneForItsOwnerIsRead) {
    const ScratchDir dir;
    const std::string text = "02:4E:58:02:00:01 pw-1\n";
    // Each of these modes gives group or others at least one bit; 0620 gives the group write
    // access only, and that is enough to be refused.
    for (mode_t mode : {0644, 0640, 0604, 0620}) {
        const auto read = ReadSecretsFile(dir.Write("open", text, mode));
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << std::oct << mode;
        EXPECT_NE(std::get<std::string>(read).find("chmod 600"), std::string::npos);
    }
    for (mode_t mode : {0600, 0400}) {
        EXPECT_TRUE(std::holds_alternative<Secrets>(ReadSecretsFile(dir.Write("own", text, mode))))
            << std::oct << mode;
    }
    // One byte over the limit. The content is a single comment line, so its size is what makes it
    // unacceptable, not its syntax.
    const auto large = ReadSecretsFile(dir.Write("large", std::string(kSecretsFileLimit + 1, '#')));
    ASSERT_TRUE(std::holds_alternative<std::string>(large));
    EXPECT_NE(std::get<std::string>(large).find("larger than 1 MiB"), std::string::npos);
}

} // namespace
} // namespace nimbrax::fleet
