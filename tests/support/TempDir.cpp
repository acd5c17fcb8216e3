/*
 * Creates a unique folder under the system temp directory and deletes it recursively on
 * destruction, keeping every error out of the destructor. The helpers write, read and test files
 * as raw bytes.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so templ names the created folder afterwards.
  std::string templ = (std::filesystem::temp_directory_path() / "xamo-test-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The trailing '/' lets operator/ append a name directly.
  path_ = templ + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only files or folders behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Adding owner permissions to a folder lets remove_all list and delete what is inside it.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::string& file, const std::string& bytes) {
  std::filesystem::path p(file);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps line ends byte for byte, and trunc drops any earlier content.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty iterator range, so the result is "".
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PathExists(const std::string& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling symlink counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}
