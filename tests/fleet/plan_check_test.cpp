// The checks before anything is sent, over replies written out byte for byte: what a plan may
// say, what differs from what a device reports, and what must keep a plan from being sent.
#include "fleet/address_pool.h"
#include "fleet/plan_check.h"
#include "fleet/undo_plan.h"
#include "protocol/display_format.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::fleet {
namespace {

using protocol::DeviceFamily;
using protocol::FormatMacUpper;
using Json = nlohmann::ordered_json;
namespace vectors = nimbrax::testing::vectors;

// Only the family byte and the last byte vary: Mac(2, 1) is 02:4E:58:02:00:01. In these tests Ub
// uses family byte 2 and Server uses 1, so equal indices in different families still give
// different MACs.
std::string Mac(protocol::Byte family, protocol::Byte index) {
    return FormatMacUpper({2, 0x4E, 0x58, family, 0, index});
}

// A UB device at 10.77.0.(10+i)/24 behind 10.77.0.254: static, named, port 5000+i, password
// "pw-i".
FoundDevice Ub(protocol::Byte i, std::string adapter = "10.77.0.1") {
    // The fields are laid over a complete sample reply, so whatever isn't listed keeps the
    // sample's value. Addresses start at .10 here and at .100 in Server, so a large index would
    // collide: Ub(91) and Server(1) would both be 10.77.0.101.
    return {
        adapter, DeviceFamily::UB,
        vectors::WithFields(vectors::UbFindReply(), {{"mac", Mac(2, i)},
                                                     {"ip", "10.77.0." + std::to_string(10 + i)},
                                                     {"netmask", "255.255.255.0"},
                                                     {"gateway", "10.77.0.254"},
                                                     {"dhcp", 0},
                                                     {"name", "ub-" + std::to_string(i)},
                                                     {"relayPort", 5000 + i},
                                                     {"password", "pw-" + std::to_string(i)}})};
}

FoundDevice Server(protocol::Byte i, std::int64_t dhcp = 0) {
    return {"10.77.0.1", DeviceFamily::Server,
            vectors::WithFields(vectors::ServerFindReply(),
                                {{"mac", Mac(1, i)},
                                 {"ip", "10.77.0." + std::to_string(100 + i)},
                                 {"netmask", "255.255.255.0"},
                                 {"gateway", "10.77.0.254"},
                                 {"dhcp", dhcp}})};
}

// Runs both reading stages: ParsePlan splits the text into entries, then ReadPlannedDevices turns
// their values into the types of the fields. The text may be CSV as well as JSON. Problems of the
// second stage are reported as a failure with an empty list returned, so a test that indexes the
// result relies on its plan being readable; text the first stage rejects makes std::get throw.
std::vector<PlannedDevice> Planned(const std::string& json) {
    auto read = ParsePlan(json);
    EXPECT_TRUE(std::holds_alternative<std::vector<PlanEntry>>(read)) << json;
    auto planned = ReadPlannedDevices(std::get<std::vector<PlanEntry>>(read));
    if (auto* problems = std::get_if<std::vector<PlanProblem>>(&planned)) {
        ADD_FAILURE() << DescribeProblem(problems->front());
        return {};
    }
    return std::get<std::vector<PlannedDevice>>(std::move(planned));
}

// The order is kept, so the comparisons below pin the order of the problems as well as their
// wording.
std::vector<std::string> Described(const std::vector<PlanProblem>& problems) {
    std::vector<std::string> described;
    for (const PlanProblem& problem : problems) {
        described.push_back(DescribeProblem(problem));
    }
    return described;
}

// Each problem as a front end other than the command line words it: its code and values.
std::vector<std::pair<ProblemCode, std::vector<std::string>>>
Coded(const std::vector<PlanProblem>& problems) {
    std::vector<std::pair<ProblemCode, std::vector<std::string>>> coded;
    for (const PlanProblem& problem : problems) {
        coded.emplace_back(problem.reason.code, problem.reason.values);
    }
    return coded;
}

using C = ProblemCode;
using V = std::vector<std::string>;

const protocol::LocalNetwork kPc{{10, 77, 0, 1}, {255, 255, 255, 0}};

TEST(PlanCheck, KeysAndValuesAPlanMayNotHoldAreListedEach) {
    // Eleven keys besides family and MAC, but nine problems: passwordSet, adapter and deviceType
    // are passed over in silence, while prot, which no ub device has, is reported. Within an entry
    // the problems follow the order of its keys.
    auto read = ParsePlan(R"([
        {"family": "ub", "mac": "02:4E:58:02:00:01", "relayPort": "6000", "group": 3,
         "password": "pw-1", "prot": 1, "passwordSet": true, "adapter": "10.88.0.1"},
        {"family": "quin", "mac": "02:4E:58:04:00:01", "apPassword": "x", "dhcp": "yes",
         "ip": "10.0.0", "name": 7, "mode": "bridge", "deviceType": "edited"}])");
    // This stage needs no found devices. It returns either the devices or the problems, so a
    // single bad value is enough to get no planned device at all.
    auto planned = ReadPlannedDevices(std::get<std::vector<PlanEntry>>(read));
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanProblem>>(planned));
    const auto& problems = std::get<std::vector<PlanProblem>>(planned);
    EXPECT_EQ(Described(problems),
              (std::vector<std::string>{
                  "entry 1 (02:4E:58:02:00:01 ub), relayPort: '6000' is not a number",
                  "entry 1 (02:4E:58:02:00:01 ub), group: ub devices have no such field",
                  "entry 1 (02:4E:58:02:00:01 ub), password: a plan holds no passwords: give the "
                  "device password with --password-file or --secrets",
                  "entry 1 (02:4E:58:02:00:01 ub), prot: ub devices have no such field",
                  "entry 2 (02:4E:58:04:00:01 quin), apPassword: a plan holds no passwords: a "
                  "Wi-Fi password is not set from a plan",
                  "entry 2 (02:4E:58:04:00:01 quin), dhcp: 'yes' is not 1 (on) or 0 (off)",
                  "entry 2 (02:4E:58:04:00:01 quin), ip: '10.0.0' is not a dotted IPv4 address",
                  "entry 2 (02:4E:58:04:00:01 quin), name: 7 is not a text (give it in quotes)",
                  "entry 2 (02:4E:58:04:00:01 quin), mode: 'bridge' is not a number or one of "
                  "client, standalone, server"}));
    // The same nine problems as codes. The two password codes carry no values, so a front end that
    // words them itself has no password to show.
    EXPECT_EQ(Coded(problems),
              (std::vector<std::pair<C, V>>{
                  {C::NotANumber, {"6000"}},
                  {C::NoSuchField, {"ub"}},
                  {C::PasswordInPlan, {}},
                  {C::NoSuchField, {"ub"}},
                  {C::WifiPasswordInPlan, {}},
                  {C::NotAFlag, {"yes", "1 (on) or 0 (off)"}},
                  {C::NotAnAddress, {"10.0.0"}},
                  {C::NotAText, {"7"}},
                  {C::NotANumberOrName, {"bridge", "client, standalone, server"}}}));
    // BadPlan marks what is wrong in the plan's own text; problems that only appear beside the
    // found devices are DoesNotFit, as the tests of CheckPlan below expect.
    for (const PlanProblem& problem : problems) {
        EXPECT_EQ(problem.kind, ProblemKind::BadPlan);
        EXPECT_EQ(problem.why.find("pw-1"), std::string::npos) << "no password is repeated";
    }
}

