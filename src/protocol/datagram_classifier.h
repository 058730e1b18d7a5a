#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <vector>

namespace nimbrax::protocol {

enum class DatagramKind { Ignored, FindReply, Acknowledgement, Quit };
enum class AckKind { None, ServerS, ServerD, Sett, Setm, Pass };

struct Classification {
    DatagramKind kind = DatagramKind::Ignored;
    AckKind ack = AckKind::None;
};

// What a receiver of the family makes of a datagram. Our own FIND, SETT, PASS and G
// broadcasts heard back, and every length or tag a family does not speak, are Ignored.
Classification ClassifyDatagram(DeviceFamily family, ByteView datagram);

// The find and quit commands of a family, at the family's command length.
std::vector<Byte> FindCommand(DeviceFamily family);
std::vector<Byte> QuitCommand(DeviceFamily family);

} // namespace nimbrax::protocol
