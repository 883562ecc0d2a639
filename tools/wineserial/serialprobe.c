/*
 * serialprobe: measures request/answer exchanges with an ELM327-like adapter through the Win32
 * serial calls, one read strategy at a time. Built with mingw-w64 and run under Wine against a
 * COM port mapped to a pseudo-terminal, it shows which strategy answers as soon as the bytes are
 * there and which one waits out its timeout.
 *
 *   serialprobe.exe PORT [SECONDS] [MODE...]      e.g. serialprobe.exe COM7 3 block1 wait
 *
 * Each exchange writes "010C\r" and reads until the adapter's '>' prompt.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The triples in the comments are {ReadIntervalTimeout, ReadTotalTimeoutMultiplier,
   ReadTotalTimeoutConstant}. Under Win32 rules, {MAXDWORD, 0, 0} returns at once with whatever is
   queued, {MAXDWORD, MAXDWORD, c} returns as soon as any byte is there or after c ms, and {0, 0,
   c} waits for the full count or c ms. */
enum Strategy
{
    Interval200,     /* sync, {MAXDWORD, 0, 200}, ReadFile(256) */
    AnyByte200,      /* sync, {MAXDWORD, MAXDWORD, 200}, ReadFile(256) */
    Block1Drain,     /* sync, {0, 0, 200}: ReadFile(1) blocks, then ReadFile(cbInQue) */
    Byte1,           /* sync, {0, 0, 200}, ReadFile(1) every byte */
    PollSleep,       /* sync, {MAXDWORD, 0, 0}, ReadFile(256), Sleep(1) when nothing came */
    Interval10,      /* sync, {10, 0, 200}, ReadFile(256) */
    WaitEvent,       /* overlapped, {MAXDWORD, 0, 0}: WaitCommEvent(EV_RXCHAR), ReadFile(cbInQue) */
    OverAnyByte,     /* overlapped, {MAXDWORD, MAXDWORD, 200}, ReadFile(256) */
    OverBlock1Drain, /* overlapped, {0, 0, 200} or {0, 0, 0}: ReadFile(1), then ReadFile(cbInQue) */
    CompletionPort   /* overlapped, {MAXDWORD, 0, 0}, a completion port: the sequence of
                        QSerialPort's Windows backend (WaitCommEvent, ReadFile(4096), again) */
};

struct Mode
{
    const char* name;
    enum Strategy strategy;
    int overlapped;
    COMMTIMEOUTS timeouts;
};

/* Table order is the run order, and the names are matched against the command line. ovblock1nt
   differs from ovblock1 only in having no timeout, and iocpev differs from iocp only in the event
   runMode gives the wait by name. The two write-timeout fields are zero. */
static const struct Mode kModes[] = {
    {"interval200", Interval200, 0, {MAXDWORD, 0, 200, 0, 0}},
    {"anybyte200", AnyByte200, 0, {MAXDWORD, MAXDWORD, 200, 0, 0}},
    {"block1", Block1Drain, 0, {0, 0, 200, 0, 0}},
    {"byte1", Byte1, 0, {0, 0, 200, 0, 0}},
    {"poll", PollSleep, 0, {MAXDWORD, 0, 0, 0, 0}},
    {"interval10", Interval10, 0, {10, 0, 200, 0, 0}},
    {"wait", WaitEvent, 1, {MAXDWORD, 0, 0, 0, 0}},
    {"ovanybyte", OverAnyByte, 1, {MAXDWORD, MAXDWORD, 200, 0, 0}},
    {"ovblock1", OverBlock1Drain, 1, {0, 0, 200, 0, 0}},
    {"ovblock1nt", OverBlock1Drain, 1, {0, 0, 0, 0, 0}},
    {"iocp", CompletionPort, 1, {MAXDWORD, 0, 0, 0, 0}},
    {"iocpev", CompletionPort, 1, {MAXDWORD, 0, 0, 0, 0}},
};

static double nowMs(void)
{
    static LARGE_INTEGER freq;
    LARGE_INTEGER t;
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t);
    return 1000.0 * (double)t.QuadPart / (double)freq.QuadPart;
}