TEST(PlanCheck, CsvCellsAreReadByTheFieldsKindAndOtherFamiliesBlanksAreNoValues) {
    // CSV cells are all text, so the field decides how each is read: "standalone" becomes mode 1,
    // "2" becomes the number 2, and 6000 a number as well. Blank cells for fields a family lacks,
    // such as group and apSsid for ub, must be dropped, or every mixed table would be refused with
    // "no such field".
    const auto planned = Planned("family,mac,ip,dhcp,mode,relayPort,group,apSsid\n"
                                 "ub,02:4E:58:02:00:01,10.77.0.50,1,standalone,6000,,\n"
                                 "server,02:4E:58:01:00:01,10.77.0.60,0,,,,\n"
                                 "quin,02:4E:58:04:00:01,10.77.0.70,0,2,7000,4,\n");
    ASSERT_EQ(planned.size(), 3U);
    // An ordered_json object compares its keys in order, so the expected text lists them in the
    // order of the columns.
    EXPECT_EQ(planned[0].wanted, Json::parse(R"({"ip": "10.77.0.50", "dhcp": 1, "mode": 1,
                                                 "relayPort": 6000})"));
    EXPECT_EQ(planned[1].wanted, Json::parse(R"({"ip": "10.77.0.60", "dhcp": 0})"));
    EXPECT_EQ(planned[2].wanted["group"], 4);
    EXPECT_EQ(planned[2].wanted["apSsid"], "") << "a Wi-Fi family's empty SSID is a value";
}

