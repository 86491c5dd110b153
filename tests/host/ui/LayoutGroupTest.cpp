/*
 * Builds groups of plain boxes, lays them out and compares where the children end up. Corners
 * turns local positions into offsets from the group's upper-left corner, so the expected values
 * don't depend on pivots. Some tests call SetLayoutNow for a result at once; others run frames, to
 * show that a layout and a fitter on the same object follow added and hidden children without a
 * call.
 */
#include "host/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/ui/Text.h"
#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

namespace {

// Lower-left corners of the children in the group's space, measured from its upper-left
// corner (x right, y down), as a designer reads a grid.
std::vector<Vector2> Corners(GameObject* group) {
    std::vector<Vector2> out;
    auto* g = RectTransform::Of(group);
    const Rect gr = g->rect();
    for (int i = 0; i < g->childCount(); ++i) {
        auto* c = RectTransform::Of(g->GetChild(i)->gameObject());
        const Vector3 p = c->localPosition();
        const Rect r = c->rect();
        // A rect is relative to its own pivot, hence the child's position is added first. y runs
        // from the group's top edge down to the child's top edge: a group top at 200 and a child
        // top at 145 give 55.
        out.push_back({p.x + r.x - gr.x, (gr.y + gr.height) - (p.y + r.y + r.height)});
    }
    return out;
}

GameObject* GridOf(UiWorld& ui, int children, Rect area = {0, 0, 330, 400}) {
    GameObject* o = ui.Box("Obj_grid", area);
    // The cells start at 10 x 10, so a size of 100 x 50 later can only come from the grid.
    for (int i = 0; i < children; ++i) ui.Box("Cell", {0, 0, 10, 10}, o);
    return o;
}

}  // namespace

TEST(LayoutGroupTest, AGridPlacesItsChildrenInRowsFromTheUpperLeft) {
    UiWorld ui;
    GameObject* o = GridOf(ui, 5);
    auto* grid = o->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->SetLayoutNow();
    // Three columns take 3 * 100 + 2 * 10 = 320 of the 330; a fourth would need 430. The second
    // row starts 50 + 5 = 55 down.
    EXPECT_EQ(Corners(o), (std::vector<Vector2>{{0, 0}, {110, 0}, {220, 0}, {0, 55}, {110, 55}}));
    EXPECT_EQ(RectTransform::Of(o->transform()->GetChild(0)->gameObject())->rect().size(), Vector2(100, 50));
}

TEST(LayoutGroupTest, GridCornersAxesConstraintsAndAlignmentMoveTheCells) {
    struct Case {
        GridCorner corner;
        GridAxis axis;
        GridConstraint constraint;
        // Not used by Flexible: the first case passes 2 and still gets the three columns that fit
        // into 330.
        int count;
        TextAnchor alignment;
        std::vector<Vector2> corners;
    } cases[] = {
        {GridCorner::UpperRight,
         GridAxis::Horizontal,
         GridConstraint::Flexible,
         2,
         TextAnchor::UpperLeft,
         {{200, 0}, {100, 0}, {0, 0}, {200, 50}}},
        {GridCorner::UpperLeft,
         GridAxis::Vertical,
         GridConstraint::FixedRowCount,
         2,
         TextAnchor::UpperLeft,
         {{0, 0}, {0, 50}, {100, 0}, {100, 50}}},
        {GridCorner::UpperLeft,
         GridAxis::Horizontal,
         GridConstraint::FixedColumnCount,
         2,
         TextAnchor::UpperCenter,
         {{65, 0}, {165, 0}, {65, 50}, {165, 50}}},
        {GridCorner::LowerLeft,
         GridAxis::Horizontal,
         GridConstraint::FixedColumnCount,
         4,
         TextAnchor::LowerLeft,
         {{0, 350}, {100, 350}, {200, 350}, {300, 350}}},
    };
    // Spacing stays at zero here. In the third case two columns take 200 of 330, and half of the
    // remaining 130 gives the 65 on the left. In the fourth, four fixed columns take 400 and run
    // past the right edge instead of wrapping; its y is 400 - 50 = 350.
    for (const Case& c : cases) {
        UiWorld ui;
        GameObject* o = GridOf(ui, 4, {0, 0, 330, 400});
        auto* grid = o->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->childAlignment = c.alignment;
        grid->SetLayoutNow();
        EXPECT_EQ(Corners(o), c.corners)
            << static_cast<int>(c.corner) << " " << static_cast<int>(c.constraint);
    }
}

