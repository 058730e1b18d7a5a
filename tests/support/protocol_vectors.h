#pragma once

#include "protocol/device_family.h"
#include "protocol/field_values.h"
#include "protocol/message_fields.h"

#include <initializer_list>
#include <string_view>
#include <vector>

// Datagrams written out byte by byte from the protocol's byte tables, never from our own
// constants: what the codecs, the field tables and the tests' replies are checked against.
namespace nimbrax::testing::vectors {

struct Expected {
    std::string_view key;
    protocol::FieldValue value; // as ReadField gives it
};

// A message with a field table, and the value each of its fields holds.
struct FieldVector {
    std::string_view name;
    protocol::DeviceFamily family;
    protocol::Message message;
    std::vector<protocol::Byte> bytes;
    std::vector<Expected> fields;
};

const FieldVector& ServerFindReply();
const FieldVector& ServerSetCommandDhcp();
const FieldVector& ServerSetCommandStatic();
const FieldVector& UbFindReply();
const FieldVector& UbSetCommand();
const FieldVector& UbPassCommand();
const FieldVector& Ub3FindReply();
const FieldVector& Ub3SetCommand();
const FieldVector& QuinFindReply();
const FieldVector& QuinSetCommand();
const FieldVector& Ub334PassCommand(); // UB3 and UB Quin alike

// Every vector above.
std::vector<const FieldVector*> AllFieldVectors();

// Messages without fields.
std::vector<protocol::Byte> ServerFindCommand();
std::vector<protocol::Byte> ServerQuitCommand();
std::vector<protocol::Byte> ServerAcknowledgement();
std::vector<protocol::Byte> UbFindCommand();
std::vector<protocol::Byte> UbQuitCommand();
std::vector<protocol::Byte> UbSettAcknowledgement();
std::vector<protocol::Byte> Ub334FindCommand();
std::vector<protocol::Byte> Ub334PassAcknowledgement();

// A vector's bytes with some fields holding other values, written through the field table
// (which the vectors check); the other bytes stay as the vector has them.
std::vector<protocol::Byte> WithFields(const FieldVector& vector,
                                       std::initializer_list<Expected> changes);
std::vector<protocol::Byte> WithFields(std::vector<protocol::Byte> bytes,
                                       protocol::DeviceFamily family, protocol::Message message,
                                       std::initializer_list<Expected> changes);

} // namespace nimbrax::testing::vectors
