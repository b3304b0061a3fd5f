// The texture loader's jobs and queues: requests from the device thread and from other threads,
// the loader thread's passes (run by the test, or by the real thread with bounded waits),
// Update, shut-down with jobs queued and a new start. Direct3D is called on the device thread
// only: the stand-in's count of calls from other threads stays at zero.

#include "../dds_file_fixture.h"
#include "texture_fixture.h"

#include "d3d8/d3d8_test_control.h"
#include "device/textures/image_surface.h"
#include "device/textures/missing_texture.h"
#include "device/textures/texture_load_job.h"
#include "device/textures/texture_loader.h"
#include "device/thumbnails/thumbnail_manager.h"
#include "foundation/files/file_provider.h"
#include "support/temp_dir.h"
#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using texture_test::TextureTest;
using Job = TextureLoadJobClass;

// Files by name, where the first file asked for by a thread other than the device thread waits
// at the gate until it is opened.
class GatedFileProviderClass : public Win32FileProviderClass {
public:
    // Only a caller off the device thread is gated, and only the first one. It sets Entered, wakes
    // Wait_Until_Entered, then waits up to 2 s for Open_Gate. Later callers and the device thread
    // go straight to the Win32 provider, so a test that never opens the gate still ends after the
    // timeout.
    FileClass* Get_File(const char* name) override {
        if (!TextureLoader::Is_Main_Thread()) {
            std::unique_lock<std::mutex> lock(Mutex);
            if (!Entered) {
                Entered = true;
                Changed.notify_all();
                Changed.wait_for(lock, std::chrono::seconds(2), [this] { return Open; });
            }
        }
        return Win32FileProviderClass::Get_File(name);
    }
    // Gives false if no off-thread read began within 1 s.
    bool Wait_Until_Entered() {
        std::unique_lock<std::mutex> lock(Mutex);
        return Changed.wait_for(lock, std::chrono::seconds(1), [this] { return Entered; });
    }
    // Open is set under the mutex before notifying, so the waiting reader's predicate sees it.
    void Open_Gate() {
        std::lock_guard<std::mutex> lock(Mutex);
        Open = true;
        Changed.notify_all();
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    // Both flags are read and written only while Mutex is held.
    bool Entered = false;
    bool Open = false;
};

// TearDown runs the base TearDown first, then turns the loader thread back on and restores the
// real clock, so every test starts the same way.
class TextureLoaderTest : public TextureTest {
protected:
    void TearDown() override {
        TextureTest::TearDown();
        TextureLoader::Set_Thread_Enabled(true);
        win32::Set_Time_Source({});
    }

    // A device; without the loader thread the test runs its passes.
    void Start_Loader(bool thread, const char* card = "Loader Large Card") {
        // The switch is set before Start_Card, because the running state is checked right after
        // the card starts. An ASSERT in this helper ends only the helper on failure, not the
        // calling test.
        TextureLoader::Set_Thread_Enabled(thread);
        Start_Card("loader_cards.adapters", card);
        ASSERT_EQ(TextureLoader::Is_Thread_Running(), thread);
    }

    // An 8 x 8 Targa file of one colour and a texture of it with a full chain.
    TextureClass* Make_Texture(const std::string& name, uint32_t colour) {
        // Paths keeps every written file for Remove_Files. The texture is made from the path just
        // pushed, with a mip count of 0.
        Paths.push_back(Write_Targa(name.c_str(), 8, 8, std::vector<uint32_t>(64, colour)));
        return new TextureClass(Paths.back().c_str(), "", 0);
    }

    // An 8 x 8 colour-mapped Targa file whose every pixel is palette entry 7, of the colour
    // given as 0xRRGGBB; entry 0 is black.
    TextureClass* Make_Palettised_Texture(const std::string& name, uint32_t colour) {
        Paths.push_back(Write_Palettised_Targa(name, colour));
        return new TextureClass(Paths.back().c_str(), "", 0);
    }

    static std::string Write_Palettised_Targa(const std::string& name, uint32_t colour) {
        // 18 zero bytes form the Targa header. Bytes 5 and 6 hold the palette length low byte
        // first, so 1 in byte 6 is 256.
        std::vector<uint8_t> bytes(18, 0);
        bytes[1] = 1; // colour map
        bytes[2] = 1; // colour-mapped image
        bytes[6] = 1; // 256 entries
        // Each palette entry is 24 bits, written below as three bytes.
        bytes[7] = 24;
        // Width 8, height 8 and 8 bits per pixel: one palette index per pixel.
        bytes[12] = 8;
        bytes[14] = 8;
        bytes[16] = 8;
        bytes[17] = 0x20; // top row first
        // Entry 7 is written low byte first, so 0xRRGGBB is stored as blue, green, red; every
        // other entry is black.
        for (int entry = 0; entry < 256; ++entry) {
            const uint32_t value = entry == 7 ? colour : 0;
            bytes.push_back(uint8_t(value));
            bytes.push_back(uint8_t(value >> 8));
            bytes.push_back(uint8_t(value >> 16));
        }
        // 64 pixels, each palette index 7.
        bytes.insert(bytes.end(), 64, uint8_t(7));
        return Write_File(name.c_str(), bytes);
    }

    // The red, green and blue of level 0's first texel.
    static Float3Class Top_Left(TextureClass* texture) {
        // Starts at -1 in every channel, so a texture without a level 0 surface fails any colour
        // check.
        Float3Class rgb(-1.0f, -1.0f, -1.0f);
        // Get_Surface_Level gives a reference, which is released once the texel is read.
        if (ImageSurfaceClass* level = texture->Get_Surface_Level(0)) {
            level->Get_Pixel(rgb, 0, 0);
            level->Release_Ref();
        }
        return rgb;
    }

