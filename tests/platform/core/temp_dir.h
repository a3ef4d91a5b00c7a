// A private temporary folder for one test, removed with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace qmtest {

// The constructor makes a uniquely named folder and the destructor removes it with its contents,
// so the object must outlive every use of the path.
class TempDir {
public:
    TempDir() {
        std::string base = std::filesystem::temp_directory_path() / "qm-core-XXXXXX";
        std::vector<char> name(base.begin(), base.end());
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer that ends in a
        // NUL.
        name.push_back('\0');
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name.data();
    }
    ~TempDir() {
        std::error_code ec;
        // With ec a failed removal is ignored; an exception leaving the destructor would end the
        // program.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace qmtest