TEST(PlanCheck, OnlyWhatDiffersChangesAndAFieldsReportedBytesAreKept) {
    const std::vector<FoundDevice> found = {Ub(1), Ub(2), Server(1)};
    auto planned = Planned(R"([
        {"family": "ub", "mac": "02:4E:58:02:00:01", "relayPort": 6000, "name": "ub-1",
         "mode": "standalone", "dhcp": false},
        {"family": "ub", "mac": "02:4E:58:02:00:02", "ip": "10.77.0.12", "relayPort": 5002},
        {"family": "server", "mac": "02:4E:58:01:00:01", "ip": "10.77.0.101", "name": "x"}])");
    // Devices are matched to the plan by MAC, and the result keeps the plan's order, so devices[0]
    // belongs to entry 1.
    const CheckedPlan checked = CheckPlan(planned, found, {kPc});
    EXPECT_TRUE(checked.problems.empty()) << Described(checked.problems).front();
    ASSERT_EQ(checked.devices.size(), 3U);
    const DevicePlan& first = checked.devices[0];
    EXPECT_EQ(first.changes, Json::parse(R"({"relayPort": 6000})"));
    ASSERT_EQ(first.diff.size(), 1U);
    EXPECT_EQ(first.diff[0].before, 5001);
    EXPECT_EQ(first.diff[0].after, 6000);
    // The command is a whole 128-byte message, not just the changed field. Its other fields
    // therefore have to be filled from the device's reply, or sending a new port would overwrite
    // the name and password with something else.
    ASSERT_EQ(first.command.size(), 128U);
    // The command keeps the name's bytes and the password as the device reported them.
    EXPECT_EQ(std::string(first.command.begin() + 64, first.command.begin() + 68), "ub-1");
    EXPECT_EQ(std::string(first.command.begin() + 96, first.command.begin() + 100), "pw-1");
    // 6000 is 0x1770, so byte 62 holds 0x70 and byte 63 holds 0x17.
    EXPECT_EQ(first.command[62], 0x70) << "6000 low byte first";
    EXPECT_EQ(first.command[63], 0x17);
    // A device with nothing to change gets an empty command, so there is nothing to send to it.
    EXPECT_FALSE(checked.devices[1].changing());
    EXPECT_TRUE(checked.devices[1].command.empty());
    // The name it can't take ends up as a note, not as a change and not as a problem, so the rest
    // of a plan can still go ahead.
    EXPECT_FALSE(checked.devices[2].changing());
    EXPECT_EQ(
        checked.devices[2].notes,
        std::vector<std::string>{"name left as the device reports it: no command can change it"});
}

TEST(PlanCheck, EveryProblemThatNeedsTheDevicesIsListed) {
    // The conflict flag is set by hand: it says that more than one host answered for this MAC.
    auto conflicted = Ub(5);
    conflicted.conflict = true;
    const std::vector<FoundDevice> found = {
        Ub(1), Ub(2), Ub(3), Ub(4), conflicted, Server(1), Ub(9, "10.88.0.1")};
    auto planned = Planned(R"([
        {"family": "ub", "mac": "02:4E:58:02:00:01", "ip": "10.77.0.200", "relayPort": 0},
        {"family": "ub", "mac": "02:4E:58:02:00:02", "ip": "10.77.0.200", "name": ""},
        {"family": "ub", "mac": "02:4E:58:02:00:03", "ip": "10.77.0.101"},
        {"family": "ub", "mac": "02:4E:58:02:00:04", "ip": "10.77.0.1", "mode": 3},
        {"family": "ub", "mac": "02:4E:58:02:00:05", "relayAddress": "relay-5"},
        {"family": "ub", "mac": "02:4E:58:02:00:06", "ip": "10.77.0.99"},
        {"family": "ub", "mac": "02:4E:58:02:00:09", "ip": "10.77.0.13",
         "name": "이름이 너무 길어서 장치가 받을 수 없는 이름입니다"}])");
    // Problems of single entries come first in plan order, then the clashes between addresses.
    // Within entry 4 the mode is reported before the address although the plan gives it after. The
    // shared address is listed once for each of the two entries, so each names the other.
    const CheckedPlan checked = CheckPlan(planned, found, {kPc});
    EXPECT_EQ(Described(checked.problems),
              (std::vector<std::string>{
                  "entry 1 (02:4E:58:02:00:01 ub), relayPort: 0 is not from 1 to 65535",
                  "entry 2 (02:4E:58:02:00:02 ub), name: the name must not be empty",
                  "entry 4 (02:4E:58:02:00:04 ub), mode: 3 is not one of client, standalone, "
                  "server (0 to 2)",
                  "entry 4 (02:4E:58:02:00:04 ub), ip: 10.77.0.1 is an address of this PC",
                  "entry 5 (02:4E:58:02:00:05 ub): more than one host answers for it (a second "
                  "device with that MAC, or a host forging its replies)",
                  "entry 6 (02:4E:58:02:00:06 ub): did not answer the find",
                  "entry 7 (02:4E:58:02:00:09 ub), name: has 28 characters; the device takes at "
                  "most 24",
                  "entry 1 (02:4E:58:02:00:01 ub), ip: 10.77.0.200 is also given to "
                  "02:4E:58:02:00:02 (ub)",
                  "entry 2 (02:4E:58:02:00:02 ub), ip: 10.77.0.200 is also given to "
                  "02:4E:58:02:00:01 (ub)",
                  "entry 3 (02:4E:58:02:00:03 ub), ip: 10.77.0.101 is used by 02:4E:58:01:00:01 "
                  "(server), which is not in the plan"}))
        << "10.77.0.13 is another LAN's device's: no clash";
    // The values repeat the numbers and addresses of the wording as separate texts: a front end
    // can build its own sentence from a code and its values without taking the English one apart.
    EXPECT_EQ(Coded(checked.problems),
              (std::vector<std::pair<C, V>>{
                  {C::NumberNotFrom, {"0", "1", "65535"}},
                  {C::Empty, {}},
                  {C::NumberNotNamed, {"3", "client, standalone, server"}},
                  {C::AddressOfThisPc, {"10.77.0.1", ""}},
                  {C::SeveralHosts, {}},
                  {C::DidNotAnswer, {}},
                  {C::TooManyCharacters, {"28", "24"}},
                  {C::AddressAlsoGiven, {"10.77.0.200", "02:4E:58:02:00:02 (ub)"}},
                  {C::AddressAlsoGiven, {"10.77.0.200", "02:4E:58:02:00:01 (ub)"}},
                  {C::AddressOfOther, {"10.77.0.101", "02:4E:58:01:00:01 (server)"}}}));
    for (const PlanProblem& problem : checked.problems) {
        EXPECT_EQ(problem.kind, ProblemKind::DoesNotFit);
    }
}

