#pragma once
// The servers the connect dialog offers: "serverlist.txt" (downloaded) and the
// pilot's own "myservers.txt", with built-in entries when the download gave none.
#include "plugin/core/texts.h"

#include <string>
#include <vector>

namespace xwemp {

struct ServerEntry {
    std::string name;
    std::string host;
};

class ServerList {
  public:
    void clear();
    // Appends one entry; its name also goes into the popup items text.
    void add(const std::string& name, const std::string& host);
    // The three built-in servers (their popup items are the short names).
    void addBuiltIn();

    // Reads one list file. The version line is looked at only when
    // versionCheck is set and versionHandled is not; looking at it sets
    // versionHandled, and newVersion when it names a newer plug-in. A missing
    // file adds nothing. Returns the number of entries added.
    int parseFile(const std::string& path, bool versionCheck, bool& versionHandled,
                  bool& newVersion);

    // Index of the first entry with that host, or 0.
    int indexOfHost(const std::string& host) const;
    // The host of entry index; an index beyond the list selects entry 0.
    std::string hostAt(int index) const;

    const std::vector<ServerEntry>& entries() const { return entries_; }
    // The names, each followed by ';'.
    const std::string& popupItems() const { return popupItems_; }

  private:
    std::vector<ServerEntry> entries_;
    std::string popupItems_;
};

// "N:" + name + ":" + host + ":" ...: the entry, or false for any other or a
// malformed line. Names are made safe for the popup; hosts must be host names.
bool parseServerLine(const std::string& line, ServerEntry& entry);
// The version a "@:X:" line announces (0 when it names none); -1 when the
// line is no version line.
double parseVersionLine(const std::string& line);
// Host-name characters only: letters, digits, '-' and '.'.
bool isValidServerHost(const std::string& host);

} // namespace xwemp
