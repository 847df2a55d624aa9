// Stands in for the program the shell would start for a file: appends the
// file it was given to a record file, and does nothing else.
// shell_open_recorder.exe RECORD FILE
#include <windows.h>

#include <shellapi.h>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) return 2;
    HANDLE record = CreateFileW(argv[1], FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (record == INVALID_HANDLE_VALUE) return 1;
    const DWORD bytes = DWORD(lstrlenW(argv[2]) * sizeof(wchar_t));
    DWORD written = 0;
    const BOOL ok = WriteFile(record, argv[2], bytes, &written, nullptr);
    CloseHandle(record);
    return ok && written == bytes ? 0 : 1;
}