/* ReadFile on a synchronous or an overlapped handle; returns bytes read or -1. */
static long readSome(HANDLE h, int overlapped, char* buf, DWORD len, OVERLAPPED* ov)
{
    DWORD got = 0;
    if (!overlapped)
        return ReadFile(h, buf, len, &got, NULL) ? (long)got : -1;
    /* Overlapped reads get 1000 ms, then are cancelled. The blocking GetOverlappedResult after
       CancelIo waits until buf and ov are no longer in use and yields the bytes that came before
       the cancel, possibly 0. */
    ResetEvent(ov->hEvent);
    if (!ReadFile(h, buf, len, &got, ov)) {
        if (GetLastError() != ERROR_IO_PENDING)
            return -1;
        if (WaitForSingleObject(ov->hEvent, 1000) != WAIT_OBJECT_0) {
            CancelIo(h);
            GetOverlappedResult(h, ov, &got, TRUE);
            return (long)got;
        }
        if (!GetOverlappedResult(h, ov, &got, FALSE))
            return -1;
    }
    return (long)got;
}

/* Bytes waiting in the driver's input queue; a failed ClearCommError counts as 0. The call also
   clears the port's error flags. */
static DWORD queued(HANDLE h)
{
    COMSTAT st;
    DWORD errors;
    return ClearCommError(h, &errors, &st) ? st.cbInQue : 0;
}

/* One read step of the strategy: appends to buf, returns bytes added or -1. */
static long readStep(HANDLE h, const struct Mode* m, char* buf, DWORD room, OVERLAPPED* ov,
                     OVERLAPPED* evOv, long* syscalls)
{
    long n, more;
    DWORD q, mask = 0, got;
    /* room is what the caller leaves before its terminator, and every strategy's reads stay within
       it. Each Win32 call a strategy makes adds one to syscalls. */
    switch (m->strategy) {
    case Block1Drain:
    case OverBlock1Drain:
        /* The one-byte read blocks until a byte arrives or the 200 ms constant passes; in
           ovblock1nt, {0, 0, 0} leaves the limit to readSome's 1000 ms. A result of 0 or -1 is
           passed straight back. */
        n = readSome(h, m->overlapped, buf, 1, ov);
        ++*syscalls;
        if (n <= 0)
            return n;
        q = queued(h);
        ++*syscalls;
        if (q == 0)
            return n;
        /* The first byte already sits in buf[0], so the rest gets one byte less: with room 511 and
           600 bytes queued, 510 are read. */
        if (q > room - 1)
            q = room - 1;
        more = readSome(h, m->overlapped, buf + 1, q, ov);
        ++*syscalls;
        return more < 0 ? n : n + more;
    case Byte1:
        ++*syscalls;
        return readSome(h, 0, buf, 1, ov);
    case PollSleep:
        ++*syscalls;
        n = readSome(h, 0, buf, room, ov);
        /* {MAXDWORD, 0, 0} returns at once even when nothing is queued, so the 1 ms sleep keeps
           the loop from spinning. */
        if (n == 0)
            Sleep(1);
        return n;
    case WaitEvent:
        q = queued(h);
        ++*syscalls;
        /* Waits for EV_RXCHAR only when nothing is queued yet. After a timed-out wait the step
           returns 0, and the caller's loop tries again until its 2 s run out. */
        if (q == 0) {
            ResetEvent(evOv->hEvent);
            ++*syscalls;
            if (!WaitCommEvent(h, &mask, evOv)) {
                if (GetLastError() != ERROR_IO_PENDING)
                    return -1;
                if (WaitForSingleObject(evOv->hEvent, 1000) != WAIT_OBJECT_0) {
                    SetCommMask(h, EV_RXCHAR); /* ends the pending wait */
                    GetOverlappedResult(h, evOv, &got, TRUE);
                    return 0;
                }
                GetOverlappedResult(h, evOv, &got, FALSE);
            }
            q = queued(h);
            ++*syscalls;
            if (q == 0)
                return 0;
        }
        if (q > room)
            q = room;
        ++*syscalls;
        return readSome(h, 1, buf, q, ov);
    /* Interval200, AnyByte200, Interval10 and OverAnyByte make one read of up to room bytes,
       shaped only by the timeouts. CompletionPort never gets here, since exchange sends it to
       iocpExchange. */
    default:
        ++*syscalls;
        return readSome(h, m->overlapped, buf, room, ov);
    }
}

/* Opens the port exclusively, synchronous or overlapped as the mode says, at 38400 8N1 with no
   flow control and DTR and RTS raised. It applies the mode's timeouts, sets the EV_RXCHAR mask the
   event-based modes wait on, and drops anything already queued in both directions. */
