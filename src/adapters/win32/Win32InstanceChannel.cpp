/*
 * Carries a file path from a second start of the program to the running copy on Windows.
 * tryBecomeFirst decides which start runs by creating a named mutex that only this user may open.
 * The winner calls listen, which makes a hidden window whose procedure turns each WM_COPYDATA into
 * a block for receive. receive decodes the path, hands it to the stored Receiver and runs a local
 * event loop until the receiver answers, so the sender's SendMessageTimeoutW gets that answer. A
 * losing start calls send, which finds the window by class, checks it runs as this user and sends
 * the bytes; close undoes window and mutex.
 */
#include "Win32InstanceChannel.h"

#include "logging/LogCategories.h"
#include "platform/UserAccount.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtEndian>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <sddl.h>

#include <memory>

namespace zenotra {

namespace {

// Window property where listen stores the channel pointer, so channelProc, which only gets the
// window handle, can find the channel; close removes it before destroying the window.
constexpr wchar_t kChannelProperty[] = L"ZenotraInstanceChannel";

const wchar_t* wide(const QString& text) {
    // Valid only while the string lives unchanged; QString's UTF-16 data is null-terminated, as
    // the wide-character API expects.
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

LRESULT CALLBACK channelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        // Null before listen has set the property or after close removed it; the message is then
        // answered 0.
        auto* channel = static_cast<Win32InstanceChannel*>(GetPropW(window, kChannelProperty));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!channel || !data)
            return 0;
        // The block as HandOffPayload reads it: the count the system copied, then the bytes.
        QByteArray block(HandOffPayload::countBytes, '\0');
        // The count the system copied always goes in; for 0 bytes or more than maxBytes only the
        // count is passed on, and decode judges the block.
        qToLittleEndian<quint32>(quint32(data->cbData), block.data());
        if (data->cbData > 0 && data->cbData <= HandOffPayload::maxBytes) {
            if (!data->lpData)
                return LRESULT(HandOffPayload::Answer::Refused);
            block.append(static_cast<const char*>(data->lpData), qsizetype(data->cbData));
        }
        // Blocks until the receiver answers; the answer becomes the result the sender's
        // SendMessage returns.
        return LRESULT(channel->receive(block));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// This user's security identifier, for the mutex's access list and to tell
// whose a window is.
struct UserSid {
    std::unique_ptr<char[]> buffer;
    // The SID lies inside the TOKEN_USER buffer, so it is valid only while buffer is held; an
    // empty UserSid gives null.
    PSID sid() const {
        return buffer ? reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid : nullptr;
    }
};

UserSid sidOfProcess(HANDLE process) {
    UserSid user;
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return user;
    DWORD size = 0;
    // This call only asks for the needed size; a size of 0 leaves the buffer empty and the SID
    // null.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size > 0) {
        user.buffer = std::make_unique<char[]>(size);
        if (!GetTokenInformation(token, TokenUser, user.buffer.get(), size, &size))
            user.buffer.reset();
    }
    CloseHandle(token);
    return user;
}

// Whether the window's program runs as this user; false when that cannot be told.
bool ownWindow(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A window of this very process is accepted without opening any token.
    if (process == GetCurrentProcessId())
        return true;
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    // A process that cannot be opened counts as not this user's.
    if (!handle)
        return false;
    const UserSid theirs = sidOfProcess(handle);
    CloseHandle(handle);
    const UserSid ours = sidOfProcess(GetCurrentProcess());
    // A SID missing on either side also yields false.
    return theirs.sid() && ours.sid() && EqualSid(theirs.sid(), ours.sid());
}

} // namespace

Win32InstanceChannel::Win32InstanceChannel(const QString& windowClass)
    : m_windowClass(windowClass),
      // The session's own namespace; the session number and the account in
      // the name keep accounts that share a session apart.
      m_mutexName(QStringLiteral("Local\\") + windowClass + u'-' + UserAccount::sessionName()) {}

Win32InstanceChannel::~Win32InstanceChannel() {
    close();
}

