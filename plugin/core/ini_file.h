#pragma once
// An INI-style text file held as its list of raw lines. Every use reads the
// file, asks or changes single keys and writes the whole list back, so lines
// it does not understand survive unchanged.
#include <string>
#include <vector>

namespace xwemp {

class IniFile {
  public:
    using Lines = std::vector<std::string>;

    // Replaces the lines with the file's; a file that cannot be opened reads
    // as empty. Each line is held with its line end; a last line without one
    // is kept as it is.
    void read(const std::string& path);
    // Writes every line as held through a temporary file beside the target
    // that then replaces it, so a failed write never leaves a cut file.
    // False when nothing was written.
    bool write(const std::string& path) const;

    // The value of the key in the first section of that name; "" when missing.
    std::string get(const std::string& section, const std::string& key) const;
    void set(const std::string& section, const std::string& key, const std::string& value);
    void removeSection(const std::string& section);
    std::vector<std::string> listSectionNames() const;

    // Index of the first header of that name, or lines().size().
    size_t findSection(const std::string& section) const;
    // Index of the first key line with that key in that section, or lines().size().
    size_t findKey(const std::string& section, const std::string& key) const;

    const Lines& lines() const { return lines_; }

  private:
    Lines lines_;
};

} // namespace xwemp
