/*
 * Feeds ClassifyDatagram made-up and literal datagrams and checks the kind and acknowledgement it
 * reports for a given device family. UB, UB3 and UBQuin datagrams are told by a four-letter tag
 * and an exact length, those of the Server family by their leading bytes and shape. Commands the
 * program sends itself can be heard back, so the find, set and password commands have to come out
 * as Ignored, while a quit command is reported as Quit.
 */
#include "protocol/datagram_classifier.h"
#include "protocol/ub334_protocol.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

// The bytes after the tag are zero. The length must be at least that of the tag, because the copy
// does not check for room.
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
    // Runs the whole tag table for each of the three families, with the length taken from that
    // family's traits. The tags are case sensitive: "find" is a reply, but "FIND" and "Find" are
    // ignored.
    for (DeviceFamily family : {DeviceFamily::UB, DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        const std::size_t length = Traits(family).receiveLength;
        for (const auto& t : tags) {
            SCOPED_TRACE(std::string(Traits(family).key) + " " + std::string(t.tag));
            const auto c = ClassifyDatagram(family, Tagged(t.tag, length));
            EXPECT_EQ(c.kind, t.kind);
            EXPECT_EQ(c.ack, t.ack);
            // One byte too few or too many makes even a known tag Ignored, so the length is an
            // exact match and not a minimum.
            for (std::size_t wrong : {length - 1, length + 1}) {
                EXPECT_EQ(ClassifyDatagram(family, Tagged(t.tag, wrong)).kind,
                          DatagramKind::Ignored);
            }
        }
    }
}

TEST(DatagramClassifier, ServerFamilyByShape) {
    auto reply = Tagged("\x02G", 37);
    // The literal is split because D is a hexadecimal digit: "\x02D" would be read as the single
    // byte 0x2D. The G above is no such digit and needs no split.
    auto ack = Tagged("\x02"
                      "D",
                      21);
    // Index 20 is the last of the 21 bytes. The acknowledgement gets 0x03 there, while the find
    // reply above ends in zero and is still accepted.
    ack[20] = 0x03;
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, reply).kind, DatagramKind::FindReply);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, ack).ack, AckKind::ServerD);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, QuitCommand(DeviceFamily::Server)).kind,
              DatagramKind::Quit);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, FindCommand(DeviceFamily::Server)).kind,
              DatagramKind::Ignored);
    // An empty datagram has no first byte to look at, so the length has to be checked before the
    // contents.
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, {}).kind, DatagramKind::Ignored);
}

TEST(DatagramClassifier, LiteralDatagramsOfEveryFamily) {
    namespace v = testing::vectors;
    // The rows marked "own" are commands this side sends. The last row passes the same bytes as
    // the UB find reply but names another family, which alone turns the result into Ignored.
    const struct {
        const char* what;
        DeviceFamily family;
        std::vector<Byte> bytes;
        DatagramKind kind;
        AckKind ack;
    } cases[] = {
        {"G reply", DeviceFamily::Server, v::ServerFindReply().bytes, DatagramKind::FindReply,
         AckKind::None},
        {"S ack", DeviceFamily::Server, v::ServerAcknowledgement(), DatagramKind::Acknowledgement,
         AckKind::ServerS},
        {"own set command", DeviceFamily::Server, v::ServerSetCommandStatic().bytes,
         DatagramKind::Ignored, AckKind::None},
        {"UB find reply", DeviceFamily::UB, v::UbFindReply().bytes, DatagramKind::FindReply,
         AckKind::None},
        {"UB sett", DeviceFamily::UB, v::UbSettAcknowledgement(), DatagramKind::Acknowledgement,
         AckKind::Sett},
        {"own UB SETT", DeviceFamily::UB, v::UbSetCommand().bytes, DatagramKind::Ignored,
         AckKind::None},
        {"own UB PASS", DeviceFamily::UB, v::UbPassCommand().bytes, DatagramKind::Ignored,
         AckKind::None},
        {"UB3 find reply", DeviceFamily::UB3, v::Ub3FindReply().bytes, DatagramKind::FindReply,
         AckKind::None},
        {"UB Quin find reply", DeviceFamily::UBQuin, v::QuinFindReply().bytes,
         DatagramKind::FindReply, AckKind::None},
        {"UB Quin pass", DeviceFamily::UBQuin, v::Ub334PassAcknowledgement(),
         DatagramKind::Acknowledgement, AckKind::Pass},
        {"own UB3 FIND", DeviceFamily::UB3, v::Ub334FindCommand(), DatagramKind::Ignored,
         AckKind::None},
        {"own UB Quin SETT", DeviceFamily::UBQuin, v::QuinSetCommand().bytes, DatagramKind::Ignored,
         AckKind::None},
        {"UB reply on the UB3 port", DeviceFamily::UB3, v::UbFindReply().bytes,
         DatagramKind::Ignored, AckKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto classified = ClassifyDatagram(c.family, c.bytes);
        EXPECT_EQ(classified.kind, c.kind);
        EXPECT_EQ(classified.ack, c.ack);
    }
}

TEST(DatagramClassifier, ARepliesOfOneFamilyMeanNothingToAnother) {
    // The tag is one that UB3 knows too, so there only the length of 128 can give the datagram
    // away.
    const auto ubReply = Tagged("find", 128);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::UB3, ubReply).kind, DatagramKind::Ignored);
    EXPECT_EQ(ClassifyDatagram(DeviceFamily::Server, ubReply).kind, DatagramKind::Ignored);
}

TEST(DatagramClassifier, CommandsHaveTheFamilyCommandLength) {
    for (DeviceFamily family : kFamilyOrder) {
        EXPECT_EQ(FindCommand(family).size(), Traits(family).commandLength);
        EXPECT_EQ(QuitCommand(family).size(), Traits(family).commandLength);
    }
    // 0x47 is the letter G, so the command begins with the same two bytes as the 37-byte find
    // reply tested above. The classifier has to tell them apart by what follows or by length.
    EXPECT_EQ(FindCommand(DeviceFamily::Server), (std::vector<Byte>{0x02, 0x47, 0x03}));
    // The tag is padded with zeros to the full 334 bytes, and the comparison covers the padding
    // too.
    EXPECT_EQ(QuitCommand(DeviceFamily::UBQuin), Tagged("QUIT", 334));
}

} // namespace
} // namespace nimbrax::protocol
