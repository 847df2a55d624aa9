#include "sdk/secrets/secret_store.h"

#include <cstdlib>

namespace xwemp {

namespace {
// Overwrites a secret before its memory goes back to the allocator.
void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

class UnavailableSecretStore : public SecretStore {
  public:
    bool isAvailable() const override { return false; }
    std::optional<std::string> load(const std::string&) override { return std::nullopt; }
    bool save(const std::string&, const std::string&) override { return false; }
    bool remove(const std::string&) override { return true; }
    std::string lastError() const override {
        return "the protected storage for passwords is not available on this system";
    }
};
} // namespace

MemorySecretStore::~MemorySecretStore() {
    for (auto& kv : secrets_)
        wipe(kv.second);
}

std::optional<std::string> MemorySecretStore::load(const std::string& entry) {
    auto it = secrets_.find(entry);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

bool MemorySecretStore::save(const std::string& entry, const std::string& secret) {
    auto& slot = secrets_[entry];
    wipe(slot);
    slot = secret;
    return true;
}

bool MemorySecretStore::remove(const std::string& entry) {
    auto it = secrets_.find(entry);
    if (it != secrets_.end()) {
        wipe(it->second);
        secrets_.erase(it);
    }
    return true;
}

std::unique_ptr<SecretStore> makeUnavailableSecretStore() {
    return std::make_unique<UnavailableSecretStore>();
}

#ifndef _WIN32
std::unique_ptr<SecretStore> makeSystemSecretStore() {
#ifdef XWEMP_HAVE_LIBSECRET
    // The Secret Service lives on the session bus; without one there is none.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus && *bus)
        if (auto store = makeLibsecretStore()) return store;
#endif
    return makeUnavailableSecretStore();
}
#endif

} // namespace xwemp
