// A whole site from one file against simulated devices of every family: apply, a second apply
// that sends nothing, checks, backup and restore, undo, address pools, and the journal after
// each.
#include "cli/exit_codes.h"
#include "fleet_lan_fixture.h"
#include "protocol/display_format.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nimbrax::testing {
namespace {

using namespace protocol;
using namespace cli;

// Every device's settings changed: I/O devices their relay port, name and (Wi-Fi families)
// access-point SSID, UB Quin devices their group, server devices their address.
Json Changed(const Json& devices) {
    // The plan starts as a full copy of what the devices reported, so fields not touched below are
    // asked for at their present value, and the caller keeps its own list to compare with.
    Json plan = devices;
    for (Json& device : plan) {
        const std::string family = device["family"];
        // The index comes from the MAC and not from the position in the list, so a device's new
        // values do not depend on the order in which find lists the devices.
        const std::size_t i = IndexOf(device["mac"]);
        if (family == "server") {
            // Index 4 becomes 10.101.1.14. The last octet stays within 255 up to index 245.
            device["ip"] = "10.101.1." + std::to_string(i + 10);
            continue;
        }
        // Counting from the reported port makes the new one differ whatever the old one was: 5001
        // becomes 6001.
        device["relayPort"] = device["relayPort"].get<int>() + 1000;
        // Hangul takes three bytes a character in UTF-8, so the name also tests that text survives
        // the plan file, the device and the next find.
        device["name"] = "현장-" + family + "-" + std::to_string(i);
        if (family != "ub") {
            device["apSsid"] = "plant-" + std::to_string(i);
        }
        if (family == "quin") {
            // The remainder keeps the group within 0 to 100: index 3 gives 10, and index 94 would
            // wrap to 0.
            device["group"] = (i + 7) % 101;
        }
    }
    return plan;
}

// The fields a plan gives, as the devices report them now.
void ExpectReported(const Json& plan, const Json& found) {
    // Devices are matched by a key of family, space and MAC, so the order of the two lists does
    // not matter.
    const auto now = ByDevice(found);
    for (const Json& wanted : plan) {
        const std::string key =
            wanted["family"].get<std::string>() + " " + wanted["mac"].get<std::string>();
        // This guards the at() below, which would throw for a device that did not answer. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(now.contains(key)) << key;
        for (const auto& [field, value] : wanted.items()) {
            // These two say how a device was seen, not what it is set to. A conflict flag in the
            // plan may rightly differ once addresses have changed.
            if (field != "adapter" && field != "ipConflict") {
                EXPECT_EQ(now.at(key)[field], value) << key << " " << field;
            }
        }
    }
}

// The stages build on each other: the first apply changes the devices, the second must find them
// already as asked, and the check compares an edited plan with that same state. Reordering them
// changes what the counts mean.
TEST_F(FleetLanTest, TwoHundredDevicesOfFourFamiliesAreAppliedAndVerifiedThenNothingIsSent) {
    const auto& devsim = Devices("server,ub,ub3,quin", 50);
    const Json before = FindAll();
    // Four families of 50 devices. The run stops here if some did not answer, since the later
    // counts of 200 would then fail without showing why.
    ASSERT_EQ(before.size(), 200U);
    // Passwords reach apply through an option of their own, apart from the plan.
    const std::string secrets = SecretsFor(before);
    const Json plan = Changed(before);
    const std::string planFile = WriteFile(plan.dump(2));

    const auto applied = Fleet({"apply", planFile, "--secrets", secrets, "--json"});
    ASSERT_EQ(applied.exitCode, kExitOk) << applied.err;
    const Json report = Json::parse(applied.out);
    EXPECT_TRUE(report["changed"]);
    EXPECT_FALSE(report["check"]);
    // A run that wrote something has an id; the journal entries below must carry the same one.
    ASSERT_TRUE(report["run"].is_string());
    ASSERT_EQ(report["devices"].size(), 200U);
    for (const Json& device : report["devices"]) {
        EXPECT_EQ(device["result"], "verified") << device.dump();
        EXPECT_EQ(device["adapter"], m_bed.toolIp1);
        EXPECT_FALSE(device["changes"].empty());
    }
    EXPECT_TRUE(report["problems"].empty());
    // Looking also moves the mark: the later looks in this test expect no commands at all, so they
    // rely on these 200 having been read here.
    EXPECT_EQ(SetsSinceLastLook(devsim).size(), 200U) << "one command each, none twice";
    // A fresh find asks the devices themselves, so the result does not rest on apply's own report.
    ExpectReported(plan, FindAll());

    // The journal: one write per device, its before and asked settings, its result; no secret.
    const Json writes = JournalWrites();
    ASSERT_EQ(writes.size(), 200U);
    for (const Json& write : writes) {
        EXPECT_EQ(write["run"], report["run"]);
        EXPECT_EQ(write["command"], "apply");
        EXPECT_EQ(write["result"], "verified");
        EXPECT_EQ(write["adapter"], m_bed.toolIp1);
        EXPECT_EQ(write["interface"], m_bed.toolIf1);
        // The settings found before the apply are the reference for the journal's before state,
        // looked up by the same family and MAC key.
        const auto original = ByDevice(before).at(write["family"].get<std::string>() + " " +
                                                  write["mac"].get<std::string>());
        // Only the asked fields are compared, so each changed field must have its old value beside
        // it; that is what an undo needs.
        for (const auto& [field, value] : write["asked"].items()) {
            EXPECT_EQ(write["before"][field], original[field]) << field;
        }
    }
    const std::string journalPath = m_state + "/nimbrax-detector/journal.jsonl";
    struct stat status {};
    ASSERT_EQ(stat(journalPath.c_str(), &status), 0);
    // The mask drops the file type bits of st_mode, leaving the permissions: the journal is for
    // its owner alone, and so is its directory, where the owner also needs the execute bit to
    // enter.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    ASSERT_EQ(stat((m_state + "/nimbrax-detector").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    std::ifstream journalFile(journalPath);
    const std::string journalText{std::istreambuf_iterator<char>(journalFile), {}};
    // The simulated passwords look like pw-1 or pw-9, so one search for the bare prefix covers all
    // devices. The names and SSIDs in the plan must not contain it, or the search would hit those.
    EXPECT_EQ(journalText.find("pw-"), std::string::npos) << "no device password";
    EXPECT_EQ(journalText.find("ap-pw-"), std::string::npos) << "no Wi-Fi password";

    // The same plan again: every device already reports it.
    const auto again = Fleet({"apply", planFile, "--secrets", secrets, "--json"});
    ASSERT_EQ(again.exitCode, kExitOk) << again.err;
    const Json second = Json::parse(again.out);
    EXPECT_FALSE(second["changed"]);
    // With nothing to write there is no run, so the id is null and not a fresh one that the
    // journal would not know.
    EXPECT_TRUE(second["run"].is_null());
    for (const Json& device : second["devices"]) {
        EXPECT_EQ(device["result"], "unchanged");
        EXPECT_FALSE(device["changed"]);
    }
    EXPECT_TRUE(SetsSinceLastLook(devsim).empty());
    // Unchanged devices leave no entry: the count stays at the 200 of the first run.
    EXPECT_EQ(JournalWrites().size(), 200U);

    // A check shows what would change, field by field, and sends nothing.
    Json edited = plan;
    // The position of the first UB entry is kept as an index because it is used three ways: to
    // edit the plan, to read the old values, and to find the device in the check's report.
    const auto ub = static_cast<std::size_t>(std::distance(
        edited.begin(), std::find_if(edited.begin(), edited.end(),
                                     [](const Json& entry) { return entry["family"] == "ub"; })));
    // Two fields of a single device differ, hence 1 device that would change and 199 unchanged in
    // the summary below.
    edited[ub]["relayPort"] = 7000;
    edited[ub]["name"] = "check me";
    const std::string editedFile = WriteFile(edited.dump());
    // No secrets are given: a check has to work without passwords, as it sends no command that
    // would need one.
    const auto check = Fleet({"apply", editedFile, "--check", "--diff"});
    ASSERT_EQ(check.exitCode, kExitOk) << check.err;
    const std::string device = edited[ub]["mac"].get<std::string>() + " ub";
    // Numbers are shown bare and texts in single quotes. The line end belongs to the expected
    // text, so a longer number such as 70001 would not pass.
    EXPECT_NE(check.out.find(device + " relayPort: " + plan[ub]["relayPort"].dump() + " → 7000\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find(device + " name: '" + plan[ub]["name"].get<std::string>() +
                             "' → 'check me'\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("200 devices: 1 would change, 199 unchanged; nothing was sent"),
              std::string::npos)
        << check.out;
    const auto checkJson = Fleet({"apply", editedFile, "--check", "--json"});
    ASSERT_EQ(checkJson.exitCode, kExitOk);
    // Using the plan's index here also requires the report to list devices in the plan's order.
    EXPECT_EQ(Json::parse(checkJson.out)["devices"][ub]["result"], "would-change");
    EXPECT_TRUE(SetsSinceLastLook(devsim).empty());
    EXPECT_EQ(JournalWrites().size(), 200U);
}

// What find prints, as CSV too, is a plan: every family in one listen, read back unchanged.
TEST_F(FleetLanTest, FindOfEveryFamilyIsAPlanInJsonAndCsv) {
    const auto& devsim = Devices("server,ub,ub3,quin", 3);
    const Json devices = FindAll();
    ASSERT_EQ(devices.size(), 12U);
    std::map<std::string, int> families;
    for (const Json& device : devices) {
        ++families[device["family"]];
    }
    // Comparing the whole map also catches a family that should not be there or a device listed
    // under the wrong one.
    EXPECT_EQ(families,
              (std::map<std::string, int>{{"quin", 3}, {"server", 3}, {"ub", 3}, {"ub3", 3}}));
    const auto csv =
        Cli({"find", "--family", "all", "--adapter", m_bed.toolIf1, "--csv", "--wait", "1000"});
    ASSERT_EQ(csv.exitCode, kExitOk);
    // One header line and twelve device lines.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 13) << csv.out;
    EXPECT_TRUE(csv.out.starts_with("adapter,family,mac,")) << csv.out;
    const auto table =
        Cli({"find", "--family", "all", "--adapter", m_bed.toolIf1, "--wait", "1000"});
    EXPECT_TRUE(table.out.starts_with("no  family  mac")) << table.out;
    // Both texts go through the same command with no option naming the format, so apply has to
    // tell CSV from JSON by itself.
    for (const std::string& plan : {csv.out, devices.dump()}) {
        const auto check = Fleet({"apply", WriteFile(plan), "--check", "--json"});
        ASSERT_EQ(check.exitCode, kExitOk) << check.err;
        // Unchanged for each device means that no value was altered on its way through the text,
        // numbers in CSV cells included.
        for (const Json& device : ReportedDevices(check)) {
            EXPECT_EQ(device["result"], "unchanged") << device.dump();
        }
    }
    EXPECT_TRUE(SetsSinceLastLook(devsim).empty());
}

// Three runs follow one another: apply, restore, undo, each writing to 12 devices. The journal
// positions 0, 12 and 24 used further down depend on that order and number.
TEST_F(FleetLanTest, ARestoreBringsBackEveryFieldAndAnUndoTheBeforeStates) {
    Devices("server,ub,ub3,quin", 3);
    const std::string backup = m_state + "/site.json";
    const auto written = Fleet({"backup", backup});
    ASSERT_EQ(written.exitCode, kExitOk) << written.err;
    EXPECT_EQ(written.out, "12 devices written to " + backup + "\n");
    struct stat status {};
    ASSERT_EQ(stat(backup.c_str(), &status), 0);
    // The backup can be read by its owner only, like the journal.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    std::ifstream file(backup);
    // The saved list serves twice: as the base of the changed plan and as the state that the
    // restore and the last undo must reach.
    const Json saved = Json::parse(file);
    const std::string secrets = SecretsFor(saved);

    // Every setting of every family changed; DHCP switched on where addresses stay.
    const std::map<std::string, int> familyIndex = {
        {"server", 0}, {"ub", 1}, {"ub3", 2}, {"quin", 3}};
    Json plan = saved;
    for (Json& device : plan) {
        const std::string family = device["family"];
        const std::size_t i = IndexOf(device["mac"]);
        const std::string tail = std::to_string(i + 20);
        if (family == "server") {
            // Only DHCP changes on a server, so its present address remains in the plan and is
            // still expected afterwards.
            device["dhcp"] = 1;
            continue;
        }
        // Each index has four neighbouring addresses, one per family, so no two devices share one:
        // index 2 of ub3 gets 2 * 4 + 2 + 10 = 20, and quin of the same index gets 21.
        device["ip"] = "10.77.5." + std::to_string(i * 4 + familyIndex.at(family) + 10);
        device["netmask"] = "255.255.0.0";
        device["gateway"] = "10.77.0.254";
        device["name"] = "changed-" + family + "-" + tail;
        // Even indexes get a host name and odd ones an address, so both forms are written and
        // restored.
        device["relayAddress"] = i % 2 == 0 ? "relay.plant.example" : "10.9.8." + tail;
        device["relayPort"] = 9000 + i;
        // Indexes 0, 1 and 2 give the modes 1, 2 and 0, so each of the three values is written
        // once per family.
        device["mode"] = (i + 1) % 3;
        if (family == "ub") {
            // UB has none of the Wi-Fi fields below; adding them would ask for settings it does
            // not report.
            continue;
        }
        device["apEnabled"] = 0;
        device["apAuth"] = 3;
        device["apSsid"] = "ap-" + tail;
        device["staEnabled"] = 1;
        device["staAuth"] = 2;
        device["staSsid"] = "plant-wifi";
        // The two Wi-Fi families differ here: ub3 gets a fixed Wi-Fi address, quin gets Wi-Fi DHCP
        // and a group.
        if (family == "ub3") {
            device["wifiIp"] = "192.168.9." + tail;
            // This mask splits the range at 128; the gateway .1 and the device addresses from .20
            // on are both in the lower half.
            device["wifiNetmask"] = "255.255.255.128";
            device["wifiGateway"] = "192.168.9.1";
        } else {
            device["wifiDhcp"] = 1;
            // Groups 100, 99 and 98, from the top end of the values used in these tests.
            device["group"] = 100 - i;
        }
    }
    const auto changed = Fleet({"apply", WriteFile(plan.dump()), "--secrets", secrets});
    ASSERT_EQ(changed.exitCode, kExitOk) << changed.out << changed.err;
    EXPECT_NE(changed.out.find("12 devices: 12 applied and verified"), std::string::npos)
        << changed.out;
    ExpectReported(plan, FindAll());

    const auto restored = Fleet({"restore", backup, "--secrets", secrets, "--json"});
    ASSERT_EQ(restored.exitCode, kExitOk) << restored.err;
    EXPECT_EQ(Json::parse(restored.out)["devices"].size(), 12U);
    // Whole records are compared, not just the fields of a plan, so a setting that the restore
    // left behind or altered by the way shows up.
    EXPECT_EQ(ByDevice(FindAll()), ByDevice(saved)) << "every field as backed up";

    // Undo of the restore: the changed settings come back.
    const auto undone = Fleet({"undo", "--last", "--secrets", secrets});
    ASSERT_EQ(undone.exitCode, kExitOk) << undone.out << undone.err;
    ExpectReported(plan, FindAll());
    // And undo of the first run by its id: the backed-up settings once more.
    const Json writes = JournalWrites();
    // Three runs of 12 writes. Entries are in the order written, so each run's first entry gives
    // its command.
    ASSERT_EQ(writes.size(), 36U);
    EXPECT_EQ(writes[0]["command"], "apply");
    EXPECT_EQ(writes[12]["command"], "restore");
    EXPECT_EQ(writes[24]["command"], "undo");
    // The devices hold the first run's outcome again at this point, so undoing that run by its id
    // leads back to the backup although newer runs exist.
    const auto first = Fleet({"undo", writes[0]["run"], "--secrets", secrets});
    ASSERT_EQ(first.exitCode, kExitOk) << first.out << first.err;
    EXPECT_EQ(ByDevice(FindAll()), ByDevice(saved));

    const auto journal = Cli({"journal"});
    EXPECT_NE(journal.out.find("run " + writes[0]["run"].get<std::string>() + "  apply  "),
              std::string::npos)
        << journal.out;
    // This is the device of index 1: it started on port 5001 and the plan gave it 9000 + 1.
    EXPECT_NE(journal.out.find("relayPort: 5001 → 9001"), std::string::npos) << journal.out;
}

// A replaced device gets the old one's settings: the backup's MAC mapped onto the new MAC.
TEST_F(FleetLanTest, ARestoreMapsABackedUpDeviceOntoItsReplacement) {
    // The old device runs in a process of its own, outside the fixture's Devices, so that it can
    // be ended in the middle of the test.
    auto old = std::make_unique<DevsimProcess>(
        m_bed.lan1Ns, std::vector<std::string>{"--interface", m_bed.deviceIf1, "--family", "quin",
                                               "--count", "1", "--first-index", "4"});
    ASSERT_TRUE(old->WaitReady());
    const std::string backup = m_state + "/quin.json";
    ASSERT_EQ(Fleet({"backup", backup, "--family", "quin"}).exitCode, kExitOk);
    // The simulator must be gone before the restore; otherwise the old MAC would still answer and
    // no mapping would be needed.
    old.reset(); // broken, taken off the LAN
    // Index 9 gives the replacement another MAC, and another password than index 4 had.
    Devices("quin", 1, {"--first-index", "9"});
    const std::string before = Mac(DeviceFamily::UBQuin, 4);
    const std::string after = Mac(DeviceFamily::UBQuin, 9);
    const auto unmapped = Fleet({"restore", backup, "--password-file", WriteFile("pw-9")});
    // A device missing from the LAN is a refusal, not a usage error: the command line was right.
    // The message counts entries from 1.
    EXPECT_EQ(unmapped.exitCode, kExitRefused);
    EXPECT_NE(unmapped.err.find("entry 1 (" + before + " quin): did not answer the find"),
              std::string::npos)
        << unmapped.err;
    const auto mapped = Fleet(
        {"restore", backup, "--map", before + "=" + after, "--password-file", WriteFile("pw-9")});
    ASSERT_EQ(mapped.exitCode, kExitOk) << mapped.out << mapped.err;
    std::ifstream file(backup);
    // The expected state is the backup's own entry with just the MAC exchanged, so every field not
    // erased below has to come from the old device.
    Json wanted = Json::parse(file)[0];
    wanted["mac"] = after;
    Json now = FindAll()[0];
    // The name still carries the old index 4, which shows that the settings moved over from the
    // old device.
    EXPECT_EQ(now["name"], "sim-quin-4");
    for (const char* field : {"wifiMac", "passwordSet", "apPasswordSet", "deviceType"}) {
        wanted.erase(field); // read-only, or passwords: the new device keeps its own
        now.erase(field);
    }
    EXPECT_EQ(now, wanted);
    // Turned round, the mapping starts from a MAC the backup does not hold, which counts as a
    // mistake in the command line.
    EXPECT_EQ(Fleet({"restore", backup, "--map", after + "=" + before}).exitCode, kExitUsage);
}

TEST_F(FleetLanTest, APoolNeverHandsOutAnAddressInUse) {
    // Inside the pool already: an address of the PC, two devices of the family and a server.
    Shell("ip addr add 10.77.0.4/24 dev " + m_bed.toolIf1);
    // Five servers from index 1 on, and seven devices from the records: six UB and the server of
    // index 0, which is left out of the count so that the record can place it inside the pool.
    // That makes 12 devices.
    Devices("server", 5,
            {"--first-index", "1", "--records",
             WriteRecords(R"([{"family": "ub", "index": 0, "ip": "10.77.0.5"},
                              {"family": "ub", "index": 1, "ip": "10.77.0.7"},
                              {"family": "ub", "index": 2}, {"family": "ub", "index": 3},
                              {"family": "ub", "index": 4}, {"family": "ub", "index": 5},
                              {"family": "server", "index": 0, "ip": "10.77.0.6"}])")});
    const std::string planFile = m_state + "/pool.json";
    // The pool has ten addresses, .3 to .12, of which four are in use. The remaining six are just
    // enough for the six UB devices, so counting one wrongly would change the outcome.
    const auto assigned =
        Fleet({"assign", "--family", "ub", "--pool", "10.77.0.3-10.77.0.12", "--netmask",
               "255.255.255.0", "--gateway", "10.77.0.1", "--output", planFile});
    ASSERT_EQ(assigned.exitCode, kExitOk) << assigned.err;
    std::ifstream file(planFile);
    const Json plan = Json::parse(file);
    std::vector<std::string> given;
    for (const Json& entry : plan) {
        EXPECT_EQ(entry["family"], "ub");
        // DHCP has to be off in the plan, or the device would not keep the address assigned to it.
        EXPECT_EQ(entry["dhcp"], 0);
        EXPECT_EQ(entry["netmask"], "255.255.255.0");
        given.push_back(entry["ip"]);
    }
    // 10.77.0.4 is the PC's, .5 and .7 the UB devices', .6 the server's.
    EXPECT_EQ(given, (std::vector<std::string>{"10.77.0.3", "10.77.0.8", "10.77.0.9", "10.77.0.10",
                                               "10.77.0.11", "10.77.0.12"}));
    // The devices on .5 and .7 move as well: their own present addresses count as in use and are
    // not handed back to them.
    const auto applied = Fleet({"apply", planFile, "--secrets", SecretsFor(FindAll())});
    ASSERT_EQ(applied.exitCode, kExitOk) << applied.out << applied.err;
    std::set<std::string> addresses;
    for (const Json& device : FindAll()) {
        EXPECT_FALSE(device["ipConflict"]) << device.dump();
        addresses.insert(device["ip"]);
    }
    // The set drops duplicates, so 12 entries mean that each of the 12 devices has an address of
    // its own.
    EXPECT_EQ(addresses.size(), 12U);

    const std::string small = m_state + "/small.json";
    // After the apply the UB devices hold .9 to .12, which leaves .13 and .14 of this pool: 2 free
    // for 6 devices.
    const auto tooSmall = Fleet({"assign", "--family", "ub", "--pool", "10.77.0.9-10.77.0.14",
                                 "--only", "all", "--output", small});
    EXPECT_EQ(tooSmall.exitCode, kExitRefused);
    EXPECT_NE(tooSmall.err.find("the pool 10.77.0.9-10.77.0.14 has 2 free addresses for 6 "
                                "devices; nothing was written"),
              std::string::npos)
        << tooSmall.err;
    // Too few addresses leave no file at all, not a plan for the first two devices.
    EXPECT_FALSE(std::filesystem::exists(small));
}

TEST_F(FleetLanTest, SetAndPasswdAreJournaledWithoutTheirPasswords) {
    const auto& devsim = Devices("ub", 2);
    // The device of index 1 has the password pw-1 and the relay port 5001, which the journal's
    // before state must show.
    const std::string mac = Mac(DeviceFamily::UB, 1);
    ASSERT_EQ(Cli({"set", "--family", "ub", "--adapter", m_bed.toolIf1, "--mac", mac, "--password",
                   "pw-1", "--port", "6001", "--wait", "500"})
                  .exitCode,
              kExitOk);
    ASSERT_EQ(Cli({"passwd", "--family", "ub", "--adapter", m_bed.toolIf1, "--mac", mac, "--old",
                   "pw-1", "--new", "fresh-secret", "--wait", "500"})
                  .exitCode,
              kExitOk);
    const Json writes = JournalWrites();
    ASSERT_EQ(writes.size(), 2U);
    EXPECT_EQ(writes[0]["command"], "set");
    EXPECT_EQ(writes[0]["mac"], mac);
    EXPECT_EQ(writes[0]["before"]["relayPort"], 5001);
    // The comparison is exact: the password given on the command line must not appear among the
    // asked settings.
    EXPECT_EQ(writes[0]["asked"], Json::parse(R"({"relayPort": 6001})"));
    EXPECT_EQ(writes[0]["result"], "verified");
    EXPECT_EQ(writes[1]["command"], "passwd");
    // A password change asks for no setting that could be shown; the journal names the secret
    // field without its value.
    EXPECT_EQ(writes[1]["asked"], Json::object());
    EXPECT_EQ(writes[1]["secrets"], Json::parse(R"(["password"])"));
    EXPECT_EQ(writes[1]["result"], "verified");
    std::ifstream file(m_state + "/nimbrax-detector/journal.jsonl");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(text.find("fresh-secret"), std::string::npos);
    EXPECT_EQ(text.find("pw-1"), std::string::npos);

    // The other device was never written to, so the filter leaves an empty array, which is still
    // valid JSON.
    EXPECT_EQ(Json::parse(Cli({"journal", "--json", "--mac", Mac(DeviceFamily::UB, 0)}).out),
              Json::array());
    EXPECT_EQ(Json::parse(Cli({"journal", "--json", "--since", "1h"}).out).size(), 2U);
    EXPECT_EQ(Cli({"journal", "--since", "yesterday"}).exitCode, kExitUsage);
    // The password change cannot be undone: passwords are never journaled.
    const auto undo = Fleet({"undo", "--last", "--password-file", WriteFile("fresh-secret")});
    EXPECT_EQ(undo.exitCode, kExitUsage);
    EXPECT_NE(undo.err.find("changed no setting that can be undone"), std::string::npos)
        << undo.err;

    // A write that cannot be journaled is not made.
    EXPECT_EQ(SetsSinceLastLook(devsim, {DeviceFamily::UB}).size(), 2U);
    const std::string blocked = WriteFile("a file where the state directory would be");
    // A regular file stands where a directory is needed, so the journal cannot be created under
    // it. This has to come last, as the steps above need the real journal.
    setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    const auto unjournaled = Cli({"set", "--family", "ub", "--adapter", m_bed.toolIf1, "--mac", mac,
                                  "--password", "fresh-secret", "--port", "6002", "--wait", "500"});
    // Password and port would be accepted, which leaves the journal as the reason for the failure.
    // The order matters: the journal must be tried before the command goes out.
    EXPECT_EQ(unjournaled.exitCode, kExitFailure);
    EXPECT_NE(unjournaled.err.find("; nothing was sent"), std::string::npos) << unjournaled.err;
    EXPECT_TRUE(SetsSinceLastLook(devsim, {DeviceFamily::UB}).empty());
}

} // namespace
} // namespace nimbrax::testing
