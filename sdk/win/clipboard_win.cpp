// The Windows clipboard as UTF-8 text (CF_UNICODETEXT underneath).
#include "sdk/win/platform.h"

#ifdef _WIN32
#include "sdk/win/utf8_win.h"

#include <windows.h>

#include <cstring>

namespace xwemp::platform {

bool getClipboardText(std::string& text, std::intptr_t ownerWindow) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) ||
        !OpenClipboard(reinterpret_cast<HWND>(ownerWindow)))
        return false;
    bool ok = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const auto* wide = static_cast<const wchar_t*>(GlobalLock(data));
        if (wide) {
            // The block may lack its terminating zero: read no further than its size.
            const size_t limit = GlobalSize(data) / sizeof(wchar_t);
            size_t length = 0;
            while (length < limit && wide[length] != L'\0')
                ++length;
            text = narrow(std::wstring(wide, length));
            ok = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return ok;
}

bool setClipboardText(const std::string& text, std::intptr_t ownerWindow) {
    const std::wstring wide = widen(text);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!block) return false;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    // Without an owner, EmptyClipboard leaves the clipboard to nobody and
    // SetClipboardData fails.
    if (!OpenClipboard(reinterpret_cast<HWND>(ownerWindow))) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    // On success the clipboard owns the block.
    const bool ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!ok) GlobalFree(block);
    return ok;
}

} // namespace xwemp::platform
#endif
