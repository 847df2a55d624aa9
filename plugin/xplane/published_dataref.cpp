#include "plugin/xplane/published_dataref.h"

#include <algorithm>
#include <cstring>

namespace xwemp {

bool PublishedIntDataRef::publish(const std::string& name, Reader read, Writer write) {
    if (ref_) return true;
    name_ = name;
    read_ = std::move(read);
    write_ = std::move(write);
    const bool writable = static_cast<bool>(write_);
    ref_ = XPLMRegisterDataAccessor(name_.c_str(), xplmType_Int, writable ? 1 : 0, &readCallback,
                                    writable ? &writeCallback : nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    this, this);
    return ref_ != nullptr;
}

void PublishedIntDataRef::unpublish() {
    if (ref_) XPLMUnregisterDataAccessor(ref_);
    ref_ = nullptr;
}

int PublishedIntDataRef::readCallback(void* refcon) {
    auto* self = static_cast<PublishedIntDataRef*>(refcon);
    return self && self->read_ ? self->read_() : 0;
}

void PublishedIntDataRef::writeCallback(void* refcon, int value) {
    auto* self = static_cast<PublishedIntDataRef*>(refcon);
    if (self && self->write_) self->write_(value);
}

bool PublishedTextDataRef::publish(const std::string& name, Reader read, Writer write) {
    if (ref_) return true;
    name_ = name;
    read_ = std::move(read);
    write_ = std::move(write);
    const bool writable = static_cast<bool>(write_);
    ref_ = XPLMRegisterDataAccessor(name_.c_str(), xplmType_Data, writable ? 1 : 0, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, &readCallback,
                                    writable ? &writeCallback : nullptr, this, this);
    return ref_ != nullptr;
}

void PublishedTextDataRef::unpublish() {
    if (ref_) XPLMUnregisterDataAccessor(ref_);
    ref_ = nullptr;
}

int PublishedTextDataRef::copyOut(const std::string& text, void* out, int maxBytes) {
    const int length = static_cast<int>(std::min<size_t>(text.size(), 0x7fffffff));
    if (!out) return length;
    if (maxBytes <= 0) return length;
    auto* bytes = static_cast<char*>(out);
    const size_t n = std::min(text.size(), size_t(maxBytes) - 1);
    std::memcpy(bytes, text.data(), n);
    std::memset(bytes + n, 0, size_t(maxBytes) - n);
    return length;
}

std::string PublishedTextDataRef::takeIn(const void* in, int length) {
    if (!in || length <= 0) return {};
    const auto* bytes = static_cast<const char*>(in);
    const void* zero = std::memchr(bytes, 0, size_t(length));
    return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : length);
}

int PublishedTextDataRef::readCallback(void* refcon, void* out, int, int maxBytes) {
    auto* self = static_cast<PublishedTextDataRef*>(refcon);
    return self && self->read_ ? copyOut(self->read_(), out, maxBytes) : 0;
}

void PublishedTextDataRef::writeCallback(void* refcon, void* in, int, int length) {
    auto* self = static_cast<PublishedTextDataRef*>(refcon);
    if (self && self->write_) self->write_(takeIn(in, length));
}

} // namespace xwemp
