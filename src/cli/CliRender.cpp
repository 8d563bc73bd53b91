// qubrix-cli render: runs the drawing helper with the arguments, in place of the program or beside it.
#include "uCli.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string ProgramFolder() {
    std::array<char, PATH_MAX> buf{};
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    std::string path(buf.data(), static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// Beside the program in the build tree; under libexec when installed.
std::string HelperPath() {
    const std::string folder = ProgramFolder();
    for (const std::string& p :
         {folder + "/qubrix-cli-render", folder + "/../libexec/qubrix/qubrix-cli-render"})
        if (access(p.c_str(), X_OK) == 0) return p;
    return folder + "/../libexec/qubrix/qubrix-cli-render";
}

} // namespace

int CliRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string helper = HelperPath();
    std::vector<std::string> all{"qubrix-cli-render"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Run as the program itself, the helper takes its place: its output and exit code are then the
    // program's own, and no second process waits for it. Should it not start, the spawn below says why.
    if (&out == &std::cout && &err == &std::cerr) {
        out.flush();
        err.flush();
        execv(helper.c_str(), argv.data());
    }

    int pipes[2][2];
    if (pipe(pipes[0]) != 0)
        return CliFileFailure(err, helper, std::string("cannot be run: ") + std::strerror(errno));
    if (pipe(pipes[1]) != 0) {
        close(pipes[0][0]);
        close(pipes[0][1]);
        return CliFileFailure(err, helper, std::string("cannot be run: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int k = 0; k < 2; ++k) {
        posix_spawn_file_actions_adddup2(&actions, pipes[k][1], k + 1);
        posix_spawn_file_actions_addclose(&actions, pipes[k][0]);
        posix_spawn_file_actions_addclose(&actions, pipes[k][1]);
    }
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipes[0][1]);
    close(pipes[1][1]);
    if (spawned != 0) {
        close(pipes[0][0]);
        close(pipes[1][0]);
        return CliFileFailure(err, helper, std::string("cannot be run: ") + std::strerror(spawned));
    }
    // Both streams are read as they come, so a full pipe never stalls the helper.
    std::ostream* streams[2] = {&out, &err};
    pollfd fds[2] = {{pipes[0][0], POLLIN, 0}, {pipes[1][0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                streams[k]->write(buf, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            close(fds[k].fd);
            fds[k].fd = -1;
            --open;
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    out.flush();
    err.flush();
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