static HANDLE openPort(const char* port, const struct Mode* m)
{
    char path[64];
    snprintf(path, sizeof path, "\\\\.\\%s", port);
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                           m->overlapped ? FILE_FLAG_OVERLAPPED : 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return h;
    DCB dcb;
    memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    GetCommState(h, &dcb);
    dcb.BaudRate = 38400;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = dcb.fInX = FALSE;
    SetCommState(h, &dcb);
    COMMTIMEOUTS t = m->timeouts;
    SetCommTimeouts(h, &t);
    SetCommMask(h, EV_RXCHAR);
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return h;
}

static int writeAll(HANDLE h, int overlapped, const char* text, OVERLAPPED* ov)
{
    DWORD len = (DWORD)strlen(text), put = 0;
    if (!overlapped)
        return WriteFile(h, text, len, &put, NULL) && put == len;
    ResetEvent(ov->hEvent);
    if (!WriteFile(h, text, len, &put, ov)) {
        if (GetLastError() != ERROR_IO_PENDING)
            return 0;
        if (!GetOverlappedResult(h, ov, &put, TRUE))
            return 0;
    }
    return put == len;
}

/* Writes a command and reads until the prompt; returns the answer length or -1 on timeout. */
/* The completion-port loop: every packet is one call counted; a busy loop shows as thousands of
   packets per exchange. */
struct Port
{
    /* Each OVERLAPPED is both an operation's state and its identity: a dequeued packet is matched
       to comm, read or write by address. The started flags keep at most one wait and one read
       pending, and chunk must stay in place until its read completes. */
    HANDLE iocp;
    OVERLAPPED comm, read, write;
    DWORD mask;
    HANDLE commEvent; /* NULL as in QSerialPort; "iocpev" gives the wait an event */
    int commStarted, readStarted;
    char chunk[4096];
};

/* Zeroes the OVERLAPPED before reuse and marks the wait pending even when WaitCommEvent completes
   at once, because on a handle bound to a completion port that also queues a packet. Returns 0
   only on an immediate failure. */
static int iocpStartComm(HANDLE h, struct Port* p)
{
    if (p->commStarted)
        return 1;
    memset(&p->comm, 0, sizeof p->comm);
    p->comm.hEvent = p->commEvent;
    BOOL ok = WaitCommEvent(h, &p->mask, &p->comm);
    DWORD err = ok ? 0 : GetLastError();
    if (getenv("PROBE_TRACE"))
        fprintf(stderr, "  WaitCommEvent -> %d err=%lu mask=%lu\n", ok, err, p->mask);
    if (!ok && err != ERROR_IO_PENDING)
        return 0;
    p->commStarted = 1;
    return 1;
}

/* The same pattern for the 4096-byte read; hEvent stays null, so its completion is seen only
   through the port. */
static int iocpStartRead(HANDLE h, struct Port* p)
{
    if (p->readStarted)
        return 1;
    memset(&p->read, 0, sizeof p->read);
    BOOL ok = ReadFile(h, p->chunk, sizeof p->chunk, NULL, &p->read);
    DWORD err = ok ? 0 : GetLastError();
    if (getenv("PROBE_TRACE"))
        fprintf(stderr, "  ReadFile -> %d err=%lu\n", ok, err);
    if (!ok && err != ERROR_IO_PENDING)
        return 0;
    p->readStarted = 1;
    return 1;
}

/* The write is issued without waiting, and its packet is later dequeued and ignored. Every dequeue
   attempt counts as a call, timed-out ones included, so a wait that keeps completing with nothing
   to read shows up as a high count. */
