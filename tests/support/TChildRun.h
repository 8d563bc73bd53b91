// TChildRun: runs a piece of a test in a forked child, optionally as a user without privileges.
#pragma once

#include <functional>
#include <string>

struct TChildResult {
    bool Exited = false; // ended by _exit; else Signal names the signal that ended it
    int Code = -1;
    int Signal = 0;
    std::string Text; // what the child passed to Say
};

class TChildRun {
public:
    // The body's return value is the child's exit code; say() hands text back to the test.
    using TBody = std::function<int(const std::function<void(const std::string&)>& say)>;

    // Runs body in a child and waits for it. With unprivileged set, a child running as root first
    // becomes the user "nobody" (uid and gid 65534), so file permissions apply to it.
    static TChildResult Run(const TBody& body, bool unprivileged = false);
    // What a shell command line writes to standard output ("" when it cannot be started).
    static std::string ShellOutput(const std::string& command);
    // Starts body in a child; the child's first say() returns Started, so the test can act on it.
    explicit TChildRun(const TBody& body);
    ~TChildRun();
    TChildRun(const TChildRun&) = delete;
    TChildRun& operator=(const TChildRun&) = delete;

    // Waits for the child's first say(); returns its text.
    std::string Started();
    void Kill(int signal);
    TChildResult Wait();

private:
    int FPid = -1;
    int FRead = -1;
};