    // A preview alone fails this check, because a texture showing a preview is not yet
    // initialised.
    static bool Is_Loaded(TextureClass* texture) {
        return texture->Is_Initialized() && !texture->Is_Missing() &&
               texture->Peek_Load_Task() == nullptr && texture->Peek_D3D_Texture() != nullptr;
    }

    // Counts the recorded Direct3D violations that mention a call from another thread; tests
    // expect none.
    static size_t Thread_Violations() {
        const std::vector<std::string> violations = d3d8core::Violations();
        return size_t(std::count_if(violations.begin(), violations.end(), [](const auto& text) {
            return text.find("thread other") != std::string::npos;
        }));
    }

    // Updates until every texture is loaded or a second has passed.
    static bool Update_Until_Loaded(const std::vector<TextureClass*>& textures) {
        // The deadline is 1 s on the steady clock. Each round runs Update, then sleeps 1 ms so the
        // loader thread gets time to work.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) {
            TextureLoader::Update();
            if (std::all_of(textures.begin(), textures.end(), Is_Loaded)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Queues the texture for the loader thread and holds that thread inside its file read, runs
    // the action on the device thread meanwhile and lets the read go on 50 ms after the action
    // began. Gives how long the action took.
    template <typename Action>
    static std::chrono::steady_clock::duration
    Time_While_The_Loader_Thread_Reads(TextureClass* texture, Action action) {
        // The gate becomes the current file provider before the request, so the loader thread's
        // first read blocks in Get_File.
        GatedFileProviderClass gate;
        FileProviderClass* const previous = Current_File_Provider;
        Current_File_Provider = &gate;
        TextureLoader::Request_Background_Loading(texture);
        EXPECT_TRUE(gate.Wait_Until_Entered()) << "the loader thread took the job";
        // While the loader thread holds the job, both queues read empty.
        EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 0);
        EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 0) << "held by the loader thread";
        // Timing starts before the opener thread, so if the action has to wait, the measured span
        // includes the 50 ms before the gate opens.
        const auto start = std::chrono::steady_clock::now();
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate.Open_Gate();
        });
        action();
        const auto waited = std::chrono::steady_clock::now() - start;
        // The opener is joined and the previous provider restored before returning, because the
        // gate lives in this stack frame.
        opener.join();
        Current_File_Provider = previous;
        return waited;
    }

    static void Release_All(std::vector<TextureClass*>& textures) {
        for (TextureClass* texture : textures) {
            texture->Release_Ref();
        }
        textures.clear();
    }

    void Remove_Files() {
        for (const std::string& path : Paths) {
            Remove_File(path);
        }
        Paths.clear();
    }

    std::vector<std::string> Paths;
};

TEST_F(TextureLoaderTest, FixTextureSizeMakesPowersOfTwoWithinTheLimitAndAspect) {
    struct Case {
        const char* card;
        int width, height, fixed_width, fixed_height;
    };
    // Traced: 300 x 20 rounds up to 512 x 32, then the height grows to 64 so the ratio is at most
    // 8:1; 1 x 64 gives width 8 the same way. 4096 x 16 is cut to the large card's 2048, with
    // height 256. The small card's limit is 1024, so 2000 x 100 becomes 1024 x 128.
    const Case cases[] = {
        {"Loader Large Card", 300, 20, 512, 64},
        {"Loader Large Card", 5, 3, 8, 4},
        {"Loader Large Card", 1, 64, 8, 64},
        {"Loader Large Card", 4096, 16, 2048, 256},
        {"Loader Large Card", 2048, 2048, 2048, 2048},
        {"Loader Small Card", 2000, 2000, 1024, 1024},
        {"Loader Small Card", 2000, 100, 1024, 128},
    };
    // The size limit comes from the card, so each case starts and shuts down its own card.
    for (const Case& c : cases) {
        Start_Loader(false, c.card);
        int width = c.width;
        int height = c.height;
        TextureLoader::Fix_Texture_Size(width, height);
        EXPECT_EQ(width, c.fixed_width) << c.card << " " << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fixed_height) << c.card << " " << c.width << "x" << c.height;
        DX8Wrapper::Shutdown();
    }
}