bool Win32InstanceChannel::tryBecomeFirst() {
    // Already holding the lock: repeated calls succeed without making another handle.
    if (m_mutex)
        return true;
    // Full access for this user, none for anyone else.
    const QString sddl =
        QStringLiteral("D:P(A;;GA;;;") + QString::fromLatin1(UserAccount::identity()) + u')';
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // P in D:P blocks inherited entries, so the single entry for identity() is the whole access
    // list.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(wide(sddl), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        qCWarning(lcApp) << "no security descriptor for the instance lock, error" << GetLastError();
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, FALSE, wide(m_mutexName));
    // Read at once, before LocalFree can change it; ERROR_ALREADY_EXISTS arrives this way
    // alongside a valid handle.
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    if (!mutex) {
        // Access denied means a mutex of this name exists whose list leaves this user out.
        if (error == ERROR_ACCESS_DENIED)
            qCWarning(lcApp) << "the instance lock" << m_mutexName
                             << "belongs to another account; refused";
        else
            qCWarning(lcApp) << "the instance lock cannot be made, error" << error;
        return false;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        // Another live start holds it; the system removes it with its last holder.
        CloseHandle(mutex);
        return false;
    }
    // Held until close; nothing ever waits on it, its existence alone marks the running copy.
    m_mutex = mutex;
    return true;
}

bool Win32InstanceChannel::listen(Receiver receiver) {
    m_receiver = std::move(receiver);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Registered once per channel; ERROR_CLASS_ALREADY_EXISTS is accepted so a class already
    // registered in the process still serves.
    if (!m_classRegistered) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = channelProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = wide(m_windowClass);
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            qCWarning(lcApp) << "window class" << m_windowClass << "cannot be registered, error"
                             << GetLastError();
            return false;
        }
        m_classRegistered = true;
    }
    // Top-level and never shown: FindWindow finds it, the clerk never sees it.
    HWND window = CreateWindowExW(0, wide(m_windowClass), wide(m_windowClass), WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) {
        qCWarning(lcApp) << "hand-off window cannot be made, error" << GetLastError();
        return false;
    }
    // Until this is set, a WM_COPYDATA that arrives finds no channel and is answered 0.
    SetPropW(window, kChannelProperty, this);
    m_window = reinterpret_cast<quintptr>(window);
    qCInfo(lcApp) << "taking hand-offs at the window of class" << m_windowClass;
    return true;
}

HandOffPayload::Answer Win32InstanceChannel::receive(const QByteArray& bytes) {
    QString path;
    if (HandOffPayload::decode(bytes, &path) != HandOffPayload::Check::Complete) {
        qCWarning(lcApp) << "malformed hand-off of" << bytes.size() - HandOffPayload::countBytes
                         << "bytes refused";
        return HandOffPayload::Answer::Refused;
    }
    // Busy when listen has not stored a receiver yet.
    if (!m_receiver)
        return HandOffPayload::Answer::Busy;
    // The sender waits in SendMessage until the read has finished; the window
    // keeps working meanwhile.
    auto answer = std::make_shared<std::optional<HandOffPayload::Answer>>();
    auto loop = std::make_shared<QEventLoop>();
    // The receiver may answer inside this call, hence the has_value check before exec; the shared
    // pointers keep answer and loop alive if it answers after receive returned.
    m_receiver(path, [answer, loop](HandOffPayload::Answer given) {
        *answer = given;
        loop->quit();
    });
    if (!answer->has_value())
        loop->exec();
    // Closing while the read ran ends the wait without an answer.
    return answer->value_or(HandOffPayload::Answer::Busy);
}

std::optional<HandOffPayload::Answer> Win32InstanceChannel::send(const QString& path,
                                                                 int timeoutMs) {
    HWND window = FindWindowW(wide(m_windowClass), nullptr);
    if (!window)
        return std::nullopt;
    if (!ownWindow(window)) {
        qCWarning(lcApp) << "a window of class" << m_windowClass
                         << "of another account was not handed the path";
        return std::nullopt;
    }
    // encode puts the count first; only the bytes after it are sent, since cbData carries the
    // count and channelProc rebuilds it.
    const QByteArray block = HandOffPayload::encode(path).mid(HandOffPayload::countBytes);
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = DWORD(block.size());
    data.lpData = const_cast<char*>(block.constData());
    DWORD_PTR result = 0;
    // Fails, giving nullopt, when the window does not answer in time; a timeout of 0 or less is
    // raised to 1 ms.
    if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             UINT(qMax(timeoutMs, 1)), &result))
        return std::nullopt;
    // The window procedure's result carries the answer in its low byte.
    return HandOffPayload::answerOf(char(result));
}

void Win32InstanceChannel::close() {
    if (m_window) {
        HWND window = reinterpret_cast<HWND>(m_window);
        // The property goes first so messages handled while the window is destroyed find no
        // channel.
        RemovePropW(window, kChannelProperty);
        DestroyWindow(window);
        m_window = 0;
    }
    if (m_mutex) {
        CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
}

} // namespace zenotra
