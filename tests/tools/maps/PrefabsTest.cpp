// The generated prefabs load through the host's prefab loader with its physics, render and UI
// components, and carry the parts the game looks up by name: the hole's mouth, trigger, tube,
// crown and countdown; each skin's turning holder, arrow and experience ring in its colour; the
// label's name and a badge tier for every player level; the scene canvas; the speed-up effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsComponents.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "tools/maps/MapTables.h"

namespace {

namespace fs = std::filesystem;
using namespace host;

// Loads prefabs from the content directory into a live engine and inspects the objects that
// result. The fixture registers the component types, points the global content root and project
// settings at the game's content, and puts both back afterwards. Make loads and instantiates a
// prefab, Child finds a part by its path, and Rows reads the game's own tables, so the skins,
// holes and levels to check come from the data. Most parts are looked up by name, so renaming one
// in a prefab fails here.
class GeneratedPrefabs : public ::testing::Test {
  protected:
    // The old root is saved in the initialiser, before the body replaces it. Registration, content
    // root, settings and physics are all in place before a test body loads its first prefab.
    GeneratedPrefabs() : previousRoot_(Resources::ContentRoot()) {
        RegisterPhysicsComponents();
        RegisterRenderComponents();
        RegisterUiComponents();
        Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        ProjectSettings::Load(fs::path(GULPAN_CONTENT_DIR) / "ProjectSettings");
        engine.AddSubsystem<PhysicsWorld>();
    }
    // The root and the settings are global to the process, so leaving them changed would carry
    // over into later tests.
    ~GeneratedPrefabs() override {
        ProjectSettings::Reset();
        Resources::SetContentRoot(previousRoot_);
    }

    // Loads a prefab by resource path, failing the test with the loader's message.
    GameObject* Make(const std::string& path) {
        std::string error;
        const std::shared_ptr<const Prefab> prefab = PrefabLoader::LoadFile(path, &error);
        EXPECT_TRUE(prefab) << path << ": " << error;
        // EXPECT records the failure but doesn't leave the function, so this return keeps a null
        // prefab from being dereferenced. Callers assert on the pointer they get.
        if (!prefab) return nullptr;
        GameObject* object = Instantiate(*prefab);
        EXPECT_TRUE(object) << path;
        return object;
    }

    // Takes a path with slashes, such as Gulpan/Rim. A null start or a missing part gives null, so
    // the caller's assert is the one place where a missing part is reported.
    static GameObject* Child(GameObject* from, const std::string& path) {
        Transform* t = from ? from->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    // Splits plainly at commas with no support for quotes, and keeps the cells as text. An empty
    // last cell is dropped by getline, which is why callers read columns with at(): a short row
    // then throws and doesn't read out of bounds.
    static std::vector<std::vector<std::string>> Rows(const std::string& table) {
        std::string text, error;
        EXPECT_TRUE(gulpan_maps::ReadText(
            (fs::path(GULPAN_CONTENT_DIR) / "Resources/Excel" / (table + ".csv")).string(), text, error));
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(text);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // The first two lines are the table's head. n counts every line read, blank ones
            // included.
            if (n <= 2 || line.empty()) continue;
            // getline leaves the carriage return of a Windows line ending in place, and it would
            // end up in the last column.
            if (line.back() == '\r') line.pop_back();
            std::vector<std::string> f;
            std::stringstream s(line);
            std::string cell;
            while (std::getline(s, cell, ',')) f.push_back(cell);
            rows.push_back(f);
        }
        return rows;
    }

    // Expects six hex digits, two each for red, green and blue, and sets alpha to 1. For 3fa9f5
    // the bytes are 63, 169 and 245, which gives about 0.247, 0.663 and 0.961. The tests compare
    // colours with ==, so the prefab must yield these same floats, not just close ones.
    static Color ColorOf(const std::string& hex6) {
        const long v = std::strtol(hex6.c_str(), nullptr, 16);
        return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f,
                1.0f};
    }

