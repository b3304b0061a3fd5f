// Opens arbitrary bytes as a MIX1 archive (written to a file in a private temporary folder) and
// reads every entry and name it offers; nothing may be read outside the archive or an entry.
#include "foundation/mix/mix_file_provider.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& Archive_Path() {
    static std::string path = [] {
        const char* base = getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mix_fuzz_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            abort();
        }
        return pattern + "/input.mix";
    }();
    return path;
}

void Read_Entry(MixFileProviderClass& mix, const char* name) {
    FileClass* file = mix.Get_File(name);
    if (file == nullptr) {
        return;
    }
    int32_t size = file->Get_Size();
    if (file->Open(FileClass::READ)) {
        char buffer[4096];
        int64_t total = 0;
        for (int32_t got; (got = file->Read(buffer, sizeof(buffer))) > 0;) {
            total += got;
        }
        if (total > size) {
            abort(); // read past the entry
        }
        file->Close();
    }
    mix.Return_File(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = Archive_Path();
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        abort();
    }
    if (size > 0 && fwrite(data, 1, size, out) != size) {
        abort();
    }
    fclose(out);

    Win32FileProviderClass plain;
    MixFileProviderClass mix(path.c_str(), &plain);
    for (int i = 0; i < mix.Get_Entry_Count(); ++i) {
        const MixEntryStruct& entry = mix.Get_Entry(i);
        if (uint64_t(entry.Offset) + entry.Size > size) {
            abort(); // an index entry past the end was accepted
        }
    }
    GrowArrayClass<PooledStringClass> names;
    mix.List_Names(names);
    for (int i = 0; i < names.Get_Count() && i < 64; ++i) {
        Read_Entry(mix, names[i]);
    }
    mix.List_Names_By_Offset(names);
    Read_Entry(mix, "a.txt");
    return 0;
}
