// Sends the hand-off block to the running copy as another program would:
// WM_COPYDATA to the top-level window of the class, dwData 0, and waits for
// the answer.
//
//   zenotra-win32-sender [--class CLASS] --path TEXT   the path, UTF-16 with its NUL
//   zenotra-win32-sender [--class CLASS] --hex BYTES   the block's bytes as they are
//
// The exit code is the message's result (the answer byte), 200 when no window
// of the class exists, 201 when it did not answer in time.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring windowClass = L"TFKimlikTara3";
    std::vector<unsigned char> block;
    for (int i = 1; i + 1 < count; i += 2) {
        const std::wstring option = arguments[i];
        const std::wstring value = arguments[i + 1];
        if (option == L"--class") {
            windowClass = value;
        } else if (option == L"--path") {
            for (wchar_t unit : value) {
                block.push_back(static_cast<unsigned char>(unit & 0xff));
                block.push_back(static_cast<unsigned char>(unit >> 8));
            }
            block.push_back(0);
            block.push_back(0);
        } else if (option == L"--hex") {
            for (size_t at = 0; at + 1 < value.size(); at += 2)
                block.push_back(
                    static_cast<unsigned char>(std::stoul(value.substr(at, 2), nullptr, 16)));
        }
    }
    LocalFree(arguments);
    HWND window = FindWindowW(windowClass.c_str(), nullptr);
    if (!window)
        return 200;
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = DWORD(block.size());
    data.lpData = block.empty() ? nullptr : block.data();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             60000, &result))
        return 201;
    return static_cast<int>(result & 0xff);
}
