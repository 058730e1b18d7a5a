// The window's batch as planned devices: the same values for each device, names counted from a
// pattern in the list's order, addresses from a range that skips every address in use, and
// what keeps a batch from being planned at all.
#include "fleet/batch_plan.h"
#include "protocol/display_format.h"
#include "protocol/field_row.h"
#include "support/protocol_vectors.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace nimbrax::fleet {
namespace {

using protocol::DeviceFamily;
namespace vectors = nimbrax::testing::vectors;

FoundDevice Ub(protocol::Byte i, std::string ip) {
    return {"10.77.0.1", DeviceFamily::UB,
            vectors::WithFields(vectors::UbFindReply(),
                                {{"mac", protocol::FormatMacUpper({2, 0x4E, 0x58, 2, 0, i})},
                                 {"ip", ip},
                                 {"dhcp", 0},
                                 {"relayPort", 5000}})};
}

std::vector<PlannedDevice>
Planned(const BatchSettings& batch, const std::vector<FoundDevice>& selected,
        const std::vector<FoundDevice>& found,
        const std::vector<protocol::LocalNetwork>& local = {{{10, 77, 0, 1}, {255, 255, 255, 0}}}) {
    auto planned = PlanBatch(batch, selected, found, local);
    if (auto* problems = std::get_if<std::vector<PlanProblem>>(&planned)) {
        ADD_FAILURE() << DescribeProblem(problems->front());
        return {};
    }
    return std::get<std::vector<PlannedDevice>>(std::move(planned));
}

TEST(BatchPlan, OnlyTickedFieldsAreAskedOfEveryDeviceOfTheFamily) {
    BatchSettings batch;
    batch.family = DeviceFamily::UB;
    batch.values = {{"relayPort", "6001"}, {"mode", "standalone"}, {"dhcp", "off"}};
    const std::vector selected{
        Ub(1, "10.77.0.11"),
        FoundDevice{"10.77.0.1", DeviceFamily::Server, vectors::ServerFindReply().bytes},
        Ub(2, "10.77.0.12")};
    const auto planned = Planned(batch, selected, selected);
    ASSERT_EQ(planned.size(), 2u); // the server is of another family
    for (std::size_t i = 0; i < planned.size(); ++i) {
        EXPECT_EQ(planned[i].entry, i + 1);
        EXPECT_EQ(planned[i].wanted.dump(), R"({"relayPort":6001,"mode":1,"dhcp":0})");
    }
    EXPECT_EQ(planned[1].mac, selected[2].mac());
}

TEST(BatchPlan, NamesCountFromTheStartInListOrderAndAddressesSkipEveryOneInUse) {
    BatchSettings batch;
    batch.family = DeviceFamily::UB;
    batch.namePattern = "sensor-{n}/{n}";
    batch.nameStart = 7;
    batch.addressRange = "10.77.0.11-10.77.0.20";
    // Listed out of MAC order: the list's order counts, not the MACs'.
    const std::vector selected{Ub(3, "10.77.0.13"), Ub(1, "10.77.0.11")};
    std::vector found = selected;
    found.push_back(Ub(9, "10.77.0.12"));
    const auto planned = Planned(batch, selected, found);
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0].mac, selected[0].mac());
    EXPECT_EQ(planned[1].mac, selected[1].mac());
    EXPECT_EQ(planned[0].wanted["name"], "sensor-7/7");
    EXPECT_EQ(planned[1].wanted["name"], "sensor-8/8");
    EXPECT_EQ(planned[0].wanted["ip"], "10.77.0.14");
    EXPECT_EQ(planned[1].wanted["ip"], "10.77.0.15");
    EXPECT_FALSE(planned[0].wanted.contains("relayPort"));
}