// What was typed is named with what is wrong with it: a number JSON reads as a fraction or past
// 64 bits, a NUL that would end a name, a MAC given with another family than it answers as.
TEST(PlanCheck, ErrorsNameWhatIsWrongWithWhatWasTyped) {
    // Four numbers that fail in different ways. 6e3 is whole, but JSON reads an exponent as a
    // floating-point number. 18446744073709551616 is 2^64, one past the largest unsigned 64-bit
    // value, and must still be shown with its own digits. 10000000000000000000 fits an unsigned
    // 64-bit number but not a signed one, so a careless conversion would make it negative. 1.5 has
    // a real fraction.
    auto read = ParsePlan(R"([
        {"family": "ub", "mac": "02:4E:58:02:00:01", "relayPort": 6e3},
        {"family": "ub", "mac": "02:4E:58:02:00:02", "relayPort": 18446744073709551616},
        {"family": "ub", "mac": "02:4E:58:02:00:03", "relayPort": 10000000000000000000},
        {"family": "ub", "mac": "02:4E:58:02:00:04", "mode": 1.5}])");
    auto planned = ReadPlannedDevices(std::get<std::vector<PlanEntry>>(read));
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanProblem>>(planned));
    const auto& problems = std::get<std::vector<PlanProblem>>(planned);
    EXPECT_EQ(Described(problems),
              (std::vector<std::string>{
                  "entry 1 (02:4E:58:02:00:01 ub), relayPort: 6000.0 is written with a fraction or "
                  "an exponent: give a whole number",
                  "entry 2 (02:4E:58:02:00:02 ub), relayPort: 18446744073709551616 is not from 1 "
                  "to 65535",
                  "entry 3 (02:4E:58:02:00:03 ub), relayPort: 10000000000000000000 is not from 1 "
                  "to 65535",
                  "entry 4 (02:4E:58:02:00:04 ub), mode: 1.5 is written with a fraction or an "
                  "exponent: give a whole number"}));
    // The value is carried as text, since no 64-bit integer could hold it.
    EXPECT_EQ(Coded(problems).at(1),
              (std::pair<C, V>{C::NumberNotFrom, {"18446744073709551616", "1", "65535"}}));
    EXPECT_EQ(Coded(problems).at(0), (std::pair<C, V>{C::NotWholeNumber, {"6000.0"}}));

    // In CSV the same kind of mistake arrives as text. The cell is all digits but too large for 64
    // bits, so the message quotes it and gives the range instead of saying it isn't a number.
    const auto csv = ReadPlannedDevices(std::get<std::vector<PlanEntry>>(
        ParsePlan("family,mac,relayPort\nub,02:4E:58:02:00:01,99999999999999999999\n")));
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanProblem>>(csv));
    EXPECT_EQ(Described(std::get<std::vector<PlanProblem>>(csv)),
              V{"entry 1 (02:4E:58:02:00:01 ub), relayPort: '99999999999999999999' is not a "
                "number from 1 to 65535"});

    const CheckedPlan checked =
        CheckPlan(Planned(R"([{"family": "ub3", "mac": "02:4E:58:02:00:01", "name": "a"},
                              {"family": "ub", "mac": "02:4E:58:02:00:02", "name": "a\u0000b"}])"),
                  {Ub(1), Ub(2)}, {kPc});
    EXPECT_EQ(Described(checked.problems),
              (V{"entry 1 (02:4E:58:02:00:01 ub3): answered the find as a ub device, not ub3",
                 "entry 2 (02:4E:58:02:00:02 ub), name: holds a NUL character (\\x00), which ends "
                 "a text on a device"}));
    EXPECT_EQ(Coded(checked.problems),
              (std::vector<std::pair<C, V>>{{C::OtherFamily, {"ub"}}, {C::HoldsNul, {}}}));
}