static long iocpExchange(HANDLE h, struct Port* p, const char* cmd, char* answer, DWORD size,
                         long* syscalls)
{
    DWORD len = (DWORD)strlen(cmd), have = 0, n;
    ULONG_PTR key;
    OVERLAPPED* done;
    memset(&p->write, 0, sizeof p->write);
    if (!WriteFile(h, cmd, len, NULL, &p->write) && GetLastError() != ERROR_IO_PENDING)
        return -1;
    double start = nowMs();
    while (nowMs() - start < 2000.0) {
        done = NULL;
        BOOL ok = GetQueuedCompletionStatus(p->iocp, &n, &key, &done, 1000);
        ++*syscalls;
        if (getenv("PROBE_TRACE"))
            fprintf(stderr, "%8.2f ok=%d n=%lu %s err=%lu\n", nowMs() - start, ok, n,
                    done == &p->comm    ? "comm"
                    : done == &p->read  ? "read"
                    : done == &p->write ? "write"
                                        : "none",
                    ok ? 0 : GetLastError());
        if (!done && p->commEvent && getenv("PROBE_TRACE"))
            fprintf(stderr, "  no packet; the wait's event is %s, mask=%lu, %lu bytes queued\n",
                    WaitForSingleObject(p->commEvent, 0) == WAIT_OBJECT_0 ? "set" : "clear",
                    p->mask, queued(h));
        if (!done)
            continue;
        if (!ok)
            return -1;
        /* A character arrived, so read what is there; with {MAXDWORD, 0, 0} that read completes at
           once. */
        if (done == &p->comm) {
            p->commStarted = 0;
            iocpStartRead(h, p);
        } else if (done == &p->read) {
            p->readStarted = 0;
            /* Data is kept only if it fits along with its terminator: with size 512 and 500 bytes
               held, a 20-byte packet is dropped. */
            if (n > 0 && have + n < size) {
                memcpy(answer + have, p->chunk, n);
                have += n;
                answer[have] = 0;
            }
            /* A full chunk or a non-empty queue means more is waiting, so read again; otherwise go
               back to waiting for the next character. */
            if (n == sizeof p->chunk || queued(h) > 0)
                iocpStartRead(h, p);
            else
                iocpStartComm(h, p);
            if (memchr(answer, '>', have))
                return (long)have;
        }
    }
    return -1;
}

static struct Port* g_port;

/* Keeps answer NUL-terminated within size bytes and returns its length once a '>' is in it.
   Returns -1 for a failed write or read, a full buffer without the prompt, or 2 s without it. */
static long exchange(HANDLE h, const struct Mode* m, const char* cmd, char* answer, DWORD size,
                     OVERLAPPED* ov, OVERLAPPED* wov, OVERLAPPED* evOv, long* syscalls)
{
    if (m->strategy == CompletionPort) {
        answer[0] = 0;
        return iocpExchange(h, g_port, cmd, answer, size, syscalls);
    }
    if (!writeAll(h, m->overlapped, cmd, wov))
        return -1;
    DWORD have = 0;
    double start = nowMs();
    while (nowMs() - start < 2000.0) {
        long n = readStep(h, m, answer + have, size - 1 - have, ov, evOv, syscalls);
        if (n < 0)
            return -1;
        have += (DWORD)n;
        answer[have] = 0;
        if (memchr(answer, '>', have))
            return (long)have;
        if (have >= size - 1)
            return -1;
    }
    return -1;
}

