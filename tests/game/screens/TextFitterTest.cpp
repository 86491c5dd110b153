// The text follower copies the second label of its subtree and stands left of it.
#include "game/screens/TextFitter.h"

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"

using host::GameObject;

// Adds the fitter to a label with a child label, steps one frame and checks the copied text and
// the new position; the second test leaves the child out and expects no change.
TEST(TextFitterTest, CopiesTheChildLabelAndMovesLeftByHalfItsWidthPlusTen) {
    host::Engine engine;
    GameObject* o = GameObject::CreateWithRect("Lab_Name");
    o->transform()->SetLocalPosition({5, 6, 0});
    auto* lab = o->AddComponent<host::Text>();
    GameObject* child = GameObject::CreateWithRect("Lab_Value", o->transform());
    auto* childLab = child->AddComponent<host::Text>();
    childLab->text = "12345";
    // The fields are read before any step, so they are filled while the component is added; the
    // child label has to exist by then.
    auto* fitter = o->AddComponent<Gulpan::TextFitter>();
    EXPECT_EQ(fitter->_lab.Get(), lab);
    EXPECT_EQ(fitter->_childLab.Get(), childLab);
    EXPECT_EQ(fitter->_startPosition, host::Vector3(5, 6, 0));

    engine.Step(1.0f / 60);
    EXPECT_EQ(lab->text, "12345");
    ASSERT_GT(lab->preferredWidth(), 0);
    // The position is replaced, not shifted from 5: a preferred width of 60 would give -(30 + 10)
    // = -40.
    EXPECT_FLOAT_EQ(o->transform()->localPosition().x, -(lab->preferredWidth() * 0.5f + 10));
    EXPECT_EQ(o->transform()->localPosition().y, 0);
}

TEST(TextFitterTest, WithoutASecondLabelItStaysPut) {
    host::Engine engine;
    GameObject* o = GameObject::CreateWithRect("Lab_Name");
    o->transform()->SetLocalPosition({5, 6, 0});
    o->AddComponent<host::Text>()->text = "keep";
    auto* fitter = o->AddComponent<Gulpan::TextFitter>();
    engine.Step(1.0f / 60);
    EXPECT_EQ(fitter->_childLab.Get(), nullptr);
    EXPECT_EQ(o->GetComponent<host::Text>()->text, "keep");
    EXPECT_EQ(o->transform()->localPosition(), host::Vector3(5, 6, 0));
}