TEST_F(TextureLoaderTest, DDSChainsStopAt4PixelsAndSkipLevelsAboveTheLimit) {
    Start_Loader(false);
    // Writes the DDS file but gives back the name ending in .tga. The texture is opened by its
    // Targa name, and the job is expected to find the DDS file of the same base name.
    const auto write = [&](const char* name, uint32_t width, uint32_t height, uint32_t levels) {
        const std::string data =
            dds_test::Dds_Header({.Width = width, .Height = height, .MipCount = levels}) +
            dds_test::Dxt_Chain(width, height, levels, 8);
        Paths.push_back(Write_File(name, std::vector<uint8_t>(data.begin(), data.end())));
        return Temp_Path(name).substr(0, Temp_Path(name).size() - 3) + "tga";
    };
    // 256 x 256 with 9 levels and a mip count of 0: 7 levels, the smallest 4 x 4.
    const std::string square = write("square.dds", 256, 256, 9);
    // 512 x 4096 on a device allowing 2048: its second level, one more level of reduction.
    const std::string tall = write("tall.dds", 512, 4096, 10);
    auto* square_texture = new TextureClass(square.c_str(), "", 0);
    auto* tall_texture = new TextureClass(tall.c_str(), "", 0);
    struct Case {
        TextureClass* texture;
        int width, height, levels, reduction;
    };
    for (const Case& c :
         {Case{square_texture, 256, 256, 7, 0}, Case{tall_texture, 256, 2048, 7, 1}}) {
        Job job;
        // The job steps are run by hand in order: Init, Begin_Compressed for a DDS source,
        // Lock_Levels, Load, End and Release_Texture.
        job.Init(c.texture, Job::TYPE_FULL, Job::PRIORITY_FOREGROUND);
        ASSERT_TRUE(job.Begin_Compressed()) << c.texture->Get_Texture_Name();
        EXPECT_EQ(job.Get_Width(), c.width);
        EXPECT_EQ(job.Get_Height(), c.height);
        EXPECT_EQ(int(job.Peek_D3D_Texture()->GetLevelCount()), c.levels);
        EXPECT_EQ(job.Get_Reduction(), c.reduction);
        job.Lock_Levels();
        EXPECT_TRUE(job.Load());
        job.End();
        EXPECT_TRUE(c.texture->Is_Initialized());
        // The texture reports the job's width shifted back by the reduction; for the tall file
        // that is 256 << 1 = 512.
        EXPECT_EQ(c.texture->Get_Width(), c.width << c.reduction) << "the full image's";
        EXPECT_EQ(c.texture->Get_Texture_Format(), TF_DXT1);
        job.Release_Texture();
    }
    square_texture->Release_Ref();
    tall_texture->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, DDSTextureNowHoldsEveryLevelAndNullWithoutAFile) {
    Start_Loader(false);
    const std::string data = dds_test::Dds_Header({.Width = 64, .Height = 32, .MipCount = 6}) +
                             dds_test::Dxt_Chain(64, 32, 6, 8);
    Paths.push_back(Write_File("now.dds", std::vector<uint8_t>(data.begin(), data.end())));
    // The 1 given here halves the file's size: 64 x 32 loads as 32 x 16. Of the 6 stored levels, 3
    // are kept.
    IDirect3DTexture8* texture =
        TextureLoader::Load_DDS_Texture_Now(Paths.back().c_str(), 1, TF_UNKNOWN);
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
    EXPECT_EQ(texture->GetLevelCount(), 3u) << "32x16 down to 8x4: the chain stops at 4";
    texture->Release();
    // A missing file gives nullptr, not the placeholder.
    EXPECT_EQ(TextureLoader::Load_DDS_Texture_Now(Temp_Path("none.dds").c_str(), 0, TF_UNKNOWN),
              nullptr);
    Remove_Files();
}

TEST_F(TextureLoaderTest, TextureNowReadsTheDDSFileOrTheTargaFileIntoASurface) {
    Start_Loader(false);
    Paths.push_back(Write_Targa("now32.tga", 8, 8, std::vector<uint32_t>(64, 0xFF00FF00)));
    const std::string targa = Paths.back();
    Paths.push_back(Write_Palettised_Targa("now8.tga", 0xFF0000));
    const std::string mapped = Paths.back();
    // Two DXT1 blocks side by side make an 8 x 4 image of colour 0x001F, which has no red or
    // green, matching the zeros checked below.
    Paths.push_back(Write_DXT1("nowdds.dds", 2, 1, {0x001F, 0x001F}));
    // No nowdds.tga exists; asking for it is expected to find nowdds.dds.
    const std::string dds_only = Temp_Path("nowdds.tga");
    struct Case {
        const std::string& name;
        TextureFormatType format;
        bool compression;
        TextureFormatType surface_format;
        int width;
        Float3Class top_left;
    };
    const Float3Class green(0, 1, 0);
    const Float3Class red(1, 0, 0);
    const Float3Class none(0, 0, 0);
    const Case cases[] = {
        // No DDS file: the Targa file as it is.
        {targa, TF_UNKNOWN, true, TF_A8R8G8B8, 8, green},
        // A given format replaces the file's.
        {targa, TF_R5G6B5, false, TF_R5G6B5, 8, green},
        // Colour-mapped pixels come through the palette as A8R8G8B8.
        {mapped, TF_UNKNOWN, true, TF_A8R8G8B8, 8, red},
        // The DDS file of the name: its top level, compressed.
        {dds_only, TF_UNKNOWN, true, TF_DXT1, 8, none},
        {dds_only, TF_DXT1, false, TF_DXT1, 8, none},
        // Without compression only a Targa file serves: the placeholder's copy.
        {dds_only, TF_UNKNOWN, false, TF_A8R8G8B8, MissingTexture::SIZE, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " format " + std::to_string(c.format));
        IDirect3DSurface8* surface =
            TextureLoader::Load_Texture_Now(c.name.c_str(), c.format, c.compression);
        ASSERT_NE(surface, nullptr);
        ImageSurfaceClass image(surface);
        surface->Release();
        EXPECT_EQ(image.Get_Surface_Format(), c.surface_format);
        EXPECT_EQ(image.Get_Width(), c.width);
        // Only the placeholder's size is checked, and blue is not checked in any case.
        if (c.width != MissingTexture::SIZE) {
            Float3Class rgb;
            image.Get_Pixel(rgb, 0, 0);
            EXPECT_NEAR(rgb.x, c.top_left.x, 0.02f);
            EXPECT_NEAR(rgb.y, c.top_left.y, 0.02f);
        }
    }
    // Every load here runs on the test's own thread, so no off-thread Direct3D call may be
    // recorded.
    EXPECT_EQ(Thread_Violations(), 0u);
    Remove_Files();
}

