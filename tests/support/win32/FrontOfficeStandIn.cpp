// A front-office program of our own for the Windows desktop backend's tests:
// plain Win32, no toolkit. Its top-level window takes its class and caption
// from the command line; its controls are child windows created in a fixed
// order, so that their paths are known to the tests:
//
//   1 panel "Konuk"              2 panel "Belge"            3 button "Kaydet"
//     1 label, 2 edit Adı          1 label, 2 edit Belge No
//     3 label, 4 edit Soyadı       3 label, 4 combo box Uyruğu
//     5 panel "Doğum"              5 label, 6 edit Oda No
//       1 label, 2 edit Tarihi
//       3 label, 4 edit Yeri
//
//   zenotra-win32-standin --class CLASS --caption CAPTION --out FILE
//
// The registered message "ZenotraStandInWrite" writes "name=value" lines of
// every field and "focus=name" of the focused one to FILE (UTF-8) before it
// returns; "ZenotraStandInShift" puts a check box in front of the first
// panel's fields, so that paths recorded before lead to other kinds of control.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kPanelClass[] = L"OnBuroPanel";

struct Field {
    std::wstring name;
    HWND control;
};

std::vector<Field> fields;
HWND guestPanel = nullptr;
std::wstring outFile;
UINT writeMessage = 0;
UINT shiftMessage = 0;

HWND make(const wchar_t* kind, const wchar_t* text, DWORD style, HWND parent, int x, int y, int w,
          int h, DWORD extended = 0) {
    return CreateWindowExW(extended, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND panel(HWND parent, const wchar_t* caption, int x, int y, int w, int h) {
    return make(kPanelClass, caption, 0, parent, x, y, w, h, WS_EX_CONTROLPARENT);
}

void labelled(HWND parent, const wchar_t* label, const wchar_t* name, int y, int left) {
    make(L"STATIC", label, 0, parent, 10, y, left - 20, 22);
    HWND edit = make(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, parent, left, y, 280,
                     22, WS_EX_CLIENTEDGE);
    fields.push_back({name, edit});
}

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::wstring textOf(HWND control) {
    std::wstring text(size_t(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(control, text.data(), int(text.size()))));
    return text;
}

bool writeValues() {
    std::wstring lines;
    std::wstring focused;
    for (const Field& field : fields) {
        lines += field.name + L'=' + textOf(field.control) + L'\n';
        if (GetFocus() == field.control)
            focused = field.name;
    }
    lines += L"focus=" + focused + L'\n';
    const std::string bytes = utf8(lines);
    HANDLE file = CreateFileW(outFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == writeMessage && writeMessage)
        return writeValues() ? 1 : 0;
    if (message == shiftMessage && shiftMessage) {
        HWND check =
            make(L"BUTTON", L"Yabancı", BS_AUTOCHECKBOX | WS_TABSTOP, guestPanel, 300, 0, 100, 18);
        SetWindowPos(check, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return 1;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring formClass = L"OnBuroForm";
    std::wstring caption = L"Ön Büro - Konuk Kaydı";
    for (int i = 1; i + 1 < count; i += 2) {
        const std::wstring option = arguments[i];
        if (option == L"--class")
            formClass = arguments[i + 1];
        else if (option == L"--caption")
            caption = arguments[i + 1];
        else if (option == L"--out")
            outFile = arguments[i + 1];
    }
    LocalFree(arguments);
    writeMessage = RegisterWindowMessageW(L"ZenotraStandInWrite");
    shiftMessage = RegisterWindowMessageW(L"ZenotraStandInShift");

    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = formProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = formClass.c_str();
    RegisterClassExW(&form);
    WNDCLASSEXW panels = form;
    panels.lpfnWndProc = panelProc;
    panels.lpszClassName = kPanelClass;
    RegisterClassExW(&panels);

    HWND window =
        CreateWindowExW(WS_EX_CONTROLPARENT, formClass.c_str(), caption.c_str(),
                        WS_OVERLAPPEDWINDOW, 40, 40, 480, 460, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    guestPanel = panel(window, L"Konuk", 10, 10, 440, 200);
    labelled(guestPanel, L"Adı", L"adi", 20, 120);
    labelled(guestPanel, L"Soyadı", L"soyadi", 50, 120);
    HWND birth = panel(guestPanel, L"Doğum", 10, 80, 420, 100);
    labelled(birth, L"Tarihi", L"dogumtarihi", 15, 110);
    labelled(birth, L"Yeri", L"dogumyeri", 45, 110);
    HWND document = panel(window, L"Belge", 10, 220, 440, 120);
    labelled(document, L"Belge No", L"belgeno", 10, 120);
    make(L"STATIC", L"Uyruğu", 0, document, 10, 42, 100, 22);
    HWND nationality = make(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, document,
                            120, 40, 280, 200);
    for (const wchar_t* entry : {L"", L"TÜRKİYE", L"ALMANYA", L"FRANSA", L"İNGİLTERE", L"RUSYA"})
        SendMessageW(nationality, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SendMessageW(nationality, CB_SETCURSEL, 0, 0);
    fields.push_back({L"uyruk", nationality});
    labelled(document, L"Oda No", L"odano", 75, 120);
    make(L"BUTTON", L"Kaydet", BS_PUSHBUTTON | WS_TABSTOP, window, 10, 350, 100, 28);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and the arrows move between the controls as in a dialog.
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
