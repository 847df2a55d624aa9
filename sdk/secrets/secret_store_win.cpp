// Windows Credential Manager: one generic credential per entry, kept for the
// user on this computer.
#ifdef _WIN32
#include "sdk/secrets/secret_store.h"

#include "sdk/win/utf8_win.h"

#include <windows.h>
#include <wincred.h>

#include <vector>

namespace xwemp {

namespace {

class CredentialStore : public SecretStore {
  public:
    bool isAvailable() const override { return true; }

    std::optional<std::string> load(const std::string& entry) override {
        PCREDENTIALW credential = nullptr;
        if (!CredReadW(platform::widen(entry).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            if (GetLastError() != ERROR_NOT_FOUND) setError("read");
            return std::nullopt;
        }
        std::string secret(reinterpret_cast<const char*>(credential->CredentialBlob),
                           credential->CredentialBlobSize);
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
        return secret;
    }

    bool save(const std::string& entry, const std::string& secret) override {
        std::wstring target = platform::widen(entry);
        std::vector<BYTE> blob(secret.begin(), secret.end());
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target.data();
        credential.CredentialBlobSize = DWORD(blob.size());
        credential.CredentialBlob = blob.data();
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        const bool ok = CredWriteW(&credential, 0) != FALSE;
        SecureZeroMemory(blob.data(), blob.size());
        if (!ok) setError("store");
        return ok;
    }

    bool remove(const std::string& entry) override {
        if (CredDeleteW(platform::widen(entry).c_str(), CRED_TYPE_GENERIC, 0) ||
            GetLastError() == ERROR_NOT_FOUND)
            return true;
        setError("remove");
        return false;
    }

    std::string lastError() const override { return lastError_; }

  private:
    void setError(const char* what) {
        lastError_ = std::string("Credential Manager could not ") + what + " the password (error " +
                     std::to_string(GetLastError()) + ")";
    }

    std::string lastError_;
};

} // namespace

std::unique_ptr<SecretStore> makeSystemSecretStore() {
    return std::make_unique<CredentialStore>();
}

std::unique_ptr<SecretStore> makeLibsecretStore() {
    return nullptr;
}

} // namespace xwemp
#endif
