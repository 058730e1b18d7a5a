// What a batch's preview and results show of a run, decided without a window: the rows, what
// marks them, when the preview may be sent, and each result's changes and reasons.
#include "fleet/preview_rows.h"
#include "fleet/result_rows.h"

#include <gtest/gtest.h>

namespace nimbrax::fleet {
namespace {

using protocol::DeviceFamily;
using Json = nlohmann::ordered_json;

// Problems name a device by text and outcomes by bytes. The two meet only when the text equals the
// upper-case form of these bytes, so kFirst has to be written "02:4E:58:02:00:01" in Check.
constexpr protocol::MacAddress kFirst{2, 0x4E, 0x58, 2, 0, 1};
constexpr protocol::MacAddress kSecond{2, 0x4E, 0x58, 2, 0, 2};
constexpr protocol::MacAddress kThird{2, 0x4E, 0x58, 3, 0, 3};

// Leaves the result, message and reasons at their defaults, which is enough for a preview; the
// results test fills them in afterwards.
DeviceOutcome Outcome(protocol::MacAddress mac, DeviceFamily family,
                      std::vector<FieldChange> changes) {
    DeviceOutcome outcome;
    outcome.mac = mac;
    outcome.family = family;
    outcome.changes = std::move(changes);
    return outcome;
}

// An empty mac makes the problem one of the plan as a whole, even when a family is given. An empty
// field makes it one of the device rather than of a single value. The English text is the same for
// all, so tests tell problems apart by their code.
PlanProblem Problem(std::string mac, std::string family, std::string field, ProblemCode code) {
    PlanProblem problem;
    problem.mac = std::move(mac);
    problem.family = std::move(family);
    problem.field = std::move(field);
    problem.why = "in English";
    problem.reason = {code, {}};
    return problem;
}

// Three devices: one given a port and an address another holds, one left as it is, one a
// Wi-Fi password; a problem of the plan as a whole and one network error.
ApplyReport Check() {
    ApplyReport check;
    // Each change is a field, the value before and the value after. The password carries the
    // markers "(set)" and "(changed)" in place of real values.
    check.devices = {Outcome(kFirst, DeviceFamily::UB,
                             {{"relayPort", 5000, 6100}, {"ip", "10.1.0.5", "10.1.0.9"}}),
                     Outcome(kSecond, DeviceFamily::UB, {}),
                     Outcome(kThird, DeviceFamily::UB3,
                             {{"name", "", "sensor-1"}, {"apPassword", "(set)", "(changed)"}})};
    // The two problems of ip are kept apart on purpose by others, so that grouping has to gather
    // them and keep their order.
    check.problems = {Problem("02:4E:58:02:00:01", "ub", "ip", ProblemCode::AddressOfThisPc),
                      Problem("02:4E:58:02:00:01", "ub", "", ProblemCode::SeveralHosts),
                      Problem("", "ub", "name", ProblemCode::PatternWithoutCounter),
                      Problem("02:4E:58:02:00:01", "ub", "ip", ProblemCode::AddressAlsoGiven)};
    check.errors = {"the find could not be sent from 10.1.0.1: Network is down"};
    return check;
}

TEST(Preview, ProblemsAreGroupedByDeviceAndFieldAndThePlanAsAWhole) {
    const ApplyReport check = Check();
    const GroupedProblems grouped = GroupProblems(check.problems);
    ASSERT_EQ(grouped.wholePlan.size(), 1U);
    // The elements are reached through a pointer-like handle, so the report stays in a named local
    // that outlives the groups.
    EXPECT_EQ(grouped.wholePlan[0]->field, "name");
    const auto& first = grouped.byDevice.at({"02:4E:58:02:00:01", "ub"});
    // Problems are keyed by address and family first, then by field, with the empty field for
    // those of the device itself.
    ASSERT_EQ(first.at("ip").size(), 2U);
    EXPECT_EQ(first.at("ip")[0].code, ProblemCode::AddressOfThisPc);
    EXPECT_EQ(first.at("ip")[1].code, ProblemCode::AddressAlsoGiven);
    EXPECT_EQ(first.at("").front().code, ProblemCode::SeveralHosts);
    // The problem without an address must not create a device of its own.
    EXPECT_EQ(grouped.byDevice.size(), 1U);
}

TEST(Preview, EachChangeIsARowWithItsProblemsAndTheRestHaveRowsOfTheirOwn) {
    const Preview preview = PreviewOf(Check());
    // A flat copy of what matters in a row. The defaulted comparison lets one expectation check
    // the content and order of all rows together.
    struct Row {
        std::string mac, field;
        std::optional<std::string> before, after;
        std::size_t problems;
        bool unchanged;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    for (const PreviewRow& row : preview.rows) {
        // A row need not carry a change: rows made for a problem, an error or an unchanged device
        // have none, and both values then read as absent.
        rows.push_back({row.mac, row.field, row.change ? row.change->before : std::nullopt,
                        row.change ? row.change->after : std::nullopt, row.problems.size(),
                        row.unchanged});
    }
    const std::string first = "02:4E:58:02:00:01";
    const std::string second = "02:4E:58:02:00:02";
    const std::string third = "02:4E:58:03:00:03";
    // The order is problems of the whole plan, then the devices as reported, then errors of the
    // run. Within a device its changes come first, and a problem that fits no changed field
    // follows in a row of its own. So both ip problems sit on the ip row, while SeveralHosts gets
    // a separate one. The name of the third device was empty before and therefore shows no earlier
    // value.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {"", "name", std::nullopt, std::nullopt, 1, false},
                        {first, "relayPort", "5000", "6100", 0, false},
                        {first, "ip", "10.1.0.5", "10.1.0.9", 2, false},
                        {first, "", std::nullopt, std::nullopt, 1, false},
                        {second, "", std::nullopt, std::nullopt, 0, true},
                        {third, "name", std::nullopt, "sensor-1", 0, false},
                        {third, "apPassword", std::nullopt, std::nullopt, 0, false},
                        {"", "", std::nullopt, std::nullopt, 1, false},
                    }));
    // Row 6 is apPassword. Its values are absent like those of a row with nothing to show, and the
    // secret flag is what tells them apart.
    EXPECT_TRUE(preview.rows[6].change->secret) << "a password is shown as set, never its value";
    EXPECT_EQ(
        preview.rows.back().problems.front().values,
        std::vector<std::string>{"the find could not be sent from 10.1.0.1: Network is down"});
    EXPECT_EQ(preview.devices, 3U);
    EXPECT_EQ(preview.changing, 2U);
    // Marked counts rows, not problems: the plan's name row, the ip row, the row of the first
    // device and the error row make 4, although they hold 5 problems between them.
    EXPECT_EQ(preview.marked, 4U);
    EXPECT_FALSE(preview.sendable());
}

