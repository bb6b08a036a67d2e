/*
 * Runs a CRunnable on one std::thread per object. Start creates the thread, and Entry notes its
 * kernel id, applies the priority and calls Run. The fields that thread needs after Run sit in a
 * shared SState, so Entry must not touch self once Run has returned. Wait and the destructor join
 * under their own lock, leaving m_guard free meanwhile.
 */
#include "platform/LinuxThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/Exception.h"

CLinuxThread::CLinuxThread() : m_creator(std::this_thread::get_id()), m_state(std::make_shared<SState>()) {
    // getpriority may rightly answer -1, so only errno tells a failure from a nice value.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) m_state->processNice = nice;
}

CLinuxThread::~CLinuxThread() {
    if (!IsStarted()) return;
    std::lock_guard<std::mutex> join(m_joinGuard);
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();  // deleted by its own runnable: the thread ends right after
    else
        m_thread.join();
}

void CLinuxThread::Start() {
    std::lock_guard<std::mutex> guard(m_guard);
    if (m_started) return;
    // Set before the thread exists: set afterwards, it could overwrite the false that a quickly
    // finished Entry stores.
    m_state->running = true;
    try {
        m_thread = std::thread(&CLinuxThread::Entry, this, m_state);
    } catch (const std::system_error&) {
        m_state->running = false;
        throw CThreadException(42, "winthread", "Thread Creation failed!");
    }
    m_started = true;
}

void CLinuxThread::Entry(CLinuxThread* self, std::shared_ptr<SState> state) {
    state->tid = static_cast<pid_t>(syscall(SYS_gettid));
    ApplyPriority(*state);
    self->Run();
    state->running = false;
}

void CLinuxThread::ApplyPriority(SState& state) {
    const pid_t tid = state.tid;
    // No id yet: Entry applies the stored priority itself once it has one.
    if (tid == 0) return;
    const int32_t priority = state.priority;
    const int offset = priority == THREAD_PRIORITY_NORMAL_LEVEL         ? 0
                       : priority == THREAD_PRIORITY_ABOVE_NORMAL_LEVEL ? -1
                                                                         : 1;
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), state.processNice + offset);
}

bool CLinuxThread::IsStarted() {
    std::lock_guard<std::mutex> guard(m_guard);
    return m_started;
}

void CLinuxThread::Wait() {
    // The thread handle is written once, by Start, before the started flag.
    if (!IsStarted()) return;
    std::lock_guard<std::mutex> join(m_joinGuard);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CLinuxThread::SetPriority(int32_t priority) {
    m_state->priority = priority;
    if (m_state->running) ApplyPriority(*m_state);
}

int32_t CLinuxThread::Run() {
    // Called directly on the creating thread, this runs nothing and answers 0.
    if (std::this_thread::get_id() == m_creator) return 0;
    CRunnable* runnable = m_runnable;
    if (!runnable) return 0;
    runnable->Run();
    return 1;
}