// A flag is 0 or 1 (a device would read any other number as off); an address no device may
// take is refused naming its field, judged over the device's whole addressing.
TEST(PlanCheck, FlagsOtherThanZeroOrOneAndAddressesNoDeviceTakesAreRefused) {
    const std::vector<FoundDevice> found = {Ub(1), Ub(2), Ub(3), Ub(4), Ub(5), Server(1)};
    auto planned = Planned(R"([
        {"family": "ub", "mac": "02:4E:58:02:00:01", "dhcp": 2},
        {"family": "ub", "mac": "02:4E:58:02:00:02", "ip": "10.77.0.255"},
        {"family": "ub", "mac": "02:4E:58:02:00:03", "netmask": "255.0.255.0"},
        {"family": "ub", "mac": "02:4E:58:02:00:04", "ip": "10.77.0.0", "gateway": "10.77.1.1"},
        {"family": "ub", "mac": "02:4E:58:02:00:05", "gateway": "10.77.1.1"},
        {"family": "server", "mac": "02:4E:58:01:00:01", "dhcp": -1}])");
    EXPECT_EQ(planned[0].wanted["dhcp"], 2) << "kept as given, for the check to refuse";
    const CheckedPlan checked = CheckPlan(planned, found, {kPc});
    EXPECT_EQ(Described(checked.problems),
              (std::vector<std::string>{
                  "entry 1 (02:4E:58:02:00:01 ub), dhcp: 2 is not 0 or 1",
                  "entry 2 (02:4E:58:02:00:02 ub), ip: 10.77.0.255 is the broadcast address of "
                  "its network 10.77.0.0/24",
                  "entry 3 (02:4E:58:02:00:03 ub), netmask: 255.0.255.0 is not a contiguous "
                  "netmask",
                  "entry 4 (02:4E:58:02:00:04 ub), ip: 10.77.0.0 is the address of its network "
                  "10.77.0.0/24",
                  "entry 5 (02:4E:58:02:00:05 ub), gateway: 10.77.1.1 is outside the device's "
                  "network 10.77.0.0/24",
                  "entry 6 (02:4E:58:01:00:01 server), dhcp: -1 is not 0 or 1"}))
        << "a gateway is judged beside an address a device may have, not beside a refused one";
    // Each address problem carries the refused address, and where a network is the reason, that
    // network in prefix form.
    EXPECT_EQ(
        Coded(checked.problems),
        (std::vector<std::pair<C, V>>{{C::NumberNotFlag, {"2"}},
                                      {C::BroadcastOfItsNetwork, {"10.77.0.255", "10.77.0.0/24"}},
                                      {C::NetmaskNotContiguous, {"255.0.255.0", ""}},
                                      {C::AddressOfItsNetwork, {"10.77.0.0", "10.77.0.0/24"}},
                                      {C::GatewayOutsideNetwork, {"10.77.1.1", "10.77.0.0/24"}},
                                      {C::NumberNotFlag, {"-1"}}}));
    for (const PlanProblem& problem : checked.problems) {
        EXPECT_EQ(problem.kind, ProblemKind::DoesNotFit);
    }
    // When entries are refused, no device plan may carry a command that could be sent by mistake.
    for (const DevicePlan& plan : checked.devices) {
        EXPECT_TRUE(plan.command.empty());
    }
}

// Planned devices a front end made itself (the window's batch) may ask a field no command
// carries: it is left as the device reports it, never a change that could only fail to verify,
// and every change shows what the device reports now.
TEST(PlanCheck, AFieldNoCommandChangesIsNoChangeAndEveryChangeShowsTheReportedValue) {
    const std::vector<FoundDevice> found = {Server(1)};
    // Built by hand, this device skips both reading stages, so CheckPlan alone has to deal with a
    // name no server command carries. The entry number starts at 1, as in the messages, and the
    // MAC comes from the found device so that the two match.
    PlannedDevice planned;
    planned.entry = 1;
    planned.mac = found[0].mac();
    planned.family = DeviceFamily::Server;
    planned.wanted = {{"name", "node-1"}, {"ip", "10.77.0.150"}, {"gateway", "10.77.0.253"}};
    const CheckedPlan checked = CheckPlan({planned}, found, {kPc});
    EXPECT_TRUE(checked.problems.empty()) << Described(checked.problems).front();
    const DevicePlan& plan = checked.devices.front();
    // The name is dropped from the changes, and the two addresses remain in the order asked.
    EXPECT_EQ(plan.changes, Json::parse(R"({"ip": "10.77.0.150", "gateway": "10.77.0.253"})"));
    EXPECT_EQ(plan.notes, std::vector<std::string>{
                              "name left as the device reports it: no command can change it"});
    // The expected "before" values are read from the device's own record, not written out, so the
    // diff is checked against what was reported.
    const Settings reported = ReportedSettings(DeviceFamily::Server, found[0].record);
    ASSERT_EQ(plan.diff.size(), 2U);
    for (const FieldChange& change : plan.diff) {
        // at() throws for a field the device does not report, so a change to an unknown field
        // fails here too.
        EXPECT_EQ(change.before, reported.at(change.field)) << change.field;
    }
}

