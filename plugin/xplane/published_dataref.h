#pragma once
// Datarefs this plug-in owns and other plug-ins read and write: each object
// registers one name with accessors that turn the reference value back into
// the object, and unregisters it when it goes.
#include "XPLMDataAccess.h"

#include <functional>
#include <string>

namespace xwemp {

class PublishedIntDataRef {
  public:
    using Reader = std::function<int()>;
    using Writer = std::function<void(int)>;

    PublishedIntDataRef() = default;
    ~PublishedIntDataRef() { unpublish(); }
    PublishedIntDataRef(const PublishedIntDataRef&) = delete;
    PublishedIntDataRef& operator=(const PublishedIntDataRef&) = delete;

    // An empty writer publishes it read-only. False when the simulator
    // refused the name (taken by someone else); a second call does nothing.
    bool publish(const std::string& name, Reader read, Writer write = nullptr);
    void unpublish();
    bool isPublished() const { return ref_ != nullptr; }
    const std::string& name() const { return name_; }

  private:
    static int readCallback(void* refcon);
    static void writeCallback(void* refcon, int value);

    std::string name_;
    Reader read_;
    Writer write_;
    XPLMDataRef ref_ = nullptr;
};

// A text published as a byte dataref.
class PublishedTextDataRef {
  public:
    using Reader = std::function<std::string()>;
    using Writer = std::function<void(const std::string&)>;

    PublishedTextDataRef() = default;
    ~PublishedTextDataRef() { unpublish(); }
    PublishedTextDataRef(const PublishedTextDataRef&) = delete;
    PublishedTextDataRef& operator=(const PublishedTextDataRef&) = delete;

    bool publish(const std::string& name, Reader read, Writer write = nullptr);
    void unpublish();
    bool isPublished() const { return ref_ != nullptr; }
    const std::string& name() const { return name_; }

    // The byte rules, for the callbacks and tests. Without a buffer: the
    // text's length. With one: the text from its start (offsets are not
    // supported), cut to maxBytes - 1, zero-terminated, the rest zeroed; the
    // whole text's length is returned. A maximum of 0 or less writes nothing.
    static int copyOut(const std::string& text, void* out, int maxBytes);
    // What a writer handed over: at most length bytes, up to a zero byte.
    static std::string takeIn(const void* in, int length);

  private:
    static int readCallback(void* refcon, void* out, int offset, int maxBytes);
    static void writeCallback(void* refcon, void* in, int offset, int length);

    std::string name_;
    Reader read_;
    Writer write_;
    XPLMDataRef ref_ = nullptr;
};

} // namespace xwemp