TEST(Preview, OnlyAPreviewWithoutProblemsThatChangesSomethingIsSent) {
    ApplyReport check = Check();
    // The devices stay the same, so the only difference from the preview refused above is that its
    // problems and errors are gone.
    check.problems.clear();
    check.errors.clear();
    EXPECT_TRUE(PreviewOf(check).sendable());
    // Free of problems, yet the only device left has no changes, which is enough to hold the
    // preview back.
    check.devices = {Outcome(kSecond, DeviceFamily::UB, {})};
    EXPECT_FALSE(PreviewOf(check).sendable()) << "nothing would change";
}

TEST(Results, EachDeviceHasItsResultChangesAndReasonsAndTheResultsAreCounted) {
    ApplyReport report;
    report.devices = {Outcome(kFirst, DeviceFamily::UB, {{"relayPort", 5000, 6100}}),
                      Outcome(kSecond, DeviceFamily::UB, {{"name", Json(), "node-2"}}),
                      Outcome(kThird, DeviceFamily::UB3, {})};
    report.devices[0].result = DeviceResult::Verified;
    report.devices[1].result = DeviceResult::NotSent;
    report.devices[1].message = "the password given does not match the device's";
    // This outcome has both a message and a reason. The single reason expected below shows that
    // the message isn't added as a second one.
    report.devices[1].reasons = {{ProblemCode::WrongPassword, {}}};
    // An outcome made without reasons still says why, in its words.
    report.devices[2].result = DeviceResult::NoAnswer;
    // With no reasons given, the message becomes one reason of code Text whose only value is the
    // message itself.
    report.devices[2].message = "did not answer";
    const Results results = ResultsOf(report);
    // Asserted, because the lines below index the rows, which follow the order of the report's
    // devices.
    ASSERT_EQ(results.rows.size(), 3U);
    EXPECT_EQ(results.rows[0].mac, "02:4E:58:02:00:01");
    EXPECT_EQ(results.rows[0].family, "ub");
    EXPECT_EQ(results.rows[0].changes.front().before, "5000");
    EXPECT_TRUE(results.rows[0].reasons.empty());
    EXPECT_EQ(results.rows[1].changes.front().before, std::nullopt) << "nothing reported: none";
    ASSERT_EQ(results.rows[1].reasons.size(), 1U);
    EXPECT_EQ(results.rows[1].reasons.front().code, ProblemCode::WrongPassword);
    ASSERT_EQ(results.rows[2].reasons.size(), 1U);
    EXPECT_EQ(results.rows[2].reasons.front().code, ProblemCode::Text);
    EXPECT_EQ(results.rows[2].reasons.front().values, std::vector<std::string>{"did not answer"});
    // The whole map is compared, so a result that no device had must be left out rather than
    // counted as 0.
    EXPECT_EQ(results.counts, (std::map<DeviceResult, std::size_t>{{DeviceResult::Verified, 1},
                                                                   {DeviceResult::NotSent, 1},
                                                                   {DeviceResult::NoAnswer, 1}}));
}

TEST(Results, AValueIsShownAsItStandsAndNoValueAsNone) {
    // Null and the empty text both count as no value. Text is shown without JSON quotes, and a
    // number as its digits.
    EXPECT_EQ(ShownValue(Json()), std::nullopt);
    EXPECT_EQ(ShownValue(""), std::nullopt);
    EXPECT_EQ(ShownValue("a b"), "a b");
    EXPECT_EQ(ShownValue(6100), "6100");
    // The family and field decide that a value is secret. Both markers are then dropped, although
    // as plain text they would be shown as they stand.
    const ShownChange secret =
        ShownChangeOf(DeviceFamily::UB3, {"staPassword", "(set)", "(changed)"});
    EXPECT_TRUE(secret.secret);
    EXPECT_EQ(secret.before, std::nullopt);
    EXPECT_EQ(secret.after, std::nullopt);
}

} // namespace
} // namespace nimbrax::fleet
