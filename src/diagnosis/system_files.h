#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nimbrax::diagnosis {

// The whole text of a small file of /proc, /sys or /etc; nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

// The first number of a file such as a sysctl; nothing when there is none.
std::optional<long long> ReadNumberFile(const std::string& path);

// An interface name that can stand in a /proc path: no separator, no "." or "..".
bool IsPlainInterfaceName(std::string_view name);

// The interface's part of a sysctl key: sysctl writes a "." inside a name as "/" (eth0.100).
std::string SysctlInterfaceKey(std::string_view name);

} // namespace nimbrax::diagnosis
