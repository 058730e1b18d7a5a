// The find after a send verifies every field a plan may change, of every family: each device of
// the simulator acknowledges and applies its command but keeps one field, a different one for
// each, and exactly that field is reported, on the command line and in the journal.
#include "cli/exit_codes.h"
#include "fleet/plan_values.h"
#include "fleet_lan_fixture.h"
#include "protocol/message_fields.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace nimbrax::testing {
namespace {

using namespace protocol;

// The address with its last two numbers made these: "10.102.0.12" → "10.102.1.12".
std::string WithLastTwo(const std::string& ip, int third, int fourth) {
    return ip.substr(0, ip.find('.', ip.find('.') + 1) + 1) + std::to_string(third) + "." +
           std::to_string(fourth);
}

// For each field a plan may change, a value other than the one the device reports that the
// device's other new values allow.
std::map<std::string, Json> NewValues(const Json& reported, std::size_t index) {
    const auto number = [&](const char* key) {
        return reported.value(key, 0);
    };
    const std::string ip = reported.value("ip", "0.0.0.0");
    const std::string n = std::to_string(index);
    const int groups = static_cast<int>(FindRow(DeviceFamily::UBQuin, "group")->max) + 1;
    return {
        {"ip", WithLastTwo(ip, 1, std::stoi(ip.substr(ip.rfind('.') + 1)))},
        {"netmask", "255.255.0.0"},
        {"gateway", WithLastTwo(reported.value("gateway", "0.0.0.0"), 0, 2)},
        {"dhcp", 1},
        {"name", "kept-" + n},
        {"relayAddress", "10.0.0.2"},
        {"mode", (number("mode") + 1) % 3},
        {"relayPort", number("relayPort") + 1000},
        {"group", (number("group") + 1) % groups},
        {"apEnabled", 1 - number("apEnabled")},
        {"apAuth", (number("apAuth") + 1) % 4},
        {"apSsid", "ap-" + n},
        {"staEnabled", 1 - number("staEnabled")},
        {"staAuth", (number("staAuth") + 1) % 4},
        {"staSsid", "sta-" + n},
        {"wifiIp", "192.168.4.2"},
        {"wifiNetmask", "255.255.0.0"},
        {"wifiGateway", "192.168.4.253"},
        {"wifiDhcp", 1},
    };
}

// Every field the device's family may change from a plan, at a new value; a DHCP flag turned on
// only where it is the field kept, as it leaves the addresses it governs unsent.
Json EveryFieldChanged(const Json& reported, const std::string& kept) {
    const DeviceFamily family = *FamilyFromKey(reported["family"].get<std::string>());
    const std::size_t index = IndexOf(reported["mac"]);
    Json entry = {{"family", reported["family"]}, {"mac", reported["mac"]}};
    for (const std::string& key : fleet::SettingKeys(family)) {
        const bool governs = std::ranges::any_of(
            RowsOf(family), [&](const FieldRow& row) { return row.usedUnless == key; });
        if ((governs && key != kept) || FindRow(family, key)->usedUnless == kept) {
            continue;
        }
        entry[key] = NewValues(reported, index).at(key);
    }
    return entry;
}

TEST_F(FleetLanTest, EveryFieldOfEveryFamilyIsVerifiedAfterTheSend) {
    // Device i of a family keeps the family's i-th field.
    std::vector<std::string> keeps;
    std::map<std::string, std::string> keptBy; // "family mac" to the field its device keeps
    std::size_t most = 0;
    for (const DeviceFamily family : kFamilyOrder) {
        const auto keys = fleet::SettingKeys(family);
        most = std::max(most, keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(NewValues(Json::object(), 0).contains(keys[i]))
                << keys[i] << ": a field with no new value";
            keeps.insert(keeps.end(), {"--keep-field", Mac(family, i) + "=" + keys[i]});
            keptBy[std::string(Traits(family).key) + " " + Mac(family, i)] = keys[i];
        }
    }
    Devices("server,ub,ub3,quin", static_cast<int>(most), keeps);
    const Json found = FindAll();
    Json plan = Json::array();
    Json planned = Json::array();
    for (const Json& device : found) {
        const auto kept = keptBy.find(device["family"].get<std::string>() + " " +
                                      device["mac"].get<std::string>());
        if (kept != keptBy.end()) {
            plan.push_back(EveryFieldChanged(device, kept->second));
            planned.push_back(device);
        }
    }
    ASSERT_EQ(plan.size(), keptBy.size()) << found.dump();

    const auto result =
        Fleet({"apply", WriteFile(plan.dump()), "--secrets", SecretsFor(planned), "--json"});
    EXPECT_EQ(result.exitCode, cli::kExitNotVerified) << result.err;
    const Json reported = ReportedDevices(result);
    EXPECT_EQ(reported.size(), keptBy.size()) << result.out << result.err;
    for (const Json& device : reported) {
        const std::string name =
            device["family"].get<std::string>() + " " + device["mac"].get<std::string>();
        const std::string& kept = keptBy.at(name);
        SCOPED_TRACE(name + " keeps " + kept);
        EXPECT_EQ(device["result"], "not-as-asked");
        // The one field kept, and no other: every other field was taken as asked.
        const std::string message = device.value("message", "");
        EXPECT_TRUE(message.starts_with(kept + ": asked ")) << message;
        EXPECT_EQ(message.find("; "), std::string::npos) << message;
    }
    const Json writes = JournalWrites();
    EXPECT_EQ(writes.size(), keptBy.size());
    for (const Json& write : writes) {
        const std::string name =
            write["family"].get<std::string>() + " " + write["mac"].get<std::string>();
        SCOPED_TRACE(name);
        EXPECT_EQ(write["result"], "not-as-asked");
        EXPECT_TRUE(write.value("message", "").starts_with(keptBy.at(name) + ": asked "))
            << write.dump();
    }
}

} // namespace
} // namespace nimbrax::testing