    // Rotations leave small rounding errors in floats, so vectors are compared within 1e-4 on each
    // axis.
    static void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, 1e-4) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4) << what;
    }

    // Declared before previousRoot_, so it is built first and destroyed last, after the destructor
    // body has put the global state back.
    Engine engine;

  private:
    fs::path previousRoot_;
};

TEST_F(GeneratedPrefabs, TheHoleHasABlackMouthATriggerOverItATubeUnderItACrownAndACountdown) {
    // Every hole model the skin table names.
    std::vector<std::string> holes;
    for (const auto& row : Rows("skin")) {
        // Skins can share a hole model, so each name is kept once. Column 6 is the hole; at() has
        // already checked the index by the time row[6] is read.
        if (std::find(holes.begin(), holes.end(), row.at(6)) == holes.end()) holes.push_back(row[6]);
    }
    ASSERT_FALSE(holes.empty());
    for (const std::string& name : holes) {
        SCOPED_TRACE(name);
        GameObject* hole = Make("Prefabs/Hole/" + name);
        ASSERT_TRUE(hole);
        EXPECT_EQ(hole->name(), name);
        // The sizes checked below are for a hole of radius 1. A scale stored in the prefab would
        // be lost or multiplied once the game sets its own.
        ExpectNear(hole->transform()->localScale(), {1, 1, 1}, "the game scales the hole to its radius");

        GameObject* mouth = Child(hole, "Gulpan");
        ASSERT_TRUE(mouth);
        auto* disc = mouth->GetComponent<MeshRenderer>();
        ASSERT_TRUE(disc);
        EXPECT_EQ(disc->primitive, PrimitiveShape::Disc);
        EXPECT_EQ(disc->color, (Color{0, 0, 0, 1}));
        // The disc must sit above the ground plane at 0, so the two don't share a surface, yet low
        // enough to look flat on it.
        EXPECT_GT(mouth->transform()->position().y, 0.0f);
        EXPECT_LT(mouth->transform()->position().y, 0.05f);
        // Unit primitives are one across: a radius of 1 is a scale of 2.
        EXPECT_FLOAT_EQ(mouth->transform()->lossyScale().x, 2.0f);
        GameObject* rim = Child(hole, "Gulpan/Rim");
        ASSERT_TRUE(rim && rim->GetComponent<MeshRenderer>());
        EXPECT_EQ(rim->GetComponent<MeshRenderer>()->primitive, PrimitiveShape::Ring);

        GameObject* trigger = Child(hole, "ColliderTrigger");
        ASSERT_TRUE(trigger);
        auto* box = trigger->GetComponent<BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isTrigger());
        // With its centre at 0.5 and a height of 1, the box stands on the ground from 0 to 1 and
        // reaches 0.65 to each side.
        ExpectNear(box->size(), {1.3f, 1.0f, 1.3f}, "trigger size");
        ExpectNear(box->center(), {0, 0.5f, 0}, "trigger centre");

        GameObject* tube = Child(hole, "Tongzi");
        ASSERT_TRUE(tube);
        auto* walls = tube->GetComponent<TubeCollider>();
        ASSERT_TRUE(walls);
        EXPECT_FLOAT_EQ(walls->radius(), 1);
        EXPECT_FLOAT_EQ(walls->height(), 4);
        // A height of 4 puts the centre at -2, so the tube runs from the ground down to -4.
        EXPECT_FLOAT_EQ(walls->center().y + walls->height() / 2, 0) << "the tube's top is the ground";
        EXPECT_FLOAT_EQ(walls->thickness(), 0.3f);
        EXPECT_EQ(walls->segments(), 16);
        // The walls are solid, unlike the trigger above, and have no renderer, so they act on
        // bodies without being drawn.
        EXPECT_FALSE(walls->isTrigger());
        EXPECT_FALSE(tube->GetComponent<MeshRenderer>());

        GameObject* crown = Child(hole, "Huangguan");
        ASSERT_TRUE(crown);
        // The crown and the countdown are stored switched off, and Child has to find them all the
        // same.
        EXPECT_FALSE(crown->activeSelf());
        EXPECT_GT(crown->transform()->position().y, 1.0f);
        EXPECT_GT(crown->transform()->childCount(), 0);

        GameObject* badge = Child(hole, "Resurrection");
        ASSERT_TRUE(badge);
        EXPECT_FALSE(badge->activeSelf());
        GameObject* dial = Child(badge, "DownTime");
        ASSERT_TRUE(dial && dial->GetComponent<Image>());
        // Filled lets the picture be drawn in part, and Radial360 makes that part a sweep around
        // its centre.
        EXPECT_EQ(dial->GetComponent<Image>()->type, ImageType::Filled);
        EXPECT_EQ(dial->GetComponent<Image>()->fillMethod, FillMethod::Radial360);
        GameObject* label = Child(badge, "DownTimeLabel");
        ASSERT_TRUE(label && label->GetComponent<Text>());
    }
}

