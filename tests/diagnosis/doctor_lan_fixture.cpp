/*
 * Runs the command-line tool and the system's network tools as child processes and reads back what
 * they report. Cli and Doctor both go through CliCommand, which settles whether the tool keeps the
 * net_admin capability; Finding and AnyEvidenceHas then search Doctor's report. LoadNftRuleset,
 * Run, ApplyFix and WriteProcFile change the system's state, which outlasts the call.
 */
#include "diagnosis/doctor_lan_fixture.h"

#include "devsim/device_defaults.h"
#include "protocol/display_format.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace nimbrax::testing {

// The flush at the top drops the rules of earlier calls. nft applies a file as one transaction, so
// a faulty one changes nothing.
void LoadNftRuleset(const std::string& rules) {
    char path[] = "/tmp/nimbrax-nft-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // nft reads it.
    std::ofstream(path) << "flush ruleset\n" << rules;
    const auto result = RunCommand({"nft", "-f", path});
    // Removed before the check, as a failed ASSERT returns at once.
    std::remove(path);
    ASSERT_EQ(result.exitCode, 0) << result.err << rules;
}

std::vector<std::string> DoctorLanTest::CliCommand(std::vector<std::string> arguments,
                                                   bool privileged) {
    arguments.insert(arguments.begin(), NIMBRAX_CLI_PATH);
    if (!privileged) {
        // With net_admin out of the bounding set, the tool does not regain it at exec even when
        // started by root.
        arguments.insert(arguments.begin(),
                         {"setpriv", "--bounding-set=-net_admin", "--inh-caps=-net_admin"});
    }
    return arguments;
}

CommandResult DoctorLanTest::Cli(std::vector<std::string> arguments, bool privileged) {
    return RunCommand(CliCommand(std::move(arguments), privileged));
}

nlohmann::json DoctorLanTest::Doctor(std::vector<std::string> options, int exitCode,
                                     bool privileged) {
    options.insert(options.begin(), "doctor");
    options.push_back("--json");
    const auto result = Cli(options, privileged);
    EXPECT_EQ(result.exitCode, exitCode) << result.out << result.err;
    // The false makes a parse error give a discarded value instead of an exception.
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << result.out;
    return report.is_discarded() ? nlohmann::json::object() : report;
}

// The pointer leads into the report, which must outlive it.
const nlohmann::json* DoctorLanTest::Finding(const nlohmann::json& report, const std::string& check,
                                             const std::optional<std::string>& family) {
    if (!report.contains("findings")) {
        return nullptr;
    }
    for (const auto& finding : report["findings"]) {
        if (finding["check"] == check && (!family || finding["family"] == *family)) {
            return &finding;
        }
    }
    return nullptr;
}

bool DoctorLanTest::AnyEvidenceHas(const nlohmann::json& finding, const std::string& text) {
    for (const auto& line : finding["evidence"]) {
        if (line.get<std::string>().find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Splits at white space with no shell, so quotes and pipes do not work here. "sudo ip link set
// eth1 up" runs as ip with four arguments.
void DoctorLanTest::ApplyFix(const std::string& command) {
    std::istringstream stream(command);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(words.front(), "sudo") << command;
    words.erase(words.begin());
    Run(words);
}

void DoctorLanTest::Run(const std::vector<std::string>& command) {
    const auto result = RunCommand(command);
    ASSERT_EQ(result.exitCode, 0) << command.front() << ": " << result.err;
}

void DoctorLanTest::WriteProcFile(const std::string& path, const std::string& value) {
    std::ofstream file(path);
    file << value;
    // The write is buffered, so a value the kernel rejects shows only once close flushes it.
    file.close();
    ASSERT_TRUE(file) << path;
}

std::set<std::string> DoctorLanTest::ListedMacs(const std::string& family) const {
    const auto result =
        Cli({"find", "--family", family, "--adapter", m_bed.toolIf1, "--json", "--wait", "500"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::set<std::string> macs;
    const auto devices = nlohmann::json::parse(result.out, nullptr, false);
    for (const auto& device : devices.is_array() ? devices : nlohmann::json::array()) {
        macs.insert(device["mac"].get<std::string>());
    }
    return macs;
}

std::set<std::string> DoctorLanTest::MacTexts(protocol::DeviceFamily family, std::size_t count) {
    std::set<std::string> macs;
    for (std::size_t i = 0; i < count; ++i) {
        macs.insert(protocol::FormatMacUpper(devsim::DefaultMac(family, i)));
    }
    return macs;
}

} // namespace nimbrax::testing
