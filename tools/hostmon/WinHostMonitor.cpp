/*
 * Acts as a Windows front-end host. start makes a message-only window whose procedure hands each
 * WM_COPYDATA record to receive. look runs once at start and then every 200 ms: it finds the
 * program's window by class and registers this window with it. Returning TRUE from the window
 * procedure is the answer, so the print and any sleep in receive hold the sending program until it
 * returns. A vanished or replaced program window makes look register again, or end the run in once
 * mode.
 */
#include "WinHostMonitor.h"

#include "HostRecordText.h"

#include <QtEndian>

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

constexpr int kLookMs = 200;
constexpr UINT kRegisterTimeoutMs = 5000;
constexpr wchar_t kProgramClass[] = L"TFormMain";
constexpr wchar_t kOwnClass[] = L"TachoraHostMonitor";

HWND toHwnd(quintptr handle)
{
    return reinterpret_cast<HWND>(handle);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcW(window, message, wParam, lParam);
    // The monitor pointer comes from GWLP_USERDATA, which start sets right after the window is
    // made; a message that arrives before then finds it null and is answered FALSE.
    auto* monitor = reinterpret_cast<WinHostMonitor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!monitor || !data)
        return FALSE;
    CopyDataRecord record;
    // Only the low 32 bits of dwData are kept in the record.
    record.dwData = quint32(data->dwData);
    if (data->lpData)
        record.data = QByteArray(static_cast<const char*>(data->lpData), qsizetype(data->cbData));
    monitor->receive(record);
    return TRUE; // the answer
}

} // namespace

WinHostMonitor::WinHostMonitor(Options options, QObject* parent)
    : QObject(parent), m_options(options)
{
    m_lookTimer.setInterval(kLookMs);
    connect(&m_lookTimer, &QTimer::timeout, this, &WinHostMonitor::look);
}

WinHostMonitor::~WinHostMonitor()
{
    if (m_window)
        DestroyWindow(toHwnd(m_window));
}

void WinHostMonitor::start()
{
    // Lines end in LF, as on Linux, whatever reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kOwnClass;
    RegisterClassExW(&windowClass);
    // HWND_MESSAGE makes a message-only window: it is never shown and gets only messages sent to
    // it directly, such as the program's WM_COPYDATA.
    const HWND window = CreateWindowExW(0, kOwnClass, L"hostmon", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, instance, nullptr);
    if (!window) {
        HostRecordText::print(
            stderr, QStringLiteral("hostmon: cannot make a window: error %1").arg(GetLastError()));
        Q_EMIT finished(1);
        return;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_window = quintptr(window);
    // The first look runs at once instead of waiting 200 ms for the timer.
    look();
    m_lookTimer.start();
}

void WinHostMonitor::look()
{
    const quintptr program = quintptr(FindWindowW(kProgramClass, nullptr));
    // The same window still found means nothing to do; a different handle, or none, means the
    // window registered with has gone.
    if (program && program == m_program)
        return;
    if (m_program) {
        // The window we registered with is gone.
        m_program = 0;
        if (m_options.once) {
            Q_EMIT finished(0);
            return;
        }
        // Clearing the flag lets the waiting line be printed again after each loss.
        m_waitingNoted = false;
    }
    // A failed registration leaves m_program at 0, so the next look tries the same window again.
    if (program && registerWith(program)) {
        m_program = program;
        return;
    }
    if (m_options.once) {
        HostRecordText::print(stderr, QStringLiteral("hostmon: no program window (class %1)")
                                          .arg(QString::fromWCharArray(kProgramClass)));
        Q_EMIT finished(1);
        return;
    }
    if (!m_waitingNoted) {
        HostRecordText::print(stderr, QStringLiteral("hostmon: waiting for the program's window "
                                                     "(class %1)")
                                          .arg(QString::fromWCharArray(kProgramClass)));
        m_waitingNoted = true;
    }
}

bool WinHostMonitor::registerWith(quintptr program)
{
    // The handle in 32 bits, as a 32-bit front-end sends it.
    const quint32 id = quint32(m_window);
    char block[4];
    qToLittleEndian<quint32>(id, block);
    COPYDATASTRUCT data{};
    data.dwData = CopyDataRecord::kRegistration;
    data.cbData = sizeof block;
    data.lpData = block;
    DWORD_PTR result = 0;
    // Waits up to 5 seconds for the program's window procedure to return. A timeout or failure
    // gives 0, and the registration counts as failed. The own window goes in WPARAM as the sender,
    // as WM_COPYDATA expects.
    if (!SendMessageTimeoutW(toHwnd(program), WM_COPYDATA, WPARAM(m_window), LPARAM(&data),
                             SMTO_NORMAL, kRegisterTimeoutMs, &result))
        return false;
    HostRecordText::print(
        stderr,
        QStringLiteral("hostmon: registered as %1 with the window %2").arg(id).arg(program));
    return true;
}

void WinHostMonitor::receive(const CopyDataRecord& record)
{
    HostRecordText::print(stdout, HostRecordText::describe(record, m_options.json));
    if (m_options.hang)
        Sleep(INFINITE); // a front-end that hangs in its window procedure
    if (m_options.delayMs > 0)
        Sleep(DWORD(m_options.delayMs));
}
