/*
 * Runs a separate probe program through win32::ProcessClass and checks what a Windows parent would
 * see. It covers exit codes, arguments passed without a shell, only standard descriptors and reset
 * signals in the child, the working folder, and the last-error codes of failed starts. Each
 * ProcessClass runs one program: Start, then Wait and Get_Exit_Code, with Terminate to end it
 * early. The probe's first argument tells it what to do, and it writes what it finds to a file in
 * a TempDir, which the test reads back.
 */
#include "win32/processes/process.h"
#include "win32/threads/threads.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

#ifndef VN_PROCESS_PROBE
#error "VN_PROCESS_PROBE names the probe program"
#endif

namespace {

// The build defines VN_PROCESS_PROBE as the probe's path. The working-folder test cuts this path
// at its last '/', so the path must contain one.
const std::string probe = VN_PROCESS_PROBE;

// Runs the probe to its end and returns its exit code.
DWORD Run_Probe(const std::vector<std::string>& arguments, const std::string& folder = "") {
    // EXPECT rather than ASSERT, because this function returns a value. If the start or wait
    // fails, it still returns whatever code was read, 0 by default.
    win32::ProcessClass process;
    EXPECT_TRUE(process.Start({probe, arguments, folder}));
    EXPECT_EQ(process.Wait(10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(process.Get_Exit_Code(&code));
    return code;
}

// Splits text at each NUL. Text after the last NUL is dropped, so each part must end in one, and
// an empty argument comes back as an empty part.
std::vector<std::string> Split_Nul(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '\0') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

TEST(ProcessRunner, ExitCodesReadBackAsAWindowsParentSeesThem) {
    struct Case {
        int status;
        DWORD code;
    };
    // Exit statuses 0 to 252 read back as given, while 253, 254 and 255 read back as -3, -2 and -1
    // held in a DWORD.
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {3, 3},
        {252, 252},
        {253, static_cast<DWORD>(-3)},
        {254, static_cast<DWORD>(-2)},
        {255, static_cast<DWORD>(-1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run_Probe({"exit", std::to_string(c.status)}), c.code) << "status " << c.status;
    }
}

TEST(ProcessRunner, StatusMappingCoversSignals) {
    // 255<<8 is the wait status of an exit with 255, mapped to 0xFFFFFFFF. A raw SIGKILL status, a
    // death by that signal, maps to 128 plus the signal number.
    EXPECT_EQ(win32::Exit_Code_From_Status(255 << 8), 0xFFFFFFFFu);
    EXPECT_EQ(win32::Exit_Code_From_Status(SIGKILL), static_cast<DWORD>(128 + SIGKILL));
}

TEST(ProcessRunner, ArgumentsReachTheProgramWithoutAShell) {
    vn::test::TempDir folder;
    std::string output = folder.File("args.bin");
    const std::vector<std::string> arguments = {
        "two words", "\"quoted\"",    "a;b", "$HOME", "`id`",
        "*",         "back\\slash\\", "",    "x > y", "-device \"Software Display Adapter\""};
    std::vector<std::string> command = {"args", output};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(Run_Probe(command), 0u);
    EXPECT_EQ(Split_Nul(vn::test::TempDir::Read(output)), arguments);
}

TEST(ProcessRunner, ChildGetsOnlyTheStandardDescriptors) {
    vn::test::TempDir folder;
    // A descriptor without close-on-exec, as a careless library might leave one.
    int leaked = open(folder.Write("leak.txt", "x").c_str(), O_RDONLY);
    // The descriptor is opened without O_CLOEXEC, so only the process layer can keep it out of the
    // child. The probe lists its descriptors one per line, and none above 2 may appear.
    ASSERT_GE(leaked, 3);
    std::string output = folder.File("fds.txt");
    EXPECT_EQ(Run_Probe({"fds", output}), 0u);
    close(leaked);

    std::set<int> descriptors;
    std::string text = vn::test::TempDir::Read(output);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        descriptors.insert(std::stoi(text.substr(start, end - start)));
        start = end + 1;
    }
    for (int fd : descriptors) {
        EXPECT_LE(fd, 2) << "descriptor " << fd << " reached the child";
    }
}

TEST(ProcessRunner, SignalsAreResetInTheChild) {
    vn::test::TempDir folder;
    std::string output = folder.File("signals.txt");
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    // The parent ignores SIGUSR1 and blocks SIGUSR2, and exec inherits both unless they are reset.
    // The probe's report must come back empty. Both settings are restored before any EXPECT, so
    // later tests run with the old ones.
    sigaction(SIGUSR1, &ignore, &previous);
    sigset_t block;
    sigset_t old_mask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &block, &old_mask);

    DWORD code = Run_Probe({"signals", output});

    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(vn::test::TempDir::Read(output), "");
}

TEST(ProcessRunner, WorkingDirectoryIsSetAfterTheProgramPathIsMadeAbsolute) {
    vn::test::TempDir folder;
    std::string output = folder.File("cwd.txt");
    // A relative program path must still name the probe once the child is in another folder.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    std::string probe_folder = probe.substr(0, probe.rfind('/'));
    // The parent moves into the probe's folder so the relative ./ name finds the probe. It moves
    // back before checking started, so a failed start does not leave later tests in the wrong
    // folder.
    ASSERT_EQ(chdir(probe_folder.c_str()), 0);
    win32::ProcessClass process;
    bool started =
        process.Start({"./" + probe.substr(probe.rfind('/') + 1), {"cwd", output}, folder.Path()});
    ASSERT_EQ(chdir(here), 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(process.Wait(10000), WAIT_OBJECT_0);
    char resolved[4096];
    // realpath resolves any symbolic links in the temporary path, matching the real folder that
    // the child sees as its working folder.
    ASSERT_NE(realpath(folder.Path().c_str(), resolved), nullptr);
    EXPECT_EQ(vn::test::TempDir::Read(output), resolved);
}

TEST(ProcessRunner, MissingProgramOrFolderFailsCleanly) {
    vn::test::TempDir folder;
    struct Case {
        win32::ProcessRequest request;
        DWORD error;
    };
    const Case cases[] = {
        {{folder.File("missing"), {}, ""}, static_cast<DWORD>(ERROR_FILE_NOT_FOUND)},
        {{"", {}, ""}, static_cast<DWORD>(ERROR_INVALID_PARAMETER)},
        {{probe, {"exit", "0"}, folder.File("no-folder")}, 267u},
        // No PATH search: a bare name is a file in the working directory.
        {{"sh", {"-c", "exit 0"}, ""}, static_cast<DWORD>(ERROR_FILE_NOT_FOUND)},
        {{folder.Write("plain.txt", "not a program"), {}, ""},
         static_cast<DWORD>(ERROR_ACCESS_DENIED)},
    };
    // Every failed start leaves the object unstarted: there is no exit code, and Wait returns
    // WAIT_FAILED even with a zero timeout.
    for (const Case& c : cases) {
        win32::ProcessClass process;
        EXPECT_FALSE(process.Start(c.request)) << c.request.program;
        EXPECT_EQ(GetLastError(), c.error) << c.request.program;
        EXPECT_FALSE(process.Is_Started());
        DWORD code = 0;
        EXPECT_FALSE(process.Get_Exit_Code(&code));
        EXPECT_EQ(process.Wait(0), WAIT_FAILED);
    }
}

TEST(ProcessRunner, WaitTimesOutWhileTheProgramRuns) {
    win32::ProcessClass process;
    ASSERT_TRUE(process.Start({probe, {"sleep", "5000"}, ""}));
    // While the program runs, Get_Exit_Code succeeds with STILL_ACTIVE. Terminate ends it with
    // SIGKILL, so the code reads 128+SIGKILL, and a second Terminate on the ended program fails.
    EXPECT_EQ(process.Wait(30), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(process.Get_Exit_Code(&code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_TRUE(process.Terminate());
    EXPECT_EQ(process.Wait(5000), WAIT_OBJECT_0);
    EXPECT_TRUE(process.Get_Exit_Code(&code));
    EXPECT_EQ(code, static_cast<DWORD>(128 + SIGKILL));
    EXPECT_FALSE(process.Terminate());
}

TEST(ProcessRunner, InfiniteWaitReturnsWhenTheProgramEnds) {
    win32::ProcessClass process;
    ASSERT_TRUE(process.Start({probe, {"sleep", "20"}, ""}));
    // INFINITE waits until the probe's sleep ends, after which the exit code is 0.
    EXPECT_EQ(process.Wait(INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    EXPECT_TRUE(process.Get_Exit_Code(&code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(process.Start({probe, {"exit", "0"}, ""})) << "one program per object";
}

} // namespace