TEST_F(TextureLoaderTest, ChainsLongerThanAJobHoldsAreCut) {
    Start_Loader(false, "Loader Huge Card");
    // 4096 x 8 is made 4096 x 512 (8:1), which would have 13 levels down to 1 x 1.
    Paths.push_back(Write_Targa("huge.tga", 4096, 8, std::vector<uint32_t>(4096 * 8, 0xFF00FF00)));
    // The default mip count is used. The job holds at most MAX_LEVELS, and both its level count
    // and the Direct3D texture's are expected to be cut to that.
    auto* texture = new TextureClass(Paths.back().c_str(), "", 0);
    Job job;
    job.Init(texture, Job::TYPE_FULL, Job::PRIORITY_FOREGROUND);
    ASSERT_TRUE(job.Begin());
    EXPECT_EQ(job.Get_Width(), 4096);
    EXPECT_EQ(job.Get_Height(), 512);
    EXPECT_EQ(job.Get_Mip_Count(), Job::MAX_LEVELS);
    EXPECT_EQ(int(job.Peek_D3D_Texture()->GetLevelCount()), Job::MAX_LEVELS);
    for (int level = 0; level < Job::MAX_LEVELS; ++level) {
        // Every kept level has pixel bits to fill.
        EXPECT_NE(job.Get_Level_Bits(level), nullptr) << level;
    }
    EXPECT_TRUE(job.Load());
    job.End();
    job.Release_Texture();
    EXPECT_TRUE(Is_Loaded(texture));
    EXPECT_EQ(Top_Left(texture).y, 1.0f);
    // After Release_Texture, only the test's own reference is left.
    EXPECT_EQ(texture->Num_Refs(), 1);
    texture->Release_Ref();
    Remove_Files();
}