TEST_F(GeneratedPrefabs, EverySkinTurnsItsArrowWithTheHeadingAndRingsTheMouthInItsColour) {
    const auto rows = Rows("skin");
    // A skin added to the table needs this count raised along with its prefab.
    ASSERT_EQ(rows.size(), 32u);
    for (const auto& row : rows) {
        // Column 8 is the decoration, which names the prefab file and its root object; column 2 is
        // the colour.
        const std::string name = row.at(8);
        SCOPED_TRACE(name);
        GameObject* skin = Make("Prefabs/Skins/" + name);
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->name(), name);
        const Color color = ColorOf(row.at(2));
        GameObject* rotate = Child(skin, "Tr_Rotate");
        ASSERT_TRUE(rotate);
        // Some decoration in the skin's colour.
        bool tinted = false;
        // Looks only at direct children of the holder. Pieces in other colours or without a
        // renderer are fine as long as one matches exactly.
        for (int i = 0; i < rotate->transform()->childCount(); ++i) {
            auto* r = rotate->transform()->GetChild(i)->gameObject()->GetComponent<MeshRenderer>();
            tinted = tinted || (r && r->color == color);
        }
        EXPECT_TRUE(tinted) << "no piece in the skin's colour " << row[2];
        GameObject* arrow = Child(skin, "Tr_Rotate/Tr_Jiantou");
        ASSERT_TRUE(arrow);
        ASSERT_TRUE(arrow->GetComponent<MeshRenderer>());
        EXPECT_EQ(arrow->GetComponent<MeshRenderer>()->primitive, PrimitiveShape::Cone);
        // The game turns the holder to (0, heading - 90, 0): the cone's tip must then point along
        // the heading, on the side of the mouth it points to.
        for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
            // At heading 90 the holder isn't turned at all, so the arrow as stored must point to
            // +x. Heading 0 turns it by -90, which brings the tip round to +z.
            rotate->transform()->SetLocalEulerAngles({0, heading - 90, 0});
            const float rad = heading * 3.14159265f / 180;
            // Headings run from +z towards +x, so sine gives x and cosine gives z: 0 is (0, 0, 1)
            // and 90 is (1, 0, 0).
            const Vector3 want{std::sin(rad), 0, std::cos(rad)};
            ExpectNear(arrow->transform()->up(), want, "tip at heading " + std::to_string(heading));
            const Vector3 at = arrow->transform()->position();
            // The dot product is the arrow's distance from the centre along the heading. It must
            // be more than 1, the radius of the mouth; an arrow on the opposite side would come
            // out negative.
            EXPECT_GT(at.x * want.x + at.z * want.z, 1.0f) << "the arrow lies beyond the mouth";
        }
        GameObject* ring = Child(skin, "CurExpImage");
        ASSERT_TRUE(ring);
        auto* image = ring->GetComponent<Image>();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->type, ImageType::Filled);
        EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
        EXPECT_EQ(image->color, color);
        // The ring starts empty, so a new player shows no experience until the game fills it.
        EXPECT_FLOAT_EQ(image->fillAmount(), 0);
        EXPECT_NEAR(ring->transform()->position().y, 0.02f, 1e-5);
        // Lying flat: the image's face looks up.
        ExpectNear(ring->transform()->forward(), {0, -1, 0}, "the ring lies flat");
    }
}