TEST(BatchPlan, TheRangeSkipsThePcAndTheEdgesOfTheNetworkTheBatchGivesAndPasswordsGoToEach) {
    BatchSettings batch;
    batch.family = DeviceFamily::UB3;
    // A /30: .16 and .19 are its network's address and broadcast; .18 is the PC's.
    batch.values = {{"netmask", "255.255.255.252"}};
    batch.secrets = {{"apPassword", "wifi-secret"}};
    batch.addressRange = "10.77.0.16-10.77.0.19";
    std::vector<FoundDevice> selected;
    for (const protocol::Byte i : {protocol::Byte{1}, protocol::Byte{2}}) {
        selected.push_back(
            {"10.77.0.1", DeviceFamily::UB3,
             vectors::WithFields(vectors::Ub3FindReply(),
                                 {{"mac", protocol::FormatMacUpper({2, 0x4E, 0x58, 3, 0, i})},
                                  {"ip", "10.77.0.10" + std::to_string(i)},
                                  {"dhcp", 0}})});
    }
    const std::vector<protocol::LocalNetwork> pc{{{10, 77, 0, 18}, {255, 255, 255, 0}}};
    const auto planned = Planned(batch, {selected[0]}, selected, pc);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].wanted["ip"], "10.77.0.17");
    EXPECT_EQ(planned[0].secrets, batch.secrets);

    const auto why = [&](const std::string& range) {
        batch.addressRange = range;
        auto refused = PlanBatch(batch, selected, selected, pc);
        const auto* problems = std::get_if<std::vector<PlanProblem>>(&refused);
        return problems != nullptr ? problems->front().why : std::string("planned");
    };
    EXPECT_EQ(why("10.77.0.16-10.77.0.19"),
              "the range holds 1 free addresses for 2 devices (10.77.0.16 is the address of its "
              "network 10.77.0.16/30)");
    // Over the edge of the /30 the devices would land in two networks.
    EXPECT_EQ(why("10.77.0.17-10.77.0.21"),
              "the range 10.77.0.17-10.77.0.21 crosses the edge of the network 10.77.0.16/30");
}

TEST(BatchPlan, WhatCannotBePlannedIsListedEach) {
    BatchSettings batch;
    batch.family = DeviceFamily::UB;
    batch.values = {{"relayPort", "many"}, {"group", "3"}, {"name", "x"}};
    batch.secrets = {{"apPassword", "secret"}};
    batch.namePattern = "sensor";
    batch.addressRange = "10.77.0.11-10.77.0.12";
    const std::vector selected{Ub(1, "10.77.0.11"), Ub(2, "10.77.0.12")};
    auto planned = PlanBatch(batch, selected, selected, {});
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanProblem>>(planned));
    std::vector<std::string> fields;
    for (const PlanProblem& problem : std::get<std::vector<PlanProblem>>(planned)) {
        fields.push_back(problem.field + ": " + problem.why);
    }
    ASSERT_EQ(fields.size(), 5u) << ::testing::PrintToString(fields);
    EXPECT_EQ(fields[0], "relayPort: 'many' is not a number");
    EXPECT_EQ(fields[1], "group: no setting of the family");
    EXPECT_EQ(fields[3], "name: the pattern needs {n} where the number goes");
    EXPECT_EQ(fields[4], "ip: the range holds 0 free addresses for 2 devices");
}

std::vector<std::pair<ProblemCode, std::vector<std::string>>>
Problems(const BatchSettings& batch, const std::vector<FoundDevice>& selected) {
    auto planned = PlanBatch(batch, selected, selected, {});
    std::vector<std::pair<ProblemCode, std::vector<std::string>>> coded;
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&planned)) {
        for (const PlanProblem& problem : *problems) {
            coded.emplace_back(problem.reason.code, problem.reason.values);
            coded.back().second.insert(coded.back().second.begin(), problem.field);
        }
    }
    return coded;
}

FoundDevice Server(protocol::Byte i) {
    return {"10.77.0.1", DeviceFamily::Server,
            vectors::WithFields(vectors::ServerFindReply(),
                                {{"mac", protocol::FormatMacUpper({2, 0x4E, 0x58, 1, 0, i})},
                                 {"ip", "10.77.0.10" + std::to_string(i)},
                                 {"dhcp", 0}})};
}

