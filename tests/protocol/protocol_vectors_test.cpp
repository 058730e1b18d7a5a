// Every message with a field table, against datagrams written out from the byte tables:
// decoded field by field through the table, then encoded again and compared byte for byte.
#include "protocol/field_values.h"
#include "support/hex.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>
#include <set>

namespace nimbrax::protocol {
namespace {

using testing::ToHex;
using testing::vectors::FieldVector;

// Quotes mark the text alternative, so the text '1' and the number 1 stay different in a
// comparison and a failure shows which one was read.
std::string ValueText(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return "'" + *text + "'";
    }
    return std::to_string(std::get<std::int64_t>(value));
}

// The parameter is a pointer, so each vector must stay alive until the tests have run.
class FieldVectors : public ::testing::TestWithParam<const FieldVector*> {};

TEST_P(FieldVectors, HaveTheFamilyLength) {
    const FieldVector& v = *GetParam();
    EXPECT_EQ(v.bytes.size(), Traits(v.family).receiveLength);
}

TEST_P(FieldVectors, DecodeFieldByField) {
    const FieldVector& v = *GetParam();
    // Keys are gathered from both sides and compared at the end. The checking loop runs over the
    // vector alone, so without this a table field that the vector leaves out would go unnoticed.
    std::set<std::string_view> tableKeys;
    for (const MessageField& field : FieldsOf(v.family, v.message)) {
        tableKeys.insert(field.key);
    }
    std::set<std::string_view> vectorKeys;
    for (const auto& expected : v.fields) {
        vectorKeys.insert(expected.key);
        const MessageField* field = FindField(v.family, v.message, expected.key);
        ASSERT_NE(field, nullptr) << expected.key;
        EXPECT_EQ(ValueText(ReadField(v.bytes, *field)), ValueText(expected.value))
            << expected.key << " at " << field->span.offset;
    }
    EXPECT_EQ(vectorKeys, tableKeys) << "every field of the table is checked";
}

TEST_P(FieldVectors, EncodeAgainByteForByte) {
    const FieldVector& v = *GetParam();
    // Starts from the vector and clears just the bytes that belong to fields, leaving the framing
    // in place. A field with a non-zero value that is skipped or written to the wrong place then
    // shows as a difference.
    std::vector<Byte> encoded = v.bytes;
    for (const MessageField& field : FieldsOf(v.family, v.message)) {
        std::fill_n(encoded.begin() + static_cast<std::ptrdiff_t>(field.span.offset),
                    field.span.size, Byte{0});
    }
    for (const auto& expected : v.fields) {
        const MessageField* field = FindField(v.family, v.message, expected.key);
        ASSERT_NE(field, nullptr) << expected.key;
        EXPECT_TRUE(WriteField(encoded, *field, expected.value)) << expected.key;
    }
    EXPECT_EQ(ToHex(encoded), ToHex(v.bytes));
}

INSTANTIATE_TEST_SUITE_P(All, FieldVectors,
                         ::testing::ValuesIn(testing::vectors::AllFieldVectors()),
                         [](const auto& row) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so other characters become underscores; two vector names
                             // that differ only in such a character would collide. The cast is
                             // needed because isalnum is undefined for negative char values other
                             // than EOF.
                             std::string name;
                             for (char c : row.param->name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(FieldTables, FieldsOfOneMessageNeverOverlap) {
    for (DeviceFamily family : kFamilyOrder) {
        for (Message message : {Message::FindReply, Message::SetCommand, Message::PassCommand}) {
            // Holds for each byte the index of the field that claimed it, or -1 while it is free,
            // so a second claim on a byte is an overlap.
            std::vector<int> owner(Traits(family).receiveLength, -1);
            const auto fields = FieldsOf(family, message);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // Has to stop the test, since the loop below would otherwise write past the end of
                // owner.
                ASSERT_LE(fields[i].span.end(), owner.size()) << fields[i].key;
                for (std::size_t b = fields[i].span.offset; b < fields[i].span.end(); ++b) {
                    EXPECT_EQ(owner[b], -1) << fields[i].key << " overlaps at byte " << b;
                    owner[b] = static_cast<int>(i);
                }
            }
        }
    }
}

TEST(FieldTables, TextFieldNamesComeFromTheTable) {
    EXPECT_EQ(TextFieldName(TextField::RelayAddress), "relay address");
    EXPECT_EQ(TextFieldName(TextField::StaPassword), "STA password");
    // The SSID field has 16 bytes, and 15 single-byte characters leave one for the NUL.
    EXPECT_EQ(FindField(DeviceFamily::UB3, Message::SetCommand, "apSsid")->maxChars, 15u);
    EXPECT_EQ(FindField(DeviceFamily::UB, Message::PassCommand, "password")->maxChars, 15u);
    EXPECT_EQ(FindField(DeviceFamily::UBQuin, Message::SetCommand, "name")->maxChars, 24u);
    EXPECT_EQ(FindField(DeviceFamily::UB3, Message::SetCommand, "group"), nullptr);
}

} // namespace
} // namespace nimbrax::protocol