// Halving in place stops at a level one pixel wide; the levels below it still get the image,
// with the texture's shift.
TEST_F(TextureLoaderTest, LevelsBelowAOnePixelWideLevelHoldTheShiftedImage) {
    Start_Loader(false);
    // A 1 x 4 column gives a chain of 3 levels.
    Paths.push_back(Write_Targa("column.tga", 1, 4, std::vector<uint32_t>(4, 0xFF2060C0)));
    auto* texture = new TextureClass(Paths.back().c_str(), "", 0);
    // Lowering the value by 0.25 must move level 0 away from the file's bytes C0 60 20 FF, which
    // is 0xFF2060C0 written low byte first.
    texture->Set_HSV_Shift(0.0f, 0.0f, -0.25f);
    Job job;
    job.Init(texture, Job::TYPE_FULL, Job::PRIORITY_FOREGROUND);
    ASSERT_TRUE(job.Begin());
    ASSERT_EQ(job.Get_Mip_Count(), 3);
    EXPECT_TRUE(job.Load());
    const uint8_t* top = job.Get_Level_Bits(0);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(std::vector<uint8_t>(top, top + 4), (std::vector<uint8_t>{0xC0, 0x60, 0x20, 0xFF}));
    // Levels 1 and 2 lie below a level one pixel wide, so they are not made by halving; each must
    // start with the same shifted texel as level 0.
    for (int level = 1; level < 3; ++level) {
        const uint8_t* bits = job.Get_Level_Bits(level);
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(bits, bits + 4), std::vector<uint8_t>(top, top + 4))
            << level;
    }
    job.End();
    job.Release_Texture();
    texture->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, JobWhoseTextureCannotBeMadeGetsThePlaceholder) {
    Start_Loader(false);
    TextureClass* texture = Make_Texture("no memory.tga", 0xFFFFFFFF);
    // The creation and its retry after idle textures were released.
    d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, 2);
    // With both creations failing, the request must end at once: the texture is the initialised
    // placeholder, with no job and an empty queue. A pending count of 0 shows that both failures
    // were used.
    TextureLoader::Request_Background_Loading(texture);
    EXPECT_EQ(d3d8core::Pending_Failures(d3d8core::FailPoint::CreateTexture), 0);
    EXPECT_TRUE(texture->Is_Initialized());
    EXPECT_TRUE(texture->Is_Missing());
    EXPECT_EQ(texture->Peek_Load_Task(), nullptr);
    EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 0);
    texture->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, BackgroundJobIsBegunLoadedByAPassAndAppliedByUpdate) {
    Start_Loader(false);
    TextureClass* texture = Make_Texture("green.tga", 0xFF00FF00);
    TextureClass* missing = new TextureClass("no such file.tga", "", 0);
    // No preview exists, so Init shows the placeholder and begins the full job; the texture is
    // missing but not yet initialised.
    texture->Init();
    missing->Init();

    // The preview (the placeholder: no thumbnail database knows the file) and a begun job.
    EXPECT_FALSE(texture->Is_Initialized());
    EXPECT_TRUE(texture->Is_Missing());
    ASSERT_NE(texture->Peek_Load_Task(), nullptr);
    EXPECT_EQ(texture->Peek_Load_Task()->Get_State(), Job::STATE_BEGUN);
    EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 1);
    // No file: the placeholder, initialised, and no job left.
    EXPECT_TRUE(missing->Is_Initialized());
    EXPECT_TRUE(missing->Is_Missing());
    EXPECT_EQ(missing->Peek_Load_Task(), nullptr);

    // The first pass loads the one queued job and returns true; the second finds nothing and
    // returns false. The loaded job then waits in the foreground queue until Update hands it to
    // the texture.
    EXPECT_TRUE(TextureLoader::Run_Thread_Pass());
    EXPECT_FALSE(TextureLoader::Run_Thread_Pass());
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 1);
    EXPECT_FALSE(texture->Is_Initialized()) << "handed over by Update only";
    TextureLoader::Update();
    EXPECT_TRUE(Is_Loaded(texture));
    EXPECT_EQ(texture->Get_Width(), 8);
    // 8 x 8 with a full chain has 4 levels: 8, 4, 2 and 1.
    EXPECT_EQ(texture->Peek_D3D_Texture()->GetLevelCount(), 4u);
    EXPECT_EQ(Top_Left(texture).y, 1.0f);
    EXPECT_EQ(Top_Left(texture).x, 0.0f);
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 0);
    // Two jobs are free: the green texture's, freed by Update, and the missing file's, freed at
    // Init.
    EXPECT_EQ(TextureLoader::Get_Free_Job_Count(), 2) << "both jobs recycled";
    EXPECT_EQ(texture->Num_Refs(), 1) << "a recycled job holds no texture";
    texture->Release_Ref();
    missing->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, NewestBackgroundRequestLoadsFirst) {
    Start_Loader(false);
    TextureClass* older = Make_Texture("older.tga", 0xFFFF0000);
    TextureClass* newer = Make_Texture("newer.tga", 0xFF0000FF);
    TextureLoader::Request_Background_Loading(older);
    TextureLoader::Request_Background_Loading(newer);
    // One pass takes the newer request, pushed last; the older one stays queued until
    // Flush_Pending.
    TextureLoader::Run_Thread_Pass();
    TextureLoader::Update();
    EXPECT_TRUE(Is_Loaded(newer));
    EXPECT_FALSE(older->Is_Initialized());
    TextureLoader::Flush_Pending();
    EXPECT_TRUE(Is_Loaded(older));
    EXPECT_EQ(Top_Left(older).x, 1.0f);
    older->Release_Ref();
    newer->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, ForegroundRequestFromAnotherThreadOvertakesAQueuedBackgroundJob) {
    Start_Loader(false);
    TextureClass* wanted = Make_Texture("wanted.tga", 0xFFFF0000);
    TextureClass* other = Make_Texture("other.tga", 0xFF0000FF);
    TextureLoader::Request_Background_Loading(wanted);
    TextureLoader::Request_Background_Loading(other);
    ASSERT_EQ(TextureLoader::Get_Background_Queue_Count(), 2);

    // A foreground request off the device thread only moves the job. The background count drops to
    // 1, the foreground count rises to 1 and the priority becomes foreground, but loading waits
    // for Update.
    std::thread requester([&] { TextureLoader::Request_Foreground_Loading(wanted); });
    requester.join();
    EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 1);
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 1);
    EXPECT_EQ(wanted->Peek_Load_Task()->Get_Priority(), Job::PRIORITY_FOREGROUND);
    EXPECT_FALSE(wanted->Is_Initialized()) << "loaded in the next Update, on the device thread";

    TextureLoader::Update();
    EXPECT_TRUE(Is_Loaded(wanted));
    EXPECT_EQ(Top_Left(wanted).x, 1.0f);
    // Update handled only the foreground queue, so the other background job is still unloaded.
    EXPECT_FALSE(other->Is_Initialized());
    EXPECT_EQ(Thread_Violations(), 0u);
    wanted->Release_Ref();
    other->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, ForegroundRequestFromAnotherThreadCancelsTheThumbnailJob) {
    Start_Loader(false);
    TextureClass* texture = Make_Texture("cancelled.tga", 0xFF00FF00);
    // All three requests come from one other thread. The foreground request marks the thumbnail
    // job cancelled, and both jobs are expected in the foreground queue, giving 2.
    std::thread requester([&] {
        TextureLoader::Request_Thumbnail_Loading(texture);
        TextureLoader::Request_Background_Loading(texture);
        TextureLoader::Request_Foreground_Loading(texture);
    });
    requester.join();
    ASSERT_NE(texture->Peek_Thumbnail_Task(), nullptr);
    EXPECT_EQ(texture->Peek_Thumbnail_Task()->Get_State(), Job::STATE_CANCELLED);
    ASSERT_NE(texture->Peek_Load_Task(), nullptr);
    EXPECT_EQ(texture->Peek_Load_Task()->Get_Priority(), Job::PRIORITY_FOREGROUND);
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 2);
    EXPECT_EQ(texture->Peek_D3D_Texture(), nullptr) << "nothing on the other thread";

    d3d8core::Clear_Calls();
    // Update on the device thread loads the texture and drops the cancelled thumbnail job, leaving
    // both jobs free.
    TextureLoader::Update();
    EXPECT_TRUE(Is_Loaded(texture));
    EXPECT_EQ(texture->Peek_Thumbnail_Task(), nullptr);
    EXPECT_EQ(Top_Left(texture).y, 1.0f);
    EXPECT_EQ(TextureLoader::Get_Free_Job_Count(), 2);
    EXPECT_EQ(Thread_Violations(), 0u);
    texture->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, MainThreadForegroundRequestFinishesAQueuedJobAtOnce) {
    Start_Loader(false);
    TextureClass* begun = Make_Texture("begun.tga", 0xFF0000FF);
    TextureClass* loaded = Make_Texture("loaded.tga", 0xFFFF0000);
    TextureLoader::Request_Background_Loading(begun);
    TextureLoader::Request_Background_Loading(loaded);
    TextureLoader::Run_Thread_Pass(); // "loaded" waits in the foreground queue
    // On the device thread, a foreground request finishes its job before returning. This holds
    // whether the job is still in the background queue or already waiting for Update.
    TextureLoader::Request_Foreground_Loading(begun);
    TextureLoader::Request_Foreground_Loading(loaded);
    EXPECT_TRUE(Is_Loaded(begun));
    EXPECT_TRUE(Is_Loaded(loaded));
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 0);
    EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 0);
    EXPECT_EQ(Top_Left(begun).z, 1.0f);
    begun->Release_Ref();
    loaded->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, MainThreadForegroundRequestWaitsForTheJobTheLoaderThreadHolds) {
    Start_Loader(true);
    TextureClass* texture = Make_Texture("gated.tga", 0xFF00FF00);
    // The loader thread holds the job inside its read, so the foreground request must block until
    // the read resumes; the 40 ms bound lies below the 50 ms gate delay.
    const auto waited = Time_While_The_Loader_Thread_Reads(
        texture, [texture] { TextureLoader::Request_Foreground_Loading(texture); });
    EXPECT_GE(waited, std::chrono::milliseconds(40));
    EXPECT_TRUE(Is_Loaded(texture));
    EXPECT_EQ(Top_Left(texture).y, 1.0f);
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 0);
    EXPECT_EQ(Thread_Violations(), 0u);
    texture->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, ShutDownWhileTheLoaderThreadHoldsAJobWaitsForItsPassAndStartsAgain) {
    Start_Loader(true);
    TextureClass* texture = Make_Texture("held.tga", 0xFF0000FF);
    // Shutdown is called while the loader thread is blocked in its read.
    const auto waited = Time_While_The_Loader_Thread_Reads(texture, [] { DX8Wrapper::Shutdown(); });
    // The thread ends after its pass; no lock is held that it waits for.
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    // After Shutdown, the thread and loader have stopped and both queues are empty. The texture is
    // unloaded, with no job and one reference, so the held job was dropped without being handed
    // over.
    EXPECT_FALSE(TextureLoader::Is_Thread_Running());
    EXPECT_FALSE(TextureLoader::Is_Running());
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 0);
    EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 0);
    EXPECT_FALSE(texture->Is_Initialized());
    EXPECT_EQ(texture->Peek_Load_Task(), nullptr);
    EXPECT_EQ(texture->Num_Refs(), 1);

    // On a fresh start with the real thread, Init queues the texture again, and polling Update
    // brings in the loaded image.
    Start_Loader(true);
    texture->Init();
    ASSERT_TRUE(Update_Until_Loaded({texture}));
    EXPECT_EQ(Top_Left(texture).z, 1.0f);
    EXPECT_EQ(Thread_Violations(), 0u);
    texture->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, PalettisedFilesLoadOnBothThreadsAtOnce) {
    Start_Loader(true);
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<TextureClass*> background;
    std::vector<TextureClass*> foreground;
    // Texture i goes to the background list when i is even, so background[j] is i = 2j and
    // foreground[j] is i = 2j + 1. Both give (i / 2) % 3 = j % 3, so each pair shares a colour, as
    // checked below.
    for (int i = 0; i < 24; ++i) {
        auto& list = i % 2 == 0 ? background : foreground;
        list.push_back(
            Make_Palettised_Texture("mapped" + std::to_string(i) + ".tga", colours[(i / 2) % 3]));
    }
    for (TextureClass* texture : background) {
        TextureLoader::Request_Background_Loading(texture);
    }
    // The device thread reads its files while the loader thread reads the others.
    for (TextureClass* texture : foreground) {
        // Each foreground request on the device thread loads at once, while the loader thread
        // works through the background requests.
        TextureLoader::Request_Foreground_Loading(texture);
        EXPECT_TRUE(Is_Loaded(texture));
    }
    ASSERT_TRUE(Update_Until_Loaded(background));
    for (size_t i = 0; i < background.size(); ++i) {
        for (TextureClass* texture : {background[i], foreground[i]}) {
            const Float3Class rgb = Top_Left(texture);
            EXPECT_EQ(rgb.x, i % 3 == 0 ? 1.0f : 0.0f) << i;
            EXPECT_EQ(rgb.y, i % 3 == 1 ? 1.0f : 0.0f) << i;
            EXPECT_EQ(rgb.z, i % 3 == 2 ? 1.0f : 0.0f) << i;
        }
    }
    Release_All(background);
    Release_All(foreground);
    Remove_Files();
}

