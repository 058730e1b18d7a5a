#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace nimbrax::fleet {

// Writes the whole file or nothing: a temporary file beside it, written, flushed to disk and
// given `mode`, then renamed over the path, so a reader or a crash never sees half a file
// and the content is never readable beyond `mode`, not even for a moment. The error text
// when it could not be written (the path is then as it was).
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view content,
                                               mode_t mode = 0600);

} // namespace nimbrax::fleet