// Addresses given to a device that takes its own by DHCP would not be used: they are left out
// and said so, whether the plan came from an edit or from a backup of an older lease.
TEST(PlanCheck, AddressesUnderDhcpAreLeftOutWithANote) {
    // Both servers report DHCP as on.
    const std::vector<FoundDevice> found = {Server(1, 1), Server(2, 1)};
    // Only the second entry also turns DHCP off, so its address will be used and counts as a
    // change. The first entry's address has nothing left to change once it is dropped, so that
    // device is left alone, with a note telling how to set it.
    auto planned = Planned(R"([
        {"family": "server", "mac": "02:4E:58:01:00:01", "ip": "10.77.0.150"},
        {"family": "server", "mac": "02:4E:58:01:00:02", "ip": "10.77.0.151", "dhcp": 0}])");
    const CheckedPlan checked = CheckPlan(planned, found, {kPc});
    EXPECT_TRUE(checked.problems.empty());
    EXPECT_FALSE(checked.devices[0].changing());
    EXPECT_EQ(checked.devices[0].notes,
              std::vector<std::string>{"ip 10.77.0.150 left out: the device takes its addresses "
                                       "by DHCP (give dhcp 0 to set it)"});
    EXPECT_EQ(checked.devices[1].changes, Json::parse(R"({"ip": "10.77.0.151", "dhcp": 0})"));
    EXPECT_EQ(checked.devices[1].command[1], 'S');
}

// A text cut to its limit could equal what the device holds; asked longer, it is still refused.
// A flag may be given by its name, as on the command line.
TEST(PlanCheck, ATextLongerThanItsLimitIsRefusedEvenWhereItsCutIsTheDevicesOwn) {
    // 24 characters is exactly the limit, so the device's name fills its field.
    const std::string full(24, 'n');
    FoundDevice named = Ub(1);
    named.record = vectors::WithFields(named.record, DeviceFamily::UB, protocol::Message::FindReply,
                                       {{"name", full}});
    // The name asked is those 24 characters plus an "x", 25 in all. Cut to 24 it would equal the
    // reported name and pass as "no change". The length must therefore be judged before any cut or
    // comparison.
    const auto planned = Planned(R"([{"family": "ub", "mac": "02:4E:58:02:00:01", "name": ")" +
                                 full + R"(x", "dhcp": "off"}])");
    ASSERT_EQ(planned.size(), 1U);
    EXPECT_EQ(planned[0].wanted["dhcp"], 0);
    const CheckedPlan checked = CheckPlan(planned, {named}, {kPc});
    EXPECT_EQ(Described(checked.problems),
              std::vector<std::string>{"entry 1 (02:4E:58:02:00:01 ub), name: has 25 characters; "
                                       "the device takes at most 24"});
}

TEST(PlanCheck, PasswordsAreCheckedForTheIoDevicesThatChangeOnly) {
    const std::vector<FoundDevice> found = {Ub(1), Ub(2), Ub(3), Server(1)};
    // Entries 1 and 2 change a port. Entry 3 asks for 5003, which the device already has, and
    // entry 4 changes a server. So only the first two need a password in the checks below.
    auto planned = Planned(R"([
        {"family": "ub", "mac": "02:4E:58:02:00:01", "relayPort": 6001},
        {"family": "ub", "mac": "02:4E:58:02:00:02", "relayPort": 6002},
        {"family": "ub", "mac": "02:4E:58:02:00:03", "relayPort": 5003},
        {"family": "server", "mac": "02:4E:58:01:00:01", "ip": "10.77.0.150"}])");
    const CheckedPlan checked = CheckPlan(planned, found, {kPc});
    // One password given for all devices: it is right for Ub(1) and wrong for Ub(2), whose own is
    // "pw-2". The server changes too, yet no problem is reported for it.
    EXPECT_EQ(Described(CheckPasswords(checked, found, {"pw-1", nullptr})),
              std::vector<std::string>{"entry 2 (02:4E:58:02:00:02 ub), password: the password "
                                       "given does not match the device's"});
    // Ub(2) has no entry here. Ub(3) has a wrong one, which must go unnoticed because nothing is
    // sent to that device.
    const Secrets secrets = {{*protocol::ParseMac(Mac(2, 1)), "pw-1"},
                             {*protocol::ParseMac(Mac(2, 3)), "wrong, but unchanged"}};
    EXPECT_EQ(Described(CheckPasswords(checked, found, {std::nullopt, &secrets})),
              std::vector<std::string>{"entry 2 (02:4E:58:02:00:02 ub), password: no password "
                                       "for it in the secrets file"});
    EXPECT_EQ(Coded(CheckPasswords(checked, found, {"pw-1", nullptr})),
              (std::vector<std::pair<C, V>>{{C::WrongPassword, {}}}));
    EXPECT_EQ(Coded(CheckPasswords(checked, found, {std::nullopt, &secrets})),
              (std::vector<std::pair<C, V>>{{C::NoSecretForIt, {}}}));
    // With neither a password nor a secrets file, each of the two changing ub devices gets its own
    // problem.
    EXPECT_EQ(Coded(CheckPasswords(checked, found, {std::nullopt, nullptr})),
              (std::vector<std::pair<C, V>>{{C::NoDevicePassword, {}}, {C::NoDevicePassword, {}}}));
    // A password missing from the secrets file has the same kind as a wrong one; only the code
    // tells the two apart.
    EXPECT_EQ(CheckPasswords(checked, found, {std::nullopt, &secrets}).front().kind,
              ProblemKind::WrongPassword);
}

