#pragma once

#include <QFrame>
#include <array>
#include <cstdint>

class QLineEdit;

namespace nimbrax::ui {

// Four number fields 0 to 255 with dots between. Typing a dot or a third digit moves on to
// the next field, Backspace at the start of a field moves back; an empty field counts as 0.
class IpAddressEdit : public QFrame {
    Q_OBJECT

public:
    using Octets = std::array<std::uint8_t, 4>;
    static constexpr int kFields = 4;

    explicit IpAddressEdit(QWidget* parent = nullptr);

    Octets address() const;
    void setAddress(const Octets& octets);
    // The first field in the high byte: a<<24 | b<<16 | c<<8 | d.
    std::uint32_t packedAddress() const;
    void setPackedAddress(std::uint32_t packed);
    void clear();

    QLineEdit* field(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFieldEdited(int index);
    void focusField(int index, bool cursorAtEnd);

    std::array<QLineEdit*, 4> m_fields{};
};

} // namespace nimbrax::ui