TEST_F(GeneratedPrefabs, TheLabelHasTheNameAndABadgeTierWithStarsForEveryPlayerLevel) {
    GameObject* info = Make("Prefabs/PlayerInfo");
    ASSERT_TRUE(info);
    auto* canvas = info->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
    GameObject* name = Child(info, "PlayerName");
    ASSERT_TRUE(name);
    auto* text = name->GetComponent<Text>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->bold);
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_GE(text->fontSize, 40);
    GameObject* holder = Child(info, "Tr_Bedge");
    ASSERT_TRUE(holder);
    // In this table column 0 is the level, 4 the tier and 5 the stars.
    const auto levels = Rows("exp");
    ASSERT_FALSE(levels.empty());
    for (const auto& row : levels) {
        const int level = std::stoi(row.at(0));
        const gulpan_maps::Badge badge = gulpan_maps::BadgeOf(level);
        // The badge's rule, worked by hand for the table's own columns of tier and star.
        EXPECT_EQ(std::to_string(badge.tier), row.at(4)) << "level " << level;
        // Compared as text, so a cell with a space or a leading zero would fail even if its number
        // were right.
        EXPECT_EQ(std::to_string(badge.stars), row.at(5)) << "level " << level;
        // The children of the holder are named by tier number, so the tier from BadgeOf is itself
        // the path.
        GameObject* tier = Child(holder, std::to_string(badge.tier));
        ASSERT_TRUE(tier) << "no tier " << badge.tier << " for level " << level;
        EXPECT_TRUE(tier->GetComponent<Image>()) << "the tier's picture";
        // A tier may hold more stars than a level shows: level 1 needs one of them, level 3 needs
        // three. The assert also guards the GetChild calls below.
        ASSERT_GE(tier->transform()->childCount(), badge.stars) << "level " << level;
        for (int s = 0; s < badge.stars; ++s)
            EXPECT_TRUE(tier->transform()->GetChild(s)->gameObject()->GetComponent<Image>()) << "star " << s;
    }
    // Every tier carries five stars, including the first two, whose levels never show more than
    // three.
    for (int i = 0; i < holder->transform()->childCount(); ++i)
        EXPECT_EQ(holder->transform()->GetChild(i)->childCount(), 5) << "tier " << i + 1;
}

TEST_F(GeneratedPrefabs, TheSceneCanvasIsWorldSpaceAndTheSpeedUpEffectHasPiecesToScale) {
    GameObject* canvas = Make("Prefabs/SceneCanvas");
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->name(), "SceneCanvas");
    ASSERT_TRUE(canvas->GetComponent<Canvas>());
    EXPECT_EQ(canvas->GetComponent<Canvas>()->renderMode, RenderMode::WorldSpace);

    GameObject* effect = Make("Effect/tx/hole_0_jiasu_tx");
    ASSERT_TRUE(effect);
    // Stops the test before GetChild(0) is called on an effect without children.
    ASSERT_GE(effect->transform()->childCount(), 1);
    Transform* pieces = effect->transform()->GetChild(0);
    ASSERT_GE(pieces->childCount(), 6);
    // The game sets each piece's scale uniformly; the pieces' shapes live one level down, so
    // that scaling keeps them streaks and sparks.
    for (int i = 0; i < pieces->childCount(); ++i) {
        Transform* piece = pieces->GetChild(i);
        // Each piece must start at scale 1, because a shape stored in its own scale would be wiped
        // out when the game sets a uniform one.
        ExpectNear(piece->localScale(), {1, 1, 1}, piece->gameObject()->name());
        // The renderer is looked for on the first child, not on the piece, since that child holds
        // the shape.
        ASSERT_GE(piece->childCount(), 1);
        EXPECT_TRUE(piece->GetChild(0)->gameObject()->GetComponent<MeshRenderer>());
        piece->SetLocalScale({2.1f, 2.1f, 2.1f});
    }
}

}  // namespace