TEST(AddressPool, HandsOutOnlyFreeAddressesInMacOrder) {
    // The devices are listed out of order so that the result shows the sorting by MAC.
    std::vector<FoundDevice> found = {Ub(3), Ub(1), Ub(2), Server(1)};
    // 10.77.0.11 (Ub 1), .12 (Ub 2), .13 (Ub 3), .101 (server) and the PC's .1 are taken.
    const auto assigned =
        AssignFromPool(found, DeviceFamily::UB, PoolChoice::All,
                       std::get<AddressPool>(ParseAddressPool("10.77.0.10-10.77.0.20")), {kPc}, {});
    ASSERT_TRUE(std::holds_alternative<std::vector<PooledAddress>>(assigned));
    std::vector<std::pair<std::string, std::string>> given;
    // address.device is an index into the found list, so it is valid only with the same list that
    // was given to AssignFromPool.
    for (const PooledAddress& address : std::get<std::vector<PooledAddress>>(assigned)) {
        given.emplace_back(FormatMacUpper(found[address.device].mac()),
                           protocol::FormatIpv4(address.ip));
    }
    // .10 is free and goes to Ub(1). .11 to .13 are in use, so the next two are .14 and .15. A
    // device's present address counts as taken even though the device is about to leave it, so
    // Ub(1) is not given its own .11 again.
    EXPECT_EQ(given, (std::vector<std::pair<std::string, std::string>>{{Mac(2, 1), "10.77.0.10"},
                                                                       {Mac(2, 2), "10.77.0.14"},
                                                                       {Mac(2, 3), "10.77.0.15"}}));

    // Of .11 to .14 only .14 is free, while three devices need an address. The whole request fails
    // with both counts; no device is served from the one that is left.
    const auto tooSmall =
        AssignFromPool(found, DeviceFamily::UB, PoolChoice::All,
                       std::get<AddressPool>(ParseAddressPool("10.77.0.11-10.77.0.14")), {kPc}, {});
    ASSERT_TRUE(std::holds_alternative<PoolTooSmall>(tooSmall));
    EXPECT_EQ(std::get<PoolTooSmall>(tooSmall).needed, 3U);
    EXPECT_EQ(std::get<PoolTooSmall>(tooSmall).free, 1U);

    // With a netmask, the network's own address and its broadcast are no host's, and a pool
    // over the edge of the network would split the devices over two.
    const PoolNetwork slash24{protocol::ParseIpv4("255.255.255.0"), std::nullopt};
    const auto masked =
        AssignFromPool({Ub(1)}, DeviceFamily::UB, PoolChoice::All,
                       std::get<AddressPool>(ParseAddressPool("10.1.1.0-10.1.1.1")), {}, slash24);
    EXPECT_EQ(protocol::FormatIpv4(std::get<0>(masked).front().ip), "10.1.1.1");
    const auto crossing =
        AssignFromPool({Ub(1)}, DeviceFamily::UB, PoolChoice::All,
                       std::get<AddressPool>(ParseAddressPool("10.1.0.255-10.1.1.1")), {}, slash24);
    ASSERT_TRUE(std::holds_alternative<PoolCrossesNetwork>(crossing));
    EXPECT_EQ(std::get<PoolCrossesNetwork>(crossing).network, "10.1.0.0/24");
}

