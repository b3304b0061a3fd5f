// Stands in for the game's video-test program FRAMEGAUGE.EXE in the configuration program's
// tests. It reads "framegauge_double.ini" from the folder it lives in (key=value lines; a
// missing file or key keeps the default):
//   exit_code=N       status passed to exit(); -1, -2, -3 end as 255, 254, 253 (default 1)
//   delay_ms=N        sleep before writing the results and ending (default 0)
//   results=MODE      write (default): write results_text to "results.ini"
//                     none: leave any "results.ini" as it is
//                     delete: remove "results.ini"
//                     empty: write an empty "results.ini"
//   results_text=TEXT the text written, "\n" standing for a line break (default: full data)
//   crash=SIGNAL      raise this signal instead of ending normally (e.g. 11)
//   argv_log=NAME     file (in its folder) that receives argv[1..], one argument a line, a line
//                     break in an argument written as "\n" and a backslash as "\\"
//                     (default "framegauge_args.log"); "-" writes no log
// "results.ini" goes into the working directory, where the configuration program reads it.
// Unlike the Windows program, argv[0] is the program path and the arguments start at argv[1].
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* const DEFAULT_RESULTS = "[Results]\n"
                                    "FillRateFPS=45\n"
                                    "PolyBudget=20000\n"
                                    "LandPolyBudget=15000\n"
                                    "LandLOD=2\n"
                                    "StarBudget=3000\n"
                                    "TextureReduction=1\n"
                                    "[Info]\n"
                                    "PeakPolyRate=1234\n"
                                    "FreeTextureRam=268435456\n";

std::string Own_Folder() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return ".";
    }
    std::string text(path, static_cast<size_t>(length));
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

std::map<std::string, std::string> Read_Config(const std::string& path) {
    std::map<std::string, std::string> values;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) {
            continue;
        }
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            out += next == 'n' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

void Write_File(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = Own_Folder();
    auto config = Read_Config(folder + "/framegauge_double.ini");
    auto value = [&](const char* key, const std::string& fallback) {
        auto found = config.find(key);
        return found == config.end() ? fallback : found->second;
    };

    std::string log_name = value("argv_log", "framegauge_args.log");
    if (log_name != "-") {
        std::ostringstream log;
        for (int i = 1; i < argc; ++i) {
            log << Escape(argv[i]) << '\n';
        }
        Write_File(log_name[0] == '/' ? log_name : folder + "/" + log_name, log.str());
    }

    int delay = std::atoi(value("delay_ms", "0").c_str());
    if (delay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }

    std::string mode = value("results", "write");
    if (mode == "write") {
        Write_File("results.ini", Unescape(value("results_text", DEFAULT_RESULTS)));
    } else if (mode == "empty") {
        Write_File("results.ini", "");
    } else if (mode == "delete") {
        std::remove("results.ini");
    }

    int crash = std::atoi(value("crash", "0").c_str());
    if (crash > 0) {
        std::signal(crash, SIG_DFL);
        std::raise(crash);
        std::abort();
    }
    return std::atoi(value("exit_code", "1").c_str()) & 0xFF;
}
