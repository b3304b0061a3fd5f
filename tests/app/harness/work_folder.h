#pragma once
// A temporary working folder for the configuration program: the data files of its run folder,
// optionally the FRAMEGAUGE.EXE double with its settings. The process works in it while the
// object lives.

#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vn::test {

class WorkFolder {
public:
    WorkFolder() : previous_(std::filesystem::current_path()) {
        for (const char* name :
             {"recharge_shield_untuned_on.wav", "tutorial.mp3", "DAZZLE.INI", "ovmanimsound.ini"}) {
            std::filesystem::copy_file(std::string(VN_APP_RUN_DIR) + "/" + name, dir_.File(name));
        }
        std::filesystem::current_path(dir_.Path());
    }
    ~WorkFolder() { std::filesystem::current_path(previous_); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& Path() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // Puts the double in as FRAMEGAUGE.EXE, with "key=value" settings lines.
    void Install_Framegauge(const std::vector<std::string>& settings = {}) const {
        const std::string target = dir_.File("FRAMEGAUGE.EXE");
        std::filesystem::copy_file(VN_FRAMEGAUGE_DOUBLE, target,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(target, std::filesystem::perms::owner_all);
        Configure_Framegauge(settings);
    }
    void Configure_Framegauge(const std::vector<std::string>& settings) const {
        std::ofstream file(dir_.File("framegauge_double.ini"), std::ios::trunc);
        for (const std::string& line : settings) {
            file << line << '\n';
        }
    }
    // The arguments the double received, or none when it did not run.
    std::vector<std::string> Framegauge_Arguments() const {
        std::vector<std::string> arguments;
        std::ifstream file(dir_.File("framegauge_args.log"));
        std::string line;
        while (std::getline(file, line)) {
            std::string plain;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    plain += line[i] == 'n' ? '\n' : line[i];
                } else {
                    plain += line[i];
                }
            }
            arguments.push_back(plain);
        }
        return arguments;
    }
    bool Framegauge_Ran() const {
        return std::filesystem::exists(dir_.File("framegauge_args.log"));
    }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

} // namespace vn::test
