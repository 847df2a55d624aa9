#pragma once
// The operating system's protected storage for user secrets (the remembered
// network password). Secrets are never logged; errors name the entry only.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace xwemp {

class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // False when this system offers no protected storage at all.
    virtual bool isAvailable() const = 0;
    // The secret kept under the entry, or nothing.
    virtual std::optional<std::string> load(const std::string& entry) = 0;
    virtual bool save(const std::string& entry, const std::string& secret) = 0;
    // True also when there was nothing to remove.
    virtual bool remove(const std::string& entry) = 0;
    // Why the last call failed, for the pilot; never holds a secret.
    virtual std::string lastError() const = 0;
};

// Keeps secrets in memory for the life of the object (tests).
class MemorySecretStore : public SecretStore {
  public:
    ~MemorySecretStore() override;
    bool isAvailable() const override { return true; }
    std::optional<std::string> load(const std::string& entry) override;
    bool save(const std::string& entry, const std::string& secret) override;
    bool remove(const std::string& entry) override;
    std::string lastError() const override { return {}; }

  private:
    std::unordered_map<std::string, std::string> secrets_;
};

// The store of this operating system: Credential Manager on Windows, the
// Secret Service elsewhere. Where there is none, a store that holds nothing
// and says "not available", so no secret ever lands in a file.
std::unique_ptr<SecretStore> makeSystemSecretStore();
// The store that holds nothing.
std::unique_ptr<SecretStore> makeUnavailableSecretStore();
// The Secret Service through libsecret, or null when the library is missing.
std::unique_ptr<SecretStore> makeLibsecretStore();

} // namespace xwemp
