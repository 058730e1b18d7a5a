/*
 * Converts text between a device code page and UTF-8 through iconv, and counts, cuts and checks
 * UTF-8 by character. Decoding replaces what it cannot read and carries on, while encoding gives
 * up on the whole text. Every iconv conversion takes its descriptor from one per-thread cache, and
 * every UTF-8 decision rests on SequenceLength. The field encoders combine both: they cut by
 * characters first, then shorten until the bytes and a NUL fit.
 */
#include "protocol/text_conversion.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>

namespace nimbrax::protocol {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// iconv descriptors carry conversion state, so each thread keeps its own; opening one per
// field would dominate the cost of rebuilding a long device list.
iconv_t Converter(const std::string& to, const std::string& from) {
    thread_local std::map<std::pair<std::string, std::string>, IconvHandle> cache;
    // The key is target first, then source, as iconv_open takes them. A failed open leaves the
    // slot empty, so the next call tries again.
    auto& slot = cache[{to, from}];
    if (!slot) {
        iconv_t handle = iconv_open(to.c_str(), from.c_str());
        // iconv_open reports failure as -1, not null. It goes back to the caller for IsOpen to
        // test and never enters the slot, where IconvCloser would later try to close it.
        if (handle == reinterpret_cast<iconv_t>(-1)) {
            return handle;
        }
        slot.reset(handle);
    }
    iconv(slot.get(), nullptr, nullptr, nullptr, nullptr); // reset shift state
    return slot.get();
}

bool IsOpen(iconv_t handle) {
    return handle != reinterpret_cast<iconv_t>(-1);
}

// Length of the UTF-8 sequence starting at text[pos], or 0 when it is malformed there.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    // Callers must pass a pos inside the text; the lead byte is read without a check.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    // The smallest code point that needs this length, used to reject overlong forms: C0 80 decodes
    // to 0, below 0x80, and counts as malformed.
    char32_t minimum = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: EA B0 80 goes from 0xA to 0x2B0 to 0xAC00.
        value = (value << 6) | (next & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return (value < minimum || value > 0x10FFFF || surrogate) ? 0 : length;
}

std::string_view UpToNul(ByteView field) {
    const auto* begin = reinterpret_cast<const char*>(field.data());
    std::string_view whole(begin, field.size());
    // Without a NUL, find returns npos and substr keeps the whole field. The view points into the
    // field's bytes and must not outlive them.
    return whole.substr(0, whole.find('\0'));
}

} // namespace

const CodePage& CodePage::Default() {
    static const CodePage cp949("CP949");
    return cp949;
}

bool CodePage::isAvailable() const {
    return IsOpen(Converter("UTF-8", m_name));
}

std::string AnsiToText(ByteView field, const CodePage& codePage) {
    const std::string_view bytes = UpToNul(field);
    iconv_t handle = Converter("UTF-8", codePage.name());
    // With no converter for the code page the raw bytes are returned, so the result is then not
    // necessarily UTF-8.
    if (!IsOpen(handle)) {
        return std::string(bytes);
    }
    std::string out;
    char buffer[256];
    auto* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        // Appended before the error check, because iconv may have converted good characters ahead
        // of the bad one.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means the buffer is full; in and inLeft have already advanced, so the next
        // round continues from there.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ or a truncated sequence at the end: show one replacement, skip one byte.
            out.append(kReplacement);
            ++in;
            --inLeft;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

std::optional<std::string> TextToAnsi(std::string_view text, const CodePage& codePage) {
    iconv_t handle = Converter(codePage.name(), "UTF-8");
    if (!IsOpen(handle)) {
        // A code page that cannot be opened gives the same empty result as a character it cannot
        // hold.
        return std::nullopt;
    }
    std::string out;
    char buffer[256];
    auto* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (true) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(handle, inLeft > 0 ? &in : nullptr,
                                         inLeft > 0 ? &inLeft : nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1)) {
            // The loop ends only on a successful call with no input left. An empty text takes the
            // null-input call once and yields an empty string.
            if (inLeft == 0) {
                break;
            }
        } else if (errno != E2BIG) {
            return std::nullopt;
        }
    }
    return out;
}

std::string Utf8ToText(ByteView field) {
    const std::string_view bytes = UpToNul(field);
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // After a malformed byte, decoding resumes at the very next one, so a field ending in the
        // cut-off pair E3 81 yields two replacements.
        const std::size_t length = SequenceLength(bytes, pos);
        if (length == 0) {
            out.append(kReplacement);
            ++pos;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::string TextToUtf8(std::string_view text) {
    return std::string(text);
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        // A malformed byte has length 0; counting it as 1 keeps the loop moving.
        pos += std::max<std::size_t>(1, SequenceLength(text, pos));
    }
    return count;
}

// The result is a view into text, valid only as long as its buffer. A count beyond the end returns
// everything.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
        pos += std::max<std::size_t>(1, SequenceLength(text, pos));
    }
    return text.substr(0, pos);
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = SequenceLength(text, pos);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::optional<std::string> EncodeAnsiField(std::string_view text, std::size_t maxChars,
                                           std::size_t fieldSize, const CodePage& codePage) {
    // Counts the characters really present, so that each step of the loop below drops one.
    std::size_t chars = CharacterCount(FirstCharacters(text, maxChars));
    // Only the first maxChars characters are converted: one beyond them cannot cause a refusal,
    // but one inside them can, even if the byte limit would have dropped it.
    auto encoded = TextToAnsi(FirstCharacters(text, chars), codePage);
    // Re-encoding the shorter prefix keeps every cut on a character boundary in any code page.
    while (encoded && encoded->size() + 1 > fieldSize && chars > 0) {
        encoded = TextToAnsi(FirstCharacters(text, --chars), codePage);
    }
    return encoded;
}

std::optional<std::string> EncodeUtf8Field(std::string_view text, std::size_t maxChars,
                                           std::size_t fieldSize) {
    // The whole text is checked before the cut, so a malformed byte past maxChars also refuses it.
    if (!IsValidUtf8(text)) {
        return std::nullopt;
    }
    std::string_view cut = FirstCharacters(text, maxChars);
    std::size_t chars = CharacterCount(cut);
    while (cut.size() + 1 > fieldSize && chars > 0) {
        cut = FirstCharacters(text, --chars);
    }
    return std::string(cut);
}

} // namespace nimbrax::protocol
