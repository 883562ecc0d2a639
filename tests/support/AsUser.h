#pragma once

#include <functional>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a part of a test as an unprivileged user, for the faults that root's permissions hide
// (a file of mode 000 or another user's is readable for root). Needs root; the part runs in a
// child process (fork) as "nobody" and its result is the child's exit status.
namespace AsUser {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

inline bool possible()
{
    return ::geteuid() == 0;
}

// f's result (0..124), 125 when the user could not be taken, 126 when the child did not end
// normally. The child leaves by _exit: nothing of the parent's (temporary directories, open
// databases) is cleaned up by it.
inline int run(const std::function<int()>& f)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return 126;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(125);
        ::_exit(f());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

} // namespace AsUser
