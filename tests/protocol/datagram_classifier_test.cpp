#include "protocol/datagram_classifier.h"
#include "protocol/ub334_protocol.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

std::vector<Byte> Tagged(std::string_view tag, std::size_t length) {
    std::vector<Byte> bytes(length, 0);
    std::copy(tag.begin(), tag.end(), bytes.begin());
    return bytes;
}

TEST(DatagramClassifier, TaggedFamiliesByTagAndExactLength) {
    const struct {
        std::string_view tag;
        DatagramKind kind;
        AckKind ack;
    } tags[] = {
        {"find", DatagramKind::FindReply, AckKind::None},
        {"sett", DatagramKind::Acknowledgement, AckKind::Sett},
        {"setm", DatagramKind::Acknowledgement, AckKind::Setm},
        {"pass", DatagramKind::Acknowledgement, AckKind::Pass},
        {"QUIT", DatagramKind::Quit, AckKind::None},
        {"FIND", DatagramKind::Ignored, AckKind::None}, // our own broadcasts heard back
        {"SETT", DatagramKind::Ignored, AckKind::None},
        {"PASS", DatagramKind::Ignored, AckKind::None},
        {"Find", DatagramKind::Ignored, AckKind::None},
        {"quit", DatagramKind::Ignored, AckKind::None},
    };
    for (DeviceFamily family : {DeviceFamily::UB, DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        const std::size_t length = Traits(family).receiveLength;
        for (const auto& t : tags) {
            SCOPED_TRACE(std::string(Traits(family).key) + " " + std::string(t.tag));
            const auto c = ClassifyDatagram(family, Tagged(t.tag, length));
            EXPECT_EQ(c.kind, t.kind);
            EXPECT_EQ(c.ack, t.ack);
            for (std::size_t wrong : {length - 1, length + 1}) {
                EXPECT_EQ(ClassifyDatagram(family, Tagged(t.tag, wrong)).kind,
                          DatagramKind::Ignored);
            }
        }
    }
}

TEST(DatagramClassifier, ServerFamilyByShape) {
    auto reply = Tagged("\x02G", 37);
    auto ack = Tagged("\x02"
                      "D",
                      21);
    ack[20] = 0x03;
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, reply).kind, DatagramKind::FindReply);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, ack).ack, AckKind::ServerD);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, QuitCommand(DeviceFamily::Server)).kind,
              DatagramKind::Quit);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, FindCommand(DeviceFamily::Server)).kind,
              DatagramKind::Ignored);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, {}).kind, DatagramKind::Ignored);
}

TEST(DatagramClassifier, ARepliesOfOneFamilyMeanNothingToAnother) {
    const auto ubReply = Tagged("find", 128);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::UB3, ubReply).kind, DatagramKind::Ignored);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, ubReply).kind, DatagramKind::Ignored);
}

TEST(DatagramClassifier, CommandsHaveTheFamilyCommandLength) {
    for (DeviceFamily family : kFamilyOrder) {
        EXPECT_EQ(FindCommand(family).size(), Traits(family).commandLength);
        EXPECT_EQ(QuitCommand(family).size(), Traits(family).commandLength);
    }
    EXPECT_EQ(FindCommand(DeviceFamily::Server), (std::vector<Byte>{0x02, 0x47, 0x03}));
    EXPECT_EQ(QuitCommand(DeviceFamily::UBQuin), Tagged("QUIT", 334));
}

} // namespace
} // namespace nimbrax::protocol
