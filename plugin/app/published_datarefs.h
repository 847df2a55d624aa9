#pragma once
// The plug-in's version, login state and flight plan, published under
// "vozozudaro/" for other plug-ins; several flight plan fields are writable.
#include "plugin/xplane/published_dataref.h"

#include <array>
#include <string>

namespace xwemp {

class PilotClient;

class PublishedDatarefs {
  public:
    static constexpr size_t kIntCount = 13;
    static constexpr size_t kTextCount = 12;

    explicit PublishedDatarefs(PilotClient& client) : client_(client) {}
    PublishedDatarefs(const PublishedDatarefs&) = delete;
    PublishedDatarefs& operator=(const PublishedDatarefs&) = delete;

    // Registers every name the first time; later calls (a second enable)
    // change nothing.
    void publish();
    // At stop: the simulator must not call into an unloaded plug-in.
    void unpublish();
    bool isPublished() const { return published_; }

    // The accessors' bodies, by name; an unknown name reads -1.
    int readInt(const std::string& name);
    void writeInt(const std::string& name, int value);
    std::string readText(const std::string& name);
    void writeText(const std::string& name, const std::string& text);

  private:
    void log(const std::string& text);

    PilotClient& client_;
    std::array<PublishedIntDataRef, kIntCount> ints_;
    std::array<PublishedTextDataRef, kTextCount> texts_;
    bool published_ = false;
};

} // namespace xwemp
