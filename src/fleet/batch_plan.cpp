/*
 * Turns one set of choices for many devices of a family into a plan with one entry per device, and
 * tells a front end which fields it can offer and where the selected devices already agree.
 * Planning has two halves: the shared values, passwords, name pattern and address range are
 * checked first and their problems collected, and only if there are none are the entries built.
 * The position of a device among the chosen ones ties the halves together, as it picks both its
 * number and its address.
 */
#include "fleet/batch_plan.h"

#include "fleet/address_pool.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "protocol/setting_values.h"

#include <algorithm>

namespace nimbrax::fleet {

using namespace protocol;
using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view kCounter = "{n}";
constexpr std::string_view kNameKey = "name";
constexpr std::string_view kAddressKey = "ip";

// A problem of the batch as a whole, so it carries the family and field but no single device. It
// always counts as a bad plan.
PlanProblem BatchProblem(DeviceFamily family, std::string field, Cause cause) {
    return {0,
            "",
            std::string(Traits(family).key),
            std::move(field),
            std::move(cause.why),
            ProblemKind::BadPlan,
            std::move(cause.reason)};
}

// Key and kind must both match: a key that the family offers as another kind of field is not
// accepted.
bool Offers(const std::vector<BatchField>& fields, std::string_view key, BatchField::Kind kind) {
    return std::ranges::any_of(
        fields, [&](const BatchField& field) { return field.key == key && field.kind == kind; });
}

} // namespace

// Derives the fields from the family's rows, in their order, except that name and address are held
// back and put at the end. Those two differ from device to device, so they are offered as a
// pattern and a range rather than as one value.
std::vector<BatchField> BatchFields(DeviceFamily family) {
    std::vector<BatchField> fields;
    std::vector<BatchField> ownLines;
    for (const FieldRow& row : RowsOf(family)) {
        BatchField field{std::string(row.key)};
        if (row.secret) {
            // The device password is no setting: only the Wi-Fi ones a set command carries.
            if (row.role != FieldRole::Setting || !row.set.present()) {
                continue;
            }
            field.kind = BatchField::Kind::Secret;
        } else if (RoleOf(family, row.key) != KeyRole::Setting) {
            // Rows that are no setting are skipped, so what is offered here agrees with what
            // PlanBatch accepts as a value.
            continue;
        } else if (row.key == kNameKey || row.key == kAddressKey) {
            field.kind = row.key == kNameKey ? BatchField::Kind::NamePattern
                                             : BatchField::Kind::AddressRange;
            ownLines.push_back(std::move(field));
            continue;
        } else if (!row.names.empty()) {
            // A row with named values becomes a choice among them, and one without keeps the
            // field's default kind.
            field.kind = BatchField::Kind::Choice;
            field.names = row.names;
            field.flag = IsFlag(row);
        }
        field.maxChars = row.maxChars;
        fields.push_back(std::move(field));
    }
    // The name before the address, as the dialog has always shown them.
    std::ranges::sort(ownLines, {}, [](const BatchField& field) { return field.key != kNameKey; });
    // The sort key is false for the name and true for the address, and false sorts first.
    fields.insert(fields.end(), ownLines.begin(), ownLines.end());
    return fields;
}

// Sorts the keys of the first device into those on which the devices all agree and those on which
// they don't. A key that another device lacks counts as different, while a key that the first
// device lacks appears in neither list. With a single device, all its keys are the same.
SharedSettings CompareSettings(const std::vector<FoundDevice>& devices) {
    SharedSettings shared;
    if (devices.empty()) {
        return shared;
    }
    std::vector<Settings> settings;
    for (const FoundDevice& device : devices) {
        settings.push_back(ReportedSettings(device.family, device.record));
    }
    for (const auto& [key, value] : settings.front().items()) {
        const bool alike = std::ranges::all_of(settings, [&](const Settings& other) {
            // The presence test must come first, because reading a missing key of a const JSON
            // object is undefined.
            return other.contains(key) && other[key] == value;
        });
        (alike ? shared.same : shared.different).push_back(key);
    }
    return shared;
}