static void runMode(const char* port, const struct Mode* m, double seconds)
{
    HANDLE h = openPort(port, m);
    if (h == INVALID_HANDLE_VALUE) {
        printf("%-12s cannot open %s (error %lu)\n", m->name, port, GetLastError());
        return;
    }
    OVERLAPPED ov, wov, evOv;
    memset(&ov, 0, sizeof ov);
    memset(&wov, 0, sizeof wov);
    memset(&evOv, 0, sizeof evOv);
    ov.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    wov.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    evOv.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    char answer[512];
    long syscalls = 0;
    static struct Port iocpPort;
    if (m->strategy == CompletionPort) {
        memset(&iocpPort, 0, sizeof iocpPort);
        /* Binds the handle to a new port with key 1; from here on, each operation iocpExchange
           issues, the write included, completes as a packet. */
        iocpPort.iocp = CreateIoCompletionPort(h, NULL, 1, 0);
        if (strcmp(m->name, "iocpev") == 0)
            iocpPort.commEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
        g_port = &iocpPort;
        /* The first character wait is queued before anything is written, so the answer's first
           byte completes it. */
        iocpStartComm(h, &iocpPort);
    }
    /* Echo off and the prompt settled before timing. */
    exchange(h, m, "ATE0\r", answer, sizeof answer, &ov, &wov, &evOv, &syscalls);
    PurgeComm(h, PURGE_RXCLEAR);
    syscalls = 0;
    long done = 0, bad = 0;
    double worst = 0, start = nowMs();
    FILETIME c, e, k0, u0, k1, u1;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k0, &u0);
    while (nowMs() - start < seconds * 1000.0) {
        double t = nowMs();
        long n = exchange(h, m, "010C\r", answer, sizeof answer, &ov, &wov, &evOv, &syscalls);
        double dt = nowMs() - t;
        if (dt > worst)
            worst = dt;
        /* A failed exchange, or one without the expected reply text, counts as bad and clears the
           input; the fourth bad one ends the run. */
        if (n < 0 || !strstr(answer, "41 0C")) {
            ++bad;
            if (bad > 3)
                break;
            PurgeComm(h, PURGE_RXCLEAR);
            continue;
        }
        ++done;
    }
    /* CPU use is kernel plus user time, taken as FILETIME differences in 100 ns units and turned
       into seconds, divided by wall time: 0.3 s of CPU in a 3 s run prints 10%. */
    double elapsed = (nowMs() - start) / 1000.0;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k1, &u1);
    ULARGE_INTEGER a, b;
    a.LowPart = k0.dwLowDateTime;
    a.HighPart = k0.dwHighDateTime;
    b.LowPart = k1.dwLowDateTime;
    b.HighPart = k1.dwHighDateTime;
    double cpu = (double)(b.QuadPart - a.QuadPart);
    a.LowPart = u0.dwLowDateTime;
    a.HighPart = u0.dwHighDateTime;
    b.LowPart = u1.dwLowDateTime;
    b.HighPart = u1.dwHighDateTime;
    cpu += (double)(b.QuadPart - a.QuadPart);
    cpu /= 1e7; /* 100 ns units */
    /* The mean divides the whole elapsed time, bad exchanges included, by the good ones: 3 s over
       150 good exchanges gives 20 ms. */
    printf("%-12s %6.1f exchanges/s  %4ld ok %2ld bad  mean %6.2f ms  worst %6.1f ms  "
           "%5.1f calls/exchange  cpu %3.0f%%\n",
           m->name, done / elapsed, done, bad, done ? 1000.0 * elapsed / done : 0.0, worst,
           done ? (double)syscalls / done : 0.0, 100.0 * cpu / elapsed);
    fflush(stdout);
    CloseHandle(ov.hEvent);
    CloseHandle(wov.hEvent);
    CloseHandle(evOv.hEvent);
    CloseHandle(h);
}

/* One read with nothing to read: shows whether the strategy's timeout is kept. */
static void idleRead(const char* port, const struct Mode* m)
{
    HANDLE h = openPort(port, m);
    if (h == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED ov;
    memset(&ov, 0, sizeof ov);
    ov.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    char buf[256];
    double t = nowMs();
    /* One-byte strategies ask for 1 byte and the others for 256. Synchronous modes block as their
       timeouts allow, while overlapped ones are capped at 1000 ms by readSome. */
    long n = readSome(h, m->overlapped, buf,
                      m->strategy == Block1Drain || m->strategy == OverBlock1Drain ||
                              m->strategy == Byte1
                          ? 1
                          : sizeof buf,
                      &ov);
    printf("%-12s idle read: %ld bytes after %.0f ms (1000 = still pending, cancelled)\n", m->name,
           n, nowMs() - t);
    CloseHandle(ov.hEvent);
    CloseHandle(h);
}

int main(int argc, char** argv)
{
    /* The idle test skips the two modes that wait through WaitCommEvent. */
    if (argc > 2 && strcmp(argv[2], "idle") == 0) {
        for (size_t i = 0; i < sizeof kModes / sizeof kModes[0]; ++i)
            if (kModes[i].strategy != WaitEvent && kModes[i].strategy != CompletionPort)
                idleRead(argv[1], &kModes[i]);
        return 0;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: %s PORT [SECONDS] [MODE...]\n", argv[0]);
        return 2;
    }
    double seconds = argc > 2 ? atof(argv[2]) : 3.0;
    size_t count = sizeof kModes / sizeof kModes[0];
    for (size_t i = 0; i < count; ++i) {
        /* With no mode names, every mode runs; otherwise each mode whose name appears runs, in
           table order, and unknown names are ignored. */
        int wanted = argc <= 3;
        for (int a = 3; a < argc; ++a)
            wanted |= strcmp(argv[a], kModes[i].name) == 0;
        if (wanted)
            runMode(argv[1], &kModes[i], seconds);
    }
    return 0;
}
