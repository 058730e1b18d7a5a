/*
 * Gives a test a private directory on disk, with helpers to write files into it and to read back
 * their content and permission bits.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace nimbrax::testing {

// A directory of the test's own, removed with it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nimbrax-fleet-XXXXXX");
        // mkdtemp replaces the six X's in place, so it needs a writable buffer.
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }

    std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) const {
        const std::string file = *this / name;
        std::ofstream(file, std::ios::binary) << text;
        // The temporary stream has closed the file by now. Creation modes pass through the umask,
        // so the exact bits are set here.
        chmod(file.c_str(), mode);
        return file;
    }

private:
    std::string m_path;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline mode_t ModeOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    // Drops the file type: 0100600 becomes 0600.
    return status.st_mode & 07777;
}

} // namespace nimbrax::testing