// Puts the number in place of each counter: "cam-{n}-{n}" with 7 gives "cam-7-7". A pattern
// without a counter gives nothing, since it would name all devices alike.
std::optional<std::string> NameFromPattern(const std::string& pattern, std::int64_t n) {
    if (pattern.find(kCounter) == std::string::npos) {
        return std::nullopt;
    }
    std::string name;
    for (std::size_t at = 0;;) {
        const std::size_t next = pattern.find(kCounter, at);
        // After the last counter `next` is npos, and the huge length this yields makes `substr`
        // take the rest of the pattern.
        name += pattern.substr(at, next - at);
        if (next == std::string::npos) {
            return name;
        }
        name += std::to_string(n);
        at = next + kCounter.size();
    }
}

// Returns either the entries or the problems, never a partial plan. The checks go on after a
// problem, so the user sees what is wrong with the various fields in one go.
std::variant<std::vector<PlannedDevice>, std::vector<PlanProblem>>
PlanBatch(const BatchSettings& batch, const std::vector<FoundDevice>& selected,
          const std::vector<FoundDevice>& found, const std::vector<LocalNetwork>& local) {
    const std::vector<BatchField> fields = BatchFields(batch.family);
    const std::string familyKey(Traits(batch.family).key);
    std::vector<PlanProblem> problems;
    Settings common = Settings::object();
    // A value must be a setting of the family, be readable and fit its field, in that order. Only
    // one that passes all three enters `common`, which is later copied into each entry.
    for (const auto& [key, text] : batch.values) {
        if (RoleOf(batch.family, key) != KeyRole::Setting) {
            problems.push_back(BatchProblem(
                batch.family, key,
                {"no setting of the family", {ProblemCode::NotASetting, {familyKey}}}));
            continue;
        }
        auto value = ReadSettingValue(batch.family, key, text, true);
        if (const auto* error = std::get_if<ValueError>(&value)) {
            problems.push_back(BatchProblem(batch.family, key, {error->why, error->reason}));
        } else if (auto misfit = FitProblem(batch.family, key, std::get<Json>(value))) {
            problems.push_back(BatchProblem(batch.family, key, std::move(*misfit)));
        } else {
            common[key] = std::get<Json>(value);
        }
    }
    // Checked but not converted: the entries take the passwords from the batch as they were given.
    for (const auto& [key, secret] : batch.secrets) {
        if (!Offers(fields, key, BatchField::Kind::Secret)) {
            problems.push_back(BatchProblem(batch.family, key,
                                            {"no password field of the family",
                                             {ProblemCode::NotAPasswordField, {familyKey}}}));
        } else if (auto misfit = FitProblem(batch.family, key, secret)) {
            problems.push_back(BatchProblem(batch.family, key, std::move(*misfit)));
        }
    }

    // Selected devices of another family are passed over without a problem. Numbers and addresses
    // go by position in this list, so they leave no gap: for a selection of another family's
    // device, then B and C, a start of 10 gives B 10 and C 11.
    std::vector<std::size_t> chosen; // into `selected`
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (selected[i].family == batch.family) {
            chosen.push_back(i);
        }
    }
    if (batch.namePattern) {
        const std::string name(kNameKey);
        if (!Offers(fields, kNameKey, BatchField::Kind::NamePattern)) {
            problems.push_back(BatchProblem(
                batch.family, name,
                {"no setting of the family", {ProblemCode::NotASetting, {familyKey}}}));
        } else if (!NameFromPattern(*batch.namePattern, 0)) {
            // The number 0 is only a probe here, to learn whether the pattern has a counter.
            problems.push_back(BatchProblem(batch.family, name,
                                            {"the pattern needs {n} where the number goes",
                                             {ProblemCode::PatternWithoutCounter, {}}}));
        } else {
            // The longest number gives the longest name: the last one counted.
            const std::int64_t last =
                batch.nameStart + static_cast<std::int64_t>(chosen.empty() ? 0 : chosen.size() - 1);
            // For three devices from 5 on, the numbers tried are 5 and 7. The loop stops at the
            // first misfit, so a pattern that is too long is reported once.
            for (const std::int64_t n : {batch.nameStart, last}) {
                if (auto misfit =
                        FitProblem(batch.family, name, *NameFromPattern(*batch.namePattern, n))) {
                    problems.push_back(BatchProblem(batch.family, name, std::move(*misfit)));
                    break;
                }
            }
        }
    }
    // Runs parallel to `chosen`. An entry stays empty when no range is given, and that device's
    // plan then takes no address from here.
    std::vector<std::optional<Ipv4Address>> addresses(chosen.size());
    if (batch.addressRange) {
        const std::string ip(kAddressKey);
        // A range that is present but empty means addresses were asked for without saying which,
        // so it is a problem, unlike an absent one.
        const auto pool = batch.addressRange->empty()
                              ? std::variant<AddressPool, Cause>(
                                    Cause{"give a range of addresses, like 10.1.0.10-10.1.0.200",
                                          {ProblemCode::RangeMissing, {}}})
                              : ParseAddressPool(*batch.addressRange);
        if (const auto* error = std::get_if<Cause>(&pool)) {
            problems.push_back(BatchProblem(batch.family, ip, *error));
        } else {
            // The selection first in `devices`, so each is assigned by its own index.
            std::vector<FoundDevice> devices;
            // Holds 0, 1, 2 and so on, the places of the chosen devices in `devices`.
            std::vector<std::size_t> order;
            for (std::size_t i : chosen) {
                order.push_back(devices.size());
                devices.push_back(selected[i]);
            }
            // Appended after the selection, so the indices of the chosen devices stay below
            // `chosen.size()`. An index that comes back with an address can therefore be used
            // directly on `addresses`.
            devices.insert(devices.end(), found.begin(), found.end());
            // The netmask and gateway the batch gives, else each device's own.
            PoolNetwork network;
            // Read from `common`, so a netmask or gateway that failed its check above is not used
            // for the pool.
            for (auto [key, given] :
                 {std::pair{"netmask", &network.netmask}, std::pair{"gateway", &network.gateway}}) {
                if (common.contains(key) && common[key].is_string()) {
                    *given = ParseIpv4(common[key].get<std::string>());
                }
            }
            const auto assigned =
                AssignToDevices(devices, order, std::get<AddressPool>(pool), local, network);
            // The result is one of three: too few free addresses, a range crossing a network's
            // edge, or the assigned list. Both failures become problems of the address field.
            if (const auto* small = std::get_if<PoolTooSmall>(&assigned)) {
                const std::string free = std::to_string(small->free);
                const std::string needed = std::to_string(small->needed);
                problems.push_back(BatchProblem(
                    batch.family, ip,
                    {"the range holds " + free + " free addresses for " + needed + " devices" +
                         (small->passedOver.empty() ? "" : " (" + small->passedOver + ")"),
                     {ProblemCode::RangeTooSmall, {free, needed}}}));
            } else if (const auto* crossing = std::get_if<PoolCrossesNetwork>(&assigned)) {
                problems.push_back(
                    BatchProblem(batch.family, ip,
                                 {"the range " + *batch.addressRange +
                                      " crosses the edge of the network " + crossing->network,
                                  {ProblemCode::RangeCrossesNetwork,
                                   {*batch.addressRange, crossing->network}}}));
            } else {
                for (const PooledAddress& address :
                     std::get<std::vector<PooledAddress>>(assigned)) {
                    addresses[address.device] = address.ip;
                }
            }
        }
    }
    // The last point at which the batch can fail. Below it the pattern is known to have a counter,
    // so its result can be dereferenced unchecked.
    if (!problems.empty()) {
        return problems;
    }

    std::vector<PlannedDevice> planned;
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const FoundDevice& device = selected[chosen[n]];
        PlannedDevice entry;
        // Entries count from 1, in the order of the selection.
        entry.entry = n + 1;
        entry.mac = device.mac();
        entry.family = device.family;
        entry.wanted = common;
        entry.secrets = batch.secrets;
        // Written after the common values are copied, so a name from the pattern replaces one
        // given as a plain value. The address below does the same.
        if (batch.namePattern) {
            entry.wanted[std::string(kNameKey)] =
                *NameFromPattern(*batch.namePattern, batch.nameStart + std::int64_t(n));
        }
        // Stored as text, the form in which the other values of an address are read from `common`
        // above.
        if (addresses[n]) {
            entry.wanted[std::string(kAddressKey)] = FormatIpv4(*addresses[n]);
        }
        planned.push_back(std::move(entry));
    }
    return planned;
}

} // namespace nimbrax::fleet