TEST(LayoutGroupTest, AFitterGrowsAListWithItsEntriesAndTheLayoutRunsEachFrame) {
    UiWorld ui;
    GameObject* list = ui.Box("Content", {0, 0, 300, 10});
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->spacing = 10;
    column->padding = {5, 5, 20, 20};
    column->childForceExpandHeight = false;
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) ui.Box("Entry", {0, 0, 100, 50}, list);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(RectTransform::Of(list)->rect().height, 20 + 3 * 50 + 2 * 10 + 20);
    EXPECT_EQ(Corners(list), (std::vector<Vector2>{{5, 20}, {5, 80}, {5, 140}}));
    ui.Box("Entry", {0, 0, 100, 50}, list);
    // One entry was added and one is switched off, so three still count and the height stays 210.
    GameObject::Find("Content")->transform()->GetChild(0)->gameObject()->SetActive(false);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(RectTransform::Of(list)->rect().height, 20 + 3 * 50 + 2 * 10 + 20)
        << "inactive entries take no room";
    // Child 0 is already off, so child 1 is taken out; two entries remain and the height falls to
    // 150.
    auto* skip = list->transform()->GetChild(1)->gameObject()->AddComponent<LayoutElement>();
    skip->ignoreLayout = true;
    ui.Frames(1);
    EXPECT_FLOAT_EQ(RectTransform::Of(list)->rect().height, 20 + 2 * 50 + 10 + 20);
}

TEST(LayoutGroupTest, ARowThatControlsWidthsSharesTheRoomOut) {
    UiWorld ui;
    GameObject* row = ui.Box("Row", {0, 0, 330, 60});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 15;
    h->childControlWidth = true;
    h->childControlHeight = true;
    for (int i = 0; i < 3; ++i) {
        GameObject* b = ui.Box("Btn", {0, 0, 10, 10}, row);
        b->AddComponent<LayoutElement>()->preferredWidth = 50;
    }
    h->SetLayoutNow();
    // Two gaps take 30, leaving 300. The preferred widths use 150 of it and the rest is shared
    // evenly, so a button is 50 + 50 = 100 wide.
    EXPECT_EQ(Corners(row), (std::vector<Vector2>{{0, 0}, {115, 0}, {230, 0}}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(RectTransform::Of(row->transform()->GetChild(i)->gameObject())->rect().size(),
                  Vector2(100, 60));
    }
    // Unexpanded, the row needs 3 * 50 + 2 * 15 = 180, so it starts at 330 - 180 = 150. y stays 0
    // although the alignment is Middle, because the buttons still fill the height.
    h->childForceExpandWidth = false;
    h->childAlignment = TextAnchor::MiddleRight;
    h->SetLayoutNow();
    EXPECT_EQ(Corners(row), (std::vector<Vector2>{{150, 0}, {215, 0}, {280, 0}}))
        << "preferred widths, pushed right";
}

TEST(LayoutGroupTest, AFitterSizesALabelToItsText) {
    UiWorld ui;
    GameObject* label = ui.Box("Lab_Name", {0, 0, 10, 10});
    auto* text = label->AddComponent<Text>();
    text->text = "你好 Hello";
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = FitMode::PreferredSize;
    ui.Frames(1);
    // Guards the next check, which would also pass if both widths were 0.
    EXPECT_GT(text->preferredWidth(), 100);
    EXPECT_FLOAT_EQ(RectTransform::Of(label)->rect().width, text->preferredWidth());
}
