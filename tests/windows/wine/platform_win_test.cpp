// The platform layer's Windows side, run under Wine: registry values as a
// pilot's system may hold them, top-level windows, the password store, the
// shell, and the 32-bit plug-in's voice client start (the same source).
#include "plugin/audio/voice_control.h"
#include "plugin/core/texts.h"
#include "sdk/secrets/secret_store.h"
#include "sdk/win/platform.h"
#include "sdk/win/utf8_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform = xwemp::platform;
using namespace xwemp;

namespace {

const wchar_t* const kIconKey = L"teamspeak\\DefaultIcon";

class RegistryValue {
  public:
    RegistryValue(DWORD type, const void* data, DWORD size) {
        EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, kIconKey, 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key_, nullptr, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }
    ~RegistryValue() {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"teamspeak");
    }

  private:
    HKEY key_ = nullptr;
};

std::optional<platform::RegistryValue> readIcon() {
    return platform::readClassesRootDefault("teamspeak\\DefaultIcon", 1040);
}

TEST(WindowsRegistry, TextValuesAreReadAsStoredAndOthersAreNotText) {
    EXPECT_FALSE(readIcon()) << "no key";
    {
        const std::wstring path = L"\"C:\\Programme\\Sprachfunk \u00e4\u00f6\\TS.exe\",0";
        RegistryValue v(REG_SZ, path.c_str(), DWORD((path.size() + 1) * sizeof(wchar_t)));
        const auto value = readIcon();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, platform::RegistryType::Text);
        EXPECT_EQ(value->data, "\"C:\\Programme\\Sprachfunk \xc3\xa4\xc3\xb6\\TS.exe\",0");
    }
    {
        // Stored without its terminating zero, and with an odd byte after it.
        const std::wstring path = L"C:\\TS\\TeamSpeak.exe";
        RegistryValue v(REG_SZ, path.c_str(), DWORD(path.size() * sizeof(wchar_t) + 1));
        const auto value = readIcon();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->data, "C:\\TS\\TeamSpeak.exe");
    }
    {
        const DWORD number = 7;
        RegistryValue v(REG_DWORD, &number, sizeof number);
        const auto value = readIcon();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, platform::RegistryType::Other);
    }
    {
        const std::wstring big(2000, L'x');
        RegistryValue v(REG_SZ, big.c_str(), DWORD((big.size() + 1) * sizeof(wchar_t)));
        EXPECT_FALSE(readIcon()) << "longer than asked for";
    }
}

class WindowsDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"XWempTestWindow";
        RegisterClassW(&wc);
    }
    void TearDown() override {
        for (HWND w : windows_)
            DestroyWindow(w);
    }
    HWND make(const wchar_t* title, HWND owner = nullptr) {
        HWND w = CreateWindowExW(0, L"XWempTestWindow", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 owner, nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(w, nullptr);
        windows_.push_back(w);
        return w;
    }
    static bool clientFound() {
        bool found = false;
        platform::enumerateTopLevelWindows(
            [&](platform::WindowHandle w) { return VoiceControl::findClientWindow(w, found); });
        return found;
    }
    std::vector<HWND> windows_;
};

TEST_F(WindowsDesktop, ClientWindowIsFoundByItsExactTitleOnly) {
    HWND main = make(L"TeamSpeak 2 - connected");
    EXPECT_EQ(platform::windowTitle(main, 1023), "TeamSpeak 2 - connected");
    EXPECT_EQ(platform::windowTitle(main, 4), "Team");
    make(L"TeamSpeak 2", main);
    EXPECT_TRUE(platform::windowHasOwner(windows_.back()));
    EXPECT_FALSE(clientFound()) << "a longer title and an owned window are not the client";
    make(L"TeamSpeak 2");
    EXPECT_TRUE(clientFound());
}

