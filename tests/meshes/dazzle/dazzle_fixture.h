#pragma once
// Dazzle scenes: the engine started on the stand-in (pixels on or off), dazzle types read from
// INI text, and one frame that renders the scene and then the visible list.

#include "foundation/files/memory_file.h"
#include "foundation/ini/ini.h"
#include "meshes/dazzle/dazzle.h"
#include "meshes/dazzle/dazzle_occlusion_handler.h"
#include "meshes/dazzle/dazzle_visible_list.h"
#include "tests/engine/scene_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace dazzletest {

// A lamp's looks: plain colours (no textures, so the vertex colours show), a red dazzle and a
// grey halo three times its size, no facing test.
const std::string LAMP_LOOKS = "DazzleArea=1\n"
                               "DazzleDirectionArea=0\n"
                               "DazzleIntensity=1\n"
                               "DazzleIntensityPow=1\n"
                               "DazzleSizePow=1\n"
                               "DazzleScaleX=0.05\n"
                               "DazzleScaleY=0.05\n"
                               "DazzleColor=1,0,0\n"
                               "HaloIntensity=1\n"
                               "HaloScaleX=0.15\n"
                               "HaloScaleY=0.15\n"
                               "HaloColor=0.25,0.25,0.25\n";

// A lamp seen from the fixture's camera: no fade with distance, no history, and two lens flares:
// a blue one at the screen centre and a green one mirrored across it.
const std::string LAMP_TYPES = "[Lensflares_List]\n"
                               "1=Flare\n"
                               "[Dazzles_List]\n"
                               "1=Lamp\n"
                               "2=Blinker\n"
                               "[Flare]\n"
                               "FlareCount=2\n"
                               "FlareLocation1=0\n"
                               "FlareSize1=0.04\n"
                               "FlareColor1=0,0,1\n"
                               "FlareLocation2=-1\n"
                               "FlareSize2=0.04\n"
                               "FlareColor2=0,1,0\n"
                               "[Lamp]\n" +
                               LAMP_LOOKS +
                               "UseCameraTranslation=0\n"
                               "HistoryWeight=0.5\n"
                               "LensflareName=Flare\n"
                               "[Blinker]\n"
                               "DazzleArea=1\n"
                               "DazzleDirectionArea=0\n"
                               "UseCameraTranslation=0\n"
                               "BlinkPeriod=1\n"
                               "BlinkOnTime=0.25\n";

inline std::unique_ptr<INIClass> Ini_From_Text(const std::string& text) {
    MemoryFileClass file(std::vector<uint8_t>(text.begin(), text.end()));
    return std::make_unique<INIClass>(&file);
}

inline void Load_Types(const std::string& text) {
    std::unique_ptr<INIClass> ini = Ini_From_Text(text);
    Dazzle::Init_From_INI(ini.get());
}

class DazzleSceneTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        Dazzle::Set_Current_Visible_List(nullptr);
        Dazzle::Install_Visibility_Handler(nullptr);
        SceneTest::TearDown();
        Dazzle::Deinit();
    }

    // A dazzle of the type, placed in the scene (the scene holds the only reference).
    Dazzle* Add_Dazzle(uint32_t type, const Float3Class& at) {
        return Add(new Dazzle(type), scenetest::At(at.x, at.y, at.z));
    }

    // The scene rendered at the sync time, with a visible list made now, then the list drawn.
    void Dazzle_Frame(uint32_t sync_time, DazzleVisibleListClass& list) {
        OV3D::Set_Sync_Time(sync_time);
        Dazzle::Set_Current_Visible_List(&list);
        OV3D::Begin_Render(true, true, Float3Class(0, 0, 0));
        OV3D::Render(Scene, Camera);
        list.Render(Camera);
        OV3D::End_Render(true);
        Dazzle::Set_Current_Visible_List(nullptr);
    }
};

} // namespace dazzletest
