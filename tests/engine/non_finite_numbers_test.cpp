// Numbers in model files that are not finite: every record that holds one is refused where it is
// read, and the same record with a finite number is taken.
#include "anim_fixtures.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "lod_model_files.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using model_file::Builder;
using model_file::Record;

// Fixture helpers that check whether a record was kept: Has_Anim looks for the animation "Arm.A",
// and Creates asks the manager to build an object by name.
class NonFiniteNumbersTest : public anim_fixtures::ModelFileTest {
protected:
    bool Has_Anim() { return Anim("Arm.A")->get() != nullptr; }
    bool Creates(const char* name) {
        RenderObjectClass* object = Manager->Create_Render_Obj(name);
        if (object != nullptr) {
            // Creates releases the reference it was handed, so a check leaves no object alive.
            object->Release_Ref();
        }
        return object != nullptr;
    }
};

// Each case writes one record with x in one place. The loop runs every case with 1.0 and with NaN,
// +infinity and -infinity, and the record must be kept exactly when x is finite.
TEST_F(NonFiniteNumbersTest, RecordsHoldingOneAreRefused) {
    struct Case {
        const char* what;
        // Writes a file with x in the place tested.
        std::function<void(Builder&, float x)> write;
        // Whether the record holding x was taken.
        std::function<bool()> taken;
    };
    // Both pivot cases are judged by whether the tree "Bent" got registered.
    const auto tree_taken = [this] { return Manager->Get_HTree("Bent") != nullptr; };
    const auto anim_taken = [this] { return Has_Anim(); };
    const Case cases[] = {
        {"pivot translation",
         [](Builder& file, float x) {
             // A single root pivot (parent -1) with x as the Y of its translation and the rotation
             // (0, 0, 0, 1).
             file.Tree("Bent", 0x40000, {{"Root", -1, {0, x, 0}, {0, 0, 0, 1}}});
         },
         tree_taken},
        {"pivot rotation w",
         [](Builder& file, float x) {
             // A child pivot under the root (parent index 0) whose rotation has x in the fourth
             // slot, the w the case is named for.
             file.Tree(
                 "Bent", 0x40000,
                 {{"Root", -1, {0, 0, 0}, {0, 0, 0, 1}}, {"Arm", 0, {0, 0, 0}, {0, 0, 0, x}}});
         },
         tree_taken},
        {"channel value",
         [](Builder& file, float x) {
             // Three frames at 30 fps; x is the middle of the three channel values.
             file.Uncompressed("A", "Arm", 3, 30, {{0, 2, 1, 0, 2, {0, x, 2}}});
         },
         anim_taken},
        {"time-coded value",
         [](Builder& file, float x) {
             // Two keys at times 0 and 4; x is the value of the second key.
             file.Keyed("A", "Arm", 5, 30, {{2, 1, 0, {0, 4}, {0, x}}});
         },
         anim_taken},
        {"delta scale",
         [](Builder& file, float x) {
             // x is the scale, and the deltas are packed from a start value of 0.
             file.Delta("A", "Arm", 5, 30,
                        {{5, 2, 1, 0, x, model_file::Pack_Deltas(0.0f, 16, {1, 2, 3, 4})}});
         },
         anim_taken},
        {"delta start value",
         [](Builder& file, float x) {
             // The scale is 1 here, and x is the start value handed to Pack_Deltas.
             file.Delta("A", "Arm", 5, 30,
                        {{5, 2, 1, 0, 1.0f, model_file::Pack_Deltas(x, 16, {1, 2, 3, 4})}});
         },
         anim_taken},
        {"morph frame rate", [](Builder& file, float x) { file.Morph("A", "Arm", 5, x, {}, {}); },
         anim_taken},
        {"level screen size",
         [](Builder& file, float x) {
             // Two levels: x is the first level's screen size, and the second level uses FLT_MAX.
             lod_files::HLod(file, "Ship", "Arm", {{x, {}}, {FLT_MAX, {}}});
         },
         [this] {
             RenderObjectClass* object = Manager->Create_Render_Obj("Ship");
             auto* ship = dynamic_cast<LodHierarchyObjClass*>(object);
             // The record counts as kept only if a hierarchy is built and its level 0 max screen
             // size is not FLT_MAX. With x = 1 the test expects a value other than FLT_MAX there.
             const bool taken = ship != nullptr && ship->Get_Max_Screen_Size(0) != FLT_MAX;
             if (object != nullptr) {
                 object->Release_Ref();
             }
             return taken;
         }},
        {"switch distance",
         [](Builder& file, float x) {
             // One model "M0" with x as its switch distance and 100 as the other distance.
             lod_files::Distance_Lod(file, "Switch", {{"M0", x, 100}});
         },
         [this] { return Creates("Switch"); }},
        {"box extent",
         [](Builder& file, float x) {
             // Six floats follow two U32 words, a 32-byte name and four raw bytes. x is the second
             // of the last three floats, the extent the case is named for.
             file.Chunk(0x740, Record()
                                   .U32(0)
                                   .U32(0)
                                   .Name("Crate", 32)
                                   .Raw({0, 0, 0, 0})
                                   .F32(0)
                                   .F32(0)
                                   .F32(0)
                                   .F32(1)
                                   .F32(x)
                                   .F32(1)
                                   .Bytes);
         },
         [this] { return Creates("Crate"); }},
        {"snap point",
         [](Builder& file, float x) {
             // x is the Y of the group's only snap point.
             lod_files::Collection(file, "Group", {}, {}, {0, x, 0});
         },
         [this] {
             RenderObjectClass* group = Manager->Create_Render_Obj("Group");
             // The record counts as kept only when the group is built with exactly one snap point.
             const bool taken = group != nullptr && group->Get_Snap_Point_Count() == 1;
             if (group != nullptr) {
                 group->Release_Ref();
             }
             return taken;
         }},
    };
    constexpr float INF = std::numeric_limits<float>::infinity();
    for (const Case& c : cases) {
        for (const float x : {1.0f, std::numeric_limits<float>::quiet_NaN(), INF, -INF}) {
            // The trace names the case and the value, so a failure shows which of the 44 runs
            // broke.
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(x));
            // A fresh fixture for each run, so a record kept by an earlier run cannot make taken()
            // true.
            TearDown();
            SetUp();
            Builder file;
            c.write(file, x);
            Load(file);
            // 1.0 must be kept; NaN, +infinity and -infinity must all be refused.
            EXPECT_EQ(c.taken(), std::isfinite(x));
        }
    }
}

} // namespace
