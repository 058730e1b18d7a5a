/*
 * Pins down how adapters become list items and how a remembered address picks one of them. Item
 * text is formatted from an entry and cut back to its address, so the two functions must agree on
 * the separator. The choice is then checked for matching, missing, duplicate and absent adapters.
 */
#include "adapters/adapter_list.h"

#include <gtest/gtest.h>

namespace nimbrax::adapters {
namespace {

// The tests refer to these entries by position, so their order matters. The last has no MAC bytes,
// which shows as empty brackets.
const std::vector<AdapterEntry> kThree = {
    {"192.168.0.10", "Intel Ethernet", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
    {"10.0.0.5", "USB LAN", {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}},
    {"0.0.0.0", "Disconnected", {}},
};

TEST(AdapterList, ItemTextJoinsAddressDescriptionAndMac) {
    EXPECT_EQ(AdapterItemText(kThree[0]), "192.168.0.10     Intel Ethernet [00:1A:2B:3C:4D:5E]");
    EXPECT_EQ(AdapterItemText(kThree[2]), "0.0.0.0     Disconnected []");
}

// A text without the separator and one that starts with it both give the empty address.
TEST(AdapterList, AddressOfAnItemIsTheTextBeforeThreeSpaces) {
    EXPECT_EQ(AdapterAddressOf(AdapterItemText(kThree[1])), "10.0.0.5");
    EXPECT_EQ(AdapterAddressOf("no separator [x]"), "");
    EXPECT_EQ(AdapterAddressOf("   leading"), "");
}

TEST(AdapterList, RememberedAddressSelectsItsAdapterOrTheFirst) {
    const struct {
        const char* remembered;
        std::size_t selected;
        const char* adapterIp;
    } cases[] = {
        {"10.0.0.5", 1, "10.0.0.5"},      {"10.0.0.50", 0, "192.168.0.10"},
        {"", 0, "192.168.0.10"},          {"010.0.0.5", 0, "192.168.0.10"},
        {" 10.0.0.5", 0, "192.168.0.10"}, {"0.0.0.0", 2, "0.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        const AdapterChoice choice = ChooseAdapter(kThree, c.remembered);
        EXPECT_EQ(choice.items.size(), 3U);
        EXPECT_EQ(choice.selected, c.selected);
        EXPECT_EQ(choice.adapterIp, c.adapterIp);
    }
}

// The interface name only decides between entries whose address already matches, so an unknown
// name such as "gone" gives the same result as none.
TEST(AdapterList, OfSeveralEqualAddressesThePickedInterfaceElseTheLastWins) {
    const std::vector<AdapterEntry> three = {
        {"10.0.0.5", "A", {}}, {"10.0.0.5", "B", {}}, {"10.0.0.5", "C", {}}};
    const struct {
        const char* picked;
        std::size_t selected;
        const char* adapterInterface;
    } cases[] = {{"", 2, "C"}, {"A", 0, "A"}, {"B", 1, "B"}, {"gone", 2, "C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        const AdapterChoice choice = ChooseAdapter(three, "10.0.0.5", c.picked);
        EXPECT_EQ(choice.selected, c.selected);
        EXPECT_EQ(choice.adapterIp, "10.0.0.5");
        EXPECT_EQ(choice.adapterInterface, c.adapterInterface);
    }
    // A picked interface with another address does not take the choice.
    EXPECT_EQ(ChooseAdapter(kThree, "10.0.0.5", "Intel Ethernet").selected, 1U);
}

TEST(AdapterList, NoAdaptersGiveNoItemsAndNoAddress) {
    const AdapterChoice choice = ChooseAdapter({}, "10.0.0.5");
    EXPECT_TRUE(choice.items.empty());
    EXPECT_FALSE(choice.selected);
    EXPECT_EQ(choice.adapterIp, "");
}

TEST(AdapterList, EveryAdapterIsListedHoweverMany) {
    std::vector<AdapterEntry> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back({"10.0.0." + std::to_string(i + 1), "virtual", {}});
    }
    const AdapterChoice choice = ChooseAdapter(many, "10.0.0.17");
    EXPECT_EQ(choice.items.size(), 40U);
    EXPECT_EQ(choice.selected, 16U);
}

} // namespace
} // namespace nimbrax::adapters
