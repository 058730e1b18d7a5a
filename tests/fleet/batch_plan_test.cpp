// The window's batch as planned devices: the same values for each device, names counted from a
// pattern in the list's order, addresses from a range that skips every address in use, and
// what keeps a batch from being planned at all.
#include "fleet/batch_plan.h"
#include "protocol/display_format.h"
#include "support/protocol_vectors.h"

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

TEST(BatchPlan, APatternWithoutTheCounterNamesNothing) {
    EXPECT_EQ(NameFromPattern("a{n}b{n}", 12), "a12b12");
    EXPECT_EQ(NameFromPattern("{n}", 0), "0");
    EXPECT_EQ(NameFromPattern("{m}", 1), std::nullopt);
}

} // namespace
} // namespace nimbrax::fleet