TEST_F(WindowsDesktop, VoiceClientIsStartedFromItsRegisteredPath) {
    const std::wstring path = L"\"C:\\Program Files\\TS2\\TeamSpeak.exe\",0";
    RegistryValue v(REG_SZ, path.c_str(), DWORD((path.size() + 1) * sizeof(wchar_t)));
    std::vector<std::string> opened, logged;
    platform::overrideShellOpen([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    VoiceControl voice;
    voice.hooks.printDebug = [&](TextColor, const std::string& line) { logged.push_back(line); };
    voice.startClient(false);
    platform::overrideShellOpen(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"C:\\Program Files\\TS2\\TeamSpeak.exe"});
    EXPECT_EQ(
        logged,
        std::vector<std::string>{
            "Teamspeak: starting teamspeak installed in C:\\Program Files\\TS2\\TeamSpeak.exe"});
}

TEST(WindowsCredentials, PasswordRoundTripsThroughCredentialManager) {
    auto store = makeSystemSecretStore();
    ASSERT_TRUE(store->isAvailable());
    ASSERT_TRUE(store->remove(kPasswordSecretEntry));
    EXPECT_FALSE(store->load(kPasswordSecretEntry));
    ASSERT_TRUE(store->save(kPasswordSecretEntry, "p\xc3\xa4ss w\"ord")) << store->lastError();
    EXPECT_EQ(makeSystemSecretStore()->load(kPasswordSecretEntry), "p\xc3\xa4ss w\"ord");
    EXPECT_TRUE(store->remove(kPasswordSecretEntry));
    EXPECT_FALSE(store->load(kPasswordSecretEntry));
}

TEST(WindowsPlatform, PathsClocksAndFiles) {
    const char* exe = platform::applicationPath();
    ASSERT_NE(exe, nullptr);
    EXPECT_NE(std::string(exe).find("platform_win_test.exe"), std::string::npos) << exe;
    EXPECT_GT(platform::performanceFrequency(), 0);
    const int64_t a = platform::performanceCounter();
    EXPECT_GE(platform::performanceCounter(), a);
    // Replacing an existing file, in a folder with a non-ASCII name.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string dir = platform::narrow(temp) + "xwemp \xc3\xa4\xc3\xb6";
    CreateDirectoryW(platform::widen(dir).c_str(), nullptr);
    const std::string from = dir + "\\new.conf", to = dir + "\\X-Wemp.conf";
    for (const std::string& f : {from, to}) {
        HANDLE h = CreateFileW(platform::widen(f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    EXPECT_TRUE(platform::replaceFile(from, to));
    EXPECT_EQ(GetFileAttributesW(platform::widen(from).c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(platform::widen(to).c_str());
    RemoveDirectoryW(platform::widen(dir).c_str());
}

TEST(WindowsClipboard, NonAsciiTextRoundTrips) {
    const std::string text = "EDDF DCT \xC3\x9C\xC3\x96 UL1 RTT\r\nRMK/\xE2\x82\xAC";
    ASSERT_TRUE(platform::setClipboardText(text));
    std::string back;
    ASSERT_TRUE(platform::getClipboardText(back));
    EXPECT_EQ(back, text);
}

TEST(WindowsPlatform, ShellOpenRefusesNothingToOpen) {
    EXPECT_FALSE(platform::shellOpen(""));
}

// A file type of the test's own, opened by a program that only writes down
// what it was given: the open verb runs as it would for a pilot, and nothing
// outside the prefix starts.
class ShellFileType {
  public:
    explicit ShellFileType(const std::wstring& command) {
        set(L".xwemptest", L"XWemp.TestFile");
        set(L"XWemp.TestFile\\shell\\open\\command", command);
    }
    ~ShellFileType() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".xwemptest");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"XWemp.TestFile");
    }

  private:
    static void set(const std::wstring& key, const std::wstring& value) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(k, nullptr, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.c_str()),
                                 DWORD((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }
};

std::wstring readWholeFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring text(4096, L'\0');
    DWORD got = 0;
    ReadFile(h, text.data(), DWORD(text.size() * sizeof(wchar_t)), &got, nullptr);
    CloseHandle(h);
    text.resize(got / sizeof(wchar_t));
    return text;
}

TEST(WindowsPlatform, ShellOpensAFileUrlWithItsRegisteredProgram) {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::wstring dir(exe, n);
    dir.resize(dir.rfind(L'\\') + 1);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"xwemp shell";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring record = folder + L"\\opened.txt", file = folder + L"\\notes.xwemptest";
    DeleteFileW(record.c_str());
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    ShellFileType type(L"\"" + dir + L"shell_open_recorder.exe\" \"" + record + L"\" \"%1\"");

    // file:///C:/users/.../xwemp%20shell/notes.xwemptest
    std::string url = "file:///" + platform::narrow(file);
    for (size_t at; (at = url.find('\\')) != std::string::npos;)
        url[at] = '/';
    for (size_t at; (at = url.find(' ')) != std::string::npos;)
        url.replace(at, 1, "%20");
    ASSERT_TRUE(platform::shellOpen(url)) << url;
    // The program runs on its own; wait for its record, bounded.
    std::wstring opened;
    for (int i = 0; i < 200 && opened.empty(); ++i) {
        opened = readWholeFile(record);
        if (opened.empty()) Sleep(50);
    }
    EXPECT_EQ(CompareStringOrdinal(opened.c_str(), -1, file.c_str(), -1, TRUE), CSTR_EQUAL)
        << platform::narrow(opened) << " for " << url;
    DeleteFileW(record.c_str());
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace
