// A program for the process runner's tests. Usage: vn_process_probe MODE [ARGS...]
//   exit N        ends with exit status N
//   args FILE ... writes each further argument to FILE, each followed by a NUL byte
//   fds FILE      writes the numbers of its open descriptors to FILE, one a line
//   cwd FILE      writes its working directory to FILE
//   signals FILE  writes "ignored" when SIGUSR1 is ignored and "blocked" when SIGUSR2 is blocked
//   sleep MS      sleeps MS milliseconds, then ends with status 0
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

int Write_File(const char* path, const std::string& text) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return 100;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return 0;
}

std::string Open_Descriptors() {
    std::string text;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return text;
    }
    int own = dirfd(folder);
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        int fd = std::atoi(entry->d_name);
        if (fd != own) {
            text += std::to_string(fd) + "\n";
        }
    }
    closedir(folder);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return 99;
    }
    std::string mode = argv[1];
    if (mode == "exit") {
        return std::atoi(argv[2]);
    }
    if (mode == "args") {
        std::string text;
        for (int index = 3; index < argc; ++index) {
            text += argv[index];
            text += '\0';
        }
        return Write_File(argv[2], text);
    }
    if (mode == "fds") {
        // The file is opened after the list is taken, so it does not count itself.
        return Write_File(argv[2], Open_Descriptors());
    }
    if (mode == "cwd") {
        char folder[4096];
        return Write_File(argv[2], getcwd(folder, sizeof(folder)) != nullptr ? folder : "");
    }
    if (mode == "signals") {
        std::string text;
        struct sigaction action {};
        sigaction(SIGUSR1, nullptr, &action);
        if (action.sa_handler == SIG_IGN) {
            text += "ignored\n";
        }
        sigset_t mask;
        sigprocmask(SIG_BLOCK, nullptr, &mask);
        if (sigismember(&mask, SIGUSR2)) {
            text += "blocked\n";
        }
        return Write_File(argv[2], text);
    }
    if (mode == "sleep") {
        usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
        return 0;
    }
    return 98;
}
