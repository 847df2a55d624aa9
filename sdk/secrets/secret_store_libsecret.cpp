// The Secret Service (GNOME Keyring, KWallet) through libsecret, loaded at run
// time: a system without it still loads the plug-in, and then keeps no
// password anywhere.
#if !defined(_WIN32) && defined(XWEMP_HAVE_LIBSECRET)
#include "sdk/secrets/secret_store.h"

#include "sdk/win/platform.h"

#include <libsecret/secret.h>

namespace xwemp {

namespace {

const SecretSchema kSchema = {
    "org.xwemp.Password",
    SECRET_SCHEMA_NONE,
    {{"entry", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

// The library's functions this store calls, found by name.
struct Api {
    decltype(&secret_password_storev_sync) store = nullptr;
    decltype(&secret_password_lookupv_sync) lookup = nullptr;
    decltype(&secret_password_clearv_sync) clear = nullptr;
    decltype(&secret_password_free) freePassword = nullptr;
    decltype(&g_hash_table_new) newTable = nullptr;
    decltype(&g_hash_table_insert) insert = nullptr;
    decltype(&g_hash_table_unref) unrefTable = nullptr;
    decltype(&g_str_hash) strHash = nullptr;
    decltype(&g_str_equal) strEqual = nullptr;
    decltype(&g_error_free) freeError = nullptr;
};

template <class Fn> bool bind(void* library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(platform::librarySymbol(library, name));
    return fn != nullptr;
}

class LibsecretStore : public SecretStore {
  public:
    // The library stays loaded for the life of the process: its D-Bus
    // connection keeps a thread of its own running in it.
    explicit LibsecretStore(const Api& api) : api_(api) {}

    bool isAvailable() const override { return true; }

    std::optional<std::string> load(const std::string& entry) override {
        GHashTable* attributes = attributesFor(entry);
        GError* error = nullptr;
        gchar* secret = api_.lookup(&kSchema, attributes, nullptr, &error);
        api_.unrefTable(attributes);
        if (failed(error) || !secret) return std::nullopt;
        std::string value(secret);
        api_.freePassword(secret); // wipes the library's copy
        return value;
    }

    bool save(const std::string& entry, const std::string& secret) override {
        GHashTable* attributes = attributesFor(entry);
        GError* error = nullptr;
        const gboolean ok = api_.store(&kSchema, attributes, SECRET_COLLECTION_DEFAULT,
                                       entry.c_str(), secret.c_str(), nullptr, &error);
        api_.unrefTable(attributes);
        if (failed(error)) return false;
        if (!ok) lastError_ = "the keyring did not store the password";
        return ok;
    }

    bool remove(const std::string& entry) override {
        GHashTable* attributes = attributesFor(entry);
        GError* error = nullptr;
        api_.clear(&kSchema, attributes, nullptr, &error);
        api_.unrefTable(attributes);
        return !failed(error);
    }

    std::string lastError() const override { return lastError_; }

  private:
    GHashTable* attributesFor(const std::string& entry) {
        GHashTable* attributes = api_.newTable(api_.strHash, api_.strEqual);
        // The table only points at the texts: both outlive it.
        api_.insert(attributes, const_cast<char*>("entry"), const_cast<char*>(entry.c_str()));
        return attributes;
    }
    bool failed(GError* error) {
        if (!error) return false;
        lastError_ = std::string("the system keyring is not available (") +
                     (error->message ? error->message : "no answer") + ")";
        api_.freeError(error);
        return true;
    }

    Api api_;
    std::string lastError_;
};

} // namespace

std::unique_ptr<SecretStore> makeLibsecretStore() {
    void* library = platform::loadLibrary("libsecret-1.so.0");
    if (!library) return nullptr;
    Api api;
    const bool complete = bind(library, "secret_password_storev_sync", api.store) &&
                          bind(library, "secret_password_lookupv_sync", api.lookup) &&
                          bind(library, "secret_password_clearv_sync", api.clear) &&
                          bind(library, "secret_password_free", api.freePassword) &&
                          bind(library, "g_hash_table_new", api.newTable) &&
                          bind(library, "g_hash_table_insert", api.insert) &&
                          bind(library, "g_hash_table_unref", api.unrefTable) &&
                          bind(library, "g_str_hash", api.strHash) &&
                          bind(library, "g_str_equal", api.strEqual) &&
                          bind(library, "g_error_free", api.freeError);
    if (!complete) {
        platform::freeLibrary(library);
        return nullptr;
    }
    return std::make_unique<LibsecretStore>(api);
}

} // namespace xwemp
#endif