// The dialog's lines are the fields the family's set command carries: never a field no command
// changes, never the device password, the name and the address from a pattern and a range last.
TEST(BatchPlan, EachFamilyIsOfferedTheFieldsItsSetCommandCarries) {
    using K = BatchField::Kind;
    const auto lines = [](DeviceFamily family) {
        std::vector<std::pair<std::string, K>> keyed;
        for (const BatchField& field : BatchFields(family)) {
            keyed.emplace_back(field.key, field.kind);
        }
        return keyed;
    };
    EXPECT_EQ(lines(DeviceFamily::Server),
              (std::vector<std::pair<std::string, K>>{{"netmask", K::Text},
                                                      {"gateway", K::Text},
                                                      {"dhcp", K::Choice},
                                                      {"ip", K::AddressRange}}));
    EXPECT_EQ(lines(DeviceFamily::UB),
              (std::vector<std::pair<std::string, K>>{{"netmask", K::Text},
                                                      {"gateway", K::Text},
                                                      {"dhcp", K::Choice},
                                                      {"relayAddress", K::Text},
                                                      {"mode", K::Choice},
                                                      {"relayPort", K::Text},
                                                      {"name", K::NamePattern},
                                                      {"ip", K::AddressRange}}));
    for (DeviceFamily family : {DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        const auto keyed = lines(family);
        const auto kindOf = [&](const std::string& key) {
            const auto found = std::ranges::find(keyed, key, &std::pair<std::string, K>::first);
            return found == keyed.end() ? std::optional<K>() : std::optional(found->second);
        };
        EXPECT_EQ(kindOf("apPassword"), K::Secret);
        EXPECT_EQ(kindOf("staPassword"), K::Secret);
        EXPECT_EQ(kindOf("password"), std::nullopt) << "the device password is no setting";
        EXPECT_EQ(kindOf("wifiMac"), std::nullopt) << "echoed as reported";
        EXPECT_EQ(kindOf("group").has_value(), family == DeviceFamily::UBQuin);
        EXPECT_EQ(keyed.back().first, "ip");
    }
}

// What the dialog is given is checked before any device is asked: each problem names its
// field, as a code with the values its words name.
TEST(BatchPlan, InputThatCannotBePlannedIsRefusedOnItsLine) {
    const std::vector servers{Server(1), Server(2)};
    std::vector<FoundDevice> ub;
    for (protocol::Byte i = 1; i <= 12; ++i) {
        ub.push_back(Ub(i, "10.77.0." + std::to_string(10 + i)));
    }
    struct Case {
        const char* what;
        BatchSettings batch;
        const std::vector<FoundDevice>& devices;
        std::vector<std::pair<ProblemCode, std::vector<std::string>>> problems;
    };
    const auto batch = [](DeviceFamily family, const std::function<void(BatchSettings&)>& set) {
        BatchSettings settings;
        settings.family = family;
        set(settings);
        return settings;
    };
    const BatchSettings serverName =
        batch(DeviceFamily::Server, [](BatchSettings& b) { b.namePattern = "node-{n}"; });
    const BatchSettings emptyRange =
        batch(DeviceFamily::UB, [](BatchSettings& b) { b.addressRange = ""; });
    const BatchSettings brace =
        batch(DeviceFamily::UB, [](BatchSettings& b) { b.namePattern = "{"; });
    const BatchSettings small = batch(
        DeviceFamily::UB, [](BatchSettings& b) { b.addressRange = "10.77.0.200-10.77.0.202"; });
    const BatchSettings backwards =
        batch(DeviceFamily::UB, [](BatchSettings& b) { b.addressRange = "10.77.0.9-10.77.0.1"; });
    const BatchSettings port = batch(DeviceFamily::UB, [](BatchSettings& b) {
        b.values = {{"relayPort", "70000"}};
    });
    // Twelve devices: the tenth is the first whose name is longer than its field.
    const BatchSettings longNames = batch(
        DeviceFamily::UB, [](BatchSettings& b) { b.namePattern = std::string(23, 'n') + "{n}"; });
    const BatchSettings devicePassword = batch(DeviceFamily::UB3, [](BatchSettings& b) {
        b.secrets = {{"password", "x"}};
    });
    const std::vector<Case> cases = {
        {"a server's name", serverName, servers, {{ProblemCode::NotASetting, {"name", "server"}}}},
        {"an empty range", emptyRange, ub, {{ProblemCode::RangeMissing, {"ip"}}}},
        {"a pattern without {n}", brace, ub, {{ProblemCode::PatternWithoutCounter, {"name"}}}},
        {"a range too small", small, ub, {{ProblemCode::RangeTooSmall, {"ip", "3", "12"}}}},
        {"a range backwards",
         backwards,
         ub,
         {{ProblemCode::RangeBackwards, {"ip", "10.77.0.9-10.77.0.1"}}}},
        {"a port out of range",
         port,
         ub,
         {{ProblemCode::NumberNotFrom, {"relayPort", "70000", "1", "65535"}}}},
        {"names too long", longNames, ub, {{ProblemCode::TooManyCharacters, {"name", "25", "24"}}}},
        {"the device password",
         devicePassword,
         ub,
         {{ProblemCode::NotAPasswordField, {"password", "ub3"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Problems(c.batch, c.devices), c.problems);
    }
}

TEST(BatchPlan, SelectedDevicesAreComparedSettingBySetting) {
    const SharedSettings shared = CompareSettings({Ub(1, "10.77.0.11"), Ub(2, "10.77.0.12")});
    EXPECT_EQ(shared.different, std::vector<std::string>{"ip"});
    EXPECT_EQ(shared.same.front(), "netmask");
    EXPECT_TRUE(std::ranges::find(shared.same, "relayPort") != shared.same.end());
    EXPECT_TRUE(CompareSettings({}).same.empty());
}

TEST(BatchPlan, APatternWithoutTheCounterNamesNothing) {
    EXPECT_EQ(NameFromPattern("a{n}b{n}", 12), "a12b12");
    EXPECT_EQ(NameFromPattern("{n}", 0), "0");
    EXPECT_EQ(NameFromPattern("{m}", 1), std::nullopt);
}

} // namespace
} // namespace nimbrax::fleet