TEST_F(TextureLoaderTest, UpdateCallsTheCallbackOnlyAfter20Milliseconds) {
    struct Case {
        DWORD step; // per reading of the clock
        bool with_callback;
        int calls;
    };
    // With a clock that never advances, nothing is called. With 100 ms per reading, the callback
    // runs 3 times for the 3 queued jobs. A null callback is never called.
    for (const Case& c : {Case{0, true, 0}, Case{100, true, 3}, Case{100, false, 0}}) {
        Start_Loader(false);
        std::vector<TextureClass*> textures;
        // The requests come from another thread, so they wait in the foreground queue for Update
        // instead of finishing at once.
        std::thread requester([&] {
            for (int i = 0; i < 3; ++i) {
                textures.push_back(new TextureClass("none.tga", "", 0));
                TextureLoader::Request_Foreground_Loading(textures.back());
            }
        });
        requester.join();
        DWORD now = 1000;
        // Each reading adds step to now, so with step 100 every reading is past 20 ms beyond the
        // previous one.
        win32::Set_Time_Source([&now, step = c.step] { return now += step; });
        // calls is static because the callback is a captureless lambda, turned into a plain
        // function pointer by unary +.
        static int calls;
        calls = 0;
        TextureLoader::Update(c.with_callback ? +[] { ++calls; } : nullptr);
        win32::Set_Time_Source({});
        EXPECT_EQ(calls, c.calls) << c.step;
        // The files do not exist, so every texture ends as the placeholder.
        EXPECT_TRUE(std::all_of(textures.begin(), textures.end(),
                                [](TextureClass* t) { return t->Is_Missing(); }));
        Release_All(textures);
        DX8Wrapper::Shutdown();
    }
}

TEST_F(TextureLoaderTest, UpdateCallbackMayRequestTextures) {
    Start_Loader(false);
    // drawn is static for the same reason: the callback cannot capture.
    static TextureClass* drawn;
    drawn = Make_Texture("drawn.tga", 0xFF00FF00);
    TextureClass* queued = new TextureClass("none.tga", "", 0);
    std::thread requester([queued] { TextureLoader::Request_Foreground_Loading(queued); });
    requester.join();
    DWORD now = 1000;
    win32::Set_Time_Source([&now] { return now += 100; });
    // A loading screen draws with a texture that is not loaded yet.
    TextureLoader::Update(+[] { drawn->Init(); });
    win32::Set_Time_Source({});
    // Init inside the callback begins a load job rather than finishing it; Flush_Pending then
    // completes that job.
    EXPECT_NE(drawn->Peek_Load_Task(), nullptr);
    TextureLoader::Flush_Pending();
    EXPECT_TRUE(Is_Loaded(drawn));
    EXPECT_TRUE(queued->Is_Missing());
    queued->Release_Ref();
    drawn->Release_Ref();
    Remove_Files();
}

