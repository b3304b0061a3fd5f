#pragma once
// A three-pivot arm (root, a shoulder turned a quarter about Z at (1, 0, 0), a hand 2 further
// along) and the asset manager that the animation loaders find its tree in.

#include "engine/animation/hanim.h"
#include "engine/assets/asset_manager.h"
#include "engine/hierarchy/htree.h"
#include "foundation/files/memory_file.h"
#include "math/mathlib/math_lib.h"
#include "math/matrix/mat34.h"
#include "model_file_builder.h"
#include "support/render_hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace anim_fixtures {

constexpr float HALF_SQRT2 = 0.70710678f;

inline std::vector<model_file::PivotSpec> Arm_Pivots() {
    return {
        {"Root", -1, {0, 0, 0}, {0, 0, 0, 1}},
        {"Shoulder", 0, {1, 0, 0}, {0, 0, HALF_SQRT2, HALF_SQRT2}},
        {"Hand", 1, {2, 0, 0}, {0, 0, 0, 1}},
    };
}

// The arm's tree and "Arm.Long": 31 frames at 30 a second that move the hand one unit along the
// model's Y per frame.
inline model_file::Builder& Arm_With_Long_Animation(model_file::Builder& file) {
    std::vector<float> values;
    for (int i = 0; i < 31; ++i) {
        values.push_back(float(i));
    }
    return file.Tree("Arm", 0x40000, Arm_Pivots())
        .Uncompressed("Long", "Arm", 31, 30, {{0, 30, 1, 0, 2, values}});
}

inline void Expect_Translation(const Mat34Class& m, float x, float y, float z) {
    const Float3Class t = m.Get_Translation();
    EXPECT_NEAR(t.x, x, 1e-5f);
    EXPECT_NEAR(t.y, y, 1e-5f);
    EXPECT_NEAR(t.z, z, 1e-5f);
}

// A manager (the one the loaders find) with the arm tree loaded.
class ModelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::Install_Render_Hooks();
        MathLibClass::Init();
        Manager = std::make_unique<OV3DAssetManager>();
        model_file::Builder tree;
        tree.Tree("Arm", 0x40000, Arm_Pivots());
        Load(tree);
        ASSERT_NE(Arm(), nullptr);
    }
    void TearDown() override { Manager.reset(); }

    void Load(const model_file::Builder& builder) {
        MemoryFileClass file(builder.Bytes());
        Manager->Load_3D_Assets(file);
    }
    HTree* Arm() { return Manager->Get_HTree("Arm"); }
    // The animation with a reference the test holder releases.
    struct AnimRef {
        HAnimClass* Anim = nullptr;
        ~AnimRef() {
            if (Anim != nullptr) {
                Anim->Release_Ref();
            }
        }
        HAnimClass* operator->() const { return Anim; }
        HAnimClass* get() const { return Anim; }
    };
    std::unique_ptr<AnimRef> Anim(const char* name) {
        auto ref = std::make_unique<AnimRef>();
        ref->Anim = Manager->Get_HAnim(name);
        return ref;
    }

    // Files that should load an animation "Arm.A" or not; each one that loads is handed to the
    // check.
    struct LoadCase {
        const char* Name;
        model_file::Builder File;
        bool Loads;
    };
    template <typename Check> void Check_Load_Cases(std::vector<LoadCase>& cases, Check check) {
        for (LoadCase& c : cases) {
            Manager->Peek_Anim_Table().Reset();
            Load(c.File);
            auto anim = Anim("Arm.A");
            EXPECT_EQ(anim->get() != nullptr, c.Loads) << c.Name;
            if (anim->get() != nullptr) {
                check(c, anim->get());
            }
        }
    }
    static model_file::Builder& Add_Case(std::vector<LoadCase>& cases, const char* name,
                                         bool loads) {
        cases.push_back({name, model_file::Builder(), loads});
        return cases.back().File;
    }

    std::unique_ptr<OV3DAssetManager> Manager;
};

} // namespace anim_fixtures