TEST(AddressPool, ChoosesTheDevicesThatNeedAnAddress) {
    // One device without an address, then one that shares the address of Ub(1).
    auto unset = Ub(4);
    unset.record = vectors::WithFields(unset.record, DeviceFamily::UB, protocol::Message::FindReply,
                                       {{"ip", "0.0.0.0"}});
    auto twin = Ub(5);
    twin.record = vectors::WithFields(twin.record, DeviceFamily::UB, protocol::Message::FindReply,
                                      {{"ip", "10.77.0.11"}}); // Ub(1)'s
    const std::vector<FoundDevice> found = {Ub(1), Ub(2), unset, twin, Server(1)};
    // The pool starts at .12, so Ub(2) is inside it and the shared .11 is just outside.
    const auto pool = std::get<AddressPool>(ParseAddressPool("10.77.0.12-10.77.0.30"));
    // Returns the MACs of the devices chosen, in the order they were served. std::get<0> takes the
    // list of addresses and throws if the pool was refused, so the pool must be large enough for
    // every choice tried.
    const auto chosen = [&](PoolChoice choice) {
        std::vector<std::string> macs;
        const auto assigned = AssignFromPool(found, DeviceFamily::UB, choice, pool, {kPc}, {});
        for (const auto& address : std::get<0>(assigned)) {
            macs.push_back(FormatMacUpper(found[address.device].mac()));
        }
        return macs;
    };
    // Both holders of .11 are chosen, not just the second.
    EXPECT_EQ(chosen(PoolChoice::Conflicting), (std::vector<std::string>{Mac(2, 1), Mac(2, 5)}));
    EXPECT_EQ(chosen(PoolChoice::Unset), (std::vector<std::string>{Mac(2, 4)}));
    EXPECT_EQ(chosen(PoolChoice::Outside),
              (std::vector<std::string>{Mac(2, 1), Mac(2, 4), Mac(2, 5)}));
    // All means all of the family: four ub devices, without the server.
    EXPECT_EQ(chosen(PoolChoice::All).size(), 4U);
    // The last range runs forwards and is well formed, so it is refused only for beginning at
    // 0.0.0.0. An address without a dash is unreadable, not a range of one.
    for (const auto& [bad, code] :
         {std::pair{"10.77.0.30-10.77.0.12", C::RangeBackwards},
          std::pair{"10.77.0.1", C::RangeUnreadable}, std::pair{"a-b", C::RangeUnreadable},
          std::pair{"0.0.0.0-0.0.0.9", C::RangeFromZero}}) {
        const auto parsed = ParseAddressPool(bad);
        ASSERT_TRUE(std::holds_alternative<Cause>(parsed)) << bad;
        EXPECT_EQ(std::get<Cause>(parsed).reason.code, code) << bad;
    }
}

TEST(UndoPlan, ARunsBeforeStatesOfWhatItAskedBecomeAPlan) {
    JournalReading journal;
    // Appends one write to the journal above, so the order of the calls is the order of the runs.
    const auto write = [&](std::string run, std::string mac, Json before, Json asked,
                           std::optional<std::string> result, std::string command = "apply") {
        JournalWrite w;
        w.run = std::move(run);
        w.command = std::move(command);
        w.family = "ub";
        w.mac = std::move(mac);
        w.before = std::move(before);
        w.asked = std::move(asked);
        w.result = std::move(result);
        journal.writes.push_back(std::move(w));
    };
    // The state before holds a name as well, but only the port was asked, so the undo must restore
    // the port alone. Otherwise it would overwrite a name that someone changed since.
    write("r1", Mac(2, 1), {{"relayPort", 5001}, {"name", "a"}}, {{"relayPort", 6001}}, "verified");
    write("r1", Mac(2, 2), {{"relayPort", 5002}}, {{"relayPort", 6002}}, std::nullopt);
    // "not-sent" means the device never got the command, so this third write adds no entry. The
    // one above it, without a result, does.
    write("r1", Mac(2, 3), {{"relayPort", 5003}}, {{"relayPort", 6003}}, "not-sent");
    // This run asked for a secret only. The journal keeps just the names of secrets, so there is
    // no old value to go back to.
    write("r2", Mac(2, 1), {{"relayPort", 6001}}, Json::object(), "verified", "passwd");
    journal.writes.back().secretsAsked = {"password"};

    const auto undo = PlanUndo(journal, "r1");
    ASSERT_TRUE(std::holds_alternative<UndoPlan>(undo));
    const UndoPlan& plan = std::get<UndoPlan>(undo);
    ASSERT_EQ(plan.entries.size(), 2U) << "a command that never left is nothing to undo";
    // The entry has the form of a plan entry: MAC, family, then the old value of what was asked.
    EXPECT_EQ(plan.entries[0].values,
              Json::parse(R"({"mac": ")" + Mac(2, 1) + R"(", "family": "ub", "relayPort": 5001})"));
    EXPECT_EQ(plan.entries[1].values["relayPort"], 5002) << "an unknown result may have been taken";

    // An empty run id selects the latest run, here r2. The error names the run that was picked,
    // since the caller did not say which.
    const auto last = PlanUndo(journal, "");
    ASSERT_TRUE(std::holds_alternative<std::string>(last));
    EXPECT_EQ(std::get<std::string>(last), "run r2 changed no setting that can be undone");
    EXPECT_EQ(std::get<std::string>(PlanUndo(journal, "r9")), "the journal holds no run r9");
}

} // namespace
} // namespace nimbrax::fleet