TEST_F(TextureLoaderTest, ShutDownWithJobsQueuedLeavesTheirTexturesUnloadedAndStartsAgain) {
    Start_Loader(false);
    std::vector<TextureClass*> textures;
    for (int i = 0; i < 3; ++i) {
        textures.push_back(Make_Texture("queued" + std::to_string(i) + ".tga", 0xFFFFFFFF));
        TextureLoader::Request_Background_Loading(textures.back());
    }
    TextureLoader::Run_Thread_Pass(); // one loaded, waiting for Update
    // A fourth texture, made on another thread, reuses the first file's path.
    std::thread requester([&] {
        textures.push_back(new TextureClass(Paths[0].c_str(), "", 0));
        TextureLoader::Request_Background_Loading(textures.back());
    });
    requester.join();
    // Before the other thread's request there were 1 loaded job in the foreground queue and 2 in
    // the background queue. The off-thread request brings the foreground count to 2.
    ASSERT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 2);
    ASSERT_EQ(TextureLoader::Get_Background_Queue_Count(), 2);

    // Shutdown empties both queues and leaves no free job. Every texture is left unloaded, holding
    // only the test's reference.
    DX8Wrapper::Shutdown();
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 0);
    EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 0);
    EXPECT_EQ(TextureLoader::Get_Free_Job_Count(), 0);
    for (TextureClass* texture : textures) {
        EXPECT_FALSE(texture->Is_Initialized());
        EXPECT_EQ(texture->Peek_Load_Task(), nullptr);
        EXPECT_EQ(texture->Num_Refs(), 1);
    }

    // A new device and the real thread: the same textures load again.
    Start_Loader(true);
    // Init queues each texture again, on the new loader.
    for (TextureClass* texture : textures) {
        texture->Init();
    }
    EXPECT_TRUE(Update_Until_Loaded(textures));
    EXPECT_EQ(Thread_Violations(), 0u);
    Release_All(textures);
    Remove_Files();
}

TEST_F(TextureLoaderTest, RequestsFromSeveralThreadsWhileTheLoaderThreadWorks) {
    Start_Loader(true);
    constexpr int PER_THREAD = 8;
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    std::vector<TextureClass*> textures;
    for (int i = 0; i < 3 * PER_THREAD; ++i) {
        textures.push_back(Make_Texture("many" + std::to_string(i) + ".tga", colours[i % 3]));
    }
    // The background thread asks for textures 8 to 15 with a thumbnail then a background load. The
    // foreground thread asks for the even ones of 16 to 23 in the foreground, and the odd ones
    // like the background thread. The device thread inits 0 to 7 itself, with an Update after
    // each.
    const auto request = [&](int first, bool foreground) {
        for (int i = first; i < first + PER_THREAD; ++i) {
            if (foreground && i % 2 == 0) {
                TextureLoader::Request_Foreground_Loading(textures[size_t(i)]);
            } else {
                TextureLoader::Request_Thumbnail_Loading(textures[size_t(i)]);
                TextureLoader::Request_Background_Loading(textures[size_t(i)]);
            }
        }
    };
    std::thread background([&] { request(PER_THREAD, false); });
    std::thread foreground([&] { request(2 * PER_THREAD, true); });
    // The device thread requests too and keeps updating meanwhile.
    for (int i = 0; i < PER_THREAD; ++i) {
        textures[size_t(i)]->Init();
        TextureLoader::Update();
    }
    background.join();
    foreground.join();
    ASSERT_TRUE(Update_Until_Loaded(textures));
    for (size_t i = 0; i < textures.size(); ++i) {
        const Float3Class rgb = Top_Left(textures[i]);
        // Texture i was written in colours[i % 3], so its red, green or blue must be full.
        EXPECT_EQ((i % 3 == 0 ? rgb.x : i % 3 == 1 ? rgb.y : rgb.z), 1.0f) << i;
    }
    // A last Flush_Pending must leave both queues empty.
    TextureLoader::Flush_Pending();
    EXPECT_EQ(TextureLoader::Get_Foreground_Queue_Count(), 0);
    EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 0);
    EXPECT_EQ(Thread_Violations(), 0u);
    Release_All(textures);
    Remove_Files();
}

// The global thumbnail database holds a red preview of a green 64 x 64 file. The test runs in
// a folder of its own, where the database would be saved.
class ThumbnailFirstTest : public TextureLoaderTest {
protected:
    // The working folder moves to a fresh temporary one before the card starts, and the old path
    // is kept for TearDown.
    void SetUp() override {
        TextureLoaderTest::SetUp();
        std::filesystem::create_directories(Root.File("work"));
        Previous = std::filesystem::current_path();
        std::filesystem::current_path(Root.File("work"));
        Start_Loader(false);
        File = Write_Targa("previewed.tga", 64, 64, std::vector<uint32_t>(64 * 64, 0xFF00FF00));
        // 8 x 8 preview pixels of two bytes each, low byte first.
        auto* red = new uint8_t[8 * 8 * 2];
        for (int i = 0; i < 8 * 8; ++i) {
            red[2 * i] = 0x00;
            red[2 * i + 1] = 0xFF; // A4R4G4B4 0xFF00
        }
        // The thumbnail records 8 x 8 preview data, the full image's 64 x 64 size and 7 levels,
        // and is expected to be found for this path. The test keeps no pointer to it.
        new ThumbnailClass(ThumbnailManagerClass::Peek_Global_Manager(), File.c_str(), red, 8, 8,
                           64, 64, 7, TF_A8R8G8B8, true, 0);
    }
    // Thumbnail-first is set back to true before the base TearDown, and the folder is restored
    // after it.
    void TearDown() override {
        TextureClass::Set_Thumbnail_First(true);
        TextureLoaderTest::TearDown();
        std::filesystem::current_path(Previous);
        Remove_File(File);
    }

