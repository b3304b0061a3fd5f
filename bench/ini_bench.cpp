// INI loading plus a look-up of every entry, against inih storing every value in a hash map, on
// the same bytes: about 100,000 entries at 50, 500 and 5,000 entries per section.
#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef VN_HAVE_INIH
#include <ini.h>
#endif

namespace {

// Split into 2000, 200 or 20 sections for 50, 500 or 5,000 entries per section.
constexpr int TOTAL_ENTRIES = 100000;

struct IniCase {
    std::string text;
    // Every entry once, as (section, entry), in a shuffled order.
    std::vector<std::pair<std::string, std::string>> lookups;
};

const IniCase& Case_Of(int per_section) {
    // Each case is built on its first request and kept. std::map keeps references to its values
    // valid when later cases are added.
    static std::map<int, IniCase> cases;
    auto found = cases.find(per_section);
    if (found != cases.end()) {
        return found->second;
    }
    IniCase made;
    const int sections = TOTAL_ENTRIES / per_section;
    for (int section = 0; section < sections; ++section) {
        const std::string section_name = "Section" + std::to_string(section);
        made.text += "[" + section_name + "]\r\n";
        for (int entry = 0; entry < per_section; ++entry) {
            const std::string entry_name = "Entry" + std::to_string(entry);
            // Values are numbered across the whole file. Each line also carries a trailing comment
            // and a CRLF ending that both parsers must skip.
            made.text += entry_name + " = value " + std::to_string(section * per_section + entry) +
                         " ; comment\r\n";
            made.lookups.emplace_back(section_name, entry_name);
        }
        made.text += "\r\n";
    }
    // A fixed seed keeps the look-up order the same between runs while scattering it across
    // sections.
    std::shuffle(made.lookups.begin(), made.lookups.end(), std::mt19937(12345));
    return cases.emplace(per_section, std::move(made)).first->second;
}

// Each iteration loads the text into a fresh holder, then finds every entry once.
template <typename Holder, typename Load, typename Find>
void Load_And_Look_Up(benchmark::State& state, Load load, Find find) {
    const IniCase& ini_case = Case_Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new holder each iteration, so building its storage is timed along with the parse.
        Holder holder;
        load(holder, ini_case.text);
        size_t found = 0;
        for (const auto& [section, entry] : ini_case.lookups) {
            found += find(holder, section, entry) ? 1 : 0;
        }
        // Every entry must be found once. Any shortfall marks the run as failed.
        if (found != ini_case.lookups.size()) {
            state.SkipWithError("an entry is missing");
        }
    }
    // Throughput is the INI text's size per iteration, with the look-ups included in the time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(ini_case.text.size()));
}

void Entries_Per_Section(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
}

void BM_Ini_Load_And_Look_Up_Project(benchmark::State& state) {
    Load_And_Look_Up<INIClass>(
        state,
        [](INIClass& ini, const std::string& text) {
            MemoryPullStreamClass stream(text.data(), static_cast<int32_t>(text.size()));
            benchmark::DoNotOptimize(ini.Load(stream));
        },
        [](const INIClass& ini, const std::string& section, const std::string& entry) {
            return ini.Find_Entry(section.c_str(), entry.c_str()) != nullptr;
        });
}
BENCHMARK(BM_Ini_Load_And_Look_Up_Project)->Apply(Entries_Per_Section);

#ifdef VN_HAVE_INIH
using ValueMap = std::unordered_map<std::string, std::string>;

std::string Map_Key(const char* section, const char* entry) {
    std::string key(section);
    // A newline joins section and entry, a character that neither name can contain because each
    // comes from a single line.
    key += '\n';
    key += entry;
    return key;
}

// inih calls this once for each name = value pair, and returning nonzero tells it to keep parsing.
int Store_Entry(void* user, const char* section, const char* entry, const char* value) {
    // The first entry of a name wins, as in INIClass.
    static_cast<ValueMap*>(user)->try_emplace(Map_Key(section, entry), value);
    return 1;
}

void BM_Ini_Load_And_Look_Up_Inih_Hash_Map(benchmark::State& state) {
    Load_And_Look_Up<ValueMap>(
        state,
        [](ValueMap& values, const std::string& text) {
            benchmark::DoNotOptimize(ini_parse_string(text.c_str(), Store_Entry, &values));
        },
        [](const ValueMap& values, const std::string& section, const std::string& entry) {
            return values.find(Map_Key(section.c_str(), entry.c_str())) != values.end();
        });
}
BENCHMARK(BM_Ini_Load_And_Look_Up_Inih_Hash_Map)->Apply(Entries_Per_Section);
#endif

} // namespace
