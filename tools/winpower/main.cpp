// Sends WM_POWERBROADCAST with a given event code to the program's main window, as Windows
// does before a suspend (0) and after a resume (7); for the power test under Wine.
//
//   powerbroadcast.exe CODE [TITLE]
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: powerbroadcast CODE [TITLE]\n");
        return 2;
    }
    const WPARAM code = WPARAM(std::wcstoul(argv[1], nullptr, 10));
    const wchar_t* title = argc > 2 ? argv[2] : L"Kestorin";
    HWND window = FindWindowW(nullptr, title);
    if (!window) {
        std::fprintf(stderr, "powerbroadcast: no window titled %ls\n", title);
        return 1;
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_POWERBROADCAST, code, 0, SMTO_NORMAL, 5000, &result)) {
        std::fprintf(stderr, "powerbroadcast: the window did not answer\n");
        return 1;
    }
    return 0;
}