    // The width of the Direct3D texture's top level: 8 while the preview shows, 64 once the full
    // image is in.
    static int Top_Width(TextureClass* texture) {
        D3DSURFACE_DESC desc{};
        texture->Peek_D3D_Texture()->GetLevelDesc(0, &desc);
        return int(desc.Width);
    }

    vn::test::TempDir Root;
    std::filesystem::path Previous;
    std::string File;
};

TEST_F(ThumbnailFirstTest, PreviewIsShownUntilTheFullImageIsHandedOver) {
    auto* texture = new TextureClass(File.c_str(), "", 0);
    EXPECT_EQ(texture->Get_Width(), 64) << "the size recorded with the thumbnail";
    EXPECT_EQ(texture->Get_Mip_Count(), 7);
    EXPECT_EQ(texture->Peek_D3D_Texture(), nullptr) << "nothing before the first use";

    // The first Apply shows the preview: an 8 x 8 texture with 4 levels, red from the thumbnail,
    // bound to stage 0. The full job is begun from the recorded 64 x 64 size.
    texture->Apply(0);
    ASSERT_NE(texture->Peek_D3D_Texture(), nullptr);
    EXPECT_FALSE(texture->Is_Initialized());
    EXPECT_FALSE(texture->Is_Missing());
    EXPECT_EQ(Top_Width(texture), 8);
    EXPECT_EQ(texture->Peek_D3D_Texture()->GetLevelCount(), 4u) << "8 x 8 down to 1 x 1";
    EXPECT_GT(Top_Left(texture).x, 0.9f) << "red in 4 bits";
    EXPECT_EQ(Top_Left(texture).y, 0.0f);
    EXPECT_EQ(texture->Get_Width(), 64);
    EXPECT_EQ(DX8Wrapper::Peek_DX8_Texture(0), texture->Peek_D3D_Base_Texture());
    ASSERT_NE(texture->Peek_Load_Task(), nullptr);
    EXPECT_EQ(texture->Peek_Load_Task()->Get_State(), Job::STATE_BEGUN);
    EXPECT_EQ(texture->Peek_Load_Task()->Get_Width(), 64) << "begun from the recorded size";

    // One pass and one Update replace the preview with the green 64 x 64 image; the second Apply
    // binds stage 0 to the new Direct3D texture.
    ASSERT_TRUE(TextureLoader::Run_Thread_Pass());
    TextureLoader::Update();
    EXPECT_TRUE(Is_Loaded(texture));
    EXPECT_EQ(Top_Width(texture), 64);
    EXPECT_EQ(Top_Left(texture).y, 1.0f);
    texture->Apply(0);
    EXPECT_EQ(DX8Wrapper::Peek_DX8_Texture(0), texture->Peek_D3D_Base_Texture());
    // Stage 0 is cleared before the last reference is released.
    TextureClass::Clear_Stage_Texture(0);
    texture->Release_Ref();
}

TEST_F(ThumbnailFirstTest, ThumbnailJobFromAnotherThreadShowsThePreviewInTheNextUpdate) {
    auto* texture = new TextureClass(File.c_str(), "", 0);
    // From another thread, the thumbnail request only queues. The preview shows in the next
    // Update, which also drops the thumbnail job and leaves the full job begun.
    std::thread requester([&] {
        TextureLoader::Request_Thumbnail_Loading(texture);
        TextureLoader::Request_Background_Loading(texture);
    });
    requester.join();
    EXPECT_EQ(texture->Peek_D3D_Texture(), nullptr);
    TextureLoader::Update();
    ASSERT_NE(texture->Peek_D3D_Texture(), nullptr);
    EXPECT_EQ(Top_Width(texture), 8);
    EXPECT_FALSE(texture->Is_Initialized());
    EXPECT_EQ(texture->Peek_Thumbnail_Task(), nullptr);
    EXPECT_EQ(texture->Peek_Load_Task()->Get_State(), Job::STATE_BEGUN);
    TextureLoader::Flush_Pending();
    EXPECT_TRUE(Is_Loaded(texture));
    EXPECT_EQ(Top_Width(texture), 64);
    EXPECT_EQ(Thread_Violations(), 0u);
    texture->Release_Ref();
}

TEST_F(ThumbnailFirstTest, FullImageAtOnceWithoutThumbnailFirstOrForOneLevel) {
    struct Case {
        bool thumbnail_first;
        int mip_count;
        int levels;
    };
    // Without thumbnail-first, a mip count of 0 loads the full 7-level chain at the first Apply.
    // With it on, a mip count of 1 also loads at once, as one level. Neither case leaves a
    // background job.
    for (const Case& c : {Case{false, 0, 7}, Case{true, 1, 1}}) {
        TextureClass::Set_Thumbnail_First(c.thumbnail_first);
        auto* texture = new TextureClass(File.c_str(), "", c.mip_count);
        texture->Apply(0);
        EXPECT_TRUE(Is_Loaded(texture)) << c.thumbnail_first;
        EXPECT_EQ(Top_Width(texture), 64);
        EXPECT_EQ(int(texture->Peek_D3D_Texture()->GetLevelCount()), c.levels);
        EXPECT_EQ(TextureLoader::Get_Background_Queue_Count(), 0);
        TextureClass::Clear_Stage_Texture(0);
        texture->Release_Ref();
    }
}

} // namespace
